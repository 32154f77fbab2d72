// Where a pile page stands: on free felt beside its piles, its arrows on
// their edges and clear of other cards; on a full table over what the player
// does not need.
#include "game/progress/tutorial/TablePagePlace.h"

#include "engine/graphics/sprites/Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Solitaire::placeBesidePiles;
using Vel3D::FRect;

bool overlaps(const FRect &a, const FRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The four rows of a pyramid 600 wide, each row 140 wider than the one above.
std::vector<FRect> pyramidRows()
{
    std::vector<FRect> rows;
    for (int r = 0; r < 4; ++r) {
        const float half = 40.0f + 70.0f * static_cast<float>(r), top = 20.0f + 90.0f * static_cast<float>(r);
        rows.emplace_back(300.0f - half, top, 300.0f + half, top + 100.0f);
    }
    return rows;
}

TEST(TablePagePlace, AnArrowEndsWhereItMeetsTheEdgeOnTheWayToTheMiddle)
{
    const FRect pile(100.0f, 100.0f, 200.0f, 300.0f);
    struct Case {
        D3DXVECTOR2 from, end;
    } cases[] = {
        {{0.0f, 200.0f}, {100.0f, 200.0f}},   // straight from the left
        {{150.0f, 500.0f}, {150.0f, 300.0f}}, // straight from below
        {{350.0f, 50.0f}, {200.0f, 162.5f}},  // slanting onto the right edge
        {{150.0f, 150.0f}, {150.0f, 200.0f}}, // from inside: the middle
    };
    for (const Case &c : cases) {
        const D3DXVECTOR2 end = Solitaire::edgeTowards(pile, c.from);
        EXPECT_NEAR(end.x, c.end.x, 0.01f) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(end.y, c.end.y, 0.01f) << c.from.x << "," << c.from.y;
    }
}

// A stock in the top-left corner with a column right under it and free felt
// to its right and below the column: the page takes the felt and the arrow
// reaches the stock without running over the column.
TEST(TablePagePlace, ThePageStandsOnFreeFeltAndItsArrowPassesNoCard)
{
    const FRect area(0.0f, 0.0f, 1000.0f, 700.0f);
    const FRect stock(40.0f, 40.0f, 110.0f, 140.0f);
    const FRect column(40.0f, 160.0f, 110.0f, 400.0f);
    const std::vector<FRect> needed = {stock, column};
    const Solitaire::TablePagePlace place = placeBesidePiles(area, 300.0f, 140.0f, {stock}, needed, {});
    ASSERT_TRUE(place.clear);
    EXPECT_FALSE(overlaps(place.page, stock));
    EXPECT_FALSE(overlaps(place.page, column));
    EXPECT_TRUE(place.page.left >= area.left && place.page.right <= area.right && place.page.top >= area.top &&
                place.page.bottom <= area.bottom);
    ASSERT_EQ(place.arrowEnds.size(), 1u);
    const D3DXVECTOR2 end = place.arrowEnds[0];
    // On the stock's right edge (the bottom one lies over the column).
    EXPECT_NEAR(end.x, stock.right, 0.01f);
    EXPECT_TRUE(end.y >= stock.top && end.y <= stock.bottom);
    // Far enough from the page for the arrow to show (the grid's step
    // apart from the length it aims for).
    EXPECT_GE(place.page.left - end.x, Solitaire::kTablePageArrowShown - 8.0f);
    EXPECT_LE(place.page.left - end.x, Solitaire::kTablePageArrowShown + 40.0f);
}

// No free felt: the page lies over cards the player does not need rather
// than over the top cards and empty piles.
TEST(TablePagePlace, OnAFullTableThePageCoversOnlyWhatLiesUnderOtherCards)
{
    const FRect area(0.0f, 0.0f, 600.0f, 400.0f);
    const FRect target(20.0f, 20.0f, 100.0f, 120.0f);
    std::vector<FRect> needed = {target}, buried;
    // Columns across the table: buried cards above, their top cards low.
    for (float x = 120.0f; x < 580.0f; x += 80.0f) {
        buried.emplace_back(x, 20.0f, x + 70.0f, 300.0f);
        needed.emplace_back(x, 300.0f, x + 70.0f, 390.0f);
    }
    needed.emplace_back(20.0f, 140.0f, 100.0f, 390.0f);
    const Solitaire::TablePagePlace place = placeBesidePiles(area, 300.0f, 140.0f, {target}, needed, buried);
    EXPECT_FALSE(place.clear);
    for (const FRect &r : needed)
        EXPECT_FALSE(overlaps(place.page, r)) << r.left << "," << r.top;
}

// A pyramid over nearly the whole table: a page on the free felt in its top
// corner would have its middle inside the pile, and its arrow nothing to
// point at. The page goes where its middle lies outside, even over cards,
// and its arrow ends on the pile's edge.
TEST(TablePagePlace, APageOverAPileThatFillsTheTablePointsAtItsEdge)
{
    const FRect area(0.0f, 0.0f, 600.0f, 500.0f);
    const std::vector<FRect> rows = pyramidRows();
    const FRect pyramid(rows[3].left, rows[0].top, rows[3].right, rows[3].bottom);
    const Solitaire::TablePagePlace place =
        placeBesidePiles(area, 160.0f, 140.0f, {pyramid}, {rows[3]}, {rows[0], rows[1], rows[2]});
    ASSERT_EQ(place.arrowEnds.size(), 1u);
    const D3DXVECTOR2 end = place.arrowEnds[0];
    const D3DXVECTOR2 middle((place.page.left + place.page.right) / 2, (place.page.top + place.page.bottom) / 2);
    EXPECT_FALSE(middle.x > pyramid.left && middle.x < pyramid.right && middle.y > pyramid.top &&
                 middle.y < pyramid.bottom)
        << "the page's middle " << middle.x << "," << middle.y << " inside the pyramid";
    const auto at = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    const bool onSide =
        (at(end.x, pyramid.left) || at(end.x, pyramid.right)) && end.y >= pyramid.top && end.y <= pyramid.bottom;
    const bool onTopOrBottom =
        (at(end.y, pyramid.top) || at(end.y, pyramid.bottom)) && end.x >= pyramid.left && end.x <= pyramid.right;
    EXPECT_TRUE(onSide || onTopOrBottom) << "the arrow ends at " << end.x << "," << end.y;
}

// The same pyramid on a table with free felt only in its top corners: given
// its cards, the page stands in a corner, covering nothing, and its arrow
// ends on the edge of a card it reaches without passing another.
TEST(TablePagePlace, APageInABareCornerOfAPyramidPointsAtOneOfItsCards)
{
    const FRect area(0.0f, 0.0f, 600.0f, 420.0f);
    const std::vector<FRect> rows = pyramidRows();
    const FRect pyramid(rows[3].left, rows[0].top, rows[3].right, rows[3].bottom);
    const Solitaire::TablePagePlace place =
        placeBesidePiles(area, 160.0f, 80.0f, {pyramid}, {rows[3]}, {rows[0], rows[1], rows[2]}, {rows});
    ASSERT_TRUE(place.clear);
    for (const FRect &row : rows)
        EXPECT_FALSE(overlaps(place.page, row)) << row.left << "," << row.top;
    ASSERT_EQ(place.arrowEnds.size(), 1u);
    const D3DXVECTOR2 end = place.arrowEnds[0];
    const auto at = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    int onEdgeOf = -1;
    for (int r = 0; r < 4; ++r) {
        const FRect &row = rows[static_cast<std::size_t>(r)];
        if (((at(end.x, row.left) || at(end.x, row.right)) && end.y >= row.top && end.y <= row.bottom) ||
            ((at(end.y, row.top) || at(end.y, row.bottom)) && end.x >= row.left && end.x <= row.right))
            onEdgeOf = r;
    }
    ASSERT_GE(onEdgeOf, 0) << "the arrow ends at " << end.x << "," << end.y;
    // From the page's edge to its end the arrow passes no other card.
    const D3DXVECTOR2 middle((place.page.left + place.page.right) / 2, (place.page.top + place.page.bottom) / 2);
    for (int r = 0; r < 4; ++r) {
        if (r == onEdgeOf)
            continue;
        const FRect &row = rows[static_cast<std::size_t>(r)];
        for (float t = 0.0f; t < 1.0f; t += 0.01f) {
            const D3DXVECTOR2 p = middle + (end - middle) * t;
            const bool underPage = p.x > place.page.left && p.x < place.page.right && p.y > place.page.top &&
                                   p.y < place.page.bottom;
            EXPECT_FALSE(!underPage && p.x > row.left && p.x < row.right && p.y > row.top && p.y < row.bottom)
                << "the arrow crosses row " << r << " at " << p.x << "," << p.y;
        }
    }
}

// A stock with a column under it and cards filling the table to their right:
// the page stands below the column, and an arrow from its middle would run
// up over the column. It leaves the page by its top near the left corner
// instead, starting under the page, and passes beside the column.
TEST(TablePagePlace, AnArrowLeavesThePageWhereItPassesNoOtherCard)
{
    const FRect area(0.0f, 0.0f, 400.0f, 600.0f);
    const FRect stock(120.0f, 20.0f, 190.0f, 120.0f);
    const FRect column(120.0f, 140.0f, 190.0f, 380.0f);
    const FRect others(220.0f, 20.0f, 390.0f, 380.0f);
    const Solitaire::TablePagePlace place =
        placeBesidePiles(area, 300.0f, 140.0f, {stock}, {stock, column, others}, {});
    ASSERT_TRUE(place.clear);
    ASSERT_GE(place.page.top, column.bottom);
    ASSERT_EQ(place.arrowStarts.size(), 1u);
    const D3DXVECTOR2 start = place.arrowStarts[0], end = place.arrowEnds[0];
    EXPECT_TRUE(place.page.left < start.x && start.x < place.page.right && place.page.top < start.y &&
                start.y < place.page.bottom)
        << "the arrow starts at " << start.x << "," << start.y << ", off the page";
    EXPECT_TRUE(std::fabs(end.x - stock.left) < 0.01f || std::fabs(end.x - stock.right) < 0.01f ||
                std::fabs(end.y - stock.top) < 0.01f || std::fabs(end.y - stock.bottom) < 0.01f)
        << "the arrow ends at " << end.x << "," << end.y << ", off the stock's edge";
    // Along the line from start to end, nothing past the page lies on the
    // column or the other cards.
    for (int i = 0; i <= 200; ++i) {
        const D3DXVECTOR2 p = start + (end - start) * (static_cast<float>(i) / 200.0f);
        if (p.x >= place.page.left && p.x <= place.page.right && p.y >= place.page.top && p.y <= place.page.bottom)
            continue;
        for (const FRect &card : {column, others})
            EXPECT_FALSE(p.x > card.left && p.x < card.right && p.y > card.top && p.y < card.bottom)
                << "the arrow crosses a card at " << p.x << "," << p.y;
    }
}

// The same table with the arrow drawn thick, as on a large screen: leaving
// the page by another point of its edge, the arrow as drawn (a shaft and a
// wider head narrowing to its point) keeps off the column and the other
// cards, not only the line along its middle.
TEST(TablePagePlace, AThickArrowLeavingThePageElsewhereKeepsItsWholeWidthOffOtherCards)
{
    const FRect area(0.0f, 0.0f, 400.0f, 600.0f);
    const FRect stock(120.0f, 20.0f, 190.0f, 120.0f);
    const FRect column(120.0f, 140.0f, 190.0f, 380.0f);
    const FRect others(220.0f, 20.0f, 390.0f, 380.0f);
    for (const float halfWidth : {6.0f, 12.0f, 16.0f}) {
        const Solitaire::TablePagePlace place = placeBesidePiles(area, 300.0f, 140.0f, {stock}, {stock, column, others},
                                                                 {}, {}, nullptr, {}, halfWidth);
        ASSERT_TRUE(place.clear) << halfWidth;
        ASSERT_EQ(place.arrowStarts.size(), 1u);
        const D3DXVECTOR2 start = place.arrowStarts[0], end = place.arrowEnds[0];
        ASSERT_TRUE(place.page.left < start.x && start.x < place.page.right && place.page.top < start.y &&
                    start.y < place.page.bottom)
            << halfWidth << ": the arrow starts at " << start.x << "," << start.y << ", off the page";
        bool over = false;
        for (int i = 0; i <= 400 && !over; ++i) {
            const float s = static_cast<float>(i) / 400.0f;
            const D3DXVECTOR2 p = start + (end - start) * s;
            if (p.x >= place.page.left && p.x <= place.page.right && p.y >= place.page.top &&
                p.y <= place.page.bottom)
                continue;
            const float half = halfWidth * (s < 17.0f / 32.0f   ? 5.0f / 16.0f
                                            : s < 22.0f / 32.0f ? 12.5f / 16.0f
                                            : s < 27.0f / 32.0f ? 12.5f / 16.0f * 10.0f / 15.0f
                                                                : 12.5f / 16.0f * 5.0f / 15.0f);
            const FRect drawn(p.x - half, p.y - half, p.x + half, p.y + half);
            for (const FRect &card : {column, others})
                if (!over && overlaps(drawn, card)) {
                    over = true;
                    ADD_FAILURE() << halfWidth << ": the arrow from " << start.x << "," << start.y << " to " << end.x
                                  << "," << end.y << " is drawn over the card at " << card.left << "," << card.top
                                  << " at " << p.x << "," << p.y;
                }
        }
    }
}

// A page held to one place below a stock, and a card just left of the way
// from the page's middle to the middle of the stock's bottom edge, a few
// pixels off it. An arrow is a few pixels thick: it passes that card only
// along the way to the edge's middle further right, keeping at least its
// half thickness (5 pixels) off the card.
TEST(TablePagePlace, AThinArrowKeepsItsHalfThicknessOffACardBesideItsWay)
{
    const FRect area(0.0f, 300.0f, 324.0f, 464.0f);
    const FRect stock(150.0f, 20.0f, 220.0f, 120.0f);
    const FRect card(100.0f, 200.0f, 161.5f, 260.0f);
    const Solitaire::TablePagePlace place = placeBesidePiles(area, 300.0f, 140.0f, {stock}, {stock, card}, {});
    ASSERT_EQ(place.arrowEnds.size(), 1u);
    const D3DXVECTOR2 start = place.arrowStarts[0], end = place.arrowEnds[0];
    EXPECT_NEAR(end.y, stock.bottom, 0.01f);
    const FRect kept(card.left - 5.0f, card.top - 5.0f, card.right + 5.0f, card.bottom + 5.0f);
    for (int i = 0; i <= 400; ++i) {
        const D3DXVECTOR2 p = start + (end - start) * (static_cast<float>(i) / 400.0f);
        EXPECT_FALSE(p.x > kept.left && p.x < kept.right && p.y > kept.top && p.y < kept.bottom)
            << "the arrow to " << end.x << "," << end.y << " passes " << p.x - card.right << " pixels beside the card";
    }
}

// A pile that fills the felt: the page stands past it, over the bar below,
// but beside the bar's buttons, not over them, whichever side they are on.
TEST(TablePagePlace, PastTheFeltThePageLeavesTheBarsButtonsFree)
{
    const FRect felt(0.0f, 40.0f, 800.0f, 500.0f), screen(0.0f, 0.0f, 800.0f, 640.0f);
    const FRect pile(20.0f, 60.0f, 780.0f, 480.0f);
    struct Case {
        const char *what;
        std::vector<FRect> buttons;
    };
    const Case cases[] = {
        {"tools on the left", {FRect(10.0f, 520.0f, 200.0f, 560.0f), FRect(210.0f, 520.0f, 390.0f, 630.0f)}},
        {"tools on the right", {FRect(420.0f, 520.0f, 790.0f, 600.0f)}},
        {"a button in the middle", {FRect(330.0f, 510.0f, 470.0f, 630.0f)}},
    };
    for (const Case &c : cases) {
        const Solitaire::TablePagePlace place =
            placeBesidePiles(felt, 300.0f, 100.0f, {pile}, {pile}, {}, {}, &screen, c.buttons);
        EXPECT_FALSE(overlaps(place.page, pile)) << c.what;
        EXPECT_TRUE(place.page.left >= 0.0f && place.page.right <= 800.0f && place.page.bottom <= 640.0f) << c.what;
        for (const FRect &button : c.buttons)
            EXPECT_FALSE(overlaps(place.page, button))
                << c.what << ": the page at " << place.page.left << "," << place.page.top << " covers the button at "
                << button.left << "," << button.top;
    }
}

} // namespace

namespace {

// Piles 80 wide at the given lefts and tops.
std::vector<FRect> piles(std::initializer_list<std::pair<float, float>> places)
{
    std::vector<FRect> out;
    for (const auto &[left, top] : places)
        out.emplace_back(left, top, left + 80.0f, top + 110.0f);
    return out;
}

} // namespace

// A long row of piles gets arrows at its two ends only; short rows, piles
// far apart and piles out of line keep one arrow each.
TEST(TablePagePlace, ALongRowOfPilesIsPointedAtByItsEnds)
{
    struct Case {
        const char *what;
        std::vector<FRect> targets;
        std::vector<bool> arrows;
    };
    const Case cases[] = {
        {"eight foundations in a row, given out of order",
         piles({{500, 50}, {100, 50}, {190, 50}, {280, 50}, {370, 50}, {590, 50}, {680, 50}, {410 + 360, 50}}),
         {false, true, false, false, false, false, false, true}},
        {"four in a row", piles({{100, 50}, {190, 50}, {280, 50}, {370, 50}}), {true, false, false, true}},
        {"three in a row", piles({{100, 50}, {190, 50}, {280, 50}}), {true, true, true}},
        {"six with a wide gap after the third",
         piles({{100, 50}, {190, 50}, {280, 50}, {490, 50}, {580, 50}, {670, 50}}),
         {true, true, true, true, true, true}},
        {"two rows of four",
         piles({{100, 50}, {190, 50}, {280, 50}, {370, 50}, {100, 300}, {190, 300}, {280, 300}, {370, 300}}),
         {true, false, false, true, true, false, false, true}},
        {"a fan of four, each lower than the last", piles({{100, 50}, {190, 80}, {280, 110}, {370, 140}}),
         {true, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Solitaire::arrowTargets(c.targets), c.arrows) << c.what;
}

// Eight tall columns side by side with free felt only below them: the page
// stands below, and each of the row's two end arrows ends on its own
// column's edge without passing over another column (not on the end's
// inner side, where it would point at the neighbour).
TEST(TablePagePlace, TheEndsOfARowAreReachedWithoutCrossingTheirNeighbours)
{
    const FRect area(0.0f, 0.0f, 900.0f, 560.0f);
    std::vector<FRect> columns;
    for (int i = 0; i < 8; ++i)
        columns.emplace_back(40.0f + 105.0f * static_cast<float>(i), 30.0f, 125.0f + 105.0f * static_cast<float>(i),
                             330.0f);
    const std::vector<bool> arrows = Solitaire::arrowTargets(columns);
    std::vector<FRect> targets;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (arrows[i])
            targets.push_back(columns[i]);
    ASSERT_EQ(targets.size(), 2u);
    const Solitaire::TablePagePlace place = placeBesidePiles(area, 324.0f, 170.0f, targets, columns, {});
    ASSERT_TRUE(place.clear);
    ASSERT_EQ(place.arrowEnds.size(), 2u);
    const D3DXVECTOR2 middle((place.page.left + place.page.right) / 2, (place.page.top + place.page.bottom) / 2);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const D3DXVECTOR2 end = place.arrowEnds[t];
        const FRect &own = targets[t];
        EXPECT_TRUE(std::fabs(end.y - own.bottom) < 0.01f && end.x >= own.left && end.x <= own.right)
            << "arrow " << t << " ends at " << end.x << "," << end.y << ", not on its column's bottom";
        for (const FRect &column : columns) {
            if (column.left == own.left)
                continue;
            for (float s = 0.0f; s <= 1.0f; s += 0.005f) {
                const D3DXVECTOR2 p = middle + (end - middle) * s;
                EXPECT_FALSE(p.x > column.left && p.x < column.right && p.y > column.top && p.y < column.bottom)
                    << "arrow " << t << " crosses the column at " << column.left << " at " << p.x << "," << p.y;
            }
        }
    }
}

// A column of cards fanned out across the whole table (or a row, fanned
// sideways), with a gap between two of its cards, stands between the pile
// and the only free felt: the page stands level with the gap and its arrow
// runs through it, as thick as it is, over no card of the line.
TEST(TablePagePlace, AnArrowPassesThroughAGapInALineOfCards)
{
    struct Case {
        const char *line;
        bool across; // a row: the table turned over its diagonal
    };
    const auto turned = [](const FRect &r, bool across) {
        return across ? FRect(r.top, r.left, r.bottom, r.right) : r;
    };
    for (const Case &c : {Case{"column", false}, Case{"row", true}}) {
        const FRect area = turned(FRect(0.0f, 0.0f, 900.0f, 600.0f), c.across);
        const FRect pile = turned(FRect(40.0f, 250.0f, 110.0f, 350.0f), c.across);
        std::vector<FRect> line;
        for (float top = -40.0f; top <= 180.0f; top += 20.0f)
            line.push_back(turned(FRect(200.0f, top, 270.0f, top + 100.0f), c.across));
        for (float top = 330.0f; top <= 560.0f; top += 20.0f)
            line.push_back(turned(FRect(200.0f, top, 270.0f, top + 100.0f), c.across));
        std::vector<FRect> needed = {pile, line.back(), line[10]};
        const std::vector<FRect> buried(line.begin(), line.end() - 1);
        const FRect page = turned(FRect(0.0f, 0.0f, 300.0f, 100.0f), c.across);
        const Solitaire::TablePagePlace place =
            placeBesidePiles(area, page.right, page.bottom, {pile}, needed, buried, {}, nullptr, {}, 8.0f);
        ASSERT_TRUE(place.clear) << c.line;
        ASSERT_EQ(place.arrowEnds.size(), 1u);
        const D3DXVECTOR2 start = place.arrowStarts[0], end = place.arrowEnds[0];
        for (int i = 0; i <= 400; ++i) {
            const D3DXVECTOR2 p = start + (end - start) * (static_cast<float>(i) / 400.0f);
            if (p.x >= place.page.left && p.x <= place.page.right && p.y >= place.page.top && p.y <= place.page.bottom)
                continue;
            for (const FRect &card : line)
                EXPECT_FALSE(p.x > card.left - 3.0f && p.x < card.right + 3.0f && p.y > card.top - 3.0f &&
                             p.y < card.bottom + 3.0f)
                    << c.line << ": the arrow from " << start.x << "," << start.y << " to " << end.x << "," << end.y
                    << " crosses the card at " << card.left << "," << card.top;
        }
    }
}

// The cards every arrow from a page to a pile must cross, counted before the
// arrows are measured, are never more than the fewest any straight way
// between the page's sides that face the pile and the pile's edges crosses
// (cards drawn three pixels around, as the thinnest arrow keeps off them):
// else the search would pass over the place that wins. Fanned out across
// the whole way, a column or a row is counted as many cards deep as every
// way crosses; a gap in it, or a column that steep ways cross beside a gap
// too narrow for them, as they are.
TEST(TablePagePlace, TheCardsEveryArrowCrossesAreNoMoreThanAnyWayCrosses)
{
    const auto turned = [](const FRect &r, bool across) {
        return across ? FRect(r.top, r.left, r.bottom, r.right) : r;
    };
    // Cards 70 wide at x 200, from `top` down in steps, `height` tall,
    // leaving out those that start between `gapFrom` and `gapTo`.
    const auto column = [](float top, float bottom, float step, float height, float gapFrom, float gapTo) {
        std::vector<FRect> cards;
        for (float y = top; y <= bottom; y += step)
            if (y < gapFrom || y > gapTo)
                cards.emplace_back(200.0f, y, 270.0f, y + height);
        return cards;
    };
    struct Case {
        const char *what;
        FRect page, pile;
        std::vector<FRect> cards;
        int atLeast;
    };
    const FRect level(400.0f, 200.0f, 700.0f, 300.0f), beside(40.0f, 220.0f, 110.0f, 320.0f);
    const FRect low(400.0f, 450.0f, 700.0f, 550.0f), high(40.0f, 20.0f, 110.0f, 120.0f);
    const std::vector<Case> cases = {
        {"a fanned column", level, beside, column(-100.0f, 600.0f, 20.0f, 100.0f, 1e9f, 1e9f), 5},
        {"a fanned column with a gap", level, beside, column(-100.0f, 600.0f, 20.0f, 100.0f, 110.0f, 320.0f), 0},
        {"cards with gaps, crossed steeply", low, high, column(0.0f, 550.0f, 50.0f, 40.0f, 1e9f, 1e9f), 1},
        {"cards with gaps, crossed level", level, beside, column(0.0f, 550.0f, 50.0f, 40.0f, 1e9f, 1e9f), 0},
        {"a column beside the way", FRect(150.0f, 400.0f, 450.0f, 500.0f), high,
         column(-100.0f, 300.0f, 20.0f, 100.0f, 1e9f, 1e9f), 0},
    };
    for (const bool across : {false, true})
        for (const Case &c : cases) {
            const FRect page = turned(c.page, across), pile = turned(c.pile, across);
            std::vector<FRect> cards;
            for (const FRect &card : c.cards)
                cards.push_back(turned(card, across));
            const std::string what = std::string(c.what) + (across ? ", turned" : "");
            const int counted = Solitaire::cardsEveryArrowCrosses(page, pile, cards);
            EXPECT_GE(counted, c.atLeast) << what;
            // The fewest any way crosses, from points along the sides of the
            // page that face the pile to points along the pile's edges.
            std::vector<D3DXVECTOR2> starts, ends;
            for (int i = 0; i <= 40; ++i) {
                const float s = static_cast<float>(i) / 40.0f;
                const float x = page.left + (page.right - page.left) * s, y = page.top + (page.bottom - page.top) * s;
                if (pile.top < page.top)
                    starts.emplace_back(x, page.top);
                if (pile.bottom > page.bottom)
                    starts.emplace_back(x, page.bottom);
                if (pile.left < page.left)
                    starts.emplace_back(page.left, y);
                if (pile.right > page.right)
                    starts.emplace_back(page.right, y);
                const float px = pile.left + (pile.right - pile.left) * s, py = pile.top + (pile.bottom - pile.top) * s;
                ends.insert(ends.end(), {{px, pile.top}, {px, pile.bottom}, {pile.left, py}, {pile.right, py}});
            }
            int fewest = static_cast<int>(cards.size());
            for (const D3DXVECTOR2 &a : starts)
                for (const D3DXVECTOR2 &b : ends) {
                    int crossed = 0;
                    for (const FRect &card : cards)
                        crossed += Vel3D::segmentPassesThrough(a, b, FRect(card.left - 3.0f, card.top - 3.0f,
                                                                            card.right + 3.0f, card.bottom + 3.0f))
                                       ? 1
                                       : 0;
                    fewest = std::min(fewest, crossed);
                }
            EXPECT_LE(counted, fewest) << what;
        }
}
