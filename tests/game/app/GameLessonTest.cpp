// The shipped lesson "LERNEN_KLONDIKE" played as a new player plays it, over
// the shipped data: each page's text is dismissed with the tutorial's next
// button and its task is done through the game's own mouse slots, on the
// cards its arrows point at.
#include "game/app/GameFixture.h"
#include "game/app/TablePageChecks.h"
#include "game/progress/tutorial/TablePageStand.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using gametest::Game;
using Vel3D::FRect;

class Lesson : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        startShippedGame(L"Anna", player);
    }
    static std::wstring page()
    {
        const Solitaire::ExtendedTutorial *running = scripted().getRunning();
        const Solitaire::ExtendedTutorialPage *current = running ? running->getCurrentPage() : nullptr;
        return current ? current->getName() : std::wstring(L"-");
    }
    static Solitaire::ExtendedTutorialManager &scripted() { return Solitaire::ExtendedTutorialManager::getInstance(); }
    static Solitaire::Kartenmanager &table() { return Solitaire::Kartenmanager::getInstance(); }

    void startLesson()
    {
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        Solitaire::SolVariant *lesson = nullptr;
        for (Solitaire::SolVariant *variant : catalogue.getAllVariants())
            if (variant->showExtendedTutorial == L"LERNEN_KLONDIKE")
                lesson = variant;
        ASSERT_NE(lesson, nullptr) << "a variant of the catalogue starts the lesson";
        catalogue.selectVariant(lesson);
        // The player has come to the free-game screen and read its
        // tutorials.
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"FREIESSPIELMENU", -1.0);
        run(0.5);
        readOn();
        ASSERT_NE(activeMenu(), L"TUTORIALMENU");
        ASSERT_EQ(game->startGame(false, false, L"1", true, true), 1);
        run(0.5);
    }
    // The shown page's text goes away with the next button, as the player
    // reads and clicks on.
    void readOn()
    {
        for (int i = 0; i < 16 && activeMenu() == L"TUTORIALMENU"; ++i) {
            click(*Vel3D::GUISystem::getInstance().findWindow(L"T_WEITER"));
            run(0.3);
        }
    }
    void click(const Vel3D::GUIWindow &window)
    {
        const Vel3D::FRect r = window.getScreenRect();
        pointAt(D3DXVECTOR2((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f));
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
    }
    void pointAt(const D3DXVECTOR2 &at)
    {
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.x = at.x;
        mouse.y = at.y;
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
    }
    // The card the table knows by this user name.
    static Solitaire::Karte *card(const wchar_t *userName)
    {
        for (Solitaire::KartenObjekt *found : table().findObjectsByUserName({userName}))
            if (auto *named = dynamic_cast<Solitaire::Karte *>(found))
                return named;
        return nullptr;
    }
    // A press (or a double click) on the card, at a point where the table
    // picks it, in the window as the renderer shows the table.
    void press(const wchar_t *userName, bool doubleClick)
    {
        Solitaire::Karte *target = card(userName);
        ASSERT_NE(target, nullptr) << platform::utf16ToUtf8(userName);
        const Solitaire::TableMouse finder(table(), nullptr);
        D3DXVECTOR2 onTable, inWindow;
        ASSERT_TRUE(finder.pointOnCard(*target, onTable)) << platform::utf16ToUtf8(userName);
        game->getTableRenderer().virtualToWindow(inWindow, onTable);
        pointAt(inWindow);
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
        if (doubleClick) {
            game->onMouseDoubleClick(mouse, Vel3D::VMB_LEFT);
            game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
        }
        run(1.0);
    }
    void pressStock()
    {
        const Solitaire::TableMouse finder(table(), nullptr);
        Solitaire::Kartenstapel *stock = table().findPile(L"STOCK");
        ASSERT_NE(stock, nullptr);
        ASSERT_FALSE(stock->getCards(true, true).empty());
        D3DXVECTOR2 onTable, inWindow;
        ASSERT_TRUE(finder.pointOnCard(*stock->getCards(true, true).back(), onTable));
        game->getTableRenderer().virtualToWindow(inWindow, onTable);
        pointAt(inWindow);
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
        run(1.0);
    }
    void picture(const char *name)
    {
        runKeepingPictures(0.05);
        ASSERT_FALSE(frames.empty());
        keep(frames.back(), name);
    }

    Solitaire::Profil *player = nullptr;
};

// A new player's lesson: the pages follow the player's actions, a wrong
// move on the run's page shows the hint, each page allows only the cards
// and piles it talks about and keeps the help and menu buttons out, and at
// the end nothing is restricted any more and the lesson is seen.
TEST_F(Lesson, ANewPlayerIsWalkedThroughKlondike)
{
    startLesson();
    ASSERT_TRUE(scripted().isRunning());
    EXPECT_EQ(page(), L"ZIEHEN");
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU") << "the first page's text shows";
    EXPECT_FALSE(scripted().isButtonAllowed(L"I_Help"));
    EXPECT_EQ(table().getAllowedCards(), (std::vector<std::wstring>{L"L_KREUZ6"}));
    picture("lesson_1_move_a_card.png");
    readOn();
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");

    // A card the page does not talk about does not move.
    press(L"L_HERZ7", true);
    EXPECT_EQ(page(), L"ZIEHEN");
    EXPECT_EQ(card(L"L_HERZ7")->getPile(), table().findPile(L"T2"));

    press(L"L_KREUZ6", true);
    EXPECT_EQ(card(L"L_KREUZ6")->getPile(), table().findPile(L"T2")) << "the six lies on the seven";
    EXPECT_EQ(page(), L"FOLGE");
    run(1.0);
    picture("lesson_2_move_a_run.png");
    {
        // The arrow at the seven ends on the strip of it still in sight,
        // not on the six lying over its middle.
        // A card's rectangle on the screen the way the arrows get there.
        const auto onScreen = [this](const wchar_t *userName) {
            const Solitaire::ScreenRect r = card(userName)->getScreenRect(nullptr, false);
            D3DXVECTOR2 low(std::min(r.left, r.right), std::min(r.top, r.bottom));
            D3DXVECTOR2 high(std::max(r.left, r.right), std::max(r.top, r.bottom));
            Solitaire::SolTutorialManager::getInstance().signalPosition(low);
            Solitaire::SolTutorialManager::getInstance().signalPosition(high);
            return std::pair<D3DXVECTOR2, D3DXVECTOR2>(low, high);
        };
        const auto inside = [](const std::pair<D3DXVECTOR2, D3DXVECTOR2> &r, const D3DXVECTOR2 &p) {
            return p.x >= r.first.x && p.x <= r.second.x && p.y >= r.first.y && p.y <= r.second.y;
        };
        const auto seven = onScreen(L"L_HERZ7"), six = onScreen(L"L_KREUZ6");
        const Solitaire::ExtendedTutorialPage *current = scripted().getRunning()->getCurrentPage();
        ASSERT_FALSE(current->entries.empty());
        ASSERT_NE(current->entries[0]->overlayPage, nullptr);
        int atTheSeven = 0;
        for (const auto &arrow : current->entries[0]->overlayPage->getTutPoints()) {
            const D3DXVECTOR2 end = arrow.second->offset;
            EXPECT_FALSE(inside(six, end)) << "an arrow ends on the six at " << end.x << ", " << end.y;
            atTheSeven += inside(seven, end) ? 1 : 0;
        }
        EXPECT_EQ(atTheSeven, 1) << current->entries[0]->overlayPage->getTutPoints().size() << " arrows";
    }
    readOn();

    // The six alone fits nowhere: the hint comes.
    ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    EXPECT_EQ(table().getAllowedCards(), (std::vector<std::wstring>{L"L_HERZ7", L"L_KREUZ6"}));
    press(L"L_KREUZ6", true);
    EXPECT_EQ(page(), L"FOLGE_HINWEIS");
    run(0.5);
    picture("lesson_2b_hint.png");
    readOn();

    press(L"L_HERZ7", true);
    EXPECT_EQ(card(L"L_HERZ7")->getPile(), table().findPile(L"T4"));
    EXPECT_EQ(card(L"L_KREUZ6")->getPile(), table().findPile(L"T4")) << "the run moved as a whole";
    EXPECT_EQ(page(), L"AUFDECKEN");
    run(1.0);
    readOn();

    ASSERT_FALSE(card(L"L_KARO_ASS")->isFaceUp()) << "the turned card waits for its click";
    press(L"L_KARO_ASS", false);
    EXPECT_TRUE(card(L"L_KARO_ASS")->isFaceUp());
    EXPECT_EQ(page(), L"BASIS");
    run(1.0);
    readOn();

    press(L"L_KARO_ASS", true);
    EXPECT_EQ(card(L"L_KARO_ASS")->getPile(), table().findPile(L"F1"));
    EXPECT_EQ(page(), L"VORRAT");
    run(1.0);
    readOn();

    const std::size_t waste = table().findPile(L"WASTE")->getCards(true, true).size();
    pressStock();
    EXPECT_EQ(table().findPile(L"WASTE")->getCards(true, true).size(), waste + 1);
    EXPECT_EQ(page(), L"FREI");
    EXPECT_TRUE(table().getAllowedCards().empty());
    EXPECT_TRUE(scripted().isButtonAllowed(L"I_Help"));
    run(1.0);
    picture("lesson_3_play_freely.png");
    readOn();

    EXPECT_EQ(page(), L"-") << "the next button ended the lesson";
    EXPECT_TRUE(table().getAllowedCards().empty());
    EXPECT_TRUE(table().getAllowedPiles().empty());
    EXPECT_EQ(activeMenu(), L"INGAMEMENU");
    EXPECT_TRUE(player->hasSeenTutorial(L"LERNEN_KLONDIKE"));
}

// The lesson on the smallest screen and a wide one: each page stands on the
// felt beside the cards and piles its arrows point at, over none of them and
// over no card the player needs (on the wide screen over no card at all),
// with its whole text; each arrow ends on what it points at, outside the
// page.
class LessonPages : public Lesson, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void prepareDisplay() override
    {
        tablepage::askForScreen(*engine, smallDisplay.display, GetParam().first, GetParam().second);
    }
    void checkShownPage(const wchar_t *expected)
    {
        using tablepage::describe;
        const std::string where = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + " " +
                                  platform::utf16ToUtf8(expected) + ": ";
        ASSERT_EQ(page(), expected);
        ASSERT_EQ(activeMenu(), L"TUTORIALMENU") << where << "the page's text shows";
        picture(("lesson_" + std::to_string(GetParam().first) + "_" + platform::utf16ToUtf8(expected) + ".png").c_str());
        const Solitaire::ExtendedTutorialPage *current = scripted().getRunning()->getCurrentPage();
        ASSERT_FALSE(current->entries.empty());
        const Solitaire::ExtendedTutorialPage::PageEntry &entry = *current->entries[0];
        ASSERT_NE(entry.overlayPage, nullptr);

        const Vel3D::GUIWindow *frame = Vel3D::GUISystem::getInstance().findWindow(L"T_TutorialBaseFrame");
        ASSERT_NE(frame, nullptr);
        const FRect shown = frame->getScreenRect();
        FRect area(engine->getD3DInterface()->getScreenRect());
        Solitaire::SolTutorialManager::getInstance().signalTableArea(area);
        EXPECT_TRUE(tablepage::within(shown, area))
            << where << "the page at " << describe(shown) << " leaves the table's view " << describe(area);
        EXPECT_LE(tablepage::heightTheTextNeeds(*frame, shown.right - shown.left), shown.bottom - shown.top + 0.5f)
            << where << "the text does not fit the page";

        std::vector<FRect> inSight, needed, others;
        const std::vector<FRect> aims = Solitaire::lessonArrowTargets(entry, &inSight);
        tablepage::tableCards(needed, others, game->getTableCamera());
        for (const FRect &r : inSight)
            EXPECT_FALSE(tablepage::overlaps(shown, r))
                << where << "the page at " << describe(shown) << " covers what it points at, at " << describe(r);
        for (const FRect &r : needed)
            EXPECT_FALSE(tablepage::overlaps(shown, r))
                << where << "the page at " << describe(shown) << " covers the card or pile at " << describe(r);
        if (GetParam().first > 1024) {
            for (const FRect &r : others)
                EXPECT_FALSE(tablepage::overlaps(shown, r))
                    << where << "the page at " << describe(shown) << " covers the card at " << describe(r);
        }

        const auto &arrows = entry.overlayPage->getTutPoints();
        ASSERT_EQ(arrows.size(), aims.size()) << where;
        for (std::size_t i = 0; i < aims.size(); ++i) {
            const D3DXVECTOR2 end = arrows[i].second->offset;
            // The table may still glide its last pixel after the pointer
            // when the page takes its place.
            EXPECT_TRUE(tablepage::onEdge(end, aims[i], 2.0f))
                << where << "arrow " << i << " ends at " << end.x << "," << end.y << ", not on " << describe(aims[i]);
            EXPECT_FALSE(tablepage::under(end, shown)) << where << "arrow " << i << " ends under the page";
        }
    }
};

TEST_P(LessonPages, StandBesideWhatTheyPointAt)
{
    startLesson();
    // Each action's own second has seen the next page come up.
    const auto shownThenRead = [this](const wchar_t *name) {
        run(0.3);
        checkShownPage(name);
        readOn();
    };
    shownThenRead(L"ZIEHEN");
    press(L"L_KREUZ6", true);
    shownThenRead(L"FOLGE");
    press(L"L_KREUZ6", true);
    shownThenRead(L"FOLGE_HINWEIS");
    press(L"L_HERZ7", true);
    shownThenRead(L"AUFDECKEN");
    press(L"L_KARO_ASS", false);
    shownThenRead(L"BASIS");
    press(L"L_KARO_ASS", true);
    shownThenRead(L"VORRAT");
    pressStock();
    shownThenRead(L"FREI");
    EXPECT_EQ(page(), L"-") << "the lesson ran to its end";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LessonPages, ::testing::Values(std::pair{1024, 768}, std::pair{1280, 720}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Whichever page a scripted tutorial of the shipped file ends on, nothing
// stays restricted: every page's deactivation clears both allowed lists.
TEST(ShippedLessons, EveryPageEndsWithBothListsCleared)
{
    std::ifstream file(testsupport::sourceDir() / "gamedata" / "data" / "exttutorial.tut", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2u);
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) // after the byte-order mark, UTF-16LE
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    Vel3D::XMLNode root;
    ASSERT_TRUE(Vel3D::parseXMLText(root, text, L"exttutorial.tut"));
    int pages = 0;
    for (const Vel3D::XMLNode *tutorial : root.getChildren())
        for (const Vel3D::XMLNode *page : tutorial->getChildren()) {
            if (page->getName() != L"EXTENDED_TUTORIALPAGE")
                continue;
            ++pages;
            for (const wchar_t *key : {L"CLEAR_CARDS_POST", L"CLEAR_STAPEL_POST"}) {
                const Vel3D::XMLAttribute *clear = page->getAttribute(key);
                EXPECT_TRUE(clear && clear->getValue() == L"1") << platform::utf16ToUtf8(key);
            }
        }
    EXPECT_GE(pages, 5);
}

} // namespace
