// A star, a wildcard or a joker found on the table over the shipped data: the first find of each shows its own page, with its text and an
// arrow ending where the card lies; a later find of the same kind shows
// nothing, as the player has read it.
#include "game/app/GameFixture.h"

#include "engine/core/text/LanguageManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUILabel.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"

#include <functional>
#include <string>

namespace {

using gametest::Game;

class FoundCardPages : public Game {
protected:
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

TEST_F(FoundCardPages, EachFindShowsItsPageOnceWithAnArrowToTheCard)
{
    // A free game without stars, jokers or wildcards of its own.
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    ASSERT_FALSE(catalogue.getAllVariants().empty());
    catalogue.selectVariant(catalogue.getAllVariants().front());
    ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
    run(1.0);
    closeEveryPage();

    struct Find {
        const wchar_t *strip;
        std::function<void(Solitaire::Karte &)> signal;
    };
    const Find finds[] = {
        {L"EXTRACARD_FOUND", [](Solitaire::Karte &card) { table().signalStarFound.emit(card, 1ul, 3ul); }},
        {L"WILDCARD_FOUND", [](Solitaire::Karte &card) { table().signalWildcardFound.emit(card); }},
        {L"JOKER_FOUND", [](Solitaire::Karte &card) { table().signalJokerFound.emit(card); }},
    };
    const Vel3D::LanguageManager *languages = Vel3D::getGUILanguageManager();
    ASSERT_NE(languages, nullptr);
    for (const Find &find : finds) {
        const std::string what = platform::utf16ToUtf8(find.strip);
        // A face-up card the deal left on top of a pile.
        Solitaire::Karte *card = nullptr;
        for (Solitaire::Kartenstapel *pile : table().getPiles())
            for (Solitaire::Karte *top : pile->getTopCards())
                if (!card && top->isFaceUp())
                    card = top;
        ASSERT_NE(card, nullptr);

        find.signal(*card);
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
        // The arrow ends where the card lies on the screen.
        const Vel3D::TutPoint *point = page->findTutPoint(L"CARD");
        ASSERT_NE(point, nullptr) << what;
        D3DXVECTOR2 at = card->getPosition(false);
        tutorials().signalPosition(at);
        EXPECT_NEAR(point->offset.x, at.x, 0.5f) << what;
        EXPECT_NEAR(point->offset.y, at.y, 0.5f) << what;
        closeEveryPage();

        // Found again: read already, no page.
        find.signal(*card);
        run(0.5);
        EXPECT_FALSE(tutorials().isShowing()) << what << " shows " << platform::utf16ToUtf8(shownStrip())
                                              << " a second time";
        closeEveryPage();
    }
}

} // namespace
