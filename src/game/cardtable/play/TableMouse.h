// Driving the card table through its mouse entry points, as the game does:
// presses, drags and releases at screen points, the system's double click,
// and finding a screen point where the table's own pick meets a given card
// or pile. Used by solcli's scripts and by tests that play whole games
// through the mouse path.
//
// The driver holds no reference; the table and its cards must outlive the
// calls. Time is the tick source's: a caller that presses twice wants time
// to pass between the presses (advance), or the second press on the same
// card counts as a double click. Nothing here throws.
#pragma once

#include "engine/core/input/InputState.h"
#include "game/cardtable/input/TableInput.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace platform {
class FakeTickSource;
}

namespace Solitaire {

class Karte;
class Kartenmanager;
class Kartenstapel;
class SolitaireCamera;
struct MoveCandidate;

class TableMouse {
public:
    // clock: advanced by `advance` (null: time is left alone).
    TableMouse(Kartenmanager &table, platform::FakeTickSource *clock);

    void press(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    // The input layer's double click (in place of the pair's second press).
    void doubleClick(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    // Moves the pointer (both axes), dragging while the left button is down.
    void move(const D3DXVECTOR2 &point);
    void release(const D3DXVECTOR2 &point, Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT);
    // A press, a move and a release.
    void drag(const D3DXVECTOR2 &from, const D3DXVECTOR2 &to);
    // Lets milliseconds pass on the clock.
    void advance(std::uint32_t ms);
    // Runs the table's update in steps of `step` seconds until no judgement
    // is pending (at most `maxSteps` steps).
    void settle(float step = 0.25f, int maxSteps = 64);

    // A screen point at which the table picks this card (the held run left
    // out); false when every part of the card is covered.
    bool pointOnCard(const Karte &card, D3DXVECTOR2 &point) const;
    // A screen point at which the table picks the pile and no card.
    bool pointOnPile(const Kartenstapel &pile, D3DXVECTOR2 &point) const;

    // Carries one listed action out with the mouse: a move drags the run onto
    // its target, a reveal or an empty-pile click presses. False when no
    // point for the action could be found.
    bool play(const MoveCandidate &candidate);

    const D3DXVECTOR2 &pointer() const { return m_pointer; }
    // The table's input the driver feeds.
    TableInput &input() { return m_input; }
    // Every press, move while dragging, release, wait and settle so far, as
    // solcli script lines (points in table coordinates).
    std::string log;

private:
    Kartenmanager &m_table;
    TableInput m_input;
    platform::FakeTickSource *m_clock;
    Vel3D::MouseState m_mouse;
    D3DXVECTOR2 m_pointer{0, 0};
};

// Plays the table through the mouse: the greedy play of MovePlayer.h
// (playGreedily) with each action carried out by `play` and the table
// settled by `settle`. Stops right after the winning action, before the
// table's judgement has run, so a caller can still undo.
struct MousePlayResult {
    bool won = false;
    std::int32_t actions = 0;
    std::string script; // the actions as solcli script lines of points
    std::string moves; // the actions the mouse carried out as "play" lines
};
MousePlayResult playThroughMouse(Kartenmanager &table, TableMouse &mouse, std::int32_t maxActions = 4000);

// The part of a game window of width x height that shows the table: the
// window less 3.42 % of its width on either side, 5.86 % of its height at the
// top and 17.87 % at the bottom, each edge cut to whole pixels.
platform::RECT gameTableView(int width, int height);
// The factor on the card set's size the game lays cards out at in such a
// window: its height / 1024.
float cardSizeFactor(int height);
// Sets the camera up as the game's table camera in a window of width x
// height: the view gameTableView, the whole window as the virtual rectangle
// and the zoom fixed. The game keeps the zoom at 1 and lays the cards out at
// the card set's size times cardSizeFactor; here the card set keeps its size
// and the zoom is that factor, which shows the same picture. Done before a
// deal, the table then lies in the picture as it lies in the game.
void fitTableCamera(SolitaireCamera &camera, int width, int height);
// After a deal: when the table with its margins (the camera limits of the
// deal) is wider or taller than that view shows, the camera zooms out, no
// longer bounded, until the whole of it is in view, and the piles pinned to
// the screen are placed again. A table that fits is left as the game shows it.
void showWholeTable(SolitaireCamera &camera, Kartenmanager &table);

// Runs a script of table input, one command per line (see solcli for the
// commands; points in table coordinates through the table's camera). A line
// "play <action>" carries out the first action of the table's list (as
// candidateText writes it, pairs within a PAIRS pile in front) with that text
// through the mouse, at points the table's pick finds now, and lets the table
// settle; so a game recorded as actions replays after a change of layout or
// card size. What undo, redo and print report is appended to output. False,
// with the line in error, at the first line not understood, an action not
// listed or without a point, or a file that cannot be read or written; the
// lines before it have run.
// "fly NAME" starts the table's flight along that fly spline (an error when
// there is none); from then on "wait MS" also runs the table's update in
// frames of at most 1/60 s. "png FILE" hands the file to hooks->png (an error
// without one, or when it fails with its message); "wait MS" hands the
// seconds to hooks->elapsed (what runs beside the table, such as effects).
// A line the table does not know goes to hooks->other, which answers false
// with the reason when it does not know it either.
struct TableScriptHooks {
    std::function<bool(const std::string &file, std::string &error)> png;
    std::function<void(float seconds)> elapsed;
    std::function<bool(const std::string &line, std::string &error)> other;
};
bool runTableScript(std::istream &in, Kartenmanager &table, TableMouse &mouse, std::string &output,
                    std::string &error, const TableScriptHooks *hooks = nullptr);
// The table, then "score S status N time T".
std::string stateText(const Kartenmanager &table);

} // namespace Solitaire
