// The search for a pile page's place: every place on a grid over the area,
// scored by what it covers, how its arrows show and what they cross.
#include "game/progress/tutorial/TablePagePlace.h"

#include "engine/graphics/sprites/Segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Solitaire {

namespace {

using Vel3D::FRect;
using Vel3D::segmentPassesThrough;

D3DXVECTOR2 middle(const FRect &r) { return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f); }

bool contains(const FRect &r, const D3DXVECTOR2 &p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

float overlapArea(const FRect &a, const FRect &b)
{
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

FRect grown(const FRect &r, float by) { return FRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }

bool within(const FRect &inner, const FRect &outer)
{
    return inner.left >= outer.left - 1.0f && inner.right <= outer.right + 1.0f && inner.top >= outer.top - 1.0f &&
           inner.bottom <= outer.bottom + 1.0f;
}

// Where the ray from the page's middle leaves the page (as a share of the
// way to `to`; 1 or more when `to` lies under the page).
float leavesPage(const FRect &page, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to)
{
    const D3DXVECTOR2 d = to - from;
    float t = std::numeric_limits<float>::max();
    if (d.x != 0.0f)
        t = std::min(t, ((d.x > 0.0f ? page.right : page.left) - from.x) / d.x);
    if (d.y != 0.0f)
        t = std::min(t, ((d.y > 0.0f ? page.bottom : page.top) - from.y) / d.y);
    return t;
}

// A place's cost: what it covers far outweighs everything else, then short
// arrows, crossings and arrows too short to read.
constexpr double kNeededCoverCost = 1000.0;
constexpr double kCoverCost = 50.0;
// Past the area, over the bars around the table: worse than over cards
// under others, better than over the cards the page explains.
constexpr double kBeyondAreaCost = 60.0;
constexpr double kCrossingCost = 1500.0;
// A button of the bars around the table is never covered where any place
// leaves it free.
constexpr double kButtonCoverCost = 1.0e7;
constexpr double kShortArrowCost = 20.0;
constexpr float kArrowHalfWidth = 5.0f;
// In doubles, so that the costs below still tell places apart beside it.
constexpr double kEndUnderPageCost = 1.0e12;

// The box a shown arrow stays inside, `near` pixels out: a rectangle that
// lies wholly beyond one of its sides (or only touches it) is not crossed.
struct ArrowBox {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f, near = 0.0f;
    ArrowBox() = default;
    ArrowBox(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, float nearBy)
        : left(std::min(a.x, b.x)), right(std::max(a.x, b.x)), top(std::min(a.y, b.y)), bottom(std::max(a.y, b.y)),
          near(nearBy)
    {
    }
    bool misses(const FRect &r) const
    {
        return right <= r.left - near || left >= r.right + near || bottom <= r.top - near || top >= r.bottom + near;
    }
};

// An arrow drawn from `start` to `end`, `halfWidth` (the drawn arrow's half
// thickness) thick, shown past `leaving`, where it comes out from under the
// page: its shaft, the first seventeen thirty-seconds of its length, is five
// sixteenths of that thick, its head twelve and a half sixteenths where it
// starts and a point at the end. What it measures against each rectangle is
// worked out once per arrow.
class DrawnArrow {
public:
    DrawnArrow(const D3DXVECTOR2 &start, const D3DXVECTOR2 &leaving, const D3DXVECTOR2 &end, float halfWidth)
    {
        const D3DXVECTOR2 d = end - start;
        const float length2 = d.x * d.x + d.y * d.y;
        const float from = length2 > 0.0f ? ((leaving - start).x * d.x + (leaving - start).y * d.y) / length2 : 0.0f;
        // Nowhere near the shown part at the head's thickness (and a pixel
        // for rounding): over none of its pieces.
        m_box = ArrowBox(start + d * std::max(from, 0.0f), end, std::max(kLeast, 12.5f / 16.0f * halfWidth) + 1.0f);
        struct Piece {
            float from, to, half;
        };
        const Piece pieces[] = {{0.0f, 17.0f / 32.0f, 5.0f / 16.0f},
                                {17.0f / 32.0f, 22.0f / 32.0f, 12.5f / 16.0f},
                                {22.0f / 32.0f, 27.0f / 32.0f, 12.5f / 16.0f * 10.0f / 15.0f},
                                {27.0f / 32.0f, 1.0f, 12.5f / 16.0f * 5.0f / 15.0f}};
        for (const Piece &piece : pieces) {
            const float a = std::max(piece.from, from), b = piece.to;
            if (a < b) {
                m_pieces[m_count++] = {start + d * a, start + d * b, std::max(kLeast, piece.half * halfWidth)};
                m_widest = std::max(m_widest, m_pieces[m_count - 1].grow);
            }
        }
        m_x = start.x;
        m_y = start.y;
        m_dx = d.x;
        m_dy = d.y;
    }
    // Whether it may pass over something inside the rectangle: false when
    // it passes over nothing there (both tests only grow with the
    // rectangle).
    bool mayPassOver(const FRect &r) const { return !m_box.misses(r) && !besideTheLine(r); }
    // Whether it passes over the rectangle.
    bool passesOver(const FRect &r) const
    {
        if (!mayPassOver(r))
            return false;
        for (int i = 0; i < m_count; ++i)
            if (segmentPassesThrough(m_pieces[i].a, m_pieces[i].b, grown(r, m_pieces[i].grow)))
                return true;
        return false;
    }

private:
    // Whether the rectangle, grown by the widest piece's growth and a pixel
    // more (for rounding), lies wholly on one side of the line the pieces
    // lie on: then none of them passes over it.
    bool besideTheLine(const FRect &r) const
    {
        const double by = static_cast<double>(m_widest) + 1.0;
        const double left = (r.left - by - m_x) * m_dy, right = (r.right + by - m_x) * m_dy;
        const double top = (m_y - r.top + by) * m_dx, bottom = (m_y - r.bottom - by) * m_dx;
        const double least = std::min(left, right) + std::min(top, bottom);
        const double most = std::max(left, right) + std::max(top, bottom);
        return least > 0.0 || most < 0.0;
    }

    static constexpr float kLeast = 3.0f;
    struct Shown {
        D3DXVECTOR2 a, b;
        float grow = 0.0f;
    };
    ArrowBox m_box;
    Shown m_pieces[4];
    int m_count = 0;
    float m_widest = 0.0f;
    // The line: through the start, along the way to the end.
    double m_x = 0.0, m_y = 0.0, m_dx = 0.0, m_dy = 0.0;
};

// What an arrow may cross: cards and piles, and each of them grown by a
// thin arrow's half thickness, in groups of neighbours with the box around
// each group, so that an arrow passes over a whole group far from it at
// once.
struct Crossable {
    struct Group {
        FRect box, nearBox;
        std::size_t begin = 0, end = 0;
    };
    std::vector<FRect> rects, near;
    std::vector<Group> groups;

    void add(const FRect &r) { rects.push_back(r); }
    // Sorts and groups what was added: neighbours on the table (the cards
    // of a column) together, the groups nearest the target first. Every
    // arrow ends on the target, so the cards it crosses mostly lie near
    // it, and a way that crosses too many to win is given up sooner; a
    // crossing costs the same whichever card it is, so the order changes
    // no cost.
    void group(const FRect &target)
    {
        constexpr std::size_t kGroupSize = 8;
        std::sort(rects.begin(), rects.end(), [](const FRect &p, const FRect &q) {
            return p.left != q.left ? p.left < q.left : p.top < q.top;
        });
        std::vector<Group> made;
        for (std::size_t begin = 0; begin < rects.size(); begin += kGroupSize) {
            Group g;
            g.begin = begin;
            g.end = std::min(rects.size(), begin + kGroupSize);
            g.box = rects[begin];
            for (std::size_t i = begin + 1; i < g.end; ++i)
                g.box.unite(rects[i]);
            made.push_back(g);
        }
        const D3DXVECTOR2 at = middle(target);
        const auto distance = [&at](const Group &g) {
            const D3DXVECTOR2 d = middle(g.box) - at;
            return d.x * d.x + d.y * d.y;
        };
        std::stable_sort(made.begin(), made.end(),
                         [&](const Group &p, const Group &q) { return distance(p) < distance(q); });
        std::vector<FRect> ordered;
        ordered.reserve(rects.size());
        near.clear();
        near.reserve(rects.size());
        groups.clear();
        for (Group g : made) {
            const std::size_t begin = ordered.size();
            for (std::size_t i = g.begin; i < g.end; ++i) {
                ordered.push_back(rects[i]);
                near.push_back(grown(rects[i], kArrowHalfWidth));
            }
            g.begin = begin;
            g.end = ordered.size();
            g.nearBox = grown(g.box, kArrowHalfWidth);
            groups.push_back(g);
        }
        rects.swap(ordered);
    }
};

// What the shown part's length alone costs: the arrow costs no less.
double shownLengthCost(const D3DXVECTOR2 &leaving, const D3DXVECTOR2 &end)
{
    const D3DXVECTOR2 d = end - leaving;
    const double shown = std::sqrt(d.x * d.x + d.y * d.y);
    double cost = shown;
    if (shown < kTablePageArrowShown)
        cost += (kTablePageArrowShown - shown) * kShortArrowCost;
    return cost;
}

// An arrow's cost: its length as shown, much more when it shows too
// short to read, and each card or pile it crosses. `leaving` is where it
// comes out from under the page; with `start` and a half thickness, the
// arrow's drawn shape is measured against the cards, else a thin line.
double shownArrowCost(const D3DXVECTOR2 &leaving, const D3DXVECTOR2 &end, const Crossable &others,
                      const Crossable *more, double enough, const D3DXVECTOR2 *start = nullptr, float halfWidth = 0.0f)
{
    double cost = shownLengthCost(leaving, end);
    if (cost >= enough)
        return cost;
    // The arrow is a few pixels thick: it crosses what it passes that close.
    // Most cards lie well away from it: the box around it tells those at
    // once, before the measure of the line (which starts with the same test).
    // A group the arrow stays clear of holds no card it crosses.
    const bool drawn = start && halfWidth > 0.0f;
    if (drawn) {
        const DrawnArrow arrow(*start, leaving, end, halfWidth);
        for (const Crossable *list : {&others, more}) {
            if (!list)
                continue;
            for (const Crossable::Group &g : list->groups) {
                if (cost >= enough)
                    return cost;
                if (!arrow.mayPassOver(g.box))
                    continue;
                for (std::size_t i = g.begin; i < g.end; ++i) {
                    if (cost >= enough)
                        return cost;
                    if (arrow.passesOver(list->rects[i]))
                        cost += kCrossingCost;
                }
            }
        }
        return cost;
    }
    const ArrowBox line(leaving, end, 0.0f);
    for (const Crossable *list : {&others, more}) {
        if (!list)
            continue;
        for (const Crossable::Group &g : list->groups) {
            if (cost >= enough)
                return cost;
            if (line.misses(g.nearBox))
                continue;
            for (std::size_t i = g.begin; i < g.end; ++i) {
                if (cost >= enough)
                    return cost;
                const FRect &r = list->near[i];
                if (!line.misses(r) && segmentPassesThrough(leaving, end, r))
                    cost += kCrossingCost;
            }
        }
    }
    return cost;
}

double arrowCostOf(const FRect &page, const D3DXVECTOR2 &from, const D3DXVECTOR2 &end, const Crossable &others,
                   const Crossable *more = nullptr, double enough = std::numeric_limits<double>::max())
{
    // An end under the page points at nothing the player sees.
    if (contains(page, end))
        return kEndUnderPageCost;
    const D3DXVECTOR2 d = end - from;
    const float out = leavesPage(page, from, end);
    const D3DXVECTOR2 leaving = out < 1.0f ? from + d * out : end;
    return shownArrowCost(leaving, end, others, more, enough);
}

// An arrow that leaves the page by another point of its edge than the way
// from its middle: it starts under the page on the line back from there, a
// quarter of the page's smaller side deep, so the page hides its tail. False
// when that line does not come out from under the page at `exit`.
bool startBehind(const FRect &page, const D3DXVECTOR2 &exit, const D3DXVECTOR2 &end, D3DXVECTOR2 &start)
{
    const D3DXVECTOR2 d = end - exit;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 1.0f || contains(page, end))
        return false;
    const float depth = std::min(page.right - page.left, page.bottom - page.top) * 0.25f;
    start = exit - d * (depth / length);
    if (!(page.left < start.x && start.x < page.right && page.top < start.y && start.y < page.bottom))
        return false;
    const float out = leavesPage(page, start, end);
    const D3DXVECTOR2 leaving = start + (end - start) * out;
    return std::fabs(leaving.x - exit.x) < 1.0f && std::fabs(leaving.y - exit.y) < 1.0f;
}

// Whether a way out by `exit` towards `end` runs outwards from each side of
// the page the exit lies on. When it does not, its start (back from the exit
// along the way) is not under the page, and startBehind says no.
bool runsOutward(const FRect &page, const D3DXVECTOR2 &exit, const D3DXVECTOR2 &end)
{
    return (exit.y != page.top || end.y < page.top) && (exit.y != page.bottom || end.y > page.bottom) &&
           (exit.x != page.left || end.x < page.left) && (exit.x != page.right || end.x > page.right);
}

// Whether a way out by `exit` can run outwards to any end on the target `t`
// (a pixel of room for the rounding of the ends worked out on its edges).
bool mayRunOutward(const FRect &page, const D3DXVECTOR2 &exit, const FRect &t)
{
    return (exit.y != page.top || t.top < page.top + 1.0f) &&
           (exit.y != page.bottom || t.bottom > page.bottom - 1.0f) &&
           (exit.x != page.left || t.left < page.left + 1.0f) && (exit.x != page.right || t.right > page.right - 1.0f);
}

// The points of the page's edge an arrow may leave it by besides the way
// from its middle: along each side, from near its corners (clear of the
// frame's rounding) over its quarters.
constexpr int kMostExits = 20;
int exitsOf(const FRect &page, D3DXVECTOR2 (&exits)[kMostExits])
{
    constexpr float kCornerRound = 16.0f;
    const float w = page.right - page.left, h = page.bottom - page.top;
    const float alongX[5] = {kCornerRound, w * 0.25f, w * 0.5f, w * 0.75f, w - kCornerRound};
    const float alongY[5] = {kCornerRound, h * 0.25f, h * 0.5f, h * 0.75f, h - kCornerRound};
    int count = 0;
    for (int i = 0; i < 5; ++i) {
        exits[count++] = D3DXVECTOR2(page.left + alongX[i], page.top);
        exits[count++] = D3DXVECTOR2(page.left + alongX[i], page.bottom);
        exits[count++] = D3DXVECTOR2(page.left, page.top + alongY[i]);
        exits[count++] = D3DXVECTOR2(page.right, page.top + alongY[i]);
    }
    return count;
}

// Leaving the page elsewhere than on the way from its middle costs a little,
// so that an arrow comes from the middle wherever that crosses nothing.
constexpr double kOffMiddleCost = 10.0;

// The most ends arrowEndsOn gives (the room `ends` has).
constexpr int kMostArrowEnds = 9;

// The ends an arrow from `from` may take on the rectangle: towards its
// middle; the middle of each edge that faces `from`, met within 60 degrees
// of straight on (one running along an edge points at the gap beside the
// pile as much as at the pile); and on each facing edge the point nearest
// `from` in the edge's middle half, met at more than 10 degrees: the end
// of a row seen from below ends on its own edge instead of beside its
// neighbour.
int arrowEndsOn(const FRect &t, const D3DXVECTOR2 &from, D3DXVECTOR2 *ends)
{
    const D3DXVECTOR2 centre = middle(t);
    ends[0] = edgeTowards(t, from);
    int count = 1;
    const auto faced = [&](const D3DXVECTOR2 &end, bool across, float share) {
        const D3DXVECTOR2 d = end - from;
        const float along = std::fabs(across ? d.x : d.y);
        if (along >= share * std::sqrt(d.x * d.x + d.y * d.y))
            ends[count++] = end;
    };
    constexpr float kStraightOn = 0.5f, kNotAlong = 0.17f;
    const float quarterW = (t.right - t.left) * 0.25f, quarterH = (t.bottom - t.top) * 0.25f;
    const float nearX = std::clamp(from.x, t.left + quarterW, t.right - quarterW);
    const float nearY = std::clamp(from.y, t.top + quarterH, t.bottom - quarterH);
    if (from.x < t.left) {
        faced(D3DXVECTOR2(t.left, centre.y), true, kStraightOn);
        faced(D3DXVECTOR2(t.left, nearY), true, kNotAlong);
    }
    if (from.x > t.right) {
        faced(D3DXVECTOR2(t.right, centre.y), true, kStraightOn);
        faced(D3DXVECTOR2(t.right, nearY), true, kNotAlong);
    }
    if (from.y < t.top) {
        faced(D3DXVECTOR2(centre.x, t.top), false, kStraightOn);
        faced(D3DXVECTOR2(nearX, t.top), false, kNotAlong);
    }
    if (from.y > t.bottom) {
        faced(D3DXVECTOR2(centre.x, t.bottom), false, kStraightOn);
        faced(D3DXVECTOR2(nearX, t.bottom), false, kNotAlong);
    }
    return count;
}

// An arrow that leaves the page by a corner may pass close by other cards:
// it may also end on a facing edge an eighth of the way from its corners.
// Adds those ends to the `count` in `ends`; gives the new count.
constexpr int kMostEnds = kMostArrowEnds + 8;
int nearCornerEnds(const FRect &t, const D3DXVECTOR2 &from, D3DXVECTOR2 *ends, int count)
{
    const float eighthW = (t.right - t.left) * 0.125f, eighthH = (t.bottom - t.top) * 0.125f;
    if (from.x < t.left || from.x > t.right) {
        const float x = from.x < t.left ? t.left : t.right;
        ends[count++] = D3DXVECTOR2(x, t.top + eighthH);
        ends[count++] = D3DXVECTOR2(x, t.bottom - eighthH);
    }
    if (from.y < t.top || from.y > t.bottom) {
        const float y = from.y < t.top ? t.top : t.bottom;
        ends[count++] = D3DXVECTOR2(t.left + eighthW, y);
        ends[count++] = D3DXVECTOR2(t.right - eighthW, y);
    }
    return count;
}

// The least an arrow from a page at `page` can cost on its way to the
// target: what it shows is at least the gap between the two, and anything
// shorter than the readable length costs more than that length (less a
// pixel, for rounding).
double leastArrowCost(const FRect &page, const FRect &t)
{
    const double dx = std::max({0.0f, t.left - page.right, page.left - t.right});
    const double dy = std::max({0.0f, t.top - page.bottom, page.top - t.bottom});
    return std::max(std::sqrt(dx * dx + dy * dy), static_cast<double>(kTablePageArrowShown)) - 1.0;
}

// Cards lined up on the table, so that a way across the line meets several:
// a column (cards as wide as one another, one above the other, as a
// tableau's pile fans them out) or a row (cards as high, side by side).
struct CardLine {
    // Across the line: where its cards start and end (left and right for a
    // column); along it: where each card starts, and where each ends (top
    // and bottom), each in order.
    float from = 0.0f, to = 0.0f;
    std::vector<float> starts, ends;
};

struct CardLines {
    std::vector<CardLine> columns, rows;
};

// A way that passes this close to a card crosses it however the arrow is
// drawn (a drawn arrow keeps three pixels or more off the cards, a pixel is
// left for rounding).
constexpr float kHeld = 2.0f;

CardLines cardLinesOf(const std::vector<FRect> &rects)
{
    CardLines lines;
    const auto lineUp = [&rects](std::vector<CardLine> &out, bool columns) {
        std::vector<FRect> sorted(rects);
        std::sort(sorted.begin(), sorted.end(), [columns](const FRect &p, const FRect &q) {
            return columns ? std::tie(p.left, p.right, p.top) < std::tie(q.left, q.right, q.top)
                           : std::tie(p.top, p.bottom, p.left) < std::tie(q.top, q.bottom, q.left);
        });
        for (const FRect &card : sorted) {
            const FRect r = grown(card, kHeld);
            const float from = columns ? r.left : r.top, to = columns ? r.right : r.bottom;
            if (out.empty() || out.back().from != from || out.back().to != to)
                out.push_back({from, to, {}, {}});
            out.back().starts.push_back(columns ? r.top : r.left);
            out.back().ends.push_back(columns ? r.bottom : r.right);
        }
        for (CardLine &line : out) {
            std::sort(line.starts.begin(), line.starts.end());
            std::sort(line.ends.begin(), line.ends.end());
        }
    };
    lineUp(lines.columns, true);
    lineUp(lines.rows, false);
    return lines;
}

// The fewest cards of a line that a way across it meets, when where the way
// crosses the line's near and far edge lies between `low` and `high` along
// it and it moves at least `least` along the line on its way across.
int fewestMet(const CardLine &line, double low, double high, double least)
{
    least = std::min(least, high - low);
    if (least < 0.0)
        return 0;
    // A way covers a stretch [at, at + least] along the line, `at` from
    // `low` to `high - least`; it meets the cards whose own stretch meets
    // that: those that start by `at + least`, less those that end before
    // `at`. The count only falls just past where a card ends: at the first
    // place, or just past one of those.
    const double last = high - least;
    const std::vector<float> &starts = line.starts, &ends = line.ends;
    std::size_t started = 0, ended = 0;
    const auto startedBy = [&](double at) {
        while (started < starts.size() && starts[started] - least <= at)
            ++started;
        return started;
    };
    while (ended < ends.size() && ends[ended] < low)
        ++ended;
    int fewest = static_cast<int>(startedBy(low) - ended);
    while (fewest > 0 && ended < ends.size() && ends[ended] < last) {
        const double at = ends[ended];
        while (ended < ends.size() && ends[ended] <= at)
            ++ended;
        fewest = std::min(fewest, static_cast<int>(startedBy(at) - ended));
    }
    return fewest;
}

// How many cards every straight way from the points `from` (the corners of
// where it may start) to the target (grown for rounding) crosses, at least,
// counted over the lines of cards that lie wholly between the two. Where
// such ways cross a line is bounded by the outermost two, each running
// between a start and a corner of the target, and how far they move along
// the line by the least slope any of them has.
int crossingsAtLeast(const D3DXVECTOR2 *from, int count, const FRect &target, const CardLines &lines)
{
    FRect starts(from[0].x, from[0].y, from[0].x, from[0].y);
    for (int i = 1; i < count; ++i) {
        starts.left = std::min(starts.left, from[i].x);
        starts.right = std::max(starts.right, from[i].x);
        starts.top = std::min(starts.top, from[i].y);
        starts.bottom = std::max(starts.bottom, from[i].y);
    }
    // Over the lines across one axis (columns: across x).
    const auto across = [&](const std::vector<CardLine> &list, bool columns) {
        const auto acrossOf = [columns](const D3DXVECTOR2 &p) { return columns ? p.x : p.y; };
        const auto alongOf = [columns](const D3DXVECTOR2 &p) { return columns ? p.y : p.x; };
        const double startsLow = columns ? starts.left : starts.top;
        const double startsHigh = columns ? starts.right : starts.bottom;
        const double targetLow = columns ? target.left : target.top;
        const double targetHigh = columns ? target.right : target.bottom;
        const double targetFirst = columns ? target.top : target.left;
        const double targetLast = columns ? target.bottom : target.right;
        const double startsFirst = columns ? starts.top : starts.left;
        const double startsLast = columns ? starts.bottom : starts.right;
        // Lines lie between the two only where a gap parts them across.
        const bool targetBefore = targetHigh < startsLow, targetAfter = targetLow > startsHigh;
        if (!targetBefore && !targetAfter)
            return 0;
        // The outermost ways: in the gap, the lowest and the highest along
        // each run between one pair of corners, the same all the way.
        const double gapMiddle = targetBefore ? (targetHigh + startsLow) * 0.5 : (startsHigh + targetLow) * 0.5;
        D3DXVECTOR2 lowFrom, lowTo, highFrom, highTo;
        double lowest = std::numeric_limits<double>::max(), highest = -lowest;
        for (int i = 0; i < count; ++i) {
            const double sAcross = acrossOf(from[i]), sAlong = alongOf(from[i]);
            for (const double end : {targetLow, targetHigh}) {
                const double share = (gapMiddle - sAcross) / (end - sAcross);
                const double low = sAlong + (targetFirst - sAlong) * share;
                const double high = sAlong + (targetLast - sAlong) * share;
                if (low < lowest) {
                    lowest = low;
                    lowFrom = D3DXVECTOR2(static_cast<float>(sAcross), static_cast<float>(sAlong));
                    lowTo = D3DXVECTOR2(static_cast<float>(end), static_cast<float>(targetFirst));
                }
                if (high > highest) {
                    highest = high;
                    highFrom = D3DXVECTOR2(static_cast<float>(sAcross), static_cast<float>(sAlong));
                    highTo = D3DXVECTOR2(static_cast<float>(end), static_cast<float>(targetLast));
                }
            }
        }
        const auto at = [](const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, double across) {
            return a.y + (static_cast<double>(b.y) - a.y) * ((across - a.x) / (static_cast<double>(b.x) - a.x));
        };
        // The least move along per move across: the gap along between the
        // starts and the target over the widest reach across.
        const double gapAlong = std::max({0.0, targetFirst - startsLast, startsFirst - targetLast});
        const double widest = std::max(std::fabs(startsHigh - targetLow), std::fabs(targetHigh - startsLow));
        const double slope = widest > 0.0 ? gapAlong / widest : 0.0;
        // The lines (in the order of where they start across) that lie in
        // the gap.
        const double gapLow = targetBefore ? targetHigh : startsHigh, gapHigh = targetBefore ? startsLow : targetLow;
        const auto first = std::upper_bound(list.begin(), list.end(), gapLow,
                                            [](double value, const CardLine &line) { return value < line.from; });
        int met = 0;
        for (auto it = first; it != list.end() && it->from < gapHigh; ++it) {
            const CardLine &line = *it;
            if (!(line.to < gapHigh))
                continue;
            const double low = std::min(at(lowFrom, lowTo, line.from), at(lowFrom, lowTo, line.to));
            const double high = std::max(at(highFrom, highTo, line.from), at(highFrom, highTo, line.to));
            met += fewestMet(line, low, high, slope * (static_cast<double>(line.to) - line.from));
        }
        return met;
    };
    return std::max(across(lines.columns, true), across(lines.rows, false));
}

// Where an arrow's shown part starts is within this of where it leaves the
// page, for rounding.
constexpr float kLeavingRound = 2.0f;

// How many cards every arrow from a page at `page` to the target `t` (its
// reach) crosses, at least: its shown part starts where it leaves the page,
// on a side the target lies beyond, and ends on the target.
int crossingsAtLeast(const FRect &page, const FRect &t, const CardLines &lines)
{
    const FRect target = grown(t, kLeavingRound);
    D3DXVECTOR2 from[16];
    int count = 0;
    const auto addSide = [&](float left, float top, float right, float bottom) {
        for (const float x : {left - kLeavingRound, right + kLeavingRound})
            for (const float y : {top - kLeavingRound, bottom + kLeavingRound})
                from[count++] = D3DXVECTOR2(x, y);
    };
    if (target.top < page.top)
        addSide(page.left, page.top, page.right, page.top);
    if (target.bottom > page.bottom)
        addSide(page.left, page.bottom, page.right, page.bottom);
    if (target.left < page.left)
        addSide(page.left, page.top, page.left, page.bottom);
    if (target.right > page.right)
        addSide(page.right, page.top, page.right, page.bottom);
    return count > 0 ? crossingsAtLeast(from, count, target, lines) : 0;
}

} // namespace

D3DXVECTOR2 shareOf(const FRect &rect, const D3DXVECTOR2 &p)
{
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    return D3DXVECTOR2(w > 0.0f ? (p.x - rect.left) / w : 0.5f, h > 0.0f ? (p.y - rect.top) / h : 0.5f);
}

D3DXVECTOR2 edgeTowards(const FRect &rect, const D3DXVECTOR2 &from)
{
    const D3DXVECTOR2 centre = middle(rect);
    if (contains(rect, from))
        return centre;
    const D3DXVECTOR2 d = centre - from;
    float t = 0.0f;
    if (d.x != 0.0f)
        t = std::max(t, ((d.x > 0.0f ? rect.left : rect.right) - from.x) / d.x);
    if (d.y != 0.0f)
        t = std::max(t, ((d.y > 0.0f ? rect.top : rect.bottom) - from.y) / d.y);
    t = std::clamp(t, 0.0f, 1.0f);
    return from + d * t;
}

int cardsEveryArrowCrosses(const FRect &page, const FRect &target, const std::vector<FRect> &cards)
{
    return crossingsAtLeast(page, target, cardLinesOf(cards));
}

std::vector<bool> arrowTargets(const std::vector<FRect> &targets)
{
    std::vector<bool> arrow(targets.size(), true);
    std::vector<std::size_t> order(targets.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return targets[a].top != targets[b].top ? targets[a].top < targets[b].top : targets[a].left < targets[b].left;
    });
    constexpr std::size_t kLongestFan = 3;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first;
        while (last + 1 < order.size()) {
            const FRect &a = targets[order[last]], &b = targets[order[last + 1]];
            const float width = a.right - a.left;
            if (std::fabs(b.top - a.top) > 1.0f || b.left < a.left || b.left - a.right > width)
                break;
            ++last;
        }
        if (last - first + 1 > kLongestFan)
            for (std::size_t i = first + 1; i < last; ++i)
                arrow[order[i]] = false;
        first = last + 1;
    }
    return arrow;
}

TablePagePlace placeBesidePiles(const FRect &area, float width, float height, const std::vector<FRect> &targets,
                                const std::vector<FRect> &needed, const std::vector<FRect> &obstacles,
                                const std::vector<std::vector<FRect>> &parts, const FRect *beyond,
                                const std::vector<FRect> &buttons, float arrowHalfWidth)
{
    // Past the area only when the area has no place off the targets' cards.
    if (beyond) {
        const TablePagePlace inside =
            placeBesidePiles(area, width, height, targets, needed, obstacles, parts, nullptr, {}, arrowHalfWidth);
        if (!inside.coversTargets)
            return inside;
    }
    const float margin = kTablePageMargin;
    // Where the page may stand at all: the area, or the screen around it.
    const FRect table = area;
    const FRect bounds = beyond ? *beyond : area;
    const float areaW = bounds.right - bounds.left, areaH = bounds.bottom - bounds.top;
    width = std::max(0.0f, std::min(width, areaW));
    height = std::max(0.0f, std::min(height, areaH));
    const float step = std::max(8.0f, std::round(areaW / 128.0f));
    // The first and last places on each axis; a page that does not fit
    // with its margins keeps to the area alone.
    float x0 = bounds.left + margin, x1 = bounds.right - margin - width;
    float y0 = bounds.top + margin, y1 = bounds.bottom - margin - height;
    if (x1 < x0)
        x0 = x1 = bounds.left + (areaW - width) * 0.5f;
    if (y1 < y0)
        y0 = y1 = bounds.top + (areaH - height) * 0.5f;

    // The cards of the piles the page explains weigh as much as those the
    // player needs.
    const auto ofATarget = [&](const FRect &o) {
        return std::any_of(targets.begin(), targets.end(), [&](const FRect &t) { return within(o, t); });
    };
    std::vector<bool> explained(obstacles.size());
    for (std::size_t i = 0; i < obstacles.size(); ++i)
        explained[i] = ofATarget(obstacles[i]);
    std::vector<bool> neededExplained(needed.size());
    for (std::size_t i = 0; i < needed.size(); ++i)
        neededExplained[i] = ofATarget(needed[i]);

    // Each target with the obstacles its arrow may cross (those that are
    // not part of it).
    std::vector<Crossable> others(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (const std::vector<FRect> *list : {&needed, &obstacles})
            for (const FRect &o : *list)
                if (!within(o, targets[i]))
                    others[i].add(o);
    std::vector<CardLines> lines(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        others[i].group(targets[i]);
        lines[i] = cardLinesOf(others[i].rects);
    }

    // Each part of a target with the target's other parts.
    std::vector<std::vector<Crossable>> otherParts(std::min(parts.size(), targets.size()));
    for (std::size_t i = 0; i < otherParts.size(); ++i) {
        otherParts[i].resize(parts[i].size());
        for (std::size_t p = 0; p < parts[i].size(); ++p) {
            for (std::size_t q = 0; q < parts[i].size(); ++q)
                if (q != p)
                    otherParts[i][p].add(parts[i][q]);
            otherParts[i][p].group(parts[i][p]);
        }
    }

    TablePagePlace best;
    double bestCost = std::numeric_limits<double>::max();
    std::vector<D3DXVECTOR2> ends(targets.size()), starts(targets.size());
    // Where each target's arrows may end: the target, and the cards it is
    // made of.
    std::vector<FRect> reach(targets);
    for (std::size_t i = 0; i < reach.size() && i < parts.size(); ++i)
        for (const FRect &part : parts[i])
            reach[i].unite(part);
    std::vector<double> least(targets.size());
    const auto columns = static_cast<int>(std::floor((x1 - x0) / step)) + 1;
    const auto rows = static_cast<int>(std::floor((y1 - y0) / step)) + 1;
    // The last row and column lie on the far edges themselves.
    const auto xOf = [&](int column) { return column < columns ? x0 + static_cast<float>(column) * step : x1; };
    const auto yOf = [&](int row) { return row < rows ? y0 + static_cast<float>(row) * step : y1; };
    // Whether the place wins over the best so far (and is now the best).
    const auto tryPlace = [&](int row, int column) {
        const float x = xOf(column), y = yOf(row);
        const FRect page(x, y, x + width, y + height);
        const FRect kept = grown(page, margin);
        float neededCovered = 0.0f, covered = 0.0f, targetsCovered = 0.0f;
        for (std::size_t i = 0; i < needed.size(); ++i)
            (neededExplained[i] ? targetsCovered : neededCovered) += overlapArea(kept, needed[i]);
        for (std::size_t i = 0; i < obstacles.size(); ++i)
            (explained[i] ? targetsCovered : covered) += overlapArea(kept, obstacles[i]);
        neededCovered += targetsCovered;
        const float pageArea = width * height;
        const float past = beyond ? pageArea - overlapArea(page, table) : 0.0f;
        double cost = neededCovered * kNeededCoverCost + covered * kCoverCost + past * kBeyondAreaCost;
        for (const FRect &button : buttons)
            cost += overlapArea(page, button) * kButtonCoverCost;
        // Every arrow costs at least what its least length would: a
        // place that cannot beat the best so far is left at once.
        double rest = 0.0;
        for (std::size_t i = 0; i < targets.size(); ++i)
            rest += least[i] = leastArrowCost(page, reach[i]);
        if (cost + rest >= bestCost)
            return false;
        // Nor when the cards it cannot help crossing on the way to its
        // piles make it too dear.
        rest = 0.0;
        for (std::size_t i = 0; i < targets.size(); ++i)
            rest += least[i] += crossingsAtLeast(page, reach[i], lines[i]) * kCrossingCost;
        if (cost + rest >= bestCost)
            return false;
        const D3DXVECTOR2 from = middle(page);
        bool beaten = false;
        for (std::size_t i = 0; i < targets.size() && !beaten; ++i) {
            rest -= least[i];
            // An arrow costing this much or more loses the place: each
            // way is measured only as far as it can still win (beyond
            // the cost of a crossing, which decides whether the arrow
            // tries other exits, as it would measured in full).
            const double budget = bestCost - cost - rest;
            const double middleBudget = std::max(budget, kCrossingCost);
            // The arrow aims at the pile's middle, or at the middle of
            // an edge that faces the page when that crosses less.
            const FRect &t = targets[i];
            D3DXVECTOR2 candidates[kMostEnds];
            double arrowCost = std::numeric_limits<double>::max();
            starts[i] = from;
            if (!contains(t, from)) {
                const int count = arrowEndsOn(t, from, candidates);
                for (int c = 0; c < count; ++c) {
                    const double candidateCost = arrowCostOf(page, from, candidates[c], others[i], nullptr,
                                                             std::min(arrowCost, middleBudget));
                    if (candidateCost < arrowCost) {
                        arrowCost = candidateCost;
                        ends[i] = candidates[c];
                    }
                }
                // Crossing another card on the way from the middle: the
                // arrow may leave by a corner or further along a side.
                // Each such way shows at least the gap to the target,
                // so none can win when that alone costs too much.
                if (arrowCost >= kCrossingCost && cost + kOffMiddleCost < bestCost &&
                    kOffMiddleCost + least[i] < std::min(arrowCost, budget)) {
                    D3DXVECTOR2 exits[kMostExits];
                    const int exitCount = exitsOf(page, exits);
                    for (int e = 0; e < exitCount; ++e) {
                        if (!mayRunOutward(page, exits[e], t))
                            continue;
                        const int endCount = nearCornerEnds(t, exits[e], candidates,
                                                            arrowEndsOn(t, exits[e], candidates));
                        for (int c = 0; c < endCount; ++c) {
                            // Running inwards, or too long to beat the
                            // way found so far.
                            if (!runsOutward(page, exits[e], candidates[c]) ||
                                kOffMiddleCost + shownLengthCost(exits[e], candidates[c]) >= arrowCost)
                                continue;
                            D3DXVECTOR2 start;
                            if (!startBehind(page, exits[e], candidates[c], start))
                                continue;
                            const double candidateCost =
                                kOffMiddleCost + shownArrowCost(exits[e], candidates[c], others[i], nullptr,
                                                                std::min(arrowCost, budget) - kOffMiddleCost,
                                                                &start, arrowHalfWidth);
                            if (candidateCost < arrowCost) {
                                arrowCost = candidateCost;
                                ends[i] = candidates[c];
                                starts[i] = start;
                            }
                        }
                    }
                }
            } else if (i < otherParts.size() && !parts[i].empty()) {
                // The page in a bare corner of the pile: the arrow ends
                // on one of its cards and passes none of the others.
                for (std::size_t p = 0; p < parts[i].size(); ++p) {
                    const FRect &part = parts[i][p];
                    if (contains(part, from))
                        continue;
                    const int count = arrowEndsOn(part, from, candidates);
                    for (int c = 0; c < count; ++c) {
                        const double candidateCost = arrowCostOf(page, from, candidates[c], others[i],
                                                                 &otherParts[i][p], std::min(arrowCost, budget));
                        if (candidateCost < arrowCost) {
                            arrowCost = candidateCost;
                            ends[i] = candidates[c];
                        }
                    }
                }
            }
            // An arrow that starts inside its pile (a page over the
            // middle of a pyramid) points nowhere: worse still than one
            // that ends on the pile's edge under the page.
            if (arrowCost == std::numeric_limits<double>::max()) {
                arrowCost = 2.0 * kEndUnderPageCost;
                ends[i] = edgeTowards(t, from);
                starts[i] = from;
            }
            cost += arrowCost;
            beaten = cost + rest >= bestCost;
        }
        if (beaten || cost >= bestCost)
            return false;
        {
            bestCost = cost;
            best.page = page;
            best.arrowEnds = ends;
            best.arrowStarts = starts;
            best.clear = covered <= 0.0f && neededCovered <= 0.0f && past <= 0.5f;
            best.coversTargets = targetsCovered > 0.0f;
            best.cost = cost;
        }
        return true;
    };
    // A first pass over every fourth place each way finds a good place
    // soon, so that the pass over all places leaves most of them at once.
    // The best place is the first of the least cost in the order of the
    // pass over all: a place before the one found first wins with the same
    // cost, after it only with less.
    constexpr int kFirstPassStep = 4;
    int foundRow = -1, foundColumn = -1;
    for (int row = 0; row <= rows; row += kFirstPassStep)
        for (int column = 0; column <= columns; column += kFirstPassStep)
            if (tryPlace(row, column)) {
                foundRow = row;
                foundColumn = column;
            }
    const TablePagePlace found = best;
    const double foundCost = bestCost;
    bool beforeFound = foundRow >= 0;
    if (beforeFound)
        bestCost = std::nextafter(foundCost, std::numeric_limits<double>::infinity());
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) {
            if (beforeFound && row == foundRow && column == foundColumn) {
                // No place before it did as well.
                best = found;
                bestCost = foundCost;
                beforeFound = false;
            } else if (tryPlace(row, column)) {
                beforeFound = false;
            }
        }
    return best;
}

} // namespace Solitaire
