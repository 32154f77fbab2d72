// The end-of-game flight: cards leave their piles layer by layer along the
// paths of a fly spline, follow them frame by frame and leave the view.
#include "../GamedataDir.h"
#include "../PlayFixture.h"
#include "support/PlainTableStyles.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "game/cardtable/model/FlyPath.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/table/RenderContext.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"

#include <cmath>
#include <cwchar>

namespace cardflighttest {

using namespace Solitaire;

namespace {

// Flights are read from a list shared by all tests, so it is emptied both before and after each
// one. The plain styles are loaded before the table.
class CardFlight : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        FlySpline::resetList();
        ASSERT_TRUE(testsupport::loadPlainTableStyles());
        loadTable();
    }
    void TearDown() override
    {
        FlySpline::resetList();
        PlayTest::TearDown();
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed parse leaves only this
    // helper, before loadList sees the node.
    void loadFlights(const std::wstring &text)
    {
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT));
        FlySpline::loadList(root);
    }

    // `count` cards on T1, then `count2` on T2, each pile bottom first.
    std::vector<Karte *> deal(int count, int count2)
    {
        std::vector<Karte *> dealt;
        for (int i = 0; i < count; ++i)
            dealt.push_back(put(L"T1", 0, i));
        for (int i = 0; i < count2; ++i)
            dealt.push_back(put(L"T2", 1, i));
        // Lays out both piles, so that the cards have their resting places before a flight starts
        // from them.
        pile(L"T1").layoutRoot(0.0f);
        pile(L"T2").layoutRoot(0.0f);
        return dealt;
    }

    // Updates the table in frames of 1/60 s for `seconds`.
    void run(float seconds)
    {
        const float frame = 1.0f / 60.0f;
        // A frame is run whenever its start lies before `seconds`, so the last one may go a little
        // past the end.
        for (float t = 0.0f; t < seconds; t += frame)
            table().frameUpdate(frame, frame, nullptr);
    }
};

// ALONG_SPEED is the share of the path covered per second: 0.5 takes 2 s for the whole path and 1
// takes 1 s, with the wait before the launch on top.
constexpr const wchar_t *kTwoPaths = LR"(<FLY_SPLINES><FLY_SPLINE NAME="TWO">
    <KARTEN_FLY_SPLINE WAIT_TIMER_MAX="1" ALONG_SPEED="0.5">
        <CONTROL_POINT X="0" Y="0"/><CONTROL_POINT X="1" Y="0"/></KARTEN_FLY_SPLINE>
    <KARTEN_FLY_SPLINE WAIT_TIMER_MAX="2" ALONG_SPEED="1">
        <CONTROL_POINT X="0" Y="1"/><CONTROL_POINT X="1" Y="1"/></KARTEN_FLY_SPLINE>
</FLY_SPLINE></FLY_SPLINES>)";

} // namespace

TEST_F(CardFlight, AnUnknownFlightMovesNothing)
{
    loadFlights(kTwoPaths);
    const std::vector<Karte *> cards = deal(3, 2);
    EXPECT_FLOAT_EQ(table().flyCards(L"NONE"), 0.0f);
    for (Karte *card : cards) {
        EXPECT_NE(card->getPile(), nullptr);
        EXPECT_EQ(card->getFlyPath(), nullptr);
    }
    // The sound cues belong to the flight as well, so an unknown name must not queue any.
    EXPECT_TRUE(table().getTimers().timedCues.empty());
}

TEST_F(CardFlight, PilesGiveUpOneLayerPerVisitAndTheCuesAreQueued)
{
    loadFlights(kTwoPaths);
    m_style->setSoundName(L"KARTEN_FLY_START", L"WHOOSH");
    const std::vector<Karte *> cards = deal(4, 3); // T1: 0-3, T2: 4-6
    // Planned for the 4 + 3 cards dealt. The comparisons below rest on planFlight giving the same
    // plan when flyCards asks for the same number of cards.
    const FlySpline::FlightPlan plan = FlySpline::find(L"TWO")->planFlight(7);

    EXPECT_FLOAT_EQ(table().flyCards(L"TWO"), plan.flightTime);
    // The top of T1, the top of T2, the next of T1, ...
    const int order[] = {3, 6, 2, 5, 1, 4, 0};
    // The first card seen on a path sets its entry, and later cards of that path must carry the
    // same spline pointer.
    const Vel3D::Spline *paths[2] = {nullptr, nullptr};
    for (std::size_t k = 0; k < 7; ++k) {
        const Karte &card = *cards[static_cast<std::size_t>(order[k])];
        const FlySpline::Launch &launch = plan.launches[k];
        ASSERT_NE(card.getFlyPath(), nullptr) << "launch " << k;
        EXPECT_EQ(card.getPile(), nullptr) << "launch " << k;
        // A launched card must have lost its links as well as its pile, or it would still be tied
        // to cards that fly on their own.
        EXPECT_TRUE(card.getCardsBelow().empty() && card.getCardsAbove().empty()) << "launch " << k;
        EXPECT_FLOAT_EQ(card.getFlyPath()->wait, launch.wait) << "launch " << k;
        EXPECT_FLOAT_EQ(card.getFlyPath()->speed, launch.speed) << "launch " << k;
        const Vel3D::Spline *&path = paths[launch.path];
        if (!path)
            path = card.getFlyPath()->spline;
        EXPECT_EQ(card.getFlyPath()->spline, path) << "launch " << k << ": the cards of a path share its spline";
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(pile(L"T1").countCards() + pile(L"T2").countCards(), 0u);
    ASSERT_EQ(table().getTimers().timedCues.size(), 1u) << "one cue per seven cards";
    EXPECT_FLOAT_EQ(table().getTimers().timedCues[0].first, 0.0f);
    EXPECT_EQ(m_style->getSoundName(table().getTimers().timedCues[0].second), L"WHOOSH");
    // The cue is due at time 0, so a few frames are enough to play it, and it must sound once
    // only.
    run(0.05f);
    EXPECT_EQ(cueCount(L"WHOOSH"), 1);
}

TEST_F(CardFlight, AFlightWithoutPathsOrCards)
{
    loadFlights(LR"(<FLY_SPLINES><FLY_SPLINE NAME="EMPTY"/>
        <FLY_SPLINE NAME="NOPOINTS"><KARTEN_FLY_SPLINE ALONG_SPEED="2"/></FLY_SPLINE></FLY_SPLINES>)");
    const std::vector<Karte *> cards = deal(2, 0);
    EXPECT_FLOAT_EQ(table().flyCards(L"EMPTY"), 0.0f);
    EXPECT_NE(cards[0]->getPile(), nullptr) << "a flight without paths moves nothing";

    const D3DXVECTOR2 before = cards[1]->getPosition(true);
    // Without a wait the time is 1 / ALONG_SPEED, here 1 / 2 = 0.5 s, even though the path has no
    // points. Unlike the flight without paths, this one does take the cards off their pile.
    EXPECT_FLOAT_EQ(table().flyCards(L"NOPOINTS"), 0.5f);
    EXPECT_EQ(cards[1]->getPile(), nullptr);
    run(0.25f);
    EXPECT_EQ(cards[1]->getPosition(true), before) << "a path without points leaves the card where it is";
    // Together with the 0.25 s above this makes 0.75 s, well past the 0.5 s of the flight.
    run(0.5f);
    EXPECT_EQ(cards[1]->getFlyPath(), nullptr) << "and ends on time";

    // Leaves a fresh table without any cards for the last case.
    Kartenmanager::resetInstance();
    EXPECT_FLOAT_EQ(table().flyCards(L"NOPOINTS"), 0.5f) << "without cards: the flight time, nothing launched";
}

TEST_F(CardFlight, ACardIsWhereItsPathSaysMidFlight)
{
    loadFlights(LR"(<FLY_SPLINES><FLY_SPLINE NAME="LINE">
        <KARTEN_FLY_SPLINE ALONG_SPEED="0.5" PARAMS="USE_POS USE_ROT USE_SCALE">
        <CONTROL_POINT X="0.25" Y="0.5" ROT="0" SCALE="1"/><CONTROL_POINT X="0.75" Y="0.5" ROT="90" SCALE="3"/>
        </KARTEN_FLY_SPLINE></FLY_SPLINE></FLY_SPLINES>)");
    Karte *card = deal(1, 0)[0];
    ASSERT_FLOAT_EQ(table().flyCards(L"LINE"), 2.0f);
    // Ten frames of 0.1 s are half of the 2 s flight. Halfway along, the position is (0.25 + 0.75)
    // / 2 = 0.5, the rotation 90 / 2 = 45 and the scale (1 + 3) / 2 = 2.
    for (int i = 0; i < 10; ++i)
        table().frameUpdate(0.1f, 0.1f, nullptr);
    // Control points are given in normalized view coordinates, so the camera has to convert them
    // before they can be compared with a card's table position.
    const D3DXVECTOR2 middle = m_camera.normalizedToTable(D3DXVECTOR2(0.5f, 0.5f));
    const D3DXVECTOR2 at = card->getPosition(true);
    EXPECT_NEAR(at.x, middle.x, 0.01f);
    EXPECT_NEAR(at.y, middle.y, 0.01f);
    EXPECT_NEAR(card->getRotation(true), 45.0f, 0.01f);
    EXPECT_NEAR(card->getScale(true), 2.0f, 0.001f);
    for (int i = 0; i < 10; ++i)
        table().frameUpdate(0.1f, 0.1f, nullptr);
    const D3DXVECTOR2 end = m_camera.normalizedToTable(D3DXVECTOR2(0.75f, 0.5f));
    EXPECT_NEAR(card->getPosition(true).x, end.x, 0.01f);
    EXPECT_EQ(card->getFlyPath(), nullptr) << "the follower goes at the end of its path";
}

TEST_F(CardFlight, TheShippedFlightsClearTheView)
{
    GamedataDir gamedata;
    Vel3D::XMLNode root;
    // Without XML_SOURCE_TEXT the string is a path to read from, not the XML itself.
    ASSERT_TRUE(Vel3D::parseXMLNode(root, L"data\\FlySplines.fsp"));
    FlySpline::loadList(root);
    for (const wchar_t *name : {L"WIN_ARC", L"LOSE_DROP"}) {
        // The flight before took the cards off their piles, so each flight gets a newly loaded
        // table.
        table().reset();
        loadTable();
        const std::vector<Karte *> cards = deal(13, 8);
        const float time = table().flyCards(name);
        ASSERT_GT(time, 0.0f) << narrow(name);
        // The extra 0.1 s absorbs rounding in the frame steps, so the last card has surely
        // finished.
        run(time + 0.1f);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const ScreenRect rect = cards[i]->getScreenRect(&m_camera, true).hull();
            // A card is out of view once its whole hull lies beyond one edge of the 1024 x 768
            // view; a hull that merely touches an edge still counts as visible.
            const bool outside = rect.right < 0.0f || rect.left > 1024.0f || rect.bottom < 0.0f || rect.top > 768.0f;
            EXPECT_TRUE(outside) << narrow(name) << ": card " << i << " still in view at " << rect.left << ","
                                 << rect.top;
            EXPECT_EQ(cards[i]->getFlyPath(), nullptr);
        }
    }
}

TEST_F(CardFlight, ABlendAboveOneOrNotAboveZeroPutsTheCardOnItsPath)
{
    // Blended by 2 the card would land beyond the path point and swing
    // further out every frame; by 0 or less it would never move.
    for (const wchar_t *blend : {L"2", L"0", L"-1", L"0.5"}) {
        // After four frames the card of the previous round is still flying, and its flight has the
        // same name, so both the table and the list of flights start afresh.
        table().reset();
        loadTable();
        FlySpline::resetList();
        loadFlights(std::wstring(LR"(<FLY_SPLINES><FLY_SPLINE NAME="B"><KARTEN_FLY_SPLINE ALONG_SPEED="0.25" TO_SPEED=")") +
                    blend + LR"("><CONTROL_POINT X="0.25" Y="0.5"/><CONTROL_POINT X="0.75" Y="0.5"/>
                    </KARTEN_FLY_SPLINE></FLY_SPLINE></FLY_SPLINES>)");
        Karte *card = deal(1, 0)[0];
        // Starts the card at the first control point, so each frame only has to cover the short
        // way to the moving path point.
        card->setPositionNow(m_camera.normalizedToTable(D3DXVECTOR2(0.25f, 0.5f)));
        ASSERT_GT(table().flyCards(L"B"), 0.0f);
        // Only 0.5 is used as a blend, closing half the remaining gap per frame. The other values
        // count as 1 and put the card right on the path point.
        const float expected = std::wcscmp(blend, L"0.5") == 0 ? 0.5f : 1.0f;
        // At ALONG_SPEED 0.25 the flight takes 4 s, so after four frames of 0.1 s the card is a
        // tenth of the way along and still has the fly path that is read below.
        for (int frame = 1; frame <= 4; ++frame) {
            const D3DXVECTOR2 before = card->getPosition(true);
            table().frameUpdate(0.1f, 0.1f, nullptr);
            const Vel3D::Spline &path = *card->getFlyPath()->spline;
            // Reads the path point after the update, since the card was blended towards the
            // parameter of this frame. The parameter is a share of the length: 0.025 after the
            // first frame, which on this straight path is x = 0.2625 in view coordinates.
            const Vel3D::SplineControlPoint point =
                path.getPoint(path.getParamAtDistance(card->getFlyPath()->parameter * path.getLength()));
            EXPECT_NEAR(card->getPosition(true).x, before.x + (point.position.x - before.x) * expected, 1e-3f)
                << narrow(blend) << ", frame " << frame;
        }
    }
}

} // namespace cardflighttest
