// A campaign level on the shipped screens: started, the game screen shows
// the dealt table; won, the cards fly off and the results screen counts the
// points up under the gold medal. The map and the achievements screen show
// their texts filled in.
#include "game/app/GameFixture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/SoundCuePrefab.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/Achivement.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"
#include "platform/input/DirectInput.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/window/Window.h"

#include <cstdlib>

namespace {

using gametest::Game;

class ShippedGameEnd : public Game {
protected:
    // Runs the engine's passes for the seconds, a tenth at a time.
    void run(int tenths)
    {
        for (int i = 0; i < tenths; ++i) {
            clock.advance(100);
            engine->runPass();
        }
    }
    const platform::Image &picture(const char *name)
    {
        frames.clear();
        frames.keepPictures();
        game->render();
        frames.keepPictures(false);
        EXPECT_EQ(frames.size(), 1u);
        keep(frames.front(), name);
        return frames.front();
    }
    // The game on the shipped data with Anna active, her tutorials off and
    // records for every chapter and level of the campaign; null when the
    // game did not load.
    Solitaire::Profil *loadWithPlayer()
    {
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        Solitaire::installPictureReaders();
        game = std::make_unique<Solitaire::SolitaireGame2>();
        if (!game->isLoadingComplete())
            return nullptr;
        auto *player = new Solitaire::Profil(L"Anna");
        player->setShowTutorials(false);
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
        std::vector<std::vector<Solitaire::SolVariant *>> chapters;
        for (const Solitaire::SolSolitaire *chapter :
             Solitaire::SolitaireManager::getInstance().findCategorie(L"KAMPAGNE")->getSolitaires())
            chapters.push_back(chapter->getVariants());
        player->syncKampagne(chapters);
        return player;
    }
    static Vel3D::GUIWindow *window(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }
    static std::wstring heading(const wchar_t *name)
    {
        Vel3D::GUIAnimationsGoal goal;
        return window(name)->getCurrentGoal(goal).NAME;
    }

    // The game on the shipped data with a player who knows the story so
    // far and holds records of every campaign level.
    Solitaire::Profil &startWithPlayer()
    {
        Solitaire::Profil *player = loadWithPlayer();
        EXPECT_NE(player, nullptr);
        for (const Solitaire::StoryPart *part : Solitaire::StoryManager::getInstance().getParts())
            player->addUnlock(part->getName(), false);
        return *player;
    }
    static std::wstring text(const wchar_t *name) { return dynamic_cast<Vel3D::GUILabel &>(*window(name)).getText(); }
    // A new player's first level: the intro plays its first second.
    Solitaire::Profil *intoTheIntro()
    {
        Solitaire::Profil *player = loadWithPlayer();
        EXPECT_NE(player, nullptr);
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"HAUPTMENU", 0.0);
        EXPECT_EQ(game->startCampaignLevel(0, 0, true), 2);
        EXPECT_TRUE(engine->startLoop());
        run(10);
        return player;
    }
};

TEST_F(ShippedGameEnd, TheMapAndTheAchievementsScreenShowTheirTextsFilledIn)
{
    Solitaire::Profil &player = startWithPlayer();
    ASSERT_NE(player.findKapitel(0), nullptr);
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    menus.activateMenu(L"LEVELAUSWAHLMENU", 0.0);
    ASSERT_TRUE(engine->startLoop());
    run(10);
    EXPECT_EQ(text(L"LA_INFO").find(L'%'), std::wstring::npos) << "the map names the chapter on opening";
    Vel3D::GUIWindow &level = *window(L"LA_KAP_0_LEVEL_01");
    level.signalMouseEnter(level);
    run(2);
    const std::wstring info = text(L"LA_INFO");
    const Vel3D::LanguageManager &languages = engine->getLanguageManager();
    EXPECT_NE(info.find(languages.getString(L"VAR_KAPITEL_0_LEVEL_1")), std::wstring::npos) << info;
    picture("map_level_info.png");
    // The tooltips say what the medals ask for.
    std::wstring levelTip, chapterTip;
    window(L"LA_KAP_0_LEVEL_00")->signalMouseEnter(*window(L"LA_KAP_0_LEVEL_00"));
    window(L"LA_KAP_0_LEVEL_00")->findTooltip(L"LEVEL_TOOLTIP")->getText(levelTip);
    EXPECT_NE(levelTip.find(L"Gold: 11100 points, combo 8"), std::wstring::npos) << levelTip;
    window(L"BUILDING_00")->signalMouseEnter(*window(L"BUILDING_00"));
    window(L"BUILDING_00")->findTooltip(L"KAPITEL_TOOLTIP")->getText(chapterTip);
    EXPECT_NE(chapterTip.find(languages.getString(L"GAME_KAPITEL_0")), std::wstring::npos) << chapterTip;
    EXPECT_EQ(chapterTip.find(L'%'), std::wstring::npos) << chapterTip;
    level.signalMouseLeave(level);
    EXPECT_EQ(text(L"LA_INFO").find(languages.getString(L"VAR_KAPITEL_0_LEVEL_1")), std::wstring::npos);

    // Undos at silver (100 of 10/100/500), tips towards bronze.
    Solitaire::AchivementManager &achievements = Solitaire::AchivementManager::getInstance();
    achievements.find(L"UNDO_USED")->setValue(100.0f);
    achievements.find(L"TIPP_USED")->setValue(5.0f);
    menus.activateMenu(L"HAUPTMENU", 0.0);
    menus.activateMenu(L"ACHIVEMENTS_MENU", 0.0);
    run(10);
    EXPECT_EQ(text(L"TEXT_UNDO_USED"), L"20 %");
    EXPECT_EQ(text(L"TEXT_TIPP_USED"), L"50 %");
    std::wstring description;
    EXPECT_EQ(window(L"UNDO_USED")->getFirstTooltip()->getText(description),
              L"Silver! 100 of 500 moves taken back \u2013 on to gold.");
    EXPECT_EQ(window(L"UNDO_USED")->getDrawOptions().getBackgroundAnimation(),
              Vel3D::TextureManager::getInstance().findAnimation(L"SILBER_UNDO_USED"));
    const auto &cup = dynamic_cast<Vel3D::GUIProgressBar &>(*window(L"ACH_CUP_TOTAL"));
    EXPECT_GT(cup.getValue(), 0.0f);
    EXPECT_LT(cup.getValue(), 10.0f);
    picture("achievements_screen.png");
}

// Medals raised by one move are announced one after another, three seconds
// each, each with its sound and its medal's sparkle at the pop-up's anchor;
// a medal without a picture leaves the queue unannounced; a medal raised on
// the achievements screen waits until it is left; the tutorial screen hides
// a pop-up shown.
TEST_F(ShippedGameEnd, NewMedalsAreAnnouncedOneAfterAnotherAndNeverOverTheAchievementsScreen)
{
    startWithPlayer();
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    ASSERT_TRUE(engine->startLoop());
    run(2);
    Solitaire::AchivementManager &achievements = Solitaire::AchivementManager::getInstance();
    const Solitaire::GamePopups &popups = game->getPopups();
    ASSERT_NE(popups.achievementParticleAnchor, nullptr);
    const auto shown = [] {
        return window(L"SOLITAIRE_ACHIVEMENT_PIC")->getDrawOptions().getBackgroundAnimation();
    };
    const auto picture = [](const wchar_t *name) { return Vel3D::TextureManager::getInstance().findAnimation(name); };
    // The medal cues sounding: a one-second cue, so the last pop-up's is
    // over long before the next pop-up blends in.
    const auto unlockedCues = [] {
        int count = 0;
        for (const Vel3DNew::ISoundCue *cue : Vel3DNew::OALSound::getInstance().getAllCues())
            count += cue->getPrefab().getName() == L"ACHIVEMENT_UNLOCKED" && !cue->isStopped() ? 1 : 0;
        return count;
    };
    int cues = 0;
    // Passes until the pop-up blends in with the picture; false after ten
    // seconds without.
    const auto announced = [&](const wchar_t *name, const wchar_t *sparkle) {
        SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
        int soundingBefore = unlockedCues();
        for (int i = 0; i < 100 && heading(L"SOLITAIRE_ACHIVEMENT") != L"AN"; ++i) {
            soundingBefore = unlockedCues();
            run(1);
        }
        if (heading(L"SOLITAIRE_ACHIVEMENT") != L"AN" || shown() != picture(name)) {
            ADD_FAILURE() << "not announced";
            return false;
        }
        EXPECT_EQ(soundingBefore, 0);
        EXPECT_EQ(unlockedCues(), 1) << "each pop-up sounds";
        ++cues;
        const Solitaire::SolPartikelEmitter *emitter = popups.achievementEmitter;
        if (!emitter) {
            ADD_FAILURE() << "no sparkle";
            return false;
        }
        EXPECT_EQ(emitter->getName(), sparkle);
        EXPECT_EQ(emitter->getFinishOverride(), -1) << "held while the pop-up shows";
        const Vel3D::FRect anchor = popups.achievementParticleAnchor->getScreenRect();
        EXPECT_NEAR(emitter->position.x, (anchor.left + anchor.right) / 2, 0.5f);
        EXPECT_NEAR(emitter->position.y, (anchor.top + anchor.bottom) / 2, 0.5f);
        return true;
    };
    ASSERT_NE(picture(L"BRONZE_UNDO_USED"), nullptr);

    // Three medals in one move, and one whose picture is missing among them.
    Vel3D::XMLNode unpictured;
    ASSERT_TRUE(Vel3D::parseXMLText(unpictured, L"<ACHIVEMENT NAME=\"NO_PICTURE\" GOALS=\"1 2 3\" UNLOCKED=\"1\"/>",
                                    L"fixture"));
    Solitaire::Achivement noPicture(unpictured);
    achievements.find(L"UNDO_USED")->setValue(10.0f);
    noPicture.setValue(1.0f);
    game->onAchievementMedal(noPicture, noPicture.getMedal());
    achievements.find(L"TIPP_USED")->setValue(10.0f);
    achievements.find(L"KARTEN_MOVED")->setValue(100.0f);
    EXPECT_EQ(popups.achievementQueue.size(), 4u);
    for (const wchar_t *name : {L"BRONZE_UNDO_USED", L"BRONZE_TIPP_USED", L"BRONZE_KARTEN_MOVED"}) {
        ASSERT_TRUE(announced(name, L"SOLITAIRE_ACHIVE_PARTIKEL_BRONZE"));
        if (cues == 1)
            this->picture("achievement_popup.png");
        run(28);
        EXPECT_EQ(heading(L"SOLITAIRE_ACHIVEMENT"), L"AN") << "2.8 s";
        run(3);
        EXPECT_EQ(heading(L"SOLITAIRE_ACHIVEMENT"), L"AUS") << "each stays three seconds";
        EXPECT_EQ(popups.achievementEmitter, nullptr) << "its sparkle ends with it";
        EXPECT_EQ(shown(), picture(name)) << "the next waits for the blend out";
    }
    EXPECT_TRUE(popups.achievementQueue.empty()) << "the medal without a picture left unannounced";
    EXPECT_EQ(cues, 3);

    menus.activateMenu(L"ACHIVEMENTS_MENU", 0.0);
    achievements.find(L"UNDO_USED")->setValue(100.0f);
    run(40);
    EXPECT_EQ(shown(), picture(L"BRONZE_KARTEN_MOVED")) << "the achievements screen is never covered";
    menus.activateMenu(L"HAUPTMENU", 0.0);
    ASSERT_TRUE(announced(L"SILBER_UNDO_USED", L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER"));
    menus.activateMenu(L"TUTORIALMENU", 0.0);
    EXPECT_EQ(heading(L"SOLITAIRE_ACHIVEMENT"), L"AUS") << "the tutorial screen hides it";
    EXPECT_EQ(popups.achievementEmitter, nullptr);
}

TEST_F(ShippedGameEnd, AWonLevelEndsOnTheResultsScreen)
{
    Solitaire::Profil *player = loadWithPlayer();
    ASSERT_NE(player, nullptr);
    // The story so far has been told.
    for (const Solitaire::StoryPart *part : Solitaire::StoryManager::getInstance().getParts())
        player->addUnlock(part->getName(), false);
    ASSERT_NE(player->findKapitel(0)->findLevel(1), nullptr);
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    ASSERT_EQ(game->startCampaignLevel(0, 0, false), 1);
    ASSERT_TRUE(game->isMenuActive(L"INGAMEMENU"));
    EXPECT_EQ(heading(L"I_STORY"), L"AN");
    EXPECT_EQ(heading(L"I_FREIESSPIEL"), L"AUS");
    ASSERT_TRUE(engine->startLoop());
    run(20);
    picture("game_end_dealt.png");

    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.setScore(5230.0f, 0.0f);
    game->onGameEnded(true, table.getScore(), 200.0f, 0ul, 0ul, 1.0f);
    EXPECT_EQ(player->findKapitel(0)->findLevel(0)->result, 5);
    EXPECT_EQ(player->findKapitel(0)->findLevel(1)->result, 1) << "the next level opens";
    run(10);
    picture("game_end_flying.png");
    const float wait = game->getResults().resultCountdown;
    EXPECT_GT(wait, 0.0f);
    run(static_cast<int>(wait * 10.0f) + 2);
    ASSERT_TRUE(game->isMenuActive(L"AUSWERTUNGMENU"));
    run(60);
    EXPECT_EQ(game->getResults().pointsResultLabel, nullptr) << "the count-up has ended";
    const auto *points = dynamic_cast<Vel3D::GUILabel *>(window(L"A_ST_Points"));
    ASSERT_NE(points, nullptr);
    EXPECT_NE(points->getText().find(L"5.230"), std::wstring::npos);
    EXPECT_EQ(heading(L"A_AUSWERTUNG_RESULT"), L"GOLD");
    EXPECT_EQ(heading(L"A_NEXT"), L"AN") << "the next level is open";
    const platform::Image &results = picture("game_end_results.png");
    // The medal shows gold, not its grey start picture: its disc between
    // the rim and the star in the middle.
    const Vel3D::FRect medal = window(L"A_AUSWERTUNG_RESULT")->getScreenRect();
    const int x = static_cast<int>(medal.left + (medal.right - medal.left) * 0.2f);
    const int y = static_cast<int>((medal.top + medal.bottom) / 2);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < results.width && y < results.height);
    const std::uint32_t disc = results.pixels[static_cast<std::size_t>(y * results.width + x)];
    const int red = (disc >> 16) & 0xFF, green = (disc >> 8) & 0xFF, blue = disc & 0xFF;
    EXPECT_GT(red - blue, 60) << std::hex << disc;
    EXPECT_GT(green - blue, 40) << std::hex << disc;
}

// A new player's first level: the intro plays on the story screen, its
// timers and the player's clicks move it on to its end, its unlocks are
// granted and the level it waited for is dealt.
TEST_F(ShippedGameEnd, TheIntroPlaysBeforeTheFirstLevel)
{
    Solitaire::Profil *player = loadWithPlayer();
    ASSERT_NE(player, nullptr);
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    ASSERT_EQ(game->startCampaignLevel(0, 0, true), 2);
    const Solitaire::StoryPart *intro = game->getMap().runningStoryPart;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getName(), L"STORY_INTRO");
    ASSERT_TRUE(game->isMenuActive(L"TUTORIALMENU"));
    ASSERT_TRUE(engine->startLoop());
    run(10);
    EXPECT_EQ(intro->currentSwitch, 1) << "the first step's timer has passed";
    run(20);
    const platform::Image &story = picture("story_intro.png");
    // The scene is drawn into the story picture: a night sky at its top,
    // and the first text, light on the frame's dark ground.
    const Vel3D::FRect area = window(L"T_STORY_BILD")->getScreenRect();
    ASSERT_GT(area.right - area.left, 100.0f);
    const auto at = [&](float x, float y) {
        return story.pixels[static_cast<std::size_t>(static_cast<int>(y) * story.width + static_cast<int>(x))];
    };
    const std::uint32_t sky = at((area.left + area.right) / 2.0f, area.top + 10.0f);
    EXPECT_GT(sky & 0xFFu, (sky >> 16) & 0xFFu) << std::hex << sky;
    const Solitaire::StoryPartPart *text = intro->findPartPart(L"TEXT1");
    ASSERT_NE(text, nullptr);
    int light = 0;
    for (float y = text->screenRect.top; y < text->screenRect.bottom; y += 1.0f)
        for (float x = text->screenRect.left; x < text->screenRect.right; x += 1.0f)
            if ((at(x, y) & 0xFFu) > 0xC0u && ((at(x, y) >> 16) & 0xFFu) > 0xC0u)
                ++light;
    EXPECT_GT(light, 50) << "the text is drawn over its frame";
    EXPECT_FALSE(game->isMenuActive(L"INGAMEMENU")) << "the level waits";

    // Clicks on the picture move the part on; its last step ends it.
    Vel3D::GUIWindow *click = window(L"T_STORY_CLICK");
    ASSERT_NE(click, nullptr);
    for (int i = 0; i < 8 && game->getMap().runningStoryPart; ++i) {
        game->onButtonClicked(*click);
        run(5);
    }
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    EXPECT_TRUE(player->isUnlocked(L"GOD0"));
    run(20);
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU")) << "the waiting level is dealt";
    EXPECT_FALSE(game->isMenuActive(L"TUTORIALMENU"));
    EXPECT_EQ(game->getPlay().currentChapter, 0);
    EXPECT_EQ(game->getPlay().currentLevel, 0);
    EXPECT_GT(Solitaire::Kartenmanager::getInstance().getCardsNotInGoal(), 0) << "the table is dealt";
    picture("story_after_intro.png");
}

// The skip button ends the intro at once: its unlocks are granted, the
// standard music it paused comes back and the level is dealt.
TEST_F(ShippedGameEnd, TheSkippedIntroStillStartsTheLevel)
{
    Solitaire::Profil *player = intoTheIntro();
    ASSERT_TRUE(player && !HasFailure());
    EXPECT_FALSE(game->getMusic().enabled) << "the intro's first step pauses the standard music";
    Vel3D::GUIWindow *skip = window(L"T_END_STORY_CLICK");
    ASSERT_NE(skip, nullptr);
    game->onButtonClicked(*skip);
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    EXPECT_TRUE(player->isUnlocked(L"GOD0"));
    EXPECT_TRUE(game->getMusic().enabled);
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU"));
}

// Escape on the story's screen ends the intro as its skip button does: the
// part does not play on unseen, its unlocks are granted, the standard music
// comes back and the level it leads to is dealt.
TEST_F(ShippedGameEnd, EscapeEndsTheIntroLikeItsSkipButton)
{
    Solitaire::Profil *player = intoTheIntro();
    ASSERT_TRUE(player && !HasFailure());
    ASSERT_TRUE(game->isMenuActive(L"TUTORIALMENU"));
    const platform::HWND handle = engine->getWindow().getHandle();
    for (bool down : {true, false}) {
        ASSERT_TRUE(platform::pushKey(handle, platform::sdlScancodeFromDik(platform::DIK_ESCAPE), down));
        run(3);
    }
    EXPECT_EQ(game->getMap().runningStoryPart, nullptr);
    EXPECT_TRUE(player->isUnlocked(L"GOD0"));
    EXPECT_TRUE(player->isUnlocked(L"BUILDING_00")) << "the first chapter's building";
    EXPECT_TRUE(game->getMusic().enabled);
    EXPECT_TRUE(game->isMenuActive(L"INGAMEMENU"));
    EXPECT_EQ(game->getPlay().currentLevel, 0);
    EXPECT_GT(Solitaire::Kartenmanager::getInstance().getCardsNotInGoal(), 0) << "the table is dealt";
}

// The map shows what the player has won: the buildings of the chapters the
// story has opened (each with its own burst, the end of its pulse and its
// sound), the first level's gold and the next level blinking.
TEST_F(ShippedGameEnd, TheMapShowsTheBuildingsAndMedalsThePlayerHas)
{
    Solitaire::Profil &player = startWithPlayer();
    for (const wchar_t *building : {L"BUILDING_00", L"BUILDING_01"})
        player.addUnlock(building, false);
    player.findKapitel(0)->findLevel(0)->result = 4;
    player.findKapitel(0)->findLevel(1)->result = 1;
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    menus.activateMenu(L"LEVELAUSWAHLMENU", 0.0);
    ASSERT_TRUE(engine->startLoop());
    run(10);

    const std::vector<Vel3D::GUIWindow *> &buildings = game->getMap().campaignWindows;
    ASSERT_EQ(buildings.size(), 4u);
    const Vel3DNew::OALWavebank *effects =
        engine->getSound() ? engine->getSound()->getDefaultWavebank() : nullptr;
    for (const Vel3D::GUIWindow *building : buildings) {
        const std::wstring &name = building->getName();
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_NE(Solitaire::PartikelManager::getInstance().findEmitterTemplate(name), nullptr);
        EXPECT_NE(Solitaire::PartikelManager::getInstance().findEmitterTemplate(name + L"_END"), nullptr);
        if (effects) {
            EXPECT_NE(effects->findPrefab(name), nullptr) << "its sound";
        }
    }
    EXPECT_EQ(heading(L"BUILDING_00"), L"AN");
    EXPECT_EQ(heading(L"BUILDING_01"), L"AN");
    EXPECT_EQ(heading(L"BUILDING_02"), L"AUS");
    EXPECT_TRUE(player.isUnlocked(L"BUILDING_01_SHOWN"));
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_00"), L"GOLD");
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_01"), L"UNLOCKED");
    EXPECT_EQ(heading(L"LA_KAP_0_LEVEL_02"), L"LOCKED");
    EXPECT_EQ(game->getScreens().selectedLevelWindow, window(L"LA_KAP_0_LEVEL_01"));

    const platform::Image &map = picture("map_after_first_level.png");
    // A point of a window, in fractions of its rectangle.
    const auto at = [&](const wchar_t *name, float x, float y) {
        const Vel3D::FRect r = window(name)->getScreenRect();
        return map.pixels[static_cast<std::size_t>(static_cast<int>(r.top + (r.bottom - r.top) * y) * map.width +
                                                   static_cast<int>(r.left + (r.right - r.left) * x))];
    };
    const auto red = [](std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFFu); };
    const auto green = [](std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFFu); };
    const auto blue = [](std::uint32_t c) { return static_cast<int>(c & 0xFFu); };
    // The level markers' rings, at their left (not the open level: it blinks).
    const std::uint32_t gold = at(L"LA_KAP_0_LEVEL_00", 0.1f, 0.5f);
    EXPECT_GT(red(gold), 0xC0) << std::hex << gold;
    EXPECT_GT(red(gold) - blue(gold), 0x40) << std::hex << gold << ": the gold level";
    const std::uint32_t locked = at(L"LA_KAP_0_LEVEL_02", 0.1f, 0.5f);
    EXPECT_LT(std::abs(red(locked) - green(locked)), 0x18) << std::hex << locked << ": a locked level is grey";
    // The windmill's door.
    const std::uint32_t building = at(L"BUILDING_01", 0.5f, 0.68f);
    EXPECT_GT(red(building), blue(building)) << std::hex << building << ": a brown building";
    EXPECT_LT(red(building), 0xA0) << std::hex << building << ": not blended to white";
}

// The shop shows the wildcard on offer as the card set's face under the
// wildcard mark (the ace of hearts at first: red pips on a light face, and
// no red once the choice moves to clubs) and the joker beside it.
TEST_F(ShippedGameEnd, TheShopShowsTheCardsOnOffer)
{
    startWithPlayer();
    Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
    menus.activateMenu(L"HAUPTMENU", 0.0);
    ASSERT_EQ(game->startCampaignLevel(0, 1, false), 1);
    ASSERT_TRUE(engine->startLoop());
    run(5);
    menus.activateMenu(L"SHOPMENU", -1.0);
    run(10);
    ASSERT_TRUE(game->isMenuActive(L"SHOPMENU"));
    const auto count = [](const platform::Image &image, const Vel3D::FRect &r, auto test) {
        int found = 0;
        for (int y = static_cast<int>(r.top) + 1; y < static_cast<int>(r.bottom) - 1; ++y)
            for (int x = static_cast<int>(r.left) + 1; x < static_cast<int>(r.right) - 1; ++x)
                found += test(image.pixels[static_cast<std::size_t>(y * image.width + x)]) ? 1 : 0;
        return found;
    };
    const auto red = [](std::uint32_t c) {
        return ((c >> 16) & 0xFFu) > 0xA0u && ((c >> 8) & 0xFFu) < 0x60u && (c & 0xFFu) < 0x60u;
    };
    const auto light = [](std::uint32_t c) {
        return ((c >> 16) & 0xFFu) > 0xD0u && ((c >> 8) & 0xFFu) > 0xD0u && (c & 0xFFu) > 0xC0u;
    };
    const Vel3D::FRect wildcard = window(L"S_WILDCARD")->getScreenRect();
    const Vel3D::FRect joker = window(L"S_JOKER")->getScreenRect();
    ASSERT_GT(wildcard.right - wildcard.left, 20.0f);
    const platform::Image hearts = picture("shop.png");
    const int area = static_cast<int>((wildcard.right - wildcard.left) * (wildcard.bottom - wildcard.top));
    EXPECT_GT(count(hearts, wildcard, light), area / 4) << "the card's face";
    EXPECT_GT(count(hearts, wildcard, red), 10) << "the ace of hearts";
    EXPECT_GT(count(hearts, joker, light), 0) << "the joker";

    for (int i = 0; i < 13; ++i)
        window(L"S_WILDCARD_NEXT")->signalLeftClick.emit(*window(L"S_WILDCARD_NEXT"));
    ASSERT_EQ(game->getShop().wildcardSuit, 0) << "clubs";
    run(2);
    const platform::Image clubs = picture("shop_clubs.png");
    EXPECT_GT(count(clubs, wildcard, light), area / 4);
    EXPECT_LT(count(clubs, wildcard, red), count(hearts, wildcard, red)) << "black pips now";
}

} // namespace
