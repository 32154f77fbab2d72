// A star, a wildcard or a joker found on the table over the shipped data, at
// the smallest screen and larger ones: the first find of each shows its own
// page with its text beside the card, inside the table's view and covering
// the card not, with an arrow ending on the card's edge; a later find of the
// same kind shows nothing, as the player has read it. A campaign level's
// table stands under its first pages where it stands once they are closed,
// and the page of a star its deal uncovered points where the star lay.
#include "game/app/GameFixture.h"
#include "game/app/TablePageChecks.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"
#include "signals/sigslot.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::Game;
using tablepage::describe;
using Vel3D::FRect;

// How far apart two rectangles lie (0 when they touch or overlap).
float gapBetween(const FRect &a, const FRect &b)
{
    const float dx = std::max({0.0f, a.left - b.right, b.left - a.right});
    const float dy = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
    return std::sqrt(dx * dx + dy * dy);
}

class FoundCardPages : public Game, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void prepareDisplay() override
    {
        tablepage::askForScreen(*engine, smallDisplay.display, GetParam().first, GetParam().second);
    }
    void SetUp() override
    {
        Game::SetUp();
        startShippedGame(L"Anna", player);
    }
    static Solitaire::SolTutorialManager &tutorials() { return Solitaire::SolTutorialManager::getInstance(); }
    static Solitaire::Kartenmanager &table() { return Solitaire::Kartenmanager::getInstance(); }
    static std::wstring shownStrip()
    {
        const Vel3D::TutorialStrip *strip = tutorials().getShownStrip();
        return strip ? strip->getName() : std::wstring(L"(none)");
    }
    // The level's own pages, read and closed.
    void closeEveryPage()
    {
        for (int i = 0; i < 16 && tutorials().isShowing(); ++i) {
            tutorials().closeTutorial();
            run(0.3);
        }
        ASSERT_FALSE(tutorials().isShowing());
    }

    Solitaire::Profil *player = nullptr;
};

TEST_P(FoundCardPages, EachFindShowsItsPageOnceBesideTheCard)
{
    // A free game without stars, jokers or wildcards of its own.
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    ASSERT_FALSE(catalogue.getAllVariants().empty());
    catalogue.selectVariant(catalogue.getAllVariants().front());
    // Dealt on the game screen, as the player sees it.
    ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
    ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", -1.0));
    run(1.0);
    ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
    run(1.0);
    closeEveryPage();

    // The face-up cards the deal left on top of the piles: each find takes
    // another, from the table's first pile to its last.
    std::vector<Solitaire::Karte *> tops;
    for (Solitaire::Kartenstapel *pile : table().getPiles())
        for (Solitaire::Karte *top : pile->getTopCards())
            if (top->isFaceUp())
                tops.push_back(top);
    ASSERT_GE(tops.size(), 3u);

    struct Find {
        const wchar_t *strip;
        std::function<void(Solitaire::Karte &)> signal;
        Solitaire::Karte *card;
    };
    const Find finds[] = {
        {L"EXTRACARD_FOUND", [](Solitaire::Karte &card) { table().signalStarFound.emit(card, 1ul, 3ul); },
         tops.front()},
        {L"WILDCARD_FOUND", [](Solitaire::Karte &card) { table().signalWildcardFound.emit(card); }, tops.back()},
        {L"JOKER_FOUND", [](Solitaire::Karte &card) { table().signalJokerFound.emit(card); }, tops[tops.size() / 2]},
    };
    const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
    ASSERT_NE(languages, nullptr);
    const Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
    ASSERT_NE(frame, nullptr);
    const FRect screen(engine->getD3DInterface()->getScreenRect());
    FRect area = screen;
    tutorials().signalTableArea(area);
    for (const Find &find : finds) {
        const std::string what = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + " " +
                                 platform::utf16ToUtf8(find.strip);
        Solitaire::Karte &card = *find.card;
        find.signal(card);
        run(0.5);
        ASSERT_EQ(shownStrip(), find.strip) << what;
        EXPECT_TRUE(player->hasSeenTutorial(find.strip)) << what;
        const Vel3D::TutorialPage *page = tutorials().getShownStrip()->getCurrentPage();
        ASSERT_NE(page, nullptr) << what;
        const auto *text = dynamic_cast<const Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"T_HELP_TEXT"));
        ASSERT_NE(text, nullptr);
        const std::wstring expected = languages->getString(L"TUT_" + std::wstring(find.strip));
        EXPECT_FALSE(expected.empty()) << what << ": a text in the language";
        EXPECT_EQ(text->getText(), expected) << what;

        // The page as it shows: on the table's felt, off the card and near
        // it (closer than half a card set's row), tall enough for its text.
        const FRect shown = frame->getScreenRect();
        const FRect cardRect = tablepage::onScreen(card.getScreenRect(nullptr, false), game->getTableCamera());
        EXPECT_TRUE(tablepage::within(shown, area))
            << what << ": the page at " << describe(shown) << " leaves the table's view " << describe(area);
        EXPECT_FALSE(tablepage::overlaps(shown, cardRect))
            << what << ": the page at " << describe(shown) << " covers the card at " << describe(cardRect);
        EXPECT_LT(gapBetween(shown, cardRect), 4.0f * (cardRect.right - cardRect.left))
            << what << ": the page at " << describe(shown) << " stands far from the card at " << describe(cardRect);
        EXPECT_LE(tablepage::heightTheTextNeeds(*frame, shown.right - shown.left), shown.bottom - shown.top + 0.5f)
            << what << ": the text does not fit the page";
        // The arrow ends on the card's edge, outside the page.
        const Vel3D::TutPoint *point = page->findTutPoint(L"CARD");
        ASSERT_NE(point, nullptr) << what;
        EXPECT_TRUE(tablepage::onEdge(point->offset, cardRect))
            << what << ": the arrow ends at " << point->offset.x << "," << point->offset.y << ", not on the edge of "
            << describe(cardRect);
        EXPECT_FALSE(tablepage::under(point->offset, shown)) << what << ": the arrow ends under the page";
        if (const char *folder = std::getenv("SOL_PICTURES")) {
            (void)folder;
            runKeepingPictures(0.1);
            if (!frames.empty())
                keep(frames.back(), (std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + "_" +
                                     platform::utf16ToUtf8(find.strip) + ".png")
                                        .c_str());
        }
        closeEveryPage();

        // Found again: read already, no page.
        find.signal(card);
        run(0.5);
        EXPECT_FALSE(tutorials().isShowing()) << what << " shows " << platform::utf16ToUtf8(shownStrip())
                                              << " a second time";
        closeEveryPage();
    }
}

// Where the first star the table tells of lay, in table units.
struct StarWatch : public sigslot::has_slots<> {
    void onStar(Solitaire::Karte &card, unsigned long, unsigned long)
    {
        if (!found)
            where = card.getScreenRect(nullptr, false);
        found = true;
    }
    bool found = false;
    Solitaire::ScreenRect where;
};

// The first level of the campaign, dealt as game 100001 for a player who
// has seen the story: the star its deal uncovers leaves the last column, so
// the deal's view moves on once the first update has taken the table's new
// limits, while the level's first page already shows. The table gets there
// under that page, not after it closes: it stands still from that page on,
// through the page of the star queued behind it, to after the last page,
// and the star's page points where the star lay as the screen shows it.
TEST_P(FoundCardPages, ALevelsTableStandsUnderItsPagesWhereItRests)
{
    for (const Solitaire::StoryPart *part : Solitaire::StoryManager::getInstance().getParts())
        player->addUnlock(part->getName(), false);
    // From the map, as the player comes to the level.
    ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"LEVELAUSWAHLMENU", -1.0));
    run(0.5);
    closeEveryPage();
    StarWatch star;
    table().signalStarFound.connect(&star, &StarWatch::onStar);
    clock.set(100001);
    ASSERT_EQ(game->startCampaignLevel(0, 0, true), 1);
    ASSERT_EQ(table().getGameName(), L"100001");
    ASSERT_TRUE(star.found) << "the deal uncovers a star";
    const std::string size = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + ": ";

    // The level's first page, over the game screen; the star's waits.
    run(1.0);
    ASSERT_TRUE(tutorials().isShowing());
    ASSERT_NE(shownStrip(), L"EXTRACARD_FOUND");
    const Solitaire::SolitaireCamera &camera = game->getTableCamera();
    const D3DXVECTOR2 underFirstPage = camera.getPosition();
    auto expectStanding = [&](const char *when) {
        EXPECT_NEAR(camera.getPosition().x, underFirstPage.x, 0.5f) << size << when;
        EXPECT_NEAR(camera.getPosition().y, underFirstPage.y, 0.5f) << size << when;
    };
    // For a person to look at (SOL_PICTURES names the folder).
    auto picture = [&](const char *name) {
        if (!std::getenv("SOL_PICTURES"))
            return;
        runKeepingPictures(0.05);
        if (!frames.empty())
            keep(frames.back(),
                 (std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + "_" + name).c_str());
    };
    picture("level_first_page.png");

    for (int i = 0; i < 8 && tutorials().isShowing() && shownStrip() != L"EXTRACARD_FOUND"; ++i) {
        tutorials().closeTutorial();
        run(0.5);
    }
    ASSERT_EQ(shownStrip(), L"EXTRACARD_FOUND") << size;
    run(1.0);
    expectStanding("under the star's page");
    const Vel3D::TutorialPage *page = tutorials().getShownStrip()->getCurrentPage();
    ASSERT_NE(page, nullptr);
    const Vel3D::TutPoint *point = page->findTutPoint(L"CARD");
    ASSERT_NE(point, nullptr);
    // Where the star lay, as the camera shows it now.
    const Solitaire::ScreenRect lay = star.where.hull();
    const D3DXVECTOR2 a = camera.tableToScreen(D3DXVECTOR2(lay.left, lay.top), false);
    const D3DXVECTOR2 b = camera.tableToScreen(D3DXVECTOR2(lay.right, lay.bottom), false);
    const FRect shownStar(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    EXPECT_TRUE(tablepage::onEdge(point->offset, shownStar))
        << size << "the arrow ends at " << point->offset.x << "," << point->offset.y << ", not on the edge of "
        << describe(shownStar);
    picture("level_star_page.png");

    closeEveryPage();
    run(2.0);
    ASSERT_EQ(activeMenu(), L"INGAMEMENU") << size;
    expectStanding("once the pages are closed");
    picture("level_after_pages.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FoundCardPages,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 1024}, std::pair{1920, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
