/*
 * Turns animation positions into frame indices, expands frame orders and cuts textures into frame
 * rectangles. The position functions share the flags ANIM_ONCE and ANIM_FORWARD_BACKWARD and count
 * a forward-backward run as 2n steps for n frames. buildFrameOrder turns the ORDER texts into
 * source frame numbers, while readFrameGridParams feeds cutFrameGrid with the settings for its
 * cells. mapPieceToPart fits a piece of a frame to a texture part that holds some portion of that
 * frame. The lists built here are capped at kMaxAnimationFrames.
 */
#include "engine/graphics/animations/AnimationFrameRules.h"

#include "engine/core/math/MathUtils.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vel3D {

using platform::RECT;

namespace {

// Cut towards zero, defined for every value: NaN and infinities give 0,
// finite values beyond the range give its ends.
std::int64_t truncPosition(double value)
{
    // Well inside the 64-bit range, so the conversion is defined and the index arithmetic can
    // negate the result without overflow.
    constexpr double kLimit = 4.0e18;
    if (!std::isfinite(value))
        return 0;
    if (value >= kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (value <= -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(value);
}

std::int32_t truncEdge(double value)
{
    // Converting a double outside the target range is undefined in C++, so NaN and both ends are
    // handled before the cast. Unlike in truncPosition, an infinity gives an end of the range, not
    // 0.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t clampEdge(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// One ORDER entry: how often which range.
struct OrderEntry {
    // The defaults stand where the entry is silent: "2 x" with nothing after it gives frames 0 to
    // 1 twice.
    std::int64_t count = 1;
    std::int64_t first = 0;
    std::int64_t last = 1;
};

// The words of an entry: while no "x" has been seen (and the entry has one),
// a number is the count and "rand L H" a random count drawn at the "x";
// after it the first number is both ends of the range and a number after
// one "-" its end. Numbers are reported when they are not plainly numbers.
OrderEntry readOrderEntry(const XMLNode &order, const std::wstring &entry)
{
    OrderEntry result;
    const auto number = [&](const std::wstring &word) {
        std::int32_t value = 0;
        intFromText(order, L"ORDER", word, value);
        return value;
    };
    const bool hasCount = entry.find(L'x') != std::wstring::npos;
    // An entry with neither "x" nor "-" is a single frame, played once. A negative number contains
    // a "-" and so takes the word loop below.
    if (!hasCount && entry.find(L'-') == std::wstring::npos) {
        const std::vector<std::wstring> words = splitWords(entry);
        result.first = result.last = number(words.empty() ? entry : words.front());
        if (words.size() > 1)
            warnAt(order, L"ORDER: \"" + entry + L"\" is more than one number; read as " + words.front());
        return result;
    }
    bool countDone = !hasCount;
    bool random = false;
    int boundsRead = 0;
    std::uint32_t low = 0, high = 0;
    bool rangeSeen = false;
    int dashes = 0;
    for (const std::wstring &word : splitWords(entry)) {
        if (!countDone) {
            if (word == L"rand") {
                random = true;
            } else if (word == L"x") {
                // The draw waits for the "x" because both bounds are known only then: "rand 2 4 x
                // 0 - 3" draws the count from 2 and 4, then repeats frames 0 to 3 that often.
                if (random)
                    result.count = randomUIntRounded(low, high);
                countDone = true;
            } else if (random && boundsRead < 2) {
                (boundsRead++ == 0 ? low : high) = static_cast<std::uint32_t>(number(word));
            } else if (!random) {
                result.count = number(word);
            }
            continue;
        }
        if (word == L"-") {
            ++dashes;
        } else if (dashes == 0 && !rangeSeen) {
            // Setting both ends makes a lone number a range of one frame. In "3 x 5 - 2" this
            // gives 5 and 5, and the number after the dash then changes the end to 2.
            result.first = result.last = number(word);
            rangeSeen = true;
        } else if (dashes == 1) {
            result.last = number(word);
        }
    }
    return result;
}

} // namespace

std::int64_t animationFrameIndex(double position, std::size_t frameCount, std::uint32_t flags)
{
    if (frameCount == 0)
        return 0;
    const std::int64_t n = static_cast<std::int64_t>(frameCount);
    const std::int64_t p = truncPosition(position);
    std::int64_t r;
    const bool once = flags & ANIM_ONCE, bounce = flags & ANIM_FORWARD_BACKWARD;
    if (once && bounce) {
        // For 4 frames the position is held between -8 and 8; position 5 lies on the way back and
        // gives frame 8 - 5 - 1 = 2.
        r = std::clamp(p, -2 * n, 2 * n);
        if (r >= n)
            r = 2 * n - r - 1;
    } else if (once) {
        r = std::clamp(p, -n, n);
    } else if (bounce) {
        // One cycle is 2n steps and shows each end frame twice in a row: with 4 frames, positions
        // 0 to 7 give 0 1 2 3 3 2 1 0. Position 13 becomes 5, which gives frame 2.
        r = p % (2 * n);
        if (r >= n)
            r = 2 * n - r - 1;
    } else {
        r = p % n;
    }
    // The remainder keeps the sign of a negative position, so the smallest sufficient multiple of
    // n is added: with n = 4, -5 needs (5 + 3) / 4 = 2 times 4 and becomes 3.
    if (r < 0)
        r += n * ((-r + n - 1) / n);
    return r;
}

namespace {

double rangeEnd(std::size_t frameCount, std::uint32_t flags)
{
    const double n = static_cast<double>(frameCount);
    return (flags & ANIM_FORWARD_BACKWARD) ? 2.0 * n : n;
}

} // namespace

bool leftAnimationRange(double position, std::size_t frameCount, std::uint32_t flags)
{
    // The end itself counts as left: for 4 frames played forward, 4.0 gives true here but false in
    // outsideAnimationRange.
    return position < 0.0 || position >= rangeEnd(frameCount, flags);
}

double restAnimationPosition(double position, std::size_t frameCount, std::uint32_t flags)
{
    if (!(flags & ANIM_ONCE))
        return position;
    // The index of the last frame. With 4 frames it is 3, so a forward-backward run at 8 or beyond
    // rests at 7, which animationFrameIndex maps to frame 0; a forward run at 4 or beyond rests at
    // 3.
    const double c = static_cast<double>(frameCount) - 1.0;
    if (flags & ANIM_FORWARD_BACKWARD) {
        if (position >= 2.0 * c + 2.0)
            return 2.0 * c + 1.0;
        if (position <= -2.0 * c - 2.0)
            return -2.0 * c - 1.0;
        return position;
    }
    if (position >= c + 1.0)
        return c;
    if (position <= 0.0)
        return 0.0;
    // Positions within the last frame, such as 3.5 of 4 frames, are left as they are.
    return position;
}

bool outsideAnimationRange(double position, std::size_t frameCount, std::uint32_t flags)
{
    return position < 0.0 || position > rangeEnd(frameCount, flags);
}

double clampAnimationPosition(double position, std::size_t frameCount, std::uint32_t flags)
{
    if (!(flags & ANIM_ONCE) || std::isnan(position))
        return position;
    const double c = static_cast<double>(frameCount) - 1.0;
    // For 4 frames the position is held within 3 either way, or within 6 when running forward and
    // backward. std::clamp requires its lower bound not to exceed the upper one, hence the min and
    // max.
    const double limit = (flags & ANIM_FORWARD_BACKWARD) ? 2.0 * c : c;
    // With no frames the limit is negative: the position rests on it.
    return std::clamp(position, std::min(-limit, limit), std::max(-limit, limit));
}

std::vector<std::size_t> buildFrameOrder(const XMLNode &order, std::size_t sourceCount)
{
    std::vector<std::size_t> result;
    const std::int64_t n = static_cast<std::int64_t>(sourceCount);
    for (const XMLProperty *value : order.getValues()) {
        // Entries after the cap is reached are not even parsed, so they draw no random count.
        if (result.size() >= kMaxAnimationFrames)
            break;
        const OrderEntry entry = readOrderEntry(order, value->getValue());
        if (entry.count < 1 || n == 0)
            continue;
        // One pass of the range, only the frames that exist.
        std::vector<std::size_t> pass;
        // A first frame above the last runs the range backwards. "5 - 2" gives 5 4 3 2 from ten
        // source frames, but only 3 2 from four, because the start is cut to the last existing
        // frame.
        if (entry.first <= entry.last) {
            for (std::int64_t i = std::max<std::int64_t>(entry.first, 0); i <= std::min(entry.last, n - 1); ++i)
                pass.push_back(static_cast<std::size_t>(i));
        } else {
            for (std::int64_t i = std::min(entry.first, n - 1); i >= std::max<std::int64_t>(entry.last, 0); --i)
                pass.push_back(static_cast<std::size_t>(i));
        }
        // The test for an empty pass matters for large counts, which would otherwise loop that
        // often without adding a frame.
        for (std::int64_t repeat = 0; repeat < entry.count && !pass.empty(); ++repeat) {
            // Cannot wrap below zero, since the insert adds at most this much; the last pass may
            // therefore be cut off in the middle.
            const std::size_t room = kMaxAnimationFrames - result.size();
            if (room == 0)
                break;
            result.insert(result.end(), pass.begin(), pass.begin() + static_cast<std::ptrdiff_t>(std::min(room, pass.size())));
        }
    }
    return result;
}

FrameGridParams readFrameGridParams(const XMLNode &frameParams)
{
    FrameGridParams params;
    readInt(frameParams, L"ANZ_FRAMES", params.count);
    readInt(frameParams, L"SPALTEN", params.columns);
    readBool(frameParams, L"REVERSE", params.reverse);
    readFloats(frameParams, L"RECT_START", params.rectStart);
    readFloats(frameParams, L"CUT_RAND", params.cutMargins);
    return params;
}

std::vector<RECT> cutFrameGrid(const RECT &textureRect, const D3DXVECTOR2 &textureScale, const FrameGridParams &params)
{
    std::vector<RECT> cells;
    if (params.count <= 0)
        return cells;
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(params.count), kMaxAnimationFrames));
    const int columns = std::max(params.columns, 1);

    float l = static_cast<float>(textureRect.left), t = static_cast<float>(textureRect.top);
    float r, b;
    // A given rectangle is the first cell, and the other cells step on from it by its width and
    // height. Without one, the texture area is divided evenly.
    if (!params.rectStart.empty()) {
        r = static_cast<float>(textureRect.right);
        b = static_cast<float>(textureRect.bottom);
        float *edges[4] = {&l, &t, &r, &b};
        // Values replace left, top, right and bottom in that order; edges without a value stay
        // those of the texture.
        for (std::size_t i = 0; i < params.rectStart.size() && i < 4; ++i)
            *edges[i] = params.rectStart[i];
    } else {
        // Rounded up so that a partly filled row counts: 10 frames in 4 columns need (10 + 3) / 4
        // = 3 rows.
        const int rows = (n + columns - 1) / columns;
        r = l + sourceWidth(textureRect) / static_cast<float>(columns);
        b = t + sourceHeight(textureRect) / static_cast<float>(rows);
    }

    // Margins: left, right, top, bottom.
    float ml = 0, mr = 0, mt = 0, mb = 0;
    const std::vector<float> &m = params.cutMargins;
    if (m.size() == 1)
        ml = mr = mt = mb = m[0];
    // Two values are horizontal and vertical; a third replaces the right margin and a fourth the
    // bottom one. So 1 2 3 4 means left 1, top 2, right 3, bottom 4.
    if (m.size() >= 2) {
        ml = mr = m[0];
        mt = mb = m[1];
    }
    if (m.size() >= 3)
        mr = m[2];
    if (m.size() >= 4)
        mb = m[3];

    // Only cells based on a given rectangle are scaled, together with their margins. An evenly
    // divided grid already comes from the texture's own size.
    if (!params.rectStart.empty() && (textureScale.x != 1.0f || textureScale.y != 1.0f)) {
        l *= textureScale.x;
        r *= textureScale.x;
        ml *= textureScale.x;
        mr *= textureScale.x;
        t *= textureScale.y;
        b *= textureScale.y;
        mt *= textureScale.y;
        mb *= textureScale.y;
    }

    const float w = r - l, h = b - t;
    cells.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Reversing changes only the order of the cells: with 4 frames the grid places are visited
        // as 3 2 1 0.
        const int k = params.reverse ? n - 1 - i : i;
        const float column = static_cast<float>(k % columns), row = static_cast<float>(k / columns);
        // Each edge is rounded from the grid's start, not added up from rounded widths, so
        // neighbours share an edge and errors do not pile up. A width of 33.3 from 0 gives the
        // edges 33, 67 and 100.
        const double left = roundToDecimals(l + column * w, 0), top = roundToDecimals(t + row * h, 0);
        const double right = roundToDecimals(l + (column + 1) * w, 0), bottom = roundToDecimals(t + (row + 1) * h, 0);
        RECT cell;
        // Margins come off after the rounding, and the result is cut towards zero: a right edge of
        // 33 with a margin of 0.5 ends at 32.
        cell.left = truncEdge(left + ml);
        cell.top = truncEdge(top + mt);
        cell.right = truncEdge(right - mr);
        cell.bottom = truncEdge(bottom - mb);
        cells.push_back(cell);
    }
    return cells;
}

std::vector<RECT> cutPlainFrameGrid(const RECT &first, int count, int columns, bool reverse)
{
    std::vector<RECT> cells;
    if (count <= 0)
        return cells;
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(kMaxAnimationFrames));
    const std::int64_t cols = std::max(columns, 1);
    // Calculated in 64 bits, because the extent of a rectangle and its multiples can exceed 32
    // bits; clampEdge brings the edges back into range.
    const std::int64_t w = static_cast<std::int64_t>(first.right) - first.left;
    const std::int64_t h = static_cast<std::int64_t>(first.bottom) - first.top;
    cells.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t k = reverse ? n - 1 - i : i;
        // Cells fill row by row. With a first cell of 32 x 16 at the origin and 4 columns, place 5
        // is column 1, row 1, giving left 32, top 16, right 64, bottom 32.
        const std::int64_t column = k % cols, row = k / cols;
        RECT cell;
        cell.left = clampEdge(first.left + column * w);
        cell.top = clampEdge(first.top + row * h);
        cell.right = clampEdge(first.left + (column + 1) * w);
        cell.bottom = clampEdge(first.top + (row + 1) * h);
        cells.push_back(cell);
    }
    return cells;
}

namespace {

// One axis of a piece cut against a part, both as fractions of the frame
// ([s0, s1) and [p0, p1)): the part's texture edges are trimmed where the
// piece ends inside the part; where the part starts inside the piece, it is
// moved that far along the piece's turned axis (`pixels` is the frame's
// extent on the screen).
void cutAxis(float s0, float s1, float p0, float p1, float pixels, std::int32_t &texLow, std::int32_t &texHigh,
             float &translation, float &centre)
{
    // The original edges are read first, because texLow may be overwritten before texHigh is
    // computed from them. For a part spanning 0 to 1 with texels 0 to 100, a piece from 0.25 to
    // 0.75 keeps texels 25 to 75.
    const double low = texLow, texels = static_cast<double>(texHigh) - texLow, extent = p1 - p0;
    if (s0 > p0) {
        texLow = truncEdge(low + (s0 - p0) / extent * texels);
    } else {
        // With a piece starting at 0.25, a part at 0.5 and 200 pixels, the shift is 50. Taking it
        // off the centre again leaves translation plus centre unchanged, so the part turns about
        // the same screen point as the whole piece.
        const float d = (p0 - s0) * pixels;
        translation += d;
        centre -= d;
    }
    if (p1 > s1)
        texHigh = truncEdge(low + texels - (p1 - s1) / extent * texels);
}

} // namespace

bool mapPieceToPart(const SpritePiece &piece, float frameWidth, float frameHeight, const FramePartPlace &part,
                    SpritePiece &out)
{
    const float W = frameWidth, H = frameHeight;
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(W > 0.0f && H > 0.0f) || !std::isfinite(W) || !std::isfinite(H))
        return false;
    // Both rectangles as fractions of the frame.
    const float sl = static_cast<float>(piece.source.left) / W, st = static_cast<float>(piece.source.top) / H;
    const float sr = static_cast<float>(piece.source.right) / W, sb = static_cast<float>(piece.source.bottom) / H;
    const float pl = part.topLeft.x / W, pt = part.topLeft.y / H;
    // bottomRight is an offset from the frame's lower right corner: -20 in a frame 100 wide gives
    // (-20 + 100) / 100 = 0.8.
    const float pr = (part.bottomRight.x + W) / W, pb = (part.bottomRight.y + H) / H;
    const float partWidth = pr - pl, partHeight = pb - pt;
    if (!(partWidth > 0.0f && partHeight > 0.0f))
        return false;
    // Rectangles that merely touch do not overlap: a piece ending at 0.5 gets nothing from a part
    // starting there.
    if (sl >= pr || pl >= sr || st >= pb || pt >= sb)
        return false;

    // Written only after the tests have passed, so out is untouched when the result is false.
    out = piece;
    out.source = part.textureRect;
    // The extents include the piece's scaling, because the shift is made in drawn pixels, not in
    // frame units.
    cutAxis(sl, sr, pl, pr, W * piece.scaling.x, out.source.left, out.source.right, out.translation.x,
            out.rotationCentre.x);
    cutAxis(st, sb, pt, pb, H * piece.scaling.y, out.source.top, out.source.bottom, out.translation.y,
            out.rotationCentre.y);
    return true;
}

} // namespace Vel3D
