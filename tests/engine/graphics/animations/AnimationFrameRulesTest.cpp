/*
 * Checks the pure rules behind animations, with no device and no textures: which frame a position
 * shows, how positions are clamped, how ORDER entries become a list of frame indices, how a sheet
 * is cut into cells, and how a sprite piece is mapped onto one part of a frame. Most tests run a
 * table of inputs against results worked out by hand and print the input on failure. Rectangles
 * are compared as text so that a mismatch shows all four edges. The order test depends on the
 * shared random generators and resets them before it relies on a draw.
 */
#include "engine/graphics/animations/AnimationFrameRules.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vel3D;
using platform::RECT;

namespace {

std::string flagName(std::uint32_t flags)
{
    return std::string(flags & ANIM_ONCE ? "ONCE " : "") + (flags & ANIM_FORWARD_BACKWARD ? "FORWARD_BACKWARD" : "");
}

std::string rectText(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Gives each string its own property value, as each value of the node is read as a separate order
// entry.
XMLNode orderNode(std::initializer_list<const wchar_t *> entries)
{
    XMLNode node(L"ORDER");
    for (const wchar_t *entry : entries)
        node.addValue(new XMLProperty(entry));
    return node;
}

} // namespace

TEST(AnimationFrameRules, FrameIndexUnderEachPlayMode)
{
    // All cases have four frames. Without flags the index wraps, so 9 gives 1 and -5 gives 3,
    // while -0.5 is cut towards zero and gives 0. Bouncing runs through 0 1 2 3 3 2 1 0, a cycle
    // of eight in which both end frames show twice: 4 gives 3, and 8 starts again at 0. ONCE stops
    // at 4, one past the last frame, but together with bouncing a far position rests on frame 3.
    // Position -1 gives 3 in every mode, and the NaN and infinite positions give 0.
    const std::uint32_t none = 0, bounce = ANIM_FORWARD_BACKWARD, once = ANIM_ONCE, onceBounce = once | bounce;
    const struct {
        std::uint32_t flags;
        double position;
        std::int64_t index;
    } cases[] = {
        {none, 0, 0},       {none, 3.9f, 3},     {none, 4, 0},        {none, 9, 1},        {none, -0.5f, 0},
        {none, -1, 3},      {none, -5, 3},       {bounce, 3, 3},      {bounce, 4, 3},      {bounce, 7, 0},
        {bounce, 8, 0},     {bounce, 9, 1},      {bounce, -1, 3},     {once, 3, 3},        {once, 4, 4},
        {once, 100, 4},     {once, -1, 3},       {once, -100, 0},     {onceBounce, 5, 2},  {onceBounce, 7, 0},
        {onceBounce, 100, 3}, {onceBounce, -1, 3},
        {none, std::numeric_limits<double>::quiet_NaN(), 0},
        {none, std::numeric_limits<double>::infinity(), 0},
        {once, -std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(animationFrameIndex(c.position, 4, c.flags), c.index) << flagName(c.flags) << " at " << c.position;
    // No frames must give index 0 in place of a remainder by zero.
    EXPECT_EQ(animationFrameIndex(2.5f, 0, none), 0);
    EXPECT_EQ(animationFrameIndex(2.5f, 0, onceBounce), 0);
}

TEST(AnimationFrameRules, PlacingAPosition)
{
    // With four frames the range ends at 4, or at 8 when bouncing. Without ONCE a value outside is
    // reported but kept. With ONCE the position is limited to 3 = 4 - 1, or 6 = 2 * (4 - 1) when
    // bouncing, and to the same distance below zero. The two limits differ on purpose in the
    // table: ONCE at 4 is moved to 3 and yet does not count as out of range.
    const struct {
        std::uint32_t flags;
        double value;
        double position;
        bool outOfRange;
    } cases[] = {
        {0, 4, 4, false},          {0, 4.5f, 4.5f, true},   {0, -0.5f, -0.5f, true},
        {ANIM_FORWARD_BACKWARD, 8, 8, false},                {ANIM_FORWARD_BACKWARD, 8.5f, 8.5f, true},
        {ANIM_ONCE, 4, 3, false},  {ANIM_ONCE, 9, 3, true},  {ANIM_ONCE, -9, -3, true},
        {ANIM_ONCE | ANIM_FORWARD_BACKWARD, 8, 6, false},    {ANIM_ONCE | ANIM_FORWARD_BACKWARD, -9, -6, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clampAnimationPosition(c.value, 4, c.flags), c.position) << flagName(c.flags) << " " << c.value;
        EXPECT_EQ(outsideAnimationRange(c.value, 4, c.flags), c.outOfRange) << flagName(c.flags) << " " << c.value;
    }
}

TEST(AnimationFrameRules, OrderEntries)
{
    resetRandomGenerators();
    // Takes the first draw after a reset, so the count that "rand 2 5" will draw after the next
    // reset is known beforehand.
    const unsigned drawn = randomUIntRounded(2, 5);
    // The node has frames 0 to 4. "2 x 3 - 1" repeats the falling range 3 2 1 twice. A range is
    // clipped to the existing frames, so "9 - 3" gives 4 3, while the single index 7 is dropped.
    // Counts of zero or below add nothing, and a third number in "1 - 3 - 0" is ignored. The last
    // entry has a huge count but an empty result, because 7 to 9 lies wholly past the last frame.
    const struct {
        std::vector<const wchar_t *> entries;
        std::vector<std::size_t> order;
    } cases[] = {
        {{L"0 - 3", L"2 x 3 - 1"}, {0, 1, 2, 3, 3, 2, 1, 3, 2, 1}},
        {{L"4", L"7", L"2"}, {4, 2}},
        {{L"3 - 0"}, {3, 2, 1, 0}},
        {{L"0 - 9"}, {0, 1, 2, 3, 4}},
        {{L"9 - 3"}, {4, 3}},
        {{L"-1"}, {}},
        {{L"0 x 1 - 2", L"-3 x 4"}, {}},
        {{L"2 x"}, {0, 1, 0, 1}},
        {{L"2x3"}, {0, 1, 0, 1}},
        {{L"x 2"}, {2}},
        {{L"3 x 2"}, {2, 2, 2}},
        {{L"1 - 3 - 0"}, {1, 2, 3}},
        {{L"2 x 1 3 - 4"}, {1, 2, 3, 4, 1, 2, 3, 4}},
        {{L"2000000000 x 7 - 9"}, {}},
    };
    for (const auto &c : cases) {
        XMLNode node;
        for (const wchar_t *entry : c.entries)
            node.addValue(new XMLProperty(entry));
        std::string label;
        for (const wchar_t *entry : c.entries)
            label += std::string(entry, entry + wcslen(entry)) + "; ";
        EXPECT_EQ(buildFrameOrder(node, 5), c.order) << label;
    }

    // A random count is drawn once, when its entry is read.
    resetRandomGenerators();
    // The parentheses matter: this is a vector of `drawn` elements that are all 4, where braces
    // would make a list of two numbers.
    EXPECT_EQ(buildFrameOrder(orderNode({L"rand 2 5 x 4"}), 5), std::vector<std::size_t>(drawn, 4));
    EXPECT_TRUE(buildFrameOrder(orderNode({L"0 - 3"}), 0).empty());

    // Odd entries are warned about but still take part: "2x3" adds 0 1 0 1, "a - 1" counts the
    // word as 0 and adds 0 1, and "4 5" adds 4.
    Vel3D::DataWarningLog log;
    EXPECT_EQ(buildFrameOrder(orderNode({L"2x3", L"a - 1", L"4 5"}), 5), (std::vector<std::size_t>{0, 1, 0, 1, 0, 1, 4}));
    EXPECT_EQ(log.warnings().size(), 3u) << "numbers with other text, words that are no number, two numbers";

    // Five frames times 1000000000 would not fit in memory, so the order stops at
    // kMaxAnimationFrames, even in the middle of a repetition. The last index shows that the entry
    // after it added nothing.
    const std::vector<std::size_t> huge = buildFrameOrder(orderNode({L"1000000000 x 0 - 4", L"1"}), 5);
    EXPECT_EQ(huge.size(), kMaxAnimationFrames);
    EXPECT_EQ(huge.back(), (kMaxAnimationFrames - 1) % 5);
}

TEST(AnimationFrameRules, FramesCutFromASheet)
{
    const RECT sheet{0, 0, 256, 128};
    // Runs attributes through reading and cutting, and joins the cells as text with a blank after
    // each. The texture is the whole 256 x 128 sheet at scale 1 unless a case says otherwise.
    const auto cut = [&](std::vector<XMLAttribute *> attributes, D3DXVECTOR2 scale = {1, 1}, RECT texture = {0, 0, 256, 128}) {
        XMLNode params(L"FRAME_PARAMS");
        for (XMLAttribute *a : attributes)
            params.addAttribute(a);
        std::string rects;
        for (const RECT &r : cutFrameGrid(texture, scale, readFrameGridParams(params)))
            rects += rectText(r) + " ";
        return rects;
    };
    using A = XMLAttribute;
    EXPECT_EQ(cut({}), "0,0,256,128 ") << "defaults: one frame of the whole texture";
    // Six frames in four columns need two rows, so cells are 256 / 4 = 64 wide and 128 / 2 = 64
    // high, taken row by row.
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 6), new A(L"SPALTEN", 4)}),
              "0,0,64,64 64,0,128,64 128,0,192,64 192,0,256,64 0,64,64,128 64,64,128,128 ");
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 2), new A(L"SPALTEN", 4), new A(L"CUT_RAND", L"2")}),
              "2,2,62,126 66,2,126,126 ") << "one row: cells as high as the texture";
    // Cell 7 is 192,64,256,128 and loses 2 on each side. Only the first 24 characters are
    // compared, which ends inside the second rectangle.
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 8), new A(L"SPALTEN", 4), new A(L"CUT_RAND", L"2"), new A(L"REVERSE", 1)})
                  .substr(0, 24),
              "194,66,254,126 130,66,19") << "reversed: the last cell first, 60 x 60 inside";
    // RECT_START is the first cell itself, 32 x 32 here, and the others follow in steps of its
    // size. The third frame opens a new row at y = 52.
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 3), new A(L"SPALTEN", 2), new A(L"RECT_START", L"10 20 42 52")}),
              "10,20,42,52 42,20,74,52 10,52,42,84 ");
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 1), new A(L"RECT_START", L"10 20")}), "10,20,256,128 ")
        << "missing values keep the texture's";
    // The start becomes 5,5,21,13 when scaled by 0.5 and 0.25, and the margins 2 and 4 both become
    // 1, which leaves 6,6,20,12. The next cell is 16 further right.
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 2), new A(L"SPALTEN", 2), new A(L"RECT_START", L"10 20 42 52"),
                   new A(L"CUT_RAND", L"2 4")},
                  {0.5f, 0.25f}),
              "6,6,20,12 22,6,36,12 ") << "RECT_START and margins follow a scaled texture";
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 2), new A(L"SPALTEN", 2)}, {0.5f, 0.5f}), "0,0,128,128 128,0,256,128 ")
        << "without RECT_START the scale is already in the texture's rectangle";
    // The margins are left, top, right, bottom. A missing bottom takes the top value and a missing
    // right takes the left one, as the next two cases show.
    EXPECT_EQ(cut({new A(L"CUT_RAND", L"1 2 3 4")}), "1,2,253,124 ");
    EXPECT_EQ(cut({new A(L"CUT_RAND", L"1 2 3")}), "1,2,253,126 ");
    EXPECT_EQ(cut({new A(L"CUT_RAND", L"1 2")}), "1,2,255,126 ");
    // The inner edges fall at 33.3 and 66.7 and are rounded to 33 and 67. Neighbours share the
    // rounded edge, so there is no gap, but the middle cell is 34 wide and the others 33.
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 3), new A(L"SPALTEN", 3)}, {1, 1}, {0, 0, 100, 10}),
              "0,0,33,10 33,0,67,10 67,0,100,10 ") << "cells are rounded to whole texels";
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 2), new A(L"SPALTEN", 0)}), "0,0,256,64 0,64,256,128 ")
        << "no columns count as one";
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", 0)}), "");
    EXPECT_EQ(cut({new A(L"ANZ_FRAMES", -4)}), "");
    XMLNode huge(L"FRAME_PARAMS");
    huge.addAttribute(new A(L"ANZ_FRAMES", L"2000000000"));
    EXPECT_EQ(cutFrameGrid(sheet, {1, 1}, readFrameGridParams(huge)).size(), kMaxAnimationFrames);
}

TEST(AnimationFrameRules, PlainGridOfAngleFrames)
{
    // The rectangle is the first cell, 10 x 20, in a grid of two columns. The third cell therefore
    // starts the second row at 5,26, and the last argument puts it first.
    std::string rects;
    for (const RECT &r : cutPlainFrameGrid({5, 6, 15, 26}, 3, 2, true))
        rects += rectText(r) + " ";
    EXPECT_EQ(rects, "5,26,15,46 15,6,25,26 5,6,15,26 ");
    EXPECT_EQ(cutPlainFrameGrid({0, 0, 10, 10}, 2, 0, false).size(), 2u);
    EXPECT_EQ(cutPlainFrameGrid({0, 0, 10, 10}, 0, 1, false).size(), 0u);
    // The third cell would end at 6000000000, past what a 32-bit edge can hold, so the edge stops
    // at the largest value instead of wrapping to a negative one.
    const std::vector<RECT> far = cutPlainFrameGrid({0, 0, 2000000000, 10}, 3, 5, false);
    ASSERT_EQ(far.size(), 3u);
    EXPECT_EQ(far[2].right, std::numeric_limits<std::int32_t>::max()) << "edges stay in range";
}

namespace {

// Where a piece puts a point of its source rectangle (relative to the
// rectangle's top-left corner) on the screen, as the 2D draw does.
D3DXVECTOR2 screenPoint(const SpritePiece &piece, float x, float y)
{
    // The scaled point is turned about the rotation centre, and then the centre and the
    // translation are added back.
    const float qx = x * piece.scaling.x - piece.rotationCentre.x, qy = y * piece.scaling.y - piece.rotationCentre.y;
    const float c = std::cos(piece.rotation), s = std::sin(piece.rotation);
    return {qx * c - qy * s + piece.rotationCentre.x + piece.translation.x,
            qx * s + qy * c + piece.rotationCentre.y + piece.translation.y};
}

} // namespace

TEST(AnimationFrameRules, PiecesCutAgainstParts)
{
    // A 64 x 32 frame: the left half from texels (0, 0)-(32, 32), the right
    // half from (100, 0)-(132, 32).
    const FramePartPlace left{{0, 0, 32, 32}, {0, 0}, {-32, 0}};
    // The second pair is measured from the frame's top-left corner, the third from its
    // bottom-right one. The left part's -32 thus ends it at 64 - 32 = 32, where this part begins.
    const FramePartPlace right{{100, 0, 132, 32}, {32, 0}, {0, 0}};
    SpritePiece whole;
    whole.source = {0, 0, 64, 32};
    whole.scaling = {2, 2};
    whole.translation = {10, 20};

    SpritePiece out;
    ASSERT_TRUE(mapPieceToPart(whole, 64, 32, left, out));
    EXPECT_EQ(rectText(out.source), "0,0,32,32");
    EXPECT_EQ(out.translation.x, 10);
    ASSERT_TRUE(mapPieceToPart(whole, 64, 32, right, out));
    EXPECT_EQ(rectText(out.source), "100,0,132,32");
    EXPECT_EQ(out.translation.x, 10 + 64) << "the right half starts 32 frame units (64 pixels) in";
    // The translation moved by 64, so the centre moves by -64; both parts then turn about the same
    // screen point.
    EXPECT_EQ(out.rotationCentre.x, -64);

    // A tile that shows the middle of the frame cuts both parts.
    SpritePiece middle = whole;
    // The tile shows x from 16 to 48. The right part owns 32 to 48 of that, which are its texels
    // 100 to 116, and starts 16 units, or 32 pixels, into the piece.
    middle.source = {16, 8, 48, 24};
    ASSERT_TRUE(mapPieceToPart(middle, 64, 32, left, out));
    EXPECT_EQ(rectText(out.source), "16,8,32,24");
    EXPECT_EQ(out.translation.x, 10);
    ASSERT_TRUE(mapPieceToPart(middle, 64, 32, right, out));
    EXPECT_EQ(rectText(out.source), "100,8,116,24");
    EXPECT_EQ(out.translation.x, 10 + 32);

    // Turned by 90 degrees the right half moves down the piece's turned x axis.
    SpritePiece turned = whole;
    turned.rotation = static_cast<float>(M_PI / 2);
    ASSERT_TRUE(mapPieceToPart(turned, 64, 32, right, out));
    // The offset (64, 0) becomes (0, 64) after the turn, so the corner is at (10, 84). A tolerance
    // is needed because the float cosine of a quarter turn is not exactly zero.
    const D3DXVECTOR2 corner = screenPoint(out, 0, 0);
    EXPECT_NEAR(corner.x, 10, 1e-3);
    EXPECT_NEAR(corner.y, 20 + 64, 1e-3);

    // Nothing to draw.
    SpritePiece leftOnly = whole;
    leftOnly.source = {0, 0, 32, 32};
    EXPECT_FALSE(mapPieceToPart(leftOnly, 64, 32, right, out)) << "touching edges do not overlap";
    EXPECT_FALSE(mapPieceToPart(whole, 0, 32, left, out)) << "a frame without width";
    EXPECT_FALSE(mapPieceToPart(whole, 64, 0, left, out)) << "a frame without height";
    // The part would run from 40 to 64 - 40 = 24, so its right edge lies before its left one.
    EXPECT_FALSE(mapPieceToPart(whole, 64, 32, {{0, 0, 32, 32}, {40, 0}, {-40, 0}}, out)) << "a part without area";
    // Comparisons with NaN are false, so a test that only looks for left >= right would let this
    // part through.
    EXPECT_FALSE(mapPieceToPart(whole, 64, 32, {{0, 0, 32, 32}, {std::nanf(""), 0}, {0, 0}}, out));
}
