// The table screen's pictures, in the screens' look: the toolbar's icon
// buttons, the god bars, the chapter's vertical star bar with its medal
// marks, and the result banners. Each function draws one picture from
// nothing but its arguments, so every run gives the same bytes.
#pragma once

#include "Canvas.h"

namespace guiart {

using toolcanvas::Canvas;

// The toolbar's tools, in the order of their sheets.
enum Tool { TOOL_UNDO_START, TOOL_UNDO_STEP, TOOL_REDO_STEP, TOOL_REDO_END, TOOL_SHUFFLE, TOOL_LOAD, TOOL_SAVE, TOOL_COUNT };
constexpr int kToolW = 44, kToolH = 34;
// The sign of a tool (cream on the buttons) inside a 32 x 28 box centred at
// (cx, cy).
void toolSign(Canvas &c, Tool tool, double cx, double cy, const toolcanvas::Colour &ink);
// A tool's button in its five states side by side (normal, mark, press,
// press mark, disabled), each kToolW x kToolH: a small lit box with the
// tool's sign in cream (grey when disabled, pressed one pixel lower).
Canvas toolSheet(Tool tool);
// A god bar, 44 x 44: the empty socket with its suit sign faint, and the
// fill in the god's colour with the sign bright (gods 0 to 3: hearts in
// red, clubs in blue, spades in green, diamonds in violet, as the gods'
// pointers).
Canvas godWell(int god);
Canvas godFill(int god);
// The chapter's star bar, 18 x 80: the groove, the gold fill of the
// running attempts and the pale fill of the stored ones.
Canvas chapterGroove();
Canvas chapterFill(bool stored);
// A medal's mark across the star bar, 32 x 8: 0 bronze, 1 silver, 2 gold.
Canvas chapterMark(int medal);
// A result banner, 400 x 120: a dark green ribbon with a rim of the
// medal's metal (0 none, 1 bronze, 2 silver, 3 gold, 4 perfect: gold with
// a ring of small stars).
Canvas resultBanner(int medal);

} // namespace guiart
