// A tutorial page over the card table moved beside what it explains: the
// table's cards and piles as the screen shows them, the page made as tall as
// its text needs, and the place placeBesidePiles finds written into the page
// window's first placement goal, where the page heads when it shows.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/TablePagePlace.h"

#include <string>
#include <vector>

namespace Vel3D {
class GUIWindow;
class TutorialPage;
class TutPoint;
} // namespace Vel3D

namespace Solitaire {

class Kartenstapel;
struct ScreenRect;

// A rectangle of table units on the screen, through the tutorial manager's
// position slot (the mapping pans and zooms, so two corners suffice).
Vel3D::FRect tableRectOnScreen(const ScreenRect &table);
// The pile with its cards as they will lie, on the screen; `cards` gets
// each card's rectangle.
Vel3D::FRect pileOnScreen(const Kartenstapel &pile, std::vector<Vel3D::FRect> *cards = nullptr);

// How wide a window inside the page (a text of it) is on a page of the given
// width, from the rectangles of the windows between them as the data gives
// them, whatever size the page has now.
float widthOnPage(const Vel3D::GUIWindow &page, const Vel3D::GUIWindow &inside, float pageWidth);

// Moves the page beside the targets (screen rectangles; the place's arrow
// ends follow their order) and sizes it for the text. `keepClear` names
// more rectangles the page must not cover, as it must not cover the cards
// no card lies on and the empty piles. False, with nothing moved, without
// the page's window or its placement goal. `targetParts`: the cards of each
// target, as placeBesidePiles takes them.
bool standPageBeside(const Vel3D::TutorialPage &page, const std::wstring &text,
                     const std::vector<Vel3D::FRect> &targets, const std::vector<Vel3D::FRect> &keepClear,
                     TablePagePlace &place, const std::vector<std::vector<Vel3D::FRect>> &targetParts = {});

// Lets an arrow start at `share` of its page's width and height when its
// start point is a place on the page's window (`pageWindow`) without an
// offset of its own; other start points stay as they are.
void startArrowAt(Vel3D::TutPoint &start, const std::wstring &pageWindow, const D3DXVECTOR2 &share);

// Where a scripted tutorial entry's arrows end on the screen, in the order of
// its arrows: on the edge of each named card (of the middle line of the part
// in sight when another card lies over it), of each named pile with its
// cards, of each window. `inSight` gets what the player sees of each.
std::vector<Vel3D::FRect> lessonArrowTargets(const ExtendedTutorialPage::PageEntry &entry,
                                             std::vector<Vel3D::FRect> *inSight = nullptr);

} // namespace Solitaire
