// Where a pile tutorial's page stands on the card table: beside the piles it
// explains, on free felt, so that it covers no card and its arrows end on
// the edges of those piles.
//
// Everything is in screen pixels. The page keeps a margin from the area's
// edges and from every card and pile; of the places that do, the one whose
// arrows show at a readable length, cross the fewest other cards and stay
// shortest wins. When no place is free (a table full of cards), the page
// never covers what the player needs (`needed`: the cards no card lies on,
// the empty piles) where it can help it, and covers as little of the rest
// as it can. Each arrow runs from the page's middle (the part under the
// page is hidden) towards its pile's middle, or the middle of an edge that
// faces the page, and ends on the pile's edge outside the page; where that
// way crosses other cards, the arrow may leave the page further along a
// side or by a corner instead, starting under the page on its way there.
#pragma once

#include "engine/graphics/sprites/FRect.h"

#include <vector>

namespace Solitaire {

struct TablePagePlace {
    Vel3D::FRect page;
    // One per target, in the targets' order: where each arrow ends, and
    // where it starts, under the page (its middle unless the arrow leaves
    // the page elsewhere).
    std::vector<D3DXVECTOR2> arrowEnds;
    std::vector<D3DXVECTOR2> arrowStarts;
    // False when the page had to cover something.
    bool clear = false;
    // True when it covers a card of the piles it explains.
    bool coversTargets = false;
    // What the place costs: covering, then arrows; lower is better.
    double cost = 0.0;
};

// Free space the page keeps around it, and the least length an arrow shows
// between the page and its pile.
inline constexpr float kTablePageMargin = 12.0f;
inline constexpr float kTablePageArrowShown = 40.0f;

// `parts`, when given, holds per target the cards it is made of (one list
// per target, empty for a target that is one rectangle): a pile whose cards
// leave corners of its rectangle bare (a pyramid) may have the page in such
// a corner, and the arrow then ends on the edge of the card it reaches
// first, passing no other card of the pile.
// `beyond`, when given, is the screen around the area: where the area holds
// no room that covers none of the targets' cards, the page may reach past
// the area (over the bars around the table) rather than lie over the cards
// it explains, but never over one of the `buttons` there (the bars' tools).
// `arrowHalfWidth`, half the drawn arrow's thickness: an arrow that leaves
// the page elsewhere than on the way from its middle keeps its drawn shape
// off other cards (without it, a line a few pixels thick).
TablePagePlace placeBesidePiles(const Vel3D::FRect &area, float width, float height,
                                const std::vector<Vel3D::FRect> &targets, const std::vector<Vel3D::FRect> &needed,
                                const std::vector<Vel3D::FRect> &obstacles,
                                const std::vector<std::vector<Vel3D::FRect>> &parts = {},
                                const Vel3D::FRect *beyond = nullptr, const std::vector<Vel3D::FRect> &buttons = {},
                                float arrowHalfWidth = 0.0f);

// How many of `cards` every arrow from a page at `page` to the pile
// `target` crosses at least, however it leaves the page and wherever it
// ends on the pile: the cards of a column (or a row) lying wholly between
// the two that no straight way between them passes beside. The place search
// leaves a place whose arrows cost too much by these alone.
int cardsEveryArrowCrosses(const Vel3D::FRect &page, const Vel3D::FRect &target,
                           const std::vector<Vel3D::FRect> &cards);

// Which targets an arrow points at: all, but of a row of more than three
// piles standing side by side (tops level, gaps narrower than a pile) only
// the two ends, so that the page reads "from here to there" instead of a
// fan of arrows across the table.
std::vector<bool> arrowTargets(const std::vector<Vel3D::FRect> &targets);

// Where a point lies in the rectangle as a share of its width and height
// (a tutorial point's relative place in its window).
D3DXVECTOR2 shareOf(const Vel3D::FRect &rect, const D3DXVECTOR2 &p);

// Where the line from `from` towards the rectangle's middle meets its edge
// (the middle itself when `from` lies inside).
D3DXVECTOR2 edgeTowards(const Vel3D::FRect &rect, const D3DXVECTOR2 &from);

} // namespace Solitaire
