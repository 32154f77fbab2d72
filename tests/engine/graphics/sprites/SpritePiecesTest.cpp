/*
 * Checks how a picture is split into pieces (source rectangle, scaling, turn, translation) that
 * fill a box, and how a box's position, size, turn and centre resolve into a matrix and a quad.
 * Tables pair draw-type flags with the pieces expected, written as offsets from the box's corner,
 * and expectPieces compares them in order with the computed list. One table runs through both the
 * placement and the rectangle routine, since an unturned box has to give the same result either
 * way. The first-match routine appends to its vector, so each table row starts with a fresh one.
 */
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/sprites/SpritePieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::RECT;
using namespace Vel3D;

namespace {

// Offsets are relative to the box, so a table row holds for whatever origin is passed to
// expectPieces. The turn is not part of this comparison.
struct Expected {
    RECT source;
    D3DXVECTOR2 scaling;
    D3DXVECTOR2 offset; // from the box's top-left corner
};

// Tiles of one source, column by column.
std::vector<Expected> tiles(int columns, int rows, float stepX, float stepY, RECT source, D3DXVECTOR2 scaling)
{
    std::vector<Expected> out;
    // The row index runs fastest, and the order counts because pieces are compared by index: 2 by
    // 2 tiles with steps of 32 come out at (0, 0), (0, 32), (32, 0), (32, 32).
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            out.push_back({source, scaling, {static_cast<float>(i) * stepX, static_cast<float>(j) * stepY}});
    return out;
}

// The left list comes in by value and is extended as a copy, so a table row can chain the whole
// tiles with the cut ones that must follow them.
std::vector<Expected> operator+(std::vector<Expected> a, const std::vector<Expected> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rectangles are compared as text so that a mismatch prints all four edges at once, in the order
// left, top, right, bottom.
std::string describe(const RECT &r)
{
    std::string out = "(";
    out += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
    return out;
}

void expectPieces(const std::vector<SpritePiece> &actual, const std::vector<Expected> &expected, D3DXVECTOR2 origin,
                  const std::string &name)
{
    // A failed ASSERT returns from this helper only: the loop below cannot index past the shorter
    // list, and the calling test goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const SpritePiece &p = actual[i];
        const Expected &e = expected[i];
        const std::string where = name + ", piece " + std::to_string(i);
        EXPECT_EQ(describe(p.source), describe(e.source)) << where;
        EXPECT_NEAR(p.scaling.x, e.scaling.x, 1e-5f) << where;
        EXPECT_NEAR(p.scaling.y, e.scaling.y, 1e-5f) << where;
        // Positions get a wider tolerance than scalings, since they add an origin to offsets such
        // as 66.667 in single precision.
        EXPECT_NEAR(p.translation.x, origin.x + e.offset.x, 1e-3f) << where;
        EXPECT_NEAR(p.translation.y, origin.y + e.offset.y, 1e-3f) << where;
        // Pieces turn about their own top-left corner, so the centre must be exactly zero; a turn
        // about the box's centre is already contained in the translation.
        EXPECT_EQ(p.rotationCentre, D3DXVECTOR2()) << where;
    }
}

constexpr RECT k32{0, 0, 32, 32};

} // namespace

TEST(SpriteDrawType, ParsesKeywordsWithOrWithoutPrefixInAnyCase)
{
    struct Case {
        const wchar_t *text;
        std::uint32_t value;
    };
    // Case is ignored and one SDP_ may lead, but the rest must be a whole keyword: a trailing
    // blank, an extra letter as in SCALES, a bare SDP_ or a doubled prefix yields 0, as does the
    // empty text.
    const Case cases[] = {
        {L"repeat", SDP_REPEAT},     {L"SDP_REPEAT", SDP_REPEAT}, {L"sdp_Scale", SDP_SCALE},
        {L"REPEAT_INT", 128},        {L"STRETCH_NUMBER", 64},     {L"ALIGN_BACK", 16},
        {L"REPEAT ", 0},             {L"", 0},                    {L"SDP_", 0},
        {L"SDP_SDP_SCALE", 0},       {L"SCALES", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseSpriteDrawType(c.text), c.value) << "'" << std::string(c.text, c.text + wcslen(c.text)) << "'";

    // The list form splits at blanks and joins the bits: CLAMP is 32 and ALIGN_BACK 16, together
    // 48. Extra blanks around the words are accepted here, unlike in the single-word parse.
    EXPECT_EQ(parseSpriteDrawTypes(L"CLAMP ALIGN_BACK"), 48u);
    EXPECT_EQ(parseSpriteDrawTypes(L"  scale   SDP_REPEAT "), 3u);
    EXPECT_EQ(parseSpriteDrawTypes(L"CLAMP nonsense"), 32u) << "an unknown word adds nothing";
    EXPECT_EQ(parseSpriteDrawTypes(L""), 0u);
}

TEST(SpritePieces, FillThePlacementByDrawType)
{
    struct Case {
        const char *name;
        D3DXVECTOR2 size;
        RECT source;
        // One set of flags per axis. STRETCH or CLAMP on a single axis places the whole picture,
        // as the rows with 0 for the other axis show.
        std::uint32_t x, y;
        std::vector<Expected> pieces;
    };
    // Three tiles of 32 cover 96 of 100 units, so whole repeats are enlarged by 100/96 to close
    // the gap; a tile then measures 33.33 units, the step used below.
    const float r = 100.0f / 96.0f;
    // A plain repeat lists whole tiles, then the cut column, the cut row and the corner: 300 units
    // take nine tiles of 32 up to 288 and a strip of 12 texels. Stretch takes the smaller ratio:
    // 100 by 100 in 200 by 50 gives 0.5, a picture 50 wide and 150 units to spare, hence offsets
    // 0, 75 and 150 for front, centre and back. A number strip scales by the cross axis: 64/32 is
    // 2, so the 36 units left after the first 64 show 18 texels.
    const Case cases[] = {
        {"repeat across, scale down: nine tiles and a cut one", {300, 40}, k32, SDP_REPEAT, SDP_SCALE,
         tiles(9, 1, 32, 0, k32, {1, 1.25f}) + std::vector<Expected>{{{0, 0, 12, 32}, {1, 1.25f}, {288, 0}}}},
        {"repeat both: whole tiles still get one-texel strips and corner", {64, 64}, k32, SDP_REPEAT, SDP_REPEAT,
         tiles(2, 2, 32, 32, k32, {1, 1}) +
             std::vector<Expected>{{{0, 0, 1, 32}, {1, 1}, {64, 0}},
                                   {{0, 0, 1, 32}, {1, 1}, {64, 32}},
                                   {{0, 0, 32, 1}, {1, 1}, {0, 64}},
                                   {{0, 0, 32, 1}, {1, 1}, {32, 64}},
                                   {{0, 0, 1, 1}, {1, 1}, {64, 64}}}},
        {"repeat both with remainders", {40, 50}, {4, 8, 36, 40}, SDP_REPEAT, SDP_REPEAT,
         std::vector<Expected>{{{4, 8, 36, 40}, {1, 1}, {0, 0}},
                               {{4, 8, 12, 40}, {1, 1}, {32, 0}},
                               {{4, 8, 36, 26}, {1, 1}, {0, 32}},
                               {{4, 8, 12, 26}, {1, 1}, {32, 32}}}},
        {"whole repeats scaled to fill", {100, 100}, k32, SDP_REPEAT_INT, SDP_REPEAT_INT,
         tiles(3, 3, 100.0f / 3, 100.0f / 3, k32, {r, r})},
        {"scale across, whole repeats down", {50, 100}, k32, SDP_SCALE, SDP_REPEAT_INT,
         tiles(1, 3, 0, 100.0f / 3, k32, {50.0f / 32, r})},
        {"whole repeats across, scale down", {100, 50}, k32, SDP_REPEAT_INT, SDP_SCALE,
         tiles(3, 1, 100.0f / 3, 0, k32, {r, 50.0f / 32})},
        {"scale across, repeat down", {50, 40}, k32, SDP_SCALE, SDP_REPEAT,
         std::vector<Expected>{{k32, {50.0f / 32, 1}, {0, 0}}, {{0, 0, 32, 8}, {50.0f / 32, 1}, {0, 32}}}},
        {"scale both", {64, 16}, k32, SDP_SCALE, SDP_SCALE, {{k32, {2, 0.5f}, {0, 0}}}},
        {"stretch, no alignment: centred", {200, 50}, {0, 0, 100, 100}, SDP_STRETCH, 0,
         {{{0, 0, 100, 100}, {0.5f, 0.5f}, {75, 0}}}},
        {"stretch to the back", {200, 50}, {0, 0, 100, 100}, SDP_STRETCH | SDP_ALIGN_BACK, 0,
         {{{0, 0, 100, 100}, {0.5f, 0.5f}, {150, 0}}}},
        {"stretch to the front", {200, 50}, {0, 0, 100, 100}, SDP_STRETCH | SDP_ALIGN_FRONT, 0,
         {{{0, 0, 100, 100}, {0.5f, 0.5f}, {0, 0}}}},
        {"front wins over back", {200, 50}, {0, 0, 100, 100}, SDP_STRETCH | SDP_ALIGN_FRONT | SDP_ALIGN_BACK, 0,
         {{{0, 0, 100, 100}, {0.5f, 0.5f}, {0, 0}}}},
        {"stretch on a tall box aligns down", {50, 200}, {0, 0, 100, 100}, 0, SDP_STRETCH | SDP_ALIGN_BACK,
         {{{0, 0, 100, 100}, {0.5f, 0.5f}, {0, 150}}}},
        // A negative width mirrors: the picture spans offset to offset - 50
        // and still touches the box's higher end (0) for the back and its
        // lower end (-200) for the front.
        {"mirrored stretch, centred", {-200, 50}, {0, 0, 100, 100}, SDP_STRETCH, 0,
         {{{0, 0, 100, 100}, {-0.5f, 0.5f}, {-75, 0}}}},
        {"mirrored stretch to the back", {-200, 50}, {0, 0, 100, 100}, SDP_STRETCH | SDP_ALIGN_BACK, 0,
         {{{0, 0, 100, 100}, {-0.5f, 0.5f}, {0, 0}}}},
        {"mirrored stretch to the front", {-200, 50}, {0, 0, 100, 100}, SDP_STRETCH | SDP_ALIGN_FRONT, 0,
         {{{0, 0, 100, 100}, {-0.5f, 0.5f}, {-150, 0}}}},
        {"clamp centres", {100, 100}, {0, 0, 40, 20}, SDP_CLAMP, 0, {{{0, 0, 40, 20}, {1, 1}, {30, 40}}}},
        {"clamp to the back", {100, 100}, {0, 0, 40, 20}, SDP_CLAMP | SDP_ALIGN_BACK, 0,
         {{{0, 0, 40, 20}, {1, 1}, {60, 40}}}},
        {"clamp ignores the front", {100, 100}, {0, 0, 40, 20}, SDP_CLAMP | SDP_ALIGN_FRONT, SDP_ALIGN_FRONT,
         {{{0, 0, 40, 20}, {1, 1}, {30, 40}}}},
        {"clamp and scale both apply", {100, 100}, {0, 0, 40, 20}, 33, 33,
         {{{0, 0, 40, 20}, {1, 1}, {30, 40}}, {{0, 0, 40, 20}, {2.5f, 5}, {0, 0}}}},
        {"alignment alone draws nothing", {100, 100}, k32, SDP_ALIGN_FRONT, SDP_ALIGN_FRONT, {}},
        {"number strip down", {64, 100}, k32, SDP_STRETCH_NUMBER, SDP_REPEAT,
         {{k32, {2, 2}, {0, 0}}, {{0, 0, 32, 18}, {2, 2}, {0, 64}}}},
        {"number strip across", {100, 64}, k32, SDP_REPEAT, SDP_STRETCH_NUMBER,
         {{k32, {2, 2}, {0, 0}}, {{0, 0, 18, 32}, {2, 2}, {64, 0}}}},
        {"number strip on a box of no width", {0, 100}, k32, SDP_STRETCH_NUMBER, SDP_REPEAT, {}},
        {"empty source", {100, 100}, {5, 5, 5, 37}, SDP_SCALE, SDP_SCALE, {}},
        {"empty source, repeat", {100, 100}, {5, 5, 37, 5}, SDP_REPEAT, SDP_REPEAT, {}},
        {"box of infinite width", {std::numeric_limits<float>::infinity(), 10}, k32, SDP_REPEAT, SDP_REPEAT, {}},
        {"box of NaN height", {10, std::numeric_limits<float>::quiet_NaN()}, k32, SDP_SCALE, SDP_SCALE, {}},
    };
    // An origin away from zero, with two different parts, exposes a translation that forgets or
    // swaps it.
    const D3DXVECTOR2 at(10, 20);
    for (const Case &c : cases) {
        std::vector<SpritePiece> pieces;
        // Without turn, centre or flags a translation is simply origin plus offset. A source
        // without width or height, or a box with an infinite or NaN side, must leave the list
        // empty.
        computeSpritePieces(pieces, SpriteDrawParams(at, c.size, 0, {}, 0), c.source, c.x, c.y);
        expectPieces(pieces, c.pieces, at, c.name);

        // The same box as an axis-aligned destination gives the same pieces,
        // except that the number strips exist only for placements.
        const bool strip = ((c.x | c.y) & SDP_STRETCH_NUMBER) != 0;
        std::vector<SpritePiece> inRect;
        computeSpritePiecesInRect(inRect, c.source, FRect(at, c.size), c.x, c.y);
        expectPieces(inRect, strip ? std::vector<Expected>{} : c.pieces, at, std::string("in a rectangle: ") + c.name);
    }
}

TEST(SpritePieces, RectangleDrawsApplyOnlyTheFirstRuleThatFits)
{
    struct Case {
        const char *name;
        RECT source;
        std::uint32_t x, y;
        // None means that no draw type matched, Invalid that the source is empty. Tiling with no
        // pieces is a third outcome: the rule matched, but no whole tile fits.
        SpriteRectRule rule;
        std::size_t count;
    };
    const RECT src{0, 0, 40, 20};
    // Clamp ranks before stretch even when the two sit on different axes. Flags 33 are CLAMP and
    // SCALE and yield one piece here, where computeSpritePieces yields two. Tiles 40 wide over 100
    // units make two whole ones and a cut one, three in all.
    const Case cases[] = {
        {"clamp before scale", src, 33, 33, SpriteRectRule::Clamp, 1},
        {"clamp before stretch", src, SDP_CLAMP, SDP_STRETCH, SpriteRectRule::Clamp, 1},
        {"stretch before scale", src, SDP_STRETCH | SDP_SCALE, SDP_SCALE, SpriteRectRule::Stretch, 1},
        {"tiling", src, SDP_REPEAT, SDP_SCALE, SpriteRectRule::Tiling, 3},
        {"whole repeats too large to fit still count", {0, 0, 400, 200}, SDP_REPEAT_INT, SDP_REPEAT_INT,
         SpriteRectRule::Tiling, 0},
        {"no number strips here", src, SDP_STRETCH_NUMBER, SDP_REPEAT, SpriteRectRule::None, 0},
        {"alignment alone", src, SDP_ALIGN_FRONT, SDP_ALIGN_FRONT, SpriteRectRule::None, 0},
        {"empty source fails", {3, 3, 3, 20}, SDP_CLAMP, SDP_SCALE, SpriteRectRule::Invalid, 0},
    };
    const FRect destination(0, 0, 100, 40);
    for (const Case &c : cases) {
        std::vector<SpritePiece> pieces;
        EXPECT_EQ(computeSpritePiecesFirstMatch(pieces, c.source, destination, c.x, c.y), c.rule) << c.name;
        EXPECT_EQ(pieces.size(), c.count) << c.name;
    }

    // A destination given right to left mirrors a stretched picture, and the
    // front still means its lower coordinate: the picture covers 10 to 60.
    std::vector<SpritePiece> pieces;
    // Left 210 and right 10 make the width -200. The smaller ratio is 50/100, so the picture is 50
    // wide and is drawn leftwards from 60.
    EXPECT_EQ(computeSpritePiecesFirstMatch(pieces, {0, 0, 100, 100}, FRect(210, 0, 10, 50),
                                            SDP_STRETCH | SDP_ALIGN_FRONT, 0),
              SpriteRectRule::Stretch);
    // pieces[0] is read below, so a wrong count has to stop the test here.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FLOAT_EQ(pieces[0].scaling.x, -0.5f);
    EXPECT_FLOAT_EQ(pieces[0].translation.x, 60.0f);
    EXPECT_FLOAT_EQ(pieces[0].translation.x + pieces[0].scaling.x * 100, 10.0f);

    // The list is appended to, never cleared.
    computeSpritePiecesFirstMatch(pieces, src, destination, SDP_SCALE, SDP_SCALE);
    EXPECT_EQ(pieces.size(), 2u);
}

TEST(SpriteDrawParams, FlagsResolveCentreThenPositionInOrder)
{
    struct Case {
        const char *name;
        D3DXVECTOR2 position, centre;
        // Bit 1 reads the centre as a fraction of the size, bit 2 subtracts the position from it,
        // and bit 4 then takes the resolved centre off the position.
        std::uint32_t flags;
        D3DXVECTOR2 resolvedCentre, resolvedPosition;
    };
    // Box 40 x 20.
    const Case cases[] = {
        {"pixels from the corner", {100, 50}, {20, 10}, 0, {20, 10}, {100, 50}},
        {"fraction of the size", {100, 50}, {0.5f, 0.5f}, 1, {20, 10}, {100, 50}},
        {"screen coordinates", {100, 50}, {120, 60}, 2, {20, 10}, {100, 50}},
        {"centre lands on the position", {120, 60}, {0.5f, 0.5f}, 5, {20, 10}, {100, 50}},
        {"fraction, then minus the position", {100, 50}, {3, 6}, 3, {20, 70}, {100, 50}},
        {"all three", {100, 50}, {3, 6}, 7, {20, 70}, {80, -20}},
    };
    for (const Case &c : cases) {
        // With all three bits, centre (3, 6) times (40, 20) is (120, 120), less the position (100,
        // 50) is (20, 70), and the position becomes (80, -20). The last step needs the finished
        // centre, so the order matters.
        const SpriteDrawParams p(c.position, {40, 20}, 90, c.centre, c.flags);
        EXPECT_EQ(p.getResolvedCentre(), c.resolvedCentre) << c.name;
        EXPECT_EQ(p.getResolvedPosition(), c.resolvedPosition) << c.name;
        D3DXMATRIX m;
        p.getTransform(m);
        // The box's centre point lands at position + centre, whatever the turn.
        const D3DXVECTOR2 centreOnScreen = c.resolvedCentre + c.resolvedPosition;
        D3DXVECTOR2 moved;
        D3DXVec2TransformCoord(&moved, &c.resolvedCentre, &m);
        EXPECT_NEAR(moved.x, centreOnScreen.x, 1e-3f) << c.name;
        EXPECT_NEAR(moved.y, centreOnScreen.y, 1e-3f) << c.name;
    }

    // The rectangle form turns edges into a size: 50 - 10 by 30 - 20.
    const SpriteDrawParams fromRect(FRect(10, 20, 50, 30), 15, {0.5f, 0.5f}, 1);
    EXPECT_EQ(fromRect.position, D3DXVECTOR2(10, 20));
    EXPECT_EQ(fromRect.size, D3DXVECTOR2(40, 10));
    EXPECT_EQ(fromRect.rotation, 15.0f);
    const SpriteDrawParams none;
    EXPECT_EQ(none.size, D3DXVECTOR2());
    EXPECT_EQ(none.flags, 0u);
}

TEST(SpriteDrawParams, TurnedAboutItsMiddle)
{
    // 40 x 20 at (100, 50), a quarter turn about its middle (120, 60): it
    // stands upright over x 110 to 130 and y 40 to 80.
    const SpriteDrawParams p({100, 50}, {40, 20}, 90, {0.5f, 0.5f}, SpriteDrawParams::CENTRE_RELATIVE);
    const Vel2DQuad quad = p.toQuad();
    // Corners keep the order of the unturned box: top-left, top-right, bottom-right, bottom-left.
    const D3DXVECTOR2 corners[4] = {{130, 40}, {130, 80}, {110, 80}, {110, 40}};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.getCorner(i).x, corners[i].x, 1e-3f) << i;
        EXPECT_NEAR(quad.getCorner(i).y, corners[i].y, 1e-3f) << i;
    }
    // The unturned box ends at y 70, above (120, 75), and the turned one begins at x 110, right of
    // (102, 52).
    EXPECT_TRUE(quad.contains({120, 75})) << "inside the turned box only";
    EXPECT_FALSE(quad.contains({102, 52})) << "inside the unturned box only";
    FRect bounds;
    p.getBoundingRect(bounds);
    EXPECT_NEAR(bounds.left, 110, 1e-3f);
    EXPECT_NEAR(bounds.right, 130, 1e-3f);
    EXPECT_NEAR(bounds.top, 40, 1e-3f);
    EXPECT_NEAR(bounds.bottom, 80, 1e-3f);

    // Every piece keeps its offset along the turned axes: the tiles of a
    // row run down the screen from the turned origin (130, 40).
    std::vector<SpritePiece> pieces;
    // The box is 40 wide and a tile 16, so the row holds 16, 16 and 8; the height of 20 fits
    // exactly and scales by 1.
    computeSpritePieces(pieces, p, {0, 0, 16, 20}, SDP_REPEAT, SDP_SCALE);
    const float tileStarts[3] = {40, 56, 72};
    ASSERT_EQ(pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i].translation.x, 130, 1e-3f) << i;
        EXPECT_NEAR(pieces[i].translation.y, tileStarts[i], 1e-3f) << i;
        // Pieces carry radians, while SpriteDrawParams takes degrees.
        EXPECT_NEAR(pieces[i].rotation, D3DX_PI / 2, 1e-6f) << i;
    }
    EXPECT_EQ(pieces[2].source.right, 8) << "the last tile is cut to the remaining 8";

    // Drawn as the drawers draw a piece (scale, turn about its top-left,
    // move), the last tile's far corner is the box's turned corner 2.
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0, &pieces[2].scaling, &pieces[2].rotationCentre, pieces[2].rotation,
                               &pieces[2].translation);
    // The cut tile measures 8 by 20. Turned, its far corner lies (-20, 8) from the tile's start at
    // (130, 72).
    const D3DXVECTOR2 far(8, 20);
    D3DXVECTOR2 drawn;
    D3DXVec2TransformCoord(&drawn, &far, &m);
    EXPECT_NEAR(drawn.x, 110, 1e-3f);
    EXPECT_NEAR(drawn.y, 80, 1e-3f);
}

TEST(SpriteDrawParams, APlacedPictureKeepsItsQuad)
{
    // A picture as the drawers take it: 64 x 32 texels scaled (0.5, 2),
    // turned a quarter about (8, 4), moved to (30, 40).
    SpritePiece placed;
    placed.source = {0, 0, 64, 32};
    placed.scaling = {0.5f, 2};
    // D3DXMatrixTransformation2D scales before it turns, so this centre is measured in scaled
    // units, not in texels.
    placed.rotationCentre = {8, 4};
    placed.rotation = D3DX_PI / 2;
    placed.translation = {30, 40};
    // The box takes the scaled size, 64 * 0.5 by 32 * 2, and the turn changes from radians to
    // degrees. With flags 0 the centre stays in pixels from the corner.
    const SpriteDrawParams p(placed);
    EXPECT_EQ(p.position, D3DXVECTOR2(30, 40));
    EXPECT_EQ(p.size, D3DXVECTOR2(32, 64));
    EXPECT_NEAR(p.rotation, 90.0f, 1e-4f);
    EXPECT_EQ(p.flags, 0u);

    D3DXMATRIX drawn;
    D3DXMatrixTransformation2D(&drawn, nullptr, 0, &placed.scaling, &placed.rotationCentre, placed.rotation,
                               &placed.translation);
    // These texel corners go through the drawing matrix, while the quad starts from the scaled
    // box, and both must agree. Corner 0 is (-8, -4) from the centre, turns to (4, -8) and ends at
    // (42, 36).
    const D3DXVECTOR2 texels[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    const Vel2DQuad quad = p.toQuad();
    for (unsigned i = 0; i < 4; ++i) {
        D3DXVECTOR2 expected;
        D3DXVec2TransformCoord(&expected, &texels[i], &drawn);
        EXPECT_NEAR(quad.getCorner(i).x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(quad.getCorner(i).y, expected.y, 1e-3f) << i;
    }
}
