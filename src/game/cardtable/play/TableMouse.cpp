#include "game/cardtable/play/TableMouse.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/presentation/GameStyle.h"
#include "game/presentation/Kartenset.h"
#include "game/presentation/SolitaireCamera.h"
#include "game/presentation/Style.h"
#include "game/presentation/StyleManager.h"
#include "platform/TickSource.h"
#include "platform/Utf.h"

#include <cstdio>
#include <istream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace Solitaire {

namespace {

// Time between two actions: past the double-click window and the hover pause.
constexpr std::uint32_t kActionPauseMs = 200;

std::string scriptLine(const char *verb, const Kartenmanager &table, const D3DXVECTOR2 &screen)
{
    const D3DXVECTOR2 at = table.tableCamera ? table.tableCamera->screenToTable(screen) : screen;
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f %.3f\n", verb, static_cast<double>(at.x), static_cast<double>(at.y));
    return line;
}

} // namespace

TableMouse::TableMouse(Kartenmanager &table, platform::FakeTickSource *clock) : m_table(table), m_clock(clock) {}

void TableMouse::press(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    m_mouse.raw.rgbButtons[button] = 0x80;
    m_table.onMouseButton(m_mouse, button, point);
    log += scriptLine(button == Vel3D::VMB_RIGHT ? "rpress" : "press", m_table, point);
}

void TableMouse::doubleClick(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    m_mouse.raw.rgbButtons[button] = 0x80;
    m_table.onMouseDown(m_mouse, button, point);
    log += scriptLine(button == Vel3D::VMB_RIGHT ? "rdblclick" : "dblclick", m_table, point);
}

void TableMouse::move(const D3DXVECTOR2 &point)
{
    m_mouse.lastDx = point.x - m_pointer.x;
    m_mouse.lastDy = point.y - m_pointer.y;
    const bool moved = m_mouse.lastDx != 0.0f || m_mouse.lastDy != 0.0f;
    m_pointer = point;
    m_mouse.x = point.x;
    m_mouse.y = point.y;
    if (!moved)
        return;
    if (m_mouse.lastDx != 0.0f)
        m_table.onMouseMove(m_mouse, Vel3D::ACHSE_X, point);
    if (m_mouse.lastDy != 0.0f)
        m_table.onMouseMove(m_mouse, Vel3D::ACHSE_Y, point);
    if (m_table.pointer.heldCard)
        log += scriptLine("move", m_table, point);
}

void TableMouse::release(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    m_mouse.raw.rgbButtons[button] = 0;
    m_table.onMouseUp(m_mouse, button, point);
    if (button == Vel3D::VMB_LEFT)
        log += scriptLine("release", m_table, point);
}

void TableMouse::drag(const D3DXVECTOR2 &from, const D3DXVECTOR2 &to)
{
    press(from);
    move(to);
    release(to);
}

void TableMouse::advance(std::uint32_t ms)
{
    if (m_clock)
        m_clock->advance(ms);
    log += "wait " + std::to_string(ms) + "\n";
}

void TableMouse::settle(float step, int maxSteps)
{
    log += "settle\n";

    for (int i = 0; i < maxSteps; ++i) {
        m_table.update(step, step, m_pointer);
        if (!m_table.consequencesPending)
            return;
    }
}

namespace {

// The middle of the longest stretch of sample points along columns of the
// rectangle at which `hits` holds, so a point lies well inside what is
// visible of an object and never on an edge.
template <class Hits>
bool middleOfVisible(const ScreenRect &rect, Hits hits, D3DXVECTOR2 &point)
{
    constexpr int kRows = 40, kColumns = 5;
    static const float columns[kColumns] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    int bestLength = 0;
    for (float column : columns) {
        const float x = rect.left + (rect.right - rect.left) * column;
        int runStart = -1;
        for (int row = 0; row <= kRows; ++row) {
            const float y = rect.top + (rect.bottom - rect.top) * (static_cast<float>(row) + 0.5f) / kRows;
            const bool hit = row < kRows && hits(D3DXVECTOR2(x, y));
            if (hit && runStart < 0)
                runStart = row;
            if (!hit && runStart >= 0) {
                const int length = row - runStart;
                if (length > bestLength) {
                    bestLength = length;
                    const float middle = static_cast<float>(runStart) + static_cast<float>(length) * 0.5f;
                    point = D3DXVECTOR2(x, rect.top + (rect.bottom - rect.top) * middle / kRows);
                }
                runStart = -1;
            }
        }
        if (bestLength >= 3)
            return true; // a stretch wide enough in the middle column will do
    }
    return bestLength > 0;
}

} // namespace

bool TableMouse::pointOnCard(const Karte &card, D3DXVECTOR2 &point) const
{
    const Kartenmanager::Run excluded = m_table.pointer.heldRun;
    return middleOfVisible(card.getScreenRect(m_table.tableCamera, true).hull(), [&](const D3DXVECTOR2 &at) {
        Karte *found = nullptr;
        Kartenstapel *pile = nullptr;
        m_table.pick(m_table.queryAt(at), excluded, found, pile);
        return found == &card;
    }, point);
}

bool TableMouse::pointOnPile(const Kartenstapel &pile, D3DXVECTOR2 &point) const
{
    const Kartenmanager::Run excluded = m_table.pointer.heldRun;
    return middleOfVisible(pile.getScreenRect(m_table.tableCamera), [&](const D3DXVECTOR2 &at) {
        Karte *card = nullptr;
        Kartenstapel *found = nullptr;
        return m_table.pick(m_table.queryAt(at), excluded, card, found) == 2 && found == &pile;
    }, point);
}

bool TableMouse::play(const MoveCandidate &candidate)
{
    advance(kActionPauseMs);
    D3DXVECTOR2 from;
    if (candidate.isEmptyPileClick) {
        if (!candidate.sourcePile || !pointOnPile(*candidate.sourcePile, from))
            return false;
        press(from);
        release(from);
        return true;
    }
    if (!candidate.card || !pointOnCard(*candidate.card, from))
        return false;
    press(from);
    if (!candidate.isMove) {
        release(from);
        return true;
    }
    if (m_table.pointer.heldCard != candidate.card) {
        release(from);
        return false;
    }
    D3DXVECTOR2 to;
    const bool found = candidate.targetCard ? pointOnCard(*candidate.targetCard, to)
                                            : candidate.targetPile && pointOnPile(*candidate.targetPile, to);
    if (!found) {
        release(from);
        return false;
    }
    move(to);
    release(to);
    return true;
}

void installPlainTableStyles(const std::wstring &name, bool withGameStyle)
{
    StyleManager &styles = StyleManager::getInstance();
    auto *style = new Style(name);
    style->randomOffset = D3DXVECTOR2(0, 0);
    style->randomRotation = 0.0f;
    style->anordnenSpeed = style->anordnenSpeedAufdecken = style->anordnenSpeedAuto = 0.0f;
    style->anordnenSpeedUndo = style->anordnenSpeedMove = 0.0f;
    style->makeVisibleSpeed = style->makeInvisibleSpeed = style->undoVisibilitySpeed = style->undoAlphaSpeed = 0.0f;
    style->aufdeckenWaitTimer = style->aufdeckenWaitTimer2 = 0.0f;
    styles.addStyle(style);
    style->release();
    styles.setStyle(style);
    auto group = std::make_unique<KartensetSet>(name);
    auto *set = new Kartenset(name);
    set->cardSize = set->minCardSize = set->maxCardSize = D3DXVECTOR2(100.0f, 140.0f);
    group->add(set);
    set->release();
    styles.addKartensetSet(std::move(group));
    styles.setKartenset(set);
    if (withGameStyle) {
        auto *gameStyle = new GameStyle(name);
        styles.addGameStyle(gameStyle);
        gameStyle->release();
        styles.setGameStyle(gameStyle);
    }
}

std::string stateText(const Kartenmanager &table)
{
    char line[96];
    std::snprintf(line, sizeof line, "score %.1f status %d time %.1f\n", static_cast<double>(table.getScore()),
                  table.gameStatus, static_cast<double>(table.getTime()));
    return tableText(table) + line;
}

bool runTableScript(std::istream &in, Kartenmanager &table, TableMouse &mouse, std::string &output,
                    std::string &error)
{
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string verb, a, b;
        words >> verb >> a >> b;
        if (verb.empty() || verb[0] == '#')
            continue;
        const D3DXVECTOR2 at(static_cast<float>(Vel3D::textToDouble(a)), static_cast<float>(Vel3D::textToDouble(b)));
        const D3DXVECTOR2 screen = table.tableCamera ? table.tableCamera->tableToScreen(at) : at;
        const bool right = verb == "rpress" || verb == "rdblclick" || verb == "rrelease";
        const Vel3D::Vel3DMouseButton button = right ? Vel3D::VMB_RIGHT : Vel3D::VMB_LEFT;
        auto steps = [&a](std::int32_t all) { return a.empty() ? 1 : a == "all" ? all : Vel3D::textToInt(a); };
        if (verb == "press" || verb == "rpress")
            mouse.press(screen, button);
        else if (verb == "dblclick" || verb == "rdblclick")
            mouse.doubleClick(screen, button);
        else if (verb == "move")
            mouse.move(screen);
        else if (verb == "release" || verb == "rrelease")
            mouse.release(screen, button);
        else if (verb == "wait")
            mouse.advance(Vel3D::textToUnsigned(a));
        else if (verb == "settle")
            mouse.settle();
        else if (verb == "undo")
            output += "undo " + std::to_string(table.undo(-steps(536870912), false, false)) + "\n";
        else if (verb == "redo")
            output += "redo " + std::to_string(table.undo(steps(536870911), false, false)) + "\n";
        else if (verb == "save" && !a.empty()) {
            Vel3D::XMLNode save(L"QUICK_SAVE");
            table.saveQuickSave(save);
            if (!Vel3D::saveXMLNode(save, platform::utf8ToUtf16(a))) {
                error = "line " + std::to_string(lineNumber) + ": cannot write " + a;
                return false;
            }
        } else if (verb == "load" && !a.empty()) {
            Vel3D::XMLNode save;
            if (!Vel3D::parseXMLNode(save, platform::utf8ToUtf16(a))) {
                error = "line " + std::to_string(lineNumber) + ": cannot read " + a;
                return false;
            }
            table.loadQuickSave(save);
        } else if (verb == "shuffle")
            table.shuffle();
        else if (verb == "print")
            output += stateText(table);
        else {
            error = "line " + std::to_string(lineNumber) + " not understood: " + line;
            return false;
        }
    }
    return true;
}

namespace {

// The table's list of possible actions, with pairs within a PAIRS pile in
// front: two of its uncovered cards that pair off, which the list (moves to
// other piles) leaves out.
std::vector<MoveCandidate> actionsOf(Kartenmanager &table)
{
    table.findCandidateMoves();
    std::vector<MoveCandidate> actions;
    for (Kartenstapel *pile : table.getPiles()) {
        if (!pile->pairs)
            continue;
        const std::vector<Karte *> open = pile->getTopCards();
        for (Karte *card : open)
            for (Karte *onto : open) {
                if (card == onto || !card->isFaceUp() || !onto->isFaceUp() || !pile->canPickUp(*card) ||
                    !pile->accepts({{card, 0}}, onto))
                    continue;
                MoveCandidate pair;
                pair.isMove = true;
                pair.sourcePile = pair.targetPile = pile;
                pair.card = card;
                pair.targetCard = onto;
                pair.movedRun = {{card, 0}};
                pair.weight = MoveWeight::kToGoal;
                pair.direction = 1;
                actions.push_back(pair);
            }
    }
    actions.insert(actions.end(), table.getCandidates().begin(), table.getCandidates().end());
    return actions;
}

} // namespace

MousePlayResult playThroughMouse(Kartenmanager &table, TableMouse &mouse, std::int32_t maxActions)
{
    MousePlayResult result;
    mouse.log.clear();
    std::unordered_map<std::string, std::unordered_set<std::string>> tried;
    while (!(result.won = isTableWon(table)) && result.actions < maxActions) {
        const std::vector<MoveCandidate> choices = actionsOf(table);
        const std::string before = tableText(table);
        std::unordered_set<std::string> &done = tried[before];
        bool acted = false;
        for (const MoveCandidate &candidate : choices) {
            if (!done.insert(candidateText(candidate)).second || !mouse.play(candidate))
                continue;
            if (isTableWon(table)) {
                acted = true;
                break;
            }
            mouse.settle();
            if (tableText(table) != before) {
                acted = true;
                break;
            }
        }
        if (!acted)
            break;
        ++result.actions;
    }
    result.script = mouse.log;
    return result;
}

} // namespace Solitaire
