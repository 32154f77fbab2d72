/*
 * Turns pointer gestures at screen points into mouse calls on the table's input and notes them as
 * script lines, which a script runner here can play back. Presses, double clicks and releases
 * first bring the pointer to their point, so the input sees the motion before the button changes.
 * A listed action is played by sampling the table's own pick for a visible point on its card or
 * pile, then pressing, moving and releasing. Script and greedy play settle the table between
 * actions, before the next one is looked up.
 */
#include "game/cardtable/play/TableMouse.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TablePrinter.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <memory>
#include <sstream>
#include <tuple>

namespace Solitaire {

namespace {

// Time between two actions: past the double-click window and the hover pause.
constexpr std::uint32_t kActionPauseMs = 200;

// Writes table coordinates, the form runTableScript turns back with tableToScreen. Without a
// camera the two systems are taken as the same and the point goes out unchanged.
std::string scriptLine(const char *verb, const Kartenmanager &table, const D3DXVECTOR2 &screen)
{
    const D3DXVECTOR2 at = table.getCamera() ? table.getCamera()->screenToTable(screen) : screen;
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f %.3f\n", verb, static_cast<double>(at.x), static_cast<double>(at.y));
    return line;
}

} // namespace

TableMouse::TableMouse(Kartenmanager &table, platform::FakeTickSource *clock)
    : m_table(table), m_input(table), m_clock(clock)
{
}

void TableMouse::press(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    // The pointer arrives before the button is marked down, so the way to the point is not sent as
    // a move with this button held.
    move(point);
    m_mouse.raw.rgbButtons[button] = 0x80;
    m_input.onMouseButton(m_mouse, button, point);
    log += scriptLine(button == Vel3D::VMB_RIGHT ? "rpress" : "press", m_table, point);
}

void TableMouse::doubleClick(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    m_mouse.raw.rgbButtons[button] = 0x80;
    m_input.onMouseDown(m_mouse, button, point);
    log += scriptLine(button == Vel3D::VMB_RIGHT ? "rdblclick" : "dblclick", m_table, point);
}

void TableMouse::move(const D3DXVECTOR2 &point)
{
    // The distances must be taken before m_pointer is overwritten. From (10, 5) to (13, 5) they
    // are 3 and 0, so just the ACHSE_X call is made; a diagonal move makes two calls, both already
    // carrying the end point.
    m_mouse.lastDx = point.x - m_pointer.x;
    m_mouse.lastDy = point.y - m_pointer.y;
    const bool moved = m_mouse.lastDx != 0.0f || m_mouse.lastDy != 0.0f;
    m_pointer = point;
    m_mouse.x = point.x;
    m_mouse.y = point.y;
    if (!moved)
        return;
    if (m_mouse.lastDx != 0.0f)
        m_input.onMouseMove(m_mouse, Vel3D::ACHSE_X, point);
    if (m_mouse.lastDy != 0.0f)
        m_input.onMouseMove(m_mouse, Vel3D::ACHSE_Y, point);
    if (m_table.getPointer().heldCard)
        log += scriptLine("move", m_table, point);
}

void TableMouse::release(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button)
{
    move(point);
    // Cleared after the move and before the event: the last stretch is still sent with the button
    // down, and onMouseUp sees it up.
    m_mouse.raw.rgbButtons[button] = 0;
    m_input.onMouseUp(m_mouse, button, point);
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

    // With a positive maxSteps the update runs at least once before the flag is read. The defaults
    // cover up to 64 * 0.25 = 16 seconds of table time.
    for (int i = 0; i < maxSteps; ++i) {
        m_input.update(step, step, m_pointer);
        if (!m_table.getTimers().judgementPending)
            return;
    }
}

namespace {

// The middle of the longest stretch of sample points along columns of the
// rectangle at which `hits` holds, so a point lies well inside what is
// visible of an object and never on an edge. Each pick sorts the whole
// table, so a column whose first, middle and last rows hit counts as whole;
// otherwise it is sampled at every fifth row and only the edges of the
// stretch found are looked for row by row, and where no such sample hits, at
// every row.
template <class Hits>
bool middleOfVisible(const ScreenRect &rect, Hits hits, D3DXVECTOR2 &point)
{
    // The coarse pass looks at rows 2, 7, 12 and so on up to 37, eight picks instead of forty.
    // Columns are tried from the middle outwards.
    constexpr int kRows = 40, kStep = 5, kColumns = 5;
    static const float columns[kColumns] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    auto rowY = [&rect](float row) { return rect.top + (rect.bottom - rect.top) * row / kRows; };
    int bestLength = 0;
    for (float column : columns) {
        const float x = rect.left + (rect.right - rect.left) * column;
        // What each row of this column answered: -1 not asked, 0 miss, 1 hit. The passes below ask
        // for some rows again, and the store saves a second pick.
        signed char known[kRows];
        std::fill(std::begin(known), std::end(known), static_cast<signed char>(-1));
        auto hitAt = [&](int row) {
            // Rows outside the rectangle are misses; the edge searches and the closing of a
            // stretch at the bottom rely on this to stop.
            if (row < 0 || row >= kRows)
                return false;
            if (known[row] < 0)
                known[row] = hits(D3DXVECTOR2(x, rowY(static_cast<float>(row) + 0.5f))) ? 1 : 0;
            return known[row] == 1;
        };
        // The longest stretch of rows from `first` on, every `step`th row.
        auto longest = [&hitAt](int first, int step) {
            int bestStart = -1, bestRows = 0;
            // Runs one sample beyond the last row so that a stretch reaching the bottom is closed:
            // with step 5 from row 2 that is row 42, with step 1 row 40, both misses.
            for (int row = first, runStart = -1; row < kRows + step; row += step) {
                const bool hit = hitAt(row);
                if (hit && runStart < 0)
                    runStart = row;
                if (!hit && runStart >= 0) {
                    if (row - runStart > bestRows) {
                        bestStart = runStart;
                        bestRows = row - runStart;
                    }
                    runStart = -1;
                }
            }
            // The second value is the last sampled row that hit, not the row after it. Hits at 12,
            // 17 and 22 close at 27 with 15 rows, giving 12 + 15 - 5 = 22; no hit gives (-1, -1).
            return std::pair<int, int>(bestStart, bestStart < 0 ? -1 : bestStart + bestRows - step);
        };
        if (hitAt(0) && hitAt(kRows / 2) && hitAt(kRows - 1)) {
            point = D3DXVECTOR2(x, rowY(kRows * 0.5f));
            return true;
        }
        auto [first, last] = longest(kStep / 2, kStep);
        if (first >= 0) {
            while (hitAt(first - 1))
                --first;
            while (hitAt(last + 1))
                ++last;
        }
        if (last - first + 1 < 3) // no coarse hit, or a stretch too short: every row counts
            std::tie(first, last) = longest(0, 1);
        // For (-1, -1) the sum would give 1, which rightly triggers the row-by-row pass above but
        // would count as a hit here, hence the separate 0.
        const int length = first < 0 ? 0 : last - first + 1;
        if (length > bestLength) {
            bestLength = length;
            // Rows 9 to 25 have length 17, so the point sits at 9 + 8.5 = 17.5, the centre of row
            // 17. On a tie the earlier column keeps its point.
            point = D3DXVECTOR2(x, rowY(static_cast<float>(first) + static_cast<float>(length) * 0.5f));
        }
        if (bestLength >= 3)
            return true; // a stretch wide enough in the middle column will do
    }
    // On false the caller's point has not been written.
    return bestLength > 0;
}

} // namespace

bool TableMouse::pointOnCard(const Karte &card, D3DXVECTOR2 &point) const
{
    const TableInput::SamePicks samePicks(m_input);
    // The held run is left out of the picks, so during a drag a target beneath the lifted cards
    // can still be found; play relies on this.
    const Kartenmanager::Run excluded = m_table.getPointer().heldRun;
    return middleOfVisible(card.getScreenRect(m_table.getCamera(), true).hull(), [&](const D3DXVECTOR2 &at) {
        Karte *found = nullptr;
        Kartenstapel *pile = nullptr;
        m_input.pick(m_input.queryAt(at), excluded, found, pile);
        return found == &card;
    }, point);
}

bool TableMouse::pointOnPile(const Kartenstapel &pile, D3DXVECTOR2 &point) const
{
    const TableInput::SamePicks samePicks(m_input);
    const Kartenmanager::Run excluded = m_table.getPointer().heldRun;
    return middleOfVisible(pile.getScreenRect(m_table.getCamera()), [&](const D3DXVECTOR2 &at) {
        Karte *card = nullptr;
        Kartenstapel *found = nullptr;
        return m_input.pick(m_input.queryAt(at), excluded, card, found) == 2 && found == &pile;
    }, point);
}

bool TableMouse::play(const MoveCandidate &given)
{
    // A copy: the press may list the table's moves again, and `given` may be
    // one of the table's own list.
    const MoveCandidate candidate = given;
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
    // The press did not leave this card held, so there is nothing to drag; the release keeps the
    // button from staying down into the next action.
    if (m_table.getPointer().heldCard != candidate.card) {
        release(from);
        return false;
    }
    // Looked for only now that the run is held and thus left out of the pick. A target card goes
    // before the target pile, since pointOnPile wants a spot where no card is met.
    D3DXVECTOR2 to;
    const bool found = candidate.targetCard ? pointOnCard(*candidate.targetCard, to)
                                            : candidate.targetPile && pointOnPile(*candidate.targetPile, to);
    if (!found) {
        release(from);
        return false;
    }
    move(to);
    release(to);
    // True says that the gesture was made, not that the table accepted the drop; playGreedily
    // checks for itself whether the table changed.
    return true;
}

platform::RECT gameTableView(int width, int height)
{
    const double w = width, h = height;
    // The casts drop the fraction after the subtraction. A 1024 x 768 window gives left 35, top
    // 45, right 1024 - 35 = 989 and bottom 768 - 137.25 = 630.75, cut to 630.
    return platform::RECT{static_cast<std::int32_t>(w * 0.0341796875), static_cast<std::int32_t>(h * 0.05859375),
                          static_cast<std::int32_t>(w - w * 0.0341796875),
                          static_cast<std::int32_t>(h - h * 0.1787109375)};
}

float cardSizeFactor(int height) { return static_cast<float>(height) * 0.0009765625f; }

void fitTableCamera(SolitaireCamera &camera, int width, int height)
{
    camera.setVirtualRect(platform::RECT{0, 0, width, height});
    camera.setViewRect(gameTableView(width, height));
    const float zoom = cardSizeFactor(height);
    camera.setMinZoom(zoom);
    camera.setMaxZoom(zoom);
    camera.setZoom(zoom, 0.0f);
}

void showWholeTable(SolitaireCamera &camera, Kartenmanager &table)
{
    const float *limits = table.getDeal().cameraLimits; // left, top, right, bottom
    const platform::RECT &view = camera.getViewRect();
    const float zoom = camera.getTargetZoom();
    // The limits are in table units and the view in pixels, so the zoom converts the first: a
    // table 1200 wide at zoom 0.75 takes 900 pixels and fits a view 954 wide.
    if ((limits[2] - limits[0]) * zoom <= static_cast<float>(view.right - view.left) &&
        (limits[3] - limits[1]) * zoom <= static_cast<float>(view.bottom - view.top))
        return;
    // The bound and the minimum zoom have to go before showArea, or the limits fitTableCamera set
    // would still stand against zooming out.
    camera.setBounded(false);
    camera.setMinZoom(0.0f);
    camera.showArea(D3DXVECTOR2(limits[0], limits[1]), D3DXVECTOR2(limits[2], limits[3]), 0.0f, false);
    table.placeDynamicPiles();
}

namespace {

// Carries out the first listed action whose text is `text` through the mouse
// and lets the table settle; false, with the reason, when none is listed or
// no point for it was found. Only the actions of the pile the text starts
// from are listed, which is all it can name and far cheaper than the whole
// list.
bool playAction(const std::string &text, Kartenmanager &table, TableMouse &mouse, std::string &reason)
{
    MoveCandidate found;
    if (!findAction(table, text, found)) {
        reason = "no such action: " + text;
        return false;
    }
    if (!mouse.play(found)) {
        reason = "no point for: " + text;
        return false;
    }
    mouse.settle();
    return true;
}

} // namespace

std::string stateText(const Kartenmanager &table)
{
    char line[96];
    std::snprintf(line, sizeof line, "score %.1f status %d time %.1f\n", static_cast<double>(table.getScore()),
                  table.getGameStatus(), static_cast<double>(table.getTime()));
    return tableText(table) + line;
}

bool runTableScript(std::istream &in, Kartenmanager &table, TableMouse &mouse, std::string &output,
                    std::string &error, const TableScriptHooks *hooks)
{
    std::string line;
    int lineNumber = 0;
    bool flying = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string verb, a, b;
        words >> verb >> a >> b;
        if (verb.empty() || verb[0] == '#')
            continue;
        if (verb == "play") {
            const std::size_t start = line.find_first_not_of(" \t", line.find("play") + 4);
            std::string text = start == std::string::npos ? std::string() : line.substr(start);
            // Trims the end, including the carriage return of a CRLF file. For empty text the
            // search gives npos, and npos + 1 wraps to 0, so it stays empty.
            text.erase(text.find_last_not_of(" \t\r") + 1);
            std::string reason;
            if (!playAction(text, table, mouse, reason)) {
                error = "line " + std::to_string(lineNumber) + ": " + reason;
                return false;
            }
            continue;
        }
        const D3DXVECTOR2 at(static_cast<float>(Vel3D::textToDouble(a)), static_cast<float>(Vel3D::textToDouble(b)));
        // The reverse of scriptLine, made with the camera as it stands at this line, so a recorded
        // point names the same place on the table in another window.
        const D3DXVECTOR2 screen = table.getCamera() ? table.getCamera()->tableToScreen(at) : at;
        const bool right = verb == "rpress" || verb == "rdblclick" || verb == "rrelease";
        const Vel3D::Vel3DMouseButton button = right ? Vel3D::VMB_RIGHT : Vel3D::VMB_LEFT;
        // No number means one step, and "all" means the bound passed in. Undo negates the count
        // and redo does not, so "undo 3" calls undo(-3) and "redo 3" calls undo(3).
        auto steps = [&a](std::int32_t all) { return a.empty() ? 1 : a == "all" ? all : Vel3D::textToInt(a); };
        if (verb == "press" || verb == "rpress")
            mouse.press(screen, button);
        else if (verb == "dblclick" || verb == "rdblclick")
            mouse.doubleClick(screen, button);
        else if (verb == "move")
            mouse.move(screen);
        else if (verb == "release" || verb == "rrelease")
            mouse.release(screen, button);
        else if (verb == "wait") {
            const std::uint32_t ms = Vel3D::textToUnsigned(a);
            mouse.advance(ms);
            // The flight moves on in frames, as the game draws them.
            for (std::uint32_t done = 0; flying && done < ms;) {
                // Frames are 16 ms with a shorter last one: 40 ms runs as 16, 16 and 8. As done is
                // below ms here, the unsigned subtraction cannot wrap.
                const std::uint32_t frame = std::min<std::uint32_t>(ms - done, 16);
                const float step = static_cast<float>(frame) / 1000.0f;
                table.frameUpdate(step, step, nullptr);
                done += frame;
            }
            if (hooks && hooks->elapsed)
                hooks->elapsed(static_cast<float>(ms) / 1000.0f);
        } else if (verb == "fly" && !a.empty()) {
            if (!FlySpline::find(platform::utf8ToUtf16(a))) {
                error = "line " + std::to_string(lineNumber) + ": no fly spline named " + a;
                return false;
            }
            const float time = table.flyCards(platform::utf8ToUtf16(a));
            flying = true;
            char text[64];
            std::snprintf(text, sizeof text, "fly %s %.2f s\n", a.c_str(), static_cast<double>(time));
            output += text;
        } else if (verb == "png" && !a.empty()) {
            std::string reason = "no pictures can be drawn here";
            if (!hooks || !hooks->png || !hooks->png(a, reason)) {
                error = "line " + std::to_string(lineNumber) + ": " + reason;
                return false;
            }
        }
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
            // Reached only after the file was parsed, so an unreadable one leaves the table as it
            // is.
            table.loadQuickSave(save);
        } else if (verb == "shuffle")
            table.shuffle();
        else if (verb == "print")
            output += stateText(table);
        else if (hooks && hooks->other) {
            // A fly, png, save or load without a name also ends up here, because its branch above
            // asks for one.
            std::string reason;
            if (!hooks->other(line, reason)) {
                error = "line " + std::to_string(lineNumber) + ": " + reason;
                return false;
            }
        } else {
            error = "line " + std::to_string(lineNumber) + " not understood: " + line;
            return false;
        }
    }
    return true;
}

MousePlayResult playThroughMouse(Kartenmanager &table, TableMouse &mouse, std::int32_t maxActions)
{
    // Drops what the driver recorded earlier, so the script returned covers this play alone.
    mouse.log.clear();
    const GreedyResult played = playGreedily(
        table, [&mouse](const MoveCandidate &candidate) { return mouse.play(candidate); }, [&mouse] { mouse.settle(); },
        maxActions);
    MousePlayResult result;
    result.won = played.won;
    result.actions = played.moves;
    result.moves = played.played;
    result.script = mouse.log;
    return result;
}

} // namespace Solitaire
