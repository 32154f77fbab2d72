/*
 * Drives the card table with synthetic mouse input and records the gestures as a text script.
 * Press, move and release feed the table's own mouse handlers and share one mouse state, pointer
 * and log. To play a candidate move, the code searches a screen rectangle for a point where the
 * table's pick finds the wanted card or pile. The loop at the end takes candidates from the table,
 * plays them in turn and compares the table text before and after to see whether one had an
 * effect.
 */
#include "game/cardtable/TableMouse.h"

#include "game/cardtable/Karte.h"
#include "game/cardtable/Kartenmanager.h"
#include "game/cardtable/Kartenstapel.h"
#include "game/cardtable/MoveCandidate.h"
#include "game/cardtable/MovePlayer.h"
#include "game/cardtable/TablePrinter.h"
#include "game/presentation/SolitaireCamera.h"
#include "platform/TickSource.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace Solitaire {

namespace {

// Time between two actions: past the double-click window and the hover pause.
constexpr std::uint32_t kActionPauseMs = 200;

// With a camera the script holds table coordinates, otherwise the screen point as given.
std::string scriptLine(const char *verb, const Kartenmanager &table, const D3DXVECTOR2 &screen)
{
    const D3DXVECTOR2 at = table.tableCamera ? table.tableCamera->screenToTable(screen) : screen;
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f\n", verb, static_cast<double>(at.x), static_cast<double>(at.y));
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

// Enters through onMouseDown where press uses onMouseButton. The button stays down until release
// is called.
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
    // Without a change of position no event is sent and nothing is logged, so press and release
    // can call this at the current point.
    if (!moved)
        return;
    // One event per changed axis; both carry the final point, so a diagonal move is not split into
    // two positions.
    if (m_mouse.lastDx != 0.0f)
        m_table.onMouseMove(m_mouse, Vel3D::ACHSE_X, point);
    if (m_mouse.lastDy != 0.0f)
        m_table.onMouseMove(m_mouse, Vel3D::ACHSE_Y, point);
    if (m_table.heldCard)
        log += scriptLine("move", m_table, point);
}

void TableMouse::release(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    m_mouse.raw.rgbButtons[button] = 0;
    m_table.onMouseUp(m_mouse, button, point);
    // A right release reaches the table but leaves no script line.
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

// Runs at least one update if maxSteps is positive, and gives up silently when consequences are
// still pending after the last step.
void TableMouse::settle(float step, int maxSteps)
{
    log += "settle\n";
    for (int i = 0; i < maxSteps; ++i) {
        m_table.update(step, step, m_pointer);
        if (!m_table.consequencesPending)
            return;
    }
}

bool TableMouse::pointOnCard(const Karte &card, D3DXVECTOR2 &point) const
{
    const ScreenRect rect = card.getScreenRect(m_table.tableCamera, true).hull();
    // The held run is left out of the pick so that dragged cards do not hide the target below
    // them.
    const Kartenmanager::Run excluded = m_table.heldRun;
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Samples 10% to 90% of the width and 4% to 88% of the height: row 12 gives 0.04 +
            // 0.07 * 12 = 0.88. A partly covered card is found by the first sample where it is
            // picked.
            const D3DXVECTOR2 at(rect.left + (rect.right - rect.left) * (0.1f + 0.2f * static_cast<float>(column)),
                                 rect.top + (rect.bottom - rect.top) * (0.04f + 0.07f * static_cast<float>(row)));
            Karte *found = nullptr;
            Kartenstapel *pile = nullptr;
            m_table.pick(m_table.queryAt(at), excluded, found, pile);
            if (found == &card) {
                point = at;
                return true;
            }
        }
    }
    return false;
}

bool TableMouse::pointOnPile(const Kartenstapel &pile, D3DXVECTOR2 &point) const
{
    const ScreenRect rect = pile.getScreenRect(m_table.tableCamera);
    const Kartenmanager::Run excluded = m_table.heldRun;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 5; ++column) {
            const D3DXVECTOR2 at(rect.left + (rect.right - rect.left) * (0.1f + 0.2f * static_cast<float>(column)),
                                 rect.top + (rect.bottom - rect.top) * (0.1f + 0.1f * static_cast<float>(row)));
            Karte *card = nullptr;
            Kartenstapel *found = nullptr;
            if (m_table.pick(m_table.queryAt(at), excluded, card, found) == 2 && found == &pile) {
                point = at;
                return true;
            }
        }
    }
    return false;
}

// True means the gesture was carried out, not that the table accepted the move; the caller
// compares the table for that.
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
    // The press must have lifted exactly this card. If not, the button is released at the same
    // point so that it does not stay down for the next action.
    if (m_table.heldCard != candidate.card) {
        release(from);
        return false;
    }
    D3DXVECTOR2 to;
    // Searched only after the press, when heldRun is already set and excluded from the pick.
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

MousePlayResult playThroughMouse(Kartenmanager &table, TableMouse &mouse, std::int32_t maxActions)
{
    MousePlayResult result;
    mouse.log.clear();
    // Candidates already tried, keyed by table text. When moves lead back to an earlier table, the
    // loop goes on with the untried ones instead of circling.
    std::unordered_map<std::string, std::unordered_set<std::string>> tried;
    while (!(result.won = isTableWon(table)) && result.actions < maxActions) {
        table.findCandidateMoves();
        // A copy, so the list being walked does not change while the table is played on.
        const std::vector<MoveCandidate> choices = table.getCandidates();
        const std::string before = tableText(table);
        std::unordered_set<std::string> &done = tried[before];
        bool acted = false;
        for (const MoveCandidate &candidate : choices) {
            // The candidate is marked before it is played, so one whose gesture fails is not tried
            // again on the same table.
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
        // No untried candidate changed the table, so further rounds would find nothing new.
        if (!acted)
            break;
        ++result.actions;
    }
    result.script = mouse.log;
    return result;
}

} // namespace Solitaire
