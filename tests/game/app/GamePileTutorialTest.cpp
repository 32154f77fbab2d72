// The shipped variants' pile tutorials over their dealt tables on the game
// screen, at the smallest screen and larger ones, measured where the cards
// lie once the camera has come to rest: each page stands on the felt beside
// the piles it explains, covering no card and no pile (on a table with no
// room, past the felt over the bars, still never over its own piles' cards),
// and each arrow ends on its pile's edge outside the page; a long text
// makes the page taller instead of scrolling.
#include "game/app/GameFixture.h"

#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"
#include "game/app/TablePageChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using gametest::Game;
using Vel3D::FRect;
using tablepage::describe;
using tablepage::onEdge;
using tablepage::onScreen;
using tablepage::overlaps;

class PileTutorialPages : public Game, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void prepareDisplay() override
    {
        tablepage::askForScreen(*engine, smallDisplay.display, GetParam().first, GetParam().second);
    }
    void SetUp() override
    {
        Game::SetUp();
        Solitaire::Profil *player = nullptr;
        startShippedGame(L"Anna", player);
    }
    // Game 1 of the variant dealt on the game screen, as the player sees it:
    // the first game opens the screen, and is dealt again once its table
    // window is in place.
    void deal(Solitaire::SolVariant *variant)
    {
        Solitaire::SolitaireManager::getInstance().selectVariant(variant);
        ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1) << platform::utf16ToUtf8(variant->getName());
        if (activeMenu() != L"INGAMEMENU") {
            ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", -1.0));
            run(1.0);
            ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
        }
    }
};

TEST_P(PileTutorialPages, StandBesideThePilesTheyExplain)
{
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
    ASSERT_NE(frame, nullptr);
    const FRect screen(engine->getD3DInterface()->getScreenRect());
    ASSERT_EQ(screen.right, static_cast<float>(GetParam().first));
    ASSERT_EQ(screen.bottom, static_cast<float>(GetParam().second));
    // Tables the screen fills, up to the width named, but for strips lower
    // or narrower than a page, even a wider and lower one: there the page
    // covers cards, and an arrow may end under it.
    struct Full {
        std::wstring tutorial;
        int upToWidth;
    };
    const std::vector<Full> full = {
        {L"BLACKHOLE_START", 1024},        {L"FAN_START", 1024},             {L"PYRAMIDE_START", 1024},
        {L"PYRAMIDE_3_START", 1024},       {L"GIZA_START", 1024},            {L"FREECELL_2_START", 1024},
        {L"FREECELL_3_START", 1024},       {L"FREECELL_DOUBLE_START", 1024}, {L"STREETSANDALLEYS_START", 1024},
        {L"CANISTER_START", 1024},         {L"SIXTYTHIEVES_START", 1024},    {L"THIRTEENS_START", 1920},
        {L"YUKON_DOUBLE_START", 1920},     {L"RUSSIAN_DOUBLE_START", 1920}};
    int pagesSeen = 0;
    for (Solitaire::SolVariant *variant : catalogue.getAllVariants()) {
        if (variant->startTutorial.empty())
            continue;
        const bool crowded = std::any_of(full.begin(), full.end(), [&](const Full &f) {
            return f.tutorial == variant->startTutorial && GetParam().first <= f.upToWidth;
        });
        ASSERT_NO_FATAL_FAILURE(deal(variant));
        Solitaire::SolTutorialManager::UserTutorial *tutorial = tutorials.findUserTutorial(variant->startTutorial);
        ASSERT_NE(tutorial, nullptr) << platform::utf16ToUtf8(variant->startTutorial);
        FRect area = screen;
        tutorials.signalTableArea(area);
        ASSERT_LT(area.left, area.right);
        tutorial->placeArrows();

        std::vector<FRect> needed, others;
        tablepage::tableCards(needed, others, game->getTableCamera());

        for (Solitaire::SolTutorialManager::UserTutorialPage *page : tutorial->pages) {
            const std::string where = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) +
                                      " " + platform::utf16ToUtf8(variant->startTutorial) + " " +
                                      platform::utf16ToUtf8(page->getName()) + ": ";
            ASSERT_NE(page->overlayPage, nullptr) << where;
            page->overlayPage->show(true);
            ++pagesSeen;
            FRect placed;
            frame->getAnimationGoal(L"AN_STAPEL").rect.calcRect(placed, screen);
            // On the screen; past the table's view (over the bars around
            // it) only where the table leaves no room beside its piles.
            EXPECT_TRUE(tablepage::within(placed, screen))
                << where << "the page at " << describe(placed) << " leaves the screen";
            EXPECT_TRUE(crowded || tablepage::within(placed, area))
                << where << "the page at " << describe(placed) << " leaves the table's view " << describe(area);
            // Never over the cards it explains.
            for (const Solitaire::Kartenstapel *pile : table.getPilesOfType(page->pileType))
                for (const Solitaire::Karte *card : pile->getCards(true, true)) {
                    const FRect rect = onScreen(card->getScreenRect(nullptr, false), game->getTableCamera());
                    EXPECT_FALSE(overlaps(placed, rect))
                        << where << "the page at " << describe(placed) << " covers its pile's card at "
                        << describe(rect);
                }
            // Elsewhere the page covers none of the cards the player needs
            // (those no card lies on, the empty piles); on a large screen no
            // card at all, on a small one at most cards under others.
            for (const FRect &r : needed)
                EXPECT_TRUE(crowded || !overlaps(placed, r))
                    << where << "the page at " << describe(placed) << " covers the card or pile at " << describe(r);
            if (GetParam().first >= 1920 && !crowded) {
                for (const FRect &r : others)
                    EXPECT_FALSE(overlaps(placed, r))
                        << where << "the page at " << describe(placed) << " covers the card at " << describe(r);
            }

            // The text fits the page it has: the page's own height when it
            // is short, a taller page when it is long.
            EXPECT_LE(tablepage::heightTheTextNeeds(*frame, placed.right - placed.left), placed.bottom - placed.top)
                << where << "the text does not fit the page";

            const std::vector<Solitaire::Kartenstapel *> piles = table.getPilesOfType(page->pileType);
            const auto &points = page->overlayPage->getTutPoints();
            ASSERT_EQ(points.size(), piles.size()) << where;
            for (std::size_t i = 0; i < piles.size(); ++i) {
                if (!points[i].second->drawArrow)
                    continue;
                // On the pile's edge, or (from a bare corner of a pyramid)
                // on the edge of one of its cards.
                FRect pile = onScreen(piles[i]->getScreenRect(nullptr), game->getTableCamera());
                bool onACard = false;
                const D3DXVECTOR2 end = points[i].second->offset;
                for (const Solitaire::Karte *card : piles[i]->getCards(true, true)) {
                    const FRect rect = onScreen(card->getScreenRect(nullptr, false), game->getTableCamera());
                    pile.unite(rect);
                    onACard = onACard || onEdge(end, rect);
                }
                EXPECT_TRUE(onEdge(end, pile) || onACard) << where << "arrow " << i << " ends at " << end.x << ","
                                                          << end.y << ", not on the edge of " << describe(pile);
                EXPECT_FALSE(!crowded && placed.left < end.x && end.x < placed.right && placed.top < end.y &&
                             end.y < placed.bottom)
                    << where << "arrow " << i << " ends under the page";
            }
            // For a person to look at: the table with the page where it
            // stands (SOL_PICTURES names the folder; SOL_PICTURES_OF, when
            // set, parts of the tutorials' names to keep, between commas).
            if (std::getenv("SOL_PICTURES") && tablepage::picturesOf(platform::utf16ToUtf8(variant->startTutorial))) {
                // The deal comes to rest first, as the player sees it.
                run(2.5);
                runKeepingPictures(0.5);
                if (!frames.empty())
                    keep(frames.back(), (std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) +
                                         "_" + platform::utf16ToUtf8(page->getName()) + "_" +
                                         platform::utf16ToUtf8(variant->startTutorial) + ".png")
                                            .c_str());
            }
            page->overlayPage->show(false);
        }
    }
    EXPECT_GT(pagesSeen, 100) << "the shipped variants have their pile tutorials";
}

// Pages whose arrows, run from the page's middle, crossed other cards on
// their way to the pile: the stock beside the first column, the discard pile
// beyond a pyramid's apex. Leaving the page by a corner or further along a
// side, each shown part of an arrow, as thick as it is drawn, crosses no card
// but its pile's own.
TEST_P(PileTutorialPages, ArrowsLeaveThePageClearOfOtherCards)
{
    struct Case {
        int width;
        std::wstring tutorial, page;
    };
    const std::vector<Case> cases = {
        {1024, L"KLONDIKE_1_START", L"VORRAT"}, {1024, L"SPIDER_1_START", L"VORRAT"},
        {1024, L"SCORPION_START", L"VORRAT"},   {1024, L"PYRAMIDE_START", L"ABLAGE"},
        {1280, L"PYRAMIDE_START", L"ABLAGE"},   {1280, L"KLONDIKE_1_START", L"VORRAT"},
        {1280, L"SPIDER_1_START", L"VORRAT"},
    };
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
    ASSERT_NE(frame, nullptr);
    const FRect screen(engine->getD3DInterface()->getScreenRect());
    for (const Case &c : cases) {
        if (c.width != GetParam().first)
            continue;
        const std::string where = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + " " +
                                  platform::utf16ToUtf8(c.tutorial) + " " + platform::utf16ToUtf8(c.page) + ": ";
        const std::vector<Solitaire::SolVariant *> variants = catalogue.getAllVariants();
        const auto variant = std::find_if(variants.begin(), variants.end(), [&](const Solitaire::SolVariant *v) {
            return v->startTutorial == c.tutorial;
        });
        ASSERT_NE(variant, variants.end()) << where;
        ASSERT_NO_FATAL_FAILURE(deal(*variant));
        Solitaire::SolTutorialManager::UserTutorial *tutorial =
            Solitaire::SolTutorialManager::getInstance().findUserTutorial(c.tutorial);
        ASSERT_NE(tutorial, nullptr) << where;
        tutorial->placeArrows();
        const auto page = std::find_if(tutorial->pages.begin(), tutorial->pages.end(),
                                       [&](const auto *p) { return p->getName() == c.page; });
        ASSERT_NE(page, tutorial->pages.end()) << where;
        ASSERT_NE((*page)->overlayPage, nullptr) << where;
        (*page)->overlayPage->show(true);
        FRect placed;
        frame->getAnimationGoal(L"AN_STAPEL").rect.calcRect(placed, screen);
        // As thick as the page draws its arrows.
        const float halfWidth = std::trunc(screen.right * (*page)->overlayPage->settings().arrowSize);
        const std::vector<Solitaire::Kartenstapel *> piles = table.getPilesOfType((*page)->pileType);
        const auto &points = (*page)->overlayPage->getTutPoints();
        ASSERT_EQ(points.size(), piles.size()) << where;
        for (std::size_t i = 0; i < piles.size(); ++i) {
            if (!points[i].first->drawArrow || !points[i].second->drawArrow)
                continue;
            const D3DXVECTOR2 start = Vel3D::pointOnScreen(*points[i].first, placed);
            EXPECT_TRUE(tablepage::under(start, placed)) << where << "arrow " << i << " starts off the page";
            for (const FRect &card : tablepage::cardsCrossed(placed, start, points[i].second->offset, *piles[i],
                                                             game->getTableCamera(), halfWidth))
                ADD_FAILURE() << where << "arrow " << i << " from " << start.x << "," << start.y << " to "
                              << points[i].second->offset.x << "," << points[i].second->offset.y
                              << " crosses the card at " << describe(card) << " (page at " << describe(placed) << ")";
        }
        (*page)->overlayPage->show(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PileTutorialPages,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 960}, std::pair{1280, 1024},
                                           std::pair{1920, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
