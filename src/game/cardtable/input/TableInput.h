// The mouse side of the card table: presses, drags, drops, double clicks,
// the right-click series to goal piles, the presses of the bonus click
// modes, the hover feedback, and the pick of what lies under the pointer.
//
// A TableInput works on the card table it is given and keeps nothing of its
// own: what the pointer holds, hovers and has marked is the table's
// (Kartenmanager::pointer), so any number of them may serve one table. The
// game feeds the entry points with the mouse events its GUI did not take
// (point: the pointer in the table view's screen units; picking maps it
// through the table camera) and runs the table's per-frame update through
// update, which adds the hover feedback. Time is the tick source's
// millisecond count: two presses on the same card within kDoubleClickMs, or
// a press while the input layer's double click armed the window, count as a
// double click. What a press changes ends with one undo snapshot; its cues
// and effects go out through the table's feedback signal.
#pragma once

#include "engine/core/input/InputState.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/presentation/style/RenderList.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

class Karte;
class KartenObjekt;
class Kartenstapel;

class TableInput {
public:
    using Run = Kartenmanager::Run;

    static constexpr std::int32_t kMaxAutoMoves = 1024;
    static constexpr std::uint32_t kDoubleClickMs = 20;
    static constexpr std::uint32_t kArmedDoubleClickMs = 1000;
    static constexpr std::uint32_t kHoverIntervalMs = 101;
    // Written by every press and release and by every hover run.
    static std::uint32_t lastTableInputTick;

    explicit TableInput(Kartenmanager &table) : m_table(table) {}

    // The game's mouse events that its GUI did not take. onMouseDown is the
    // system's double click: it arms the double-click window and runs
    // onMouseButton.
    void onMouseDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    void onMouseButton(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    void onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis, const D3DXVECTOR2 &point);
    void onMouseUp(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point);
    // The table's per-frame update with the hover feedback at the pointer.
    void update(float step, float step2, const D3DXVECTOR2 &point);

    // The topmost card (not in excluded) or else pile under the query's
    // point: 0 nothing, 1 a card without pile, 2 a pile only, 3 a card and
    // its pile.
    std::int32_t pick(const PickQuery &query, const Run &excluded, Karte *&card, Kartenstapel *&pile) const;
    // The target of a drop or drag hover: what lies under the point, else
    // the card or pile the held cards overlap most. Same codes as pick.
    std::int32_t pickDropTarget(const PickQuery &query, const Run &held, Karte *&card, Kartenstapel *&pile) const;
    // A point query at the point through the table camera.
    PickQuery queryAt(const D3DXVECTOR2 &point) const;

    // While one lives, the input's picks search the card and pile lists it
    // sorted once, for a caller that asks about many points of a table that
    // does not change in between (nothing may be updated, moved or dealt
    // meanwhile).
    class SamePicks {
    public:
        explicit SamePicks(const TableInput &input);
        ~SamePicks();
        SamePicks(const SamePicks &) = delete;
        SamePicks &operator=(const SamePicks &) = delete;

    private:
        // Whether the card at that place of the sorted list may lie under
        // the query: false only for a point well outside its drawn hull.
        bool mayHit(std::size_t place, const PickQuery &query) const;

        const TableInput &m_input;
        const SamePicks *m_outer;
        RenderList m_cards, m_piles;
        const SolitaireCamera *m_camera;
        std::vector<ScreenRect> m_hulls; // of m_cards' cards, in their order
        friend class TableInput;
    };

    // The left press on a picked card: a double click (doubleClick, or the
    // pile's USE_SINGLE_DBL_CLICK on a face-up card) tries the double-click
    // move; otherwise a face-down card runs its pile's click action and a
    // movable face-up card starts a drag of it and the cards lying on it.
    void pressCard(Karte *card, bool doubleClick, const D3DXVECTOR2 &point);
    // A left press on a pile without a card: its empty-pile click action.
    void pressPile(Kartenstapel *pile);
    // Click modes 1 (turn up) and 2 (remove) on the picked card; false, the
    // mode kept, when the press does not meet the mode's requirements.
    bool pressInClickMode(Karte *card, Kartenstapel *pile);
    // The held cards follow the pointer.
    void dragHeld(const D3DXVECTOR2 &point);
    // Drops the held run on target (onto onCard, or anywhere; null target:
    // back to the source). Moved: layout, statistics, one undo snapshot, the
    // MOVE cue. Refused: error mark, ERROR_MOVE, and the source pile is laid
    // out at once so the cards return. False when nothing moved.
    bool dropHeld(Kartenstapel *target, Karte *onCard);
    // Double-click moves; both return whether the run moved.
    bool moveToFirstAcceptingPile(Karte *card, Kartenstapel *source, const Run &run);
    bool moveToGoalPile(Karte *card, Kartenstapel *source, const Run &run, std::int32_t autoMoveIndex, bool goalOnly);
    // Right click (pile) or right double click (null): every fitting card to
    // goal piles, restarting after each move; at most kMaxAutoMoves moves,
    // so goal piles that accept each other's cards cannot loop forever.
    bool autoMoveToGoals(Kartenstapel *pile);
    // The right-button press: ERROR_MOVE on wildcard and joker piles, else
    // autoMoveToGoals with MOVE or ERROR_MOVE.
    bool rightPress(Kartenstapel *pile, bool doubleClick);

    // The hover mark of a movable card: 2, at least 16 with a possible move,
    // at least 32 with a possible move onto a goal pile.
    std::int32_t markForCard(const Karte &card) const;
    // Drop marks and tooltips under the pointer (per frame, throttled).
    void hoverFeedback(const D3DXVECTOR2 &point);
    // Whether the hover card lies on a pile of DYNAMIC_STAPEL_POSES while
    // nothing is held.
    bool isHoveringDynamicPileCard() const;
    // Whether the held run was taken from a pile of DYNAMIC_STAPEL_POSES.
    bool isHoldingDynamicPileCard() const;
    // Sends the object's description and suffix unless it is already shown
    // and unchanged.
    void showTooltipOf(KartenObjekt &object, const std::wstring &suffix);

private:
    // The double click's move of the card with the run (single press: the
    // pile's USE_SINGLE_DBL_CLICK); true when it moved.
    bool tryDoubleClickMove(Karte *card, Kartenstapel *pile, const Run &run, bool singlePress);
    void startDrag(Karte *card, Kartenstapel *pile, const Run &run, const D3DXVECTOR2 &point);
    // What follows a drop the target took: statistics and the effect of a
    // move, layout, the snapshot, the achievement and the MOVE cue.
    void placeDroppedRun(Kartenstapel &target, bool moved);
    // A click mode's press done: back to normal play, the judgement, the
    // cue, the snapshot and the click-mode signal.
    void finishClickMode(ClickMode mode, const wchar_t *cue);
    // The hover feedback with held cards (drop marks and the drop's
    // tooltip) and without (the hover mark and tooltip).
    void hoverWithHeldCards(const D3DXVECTOR2 &point);
    void hoverWithFreePointer(const D3DXVECTOR2 &point);

    Kartenmanager &m_table;
    mutable const SamePicks *m_samePicks = nullptr;
};

} // namespace Solitaire
