// The pictures of the game's screens and cursors, in one look: deep green
// grounds, gold rims and cream signs, lit from above. Each function draws
// one picture from nothing but its arguments, so every run gives the same
// bytes.
#pragma once

#include "Canvas.h"

namespace guiart {

using toolcanvas::Canvas;
using toolcanvas::Pixel;

// A screens' button of the size by state: 0 normal, 1 mark, 2 press,
// 3 press mark, 4 disabled.
Canvas screenButton(int state, int width, int height);
// The five states of a button of the size stacked, state 0 at the top.
Canvas buttonSheet(int width, int height);
// The nine-cell panel frame, 96 x 96 (cells of 32): a gold rim lit from
// above around a dark green inside.
Canvas screenPanel();
// The ground behind every screen, 256 x 192, drawn as large as the screen
// allows with its shape kept: a green glow fading to almost black
// (kBackdropEdge) at every edge; backdropEdge (4 x 4 of that colour) fills
// the screen beside it.
Canvas screenBackdrop();
Canvas backdropEdge();
// A progress bar's groove and its gold fill at the bar's size (the fill is
// cut to the share shown, never stretched).
Canvas progressGroove(int width, int height);
Canvas progressGold(int width, int height);
// A checkbox's box, the second with a gold tick: square, a little lower
// than the picture, at its left; the rest stays clear.
Canvas checkBox(bool ticked, int width, int height);
// A scroll bar's button with a cream triangle pointing up or down.
Canvas scrollButton(bool up, int width, int height);
// The slider's groove and its knob at the sizes they are drawn.
Canvas sliderGroove(int width, int height);
Canvas sliderKnob(int width, int height);
// A help page of the section (0 to 3) and page: a wordless diagram, 256 x 192.
Canvas helpPage(int section, int page);
// The medals, 64 x 64: 0 none (a grey ring), 1 bronze, 2 silver, 3 gold.
Canvas medal(int kind);
// The four medals side by side at the size they are shown, size x size
// each.
Canvas medalSheet(int size);
// The table's wooden frame strips: upright 16 x 64 or level 64 x 16, the
// gold edge towards the table (right of the upright strip, below the level
// one; the game turns them for the other sides by its own choice).
Canvas borderStrip(bool upright);
// A pointer with its tip at the top-left corner, 32 x 32, in the colour.
Canvas pointer(Pixel colour);
// The edge-scroll arrow towards (dx, dy), each -1, 0 or 1 (0, 0: a ring).
Canvas edgeArrow(int dx, int dy);
// The pointers as the mouse shows them: four frames of 32 x 32 side by
// side, a glint swelling at the tip (pointer) or the god's ring breathing.
Canvas pointerSheet(Pixel colour);
Canvas godPointerSheet(Pixel ring);
// The tutorial's arrow pointing right, 32 x 32.
Canvas tutorialArrow();
// The result banners' star: eight frames of 32 x 32 side by side, the
// star turning by a fifth (one point to the next) and its glow swelling and
// ebbing, so that the frames loop.
Canvas starSheet();

} // namespace guiart
