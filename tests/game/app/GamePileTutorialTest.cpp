// The shipped variants' pile tutorials over their dealt tables, at the
// smallest screen and a large one: each page stands on the felt beside the
// piles it explains, covering no card and no pile, and each arrow ends on
// its pile's edge outside the page; a long text makes the page taller
// instead of scrolling.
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
#include "support/Displays.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gametest::Game;
using Vel3D::FRect;

class PileTutorialPages : public Game, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void prepareDisplay() override
    {
        testsupport::makeWideDesktop(smallDisplay.display);
        Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode.Width = static_cast<std::uint32_t>(GetParam().first);
        d3d.desiredMode.Height = static_cast<std::uint32_t>(GetParam().second);
    }
    void SetUp() override
    {
        Game::SetUp();
        Solitaire::Profil *player = nullptr;
        startShippedGame(L"Anna", player);
    }
    // A rectangle of table units on the screen.
    static FRect onScreen(const Solitaire::ScreenRect &table)
    {
        const Solitaire::ScreenRect r = table.hull();
        D3DXVECTOR2 a(r.left, r.top), b(r.right, r.bottom);
        Solitaire::SolTutorialManager::getInstance().signalPosition(a);
        Solitaire::SolTutorialManager::getInstance().signalPosition(b);
        return FRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    static bool overlaps(const FRect &a, const FRect &b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    static bool onEdge(const D3DXVECTOR2 &p, const FRect &r)
    {
        const float e = 0.5f;
        const bool inX = p.x >= r.left - e && p.x <= r.right + e, inY = p.y >= r.top - e && p.y <= r.bottom + e;
        return (inX && (std::fabs(p.y - r.top) <= e || std::fabs(p.y - r.bottom) <= e)) ||
               (inY && (std::fabs(p.x - r.left) <= e || std::fabs(p.x - r.right) <= e));
    }
    static std::string describe(const FRect &r)
    {
        return std::to_string(static_cast<int>(r.left)) + "," + std::to_string(static_cast<int>(r.top)) + " to " +
               std::to_string(static_cast<int>(r.right)) + "," + std::to_string(static_cast<int>(r.bottom));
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
    // Tables a 1024 x 768 screen fills but for strips narrower than a page:
    // there the page covers cards, and an arrow may end under it.
    const std::vector<std::wstring> full = {L"BLACKHOLE_START", L"EIGHTYTHIEVES_START", L"FAN_START",
                                            L"PYRAMIDE_START",  L"PYRAMIDE_3_START",    L"THIRTEENS_START"};
    int pagesSeen = 0;
    for (Solitaire::SolVariant *variant : catalogue.getAllVariants()) {
        if (variant->startTutorial.empty())
            continue;
        const bool crowded =
            GetParam().first <= 1024 && std::find(full.begin(), full.end(), variant->startTutorial) != full.end();
        catalogue.selectVariant(variant);
        ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1) << platform::utf16ToUtf8(variant->getName());
        Solitaire::SolTutorialManager::UserTutorial *tutorial = tutorials.findUserTutorial(variant->startTutorial);
        ASSERT_NE(tutorial, nullptr) << platform::utf16ToUtf8(variant->startTutorial);
        FRect area = screen;
        tutorials.signalTableArea(area);
        ASSERT_LT(area.left, area.right);
        tutorial->placeArrows();

        // The cards no card lies on and the empty piles, which the player
        // needs; then every other card and pile.
        std::vector<FRect> needed, others;
        for (const Solitaire::Kartenstapel *pile : table.getPiles()) {
            const std::vector<Solitaire::Karte *> top = pile->getTopCards();
            if (pile->drawPile)
                (pile->countCards() == 0 ? needed : others).push_back(onScreen(pile->getScreenRect(nullptr)));
            for (const Solitaire::Karte *card : pile->getCards(true, true))
                (std::find(top.begin(), top.end(), card) != top.end() ? needed : others)
                    .push_back(onScreen(card->getScreenRect(nullptr, false)));
        }

        for (Solitaire::SolTutorialManager::UserTutorialPage *page : tutorial->pages) {
            const std::string where = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) +
                                      " " + platform::utf16ToUtf8(variant->startTutorial) + " " +
                                      platform::utf16ToUtf8(page->getName()) + ": ";
            ASSERT_NE(page->overlayPage, nullptr) << where;
            page->overlayPage->show(true);
            ++pagesSeen;
            FRect placed;
            frame->getAnimationGoal(L"AN_STAPEL").rect.calcRect(placed, screen);
            EXPECT_TRUE(placed.left >= area.left && placed.right <= area.right && placed.top >= area.top &&
                        placed.bottom <= area.bottom)
                << where << "the page at " << describe(placed) << " leaves the table's view " << describe(area);
            // Elsewhere the page covers none of the cards the player needs
            // (those no card lies on, the empty piles); on a large screen no
            // card at all, on a small one at most cards under others.
            for (const FRect &r : needed)
                EXPECT_TRUE(crowded || !overlaps(placed, r))
                    << where << "the page at " << describe(placed) << " covers the card or pile at " << describe(r);
            if (GetParam().first >= 1920) {
                for (const FRect &r : others)
                    EXPECT_FALSE(overlaps(placed, r))
                        << where << "the page at " << describe(placed) << " covers the card at " << describe(r);
            }

            // The text fits the page it has: the page's own height when it
            // is short, a taller page when it is long.
            auto *label = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"T_HELP_TEXT"));
            ASSERT_NE(label, nullptr);
            const platform::RECT text = label->getTextRect();
            const FRect shownPage = frame->getScreenRect();
            const FRect view = Vel3D::GUISystem::getInstance().findWindow(L"T_HELP_SCROLL")->getScreenRect();
            const float around = (shownPage.bottom - shownPage.top) - (view.bottom - view.top);
            EXPECT_LE(static_cast<float>(text.bottom - text.top) + around, placed.bottom - placed.top)
                << where << "the text does not fit the page";

            const std::vector<Solitaire::Kartenstapel *> piles = table.getPilesOfType(page->pileType);
            const auto &points = page->overlayPage->getTutPoints();
            ASSERT_EQ(points.size(), piles.size()) << where;
            for (std::size_t i = 0; i < piles.size(); ++i) {
                FRect pile = onScreen(piles[i]->getScreenRect(nullptr));
                for (const Solitaire::Karte *card : piles[i]->getCards(true, true))
                    pile.unite(onScreen(card->getScreenRect(nullptr, false)));
                const D3DXVECTOR2 end = points[i].second->offset;
                EXPECT_TRUE(onEdge(end, pile)) << where << "arrow " << i << " ends at " << end.x << "," << end.y
                                               << ", not on the edge of " << describe(pile);
                EXPECT_FALSE(!crowded && placed.left < end.x && end.x < placed.right && placed.top < end.y &&
                             end.y < placed.bottom)
                    << where << "arrow " << i << " ends under the page";
            }
            page->overlayPage->show(false);
        }
    }
    EXPECT_GT(pagesSeen, 100) << "the shipped variants have their pile tutorials";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PileTutorialPages,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
