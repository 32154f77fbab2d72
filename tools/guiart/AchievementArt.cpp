/*
 * Paints the medal sheet of one achievement, working from the back layer to the front on a fixed
 * 256 x 64 canvas. For each of the four cells achievementSheet lays down the disc in that medal's
 * metal and then calls sign, which picks a picture by comparing the achievement's name with fixed
 * strings. Signs that the toolbar or the god bars also use come from toolSign and
 * cardgen::drawPip, while the rest are built here from simple shapes. Nothing is kept between
 * calls apart from constant tables, so the same name and size give the same picture.
 */
#include "AchievementArt.h"

#include "ArtTools.h"
#include "HudArt.h"

#include "Pips.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace guiart {

namespace {

// A playing card's outline, upright, centred at (cx, cy), 16 x 22.
Inside cardShape(double cx, double cy) { return roundedRect(cx - 8, cy - 11, cx + 8, cy + 11, 2.5); }

// The achievement's sign centred at (cx, cy), about 28 pixels across.
void sign(Canvas &c, const std::string &name, double cx, double cy, const Colour &ink)
{
    // Has to enclose the shapes filled below. They stay within 13 pixels of the centre, so 18
    // leaves a margin; a larger sign needs a larger box.
    const Box box{cx - 18, cy - 18, cx + 18, cy + 18};
    static const std::vector<std::pair<std::string, Tool>> kTools = {{"UNDO_USED", TOOL_UNDO_STEP},
                                                                     {"UNDOSTART_USED", TOOL_UNDO_START},
                                                                     {"REDO_USED", TOOL_REDO_STEP},
                                                                     {"REDOEND_USED", TOOL_REDO_END},
                                                                     {"SHUFFLE_USED", TOOL_SHUFFLE}};
    // Tools and gods return as soon as they match, so the chain of names further down never sees
    // them and its final else stands only for names found nowhere.
    for (const auto &[tool, which] : kTools)
        if (name == tool) {
            toolSign(c, which, cx, cy, ink);
            return;
        }
    static const std::string kGods[4] = {"GOD0_USED", "GOD1_USED", "GOD2_USED", "GOD3_USED"};
    // Indexed by god and giving the pip number, in the same order as the table in HudArt.cpp.
    // GOD0_USED therefore shows pip 3, the heart of god 0's bar; change both tables together.
    static constexpr int kGodSuit[4] = {3, 0, 2, 1};
    for (int god = 0; god < 4; ++god)
        if (name == kGods[god]) {
            cardgen::drawPip(c, kGodSuit[god], cx, cy, 24, ink);
            return;
        }
    if (name == "TIPP_USED") {
        // A lamp: its glass and its foot.
        c.fill(box, circle(cx, cy - 3, 8.5), ink);
        c.fill(box, polygon({cx - 5, cy + 3, cx + 5, cy + 3, cx + 4, cy + 9, cx - 4, cy + 9}), ink);
        c.fill(box, roundedRect(cx - 4, cy + 10, cx + 4, cy + 13, 1), ink);
    } else if (name == "MAX_COMBO" || name == "COMBOS") {
        // A bolt, doubled for the longest chain.
        const double shift = name == "MAX_COMBO" ? 5 : 0;
        // A single bolt reaches 6 pixels to either side of its middle, so the pair at -5 and +5
        // spans cx - 11 to cx + 11 and overlaps slightly.
        for (const double dx : name == "MAX_COMBO" ? std::vector<double>{-shift, shift} : std::vector<double>{0})
            c.fill(box, polygon({cx + dx + 3, cy - 13, cx + dx - 6, cy + 1, cx + dx - 0.5, cy + 1, cx + dx - 3, cy + 13,
                                 cx + dx + 6, cy - 2, cx + dx + 0.5, cy - 2}),
                   ink);
    } else if (name == "LEVEL_PLAYED") {
        c.fill(box, roundedRect(cx - 9, cy - 12, cx - 6.5, cy + 13, 0.5), ink);
        // The pennant starts at cx - 6.5, exactly where the pole ends, so the two join without a
        // gap.
        c.fill(box, polygon({cx - 6.5, cy - 12, cx + 11, cy - 7, cx - 6.5, cy - 1}), ink);
    } else if (name == "LEVEL_PERFECT") {
        // A crown.
        c.fill(box, polygon({cx - 12, cy + 8, cx - 12, cy - 6, cx - 6, cy + 1, cx, cy - 10, cx + 6, cy + 1, cx + 12,
                             cy - 6, cx + 12, cy + 8}),
               ink);
    } else if (name == "AC_TIME") {
        // A clock face with its hands.
        c.fill(box, subtract(circle(cx, cy, 12), circle(cx, cy, 9.5)), ink);
        c.fill(box, roundedRect(cx - 1, cy - 8, cx + 1, cy + 1, 0.5), ink);
        c.fill(box, polygon({cx - 0.8, cy - 0.8, cx + 6, cy + 3.5, cx + 5, cy + 5, cx - 0.8, cy + 1.2}), ink);
    } else if (name == "SCORE_CHANGED") {
        // Rising bars.
        for (int i = 0; i < 3; ++i)
            c.fill(box, roundedRect(cx - 11 + i * 8, cy + 10 - (i + 1) * 7, cx - 5 + i * 8, cy + 11, 1), ink);
    } else if (name == "KARTEN_MOVED" || name == "KARTEN_MOVE_ERROR" || name == "KARTEN_MOVE_TO_ZIEL") {
        c.fill(box, subtract(cardShape(cx - 3, cy + 1), cardShape(cx - 3, cy + 1 + 100)), ink);
        c.fill(box, cardShape(cx + 3, cy - 2), rgb(kInk, 0.4));
        // Cutting out a rectangle 1.5 pixels smaller on each side leaves just a rim, through which
        // the darkened card behind stays visible.
        c.fill(box, subtract(cardShape(cx + 3, cy - 2), roundedRect(cx - 3.5, cy - 11.5, cx + 9.5, cy + 7.5, 1.5)), ink);
        if (name == "KARTEN_MOVE_ERROR") {
            for (const double d : {-1.0, 1.0})
                c.fill(box, polygon({cx - 8, cy - 8 * d - 2, cx - 6, cy - 8 * d, cx + 8, cy + 8 * d + 2, cx + 6,
                                     cy + 8 * d}),
                       rgb(0xC02018));
        } else if (name == "KARTEN_MOVE_TO_ZIEL") {
            // An arrow pointing up, centred on the front card (cx + 3) and in dark ink whatever
            // colour the caller passed.
            c.fill(box, polygon({cx + 3, cy - 6, cx + 9, cy + 1, cx + 5, cy + 1, cx + 5, cy + 7, cx + 1, cy + 7, cx + 1,
                                 cy + 1, cx - 3, cy + 1}),
                   rgb(kInk, 0.8));
        }
    } else if (name == "STORY_TOLD") {
        // An open book.
        for (const double d : {-1.0, 1.0})
            c.fill(box, polygon({cx, cy - 6, cx + d * 12, cy - 10, cx + d * 12, cy + 8, cx, cy + 11}), ink);
        c.fill(box, roundedRect(cx - 0.6, cy - 6, cx + 0.6, cy + 11, 0.3), rgb(kInk, 0.6));
    } else {
        c.fill(box, star(cx, cy, 13, 5.6, 0), ink);
    }
}

} // namespace

Canvas achievementSheet(const std::string &name, int size)
{
    // Every coordinate here and in sign is meant for cells of 64 pixels; other sizes are made only
    // at the end.
    Canvas c(256, 64);
    for (int kind = 0; kind < 4; ++kind) {
        const double cx = kind * 64 + 32, cy = 32;
        const Box box{cx - 32, 0, cx + 32, 64};
        const Metal &metal = kMetals[kind];
        if (kind == 0) {
            // Not reached yet: a grey ring around the sign in shadow.
            c.fill(box, subtract(circle(cx, cy, 29), circle(cx, cy, 24)), rgb(metal.light, 0.8));
            c.fill(box, circle(cx, cy, 24), rgb(metal.dark, 0.45));
            sign(c, name, cx, cy + 1, rgb(metal.light, 0.55));
            continue;
        }
        c.fill(box, circle(cx + 1, cy + 2, 30), rgb(0x000000, 0.35));
        c.fill(box, circle(cx, cy, 30), rgb(metal.dark));
        // Light runs from the top left to the bottom right: at (cx - 24, 8) the ratio is 0, in the
        // middle 48 / 90 = 0.53, and at (cx + 24, 56) 96 / 90, which mix clamps to 1.
        paint(c, box, circle(cx, cy, 27.5), [&](double x, double y) {
            return mix(rgb(metal.light), rgb(metal.dark), ((x - cx + 24) + (y - 8)) / 90.0);
        });
        c.fill(box, subtract(circle(cx, cy, 23), circle(cx, cy, 21.5)), rgb(metal.dark, 0.6));
        // The dark copy goes first, one pixel right and down, so that the white sign drawn over it
        // looks raised.
        sign(c, name, cx + 1, cy + 2, rgb(metal.dark, 0.9));
        sign(c, name, cx, cy + 1, rgb(0xFFFFFF, 0.92));
        c.fill(box, [=](double x, double y) { return std::hypot((x - cx + 10) / 12, (y - 16) / 6) <= 1.0; },
               rgb(0xFFFFFF, 0.3));
    }
    return size == 64 ? c : resized(c, 4 * size, size);
}

} // namespace guiart
