// The shipped story: "data\Story\Story.str" reads clean, names only what the
// rest of the shipped data has, and plays for a new player from the intro to
// the last chapter's part.
#include "StoryFixture.h"

#include "game/cardtable/GamedataDir.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/sound/OALSound.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/story/PlayNamedSound.h"

#include <set>

using Solitaire::StoryPart;
using Solitaire::StoryPartPart;
using storytest::StoryFixture;

namespace {

// The NAME of every element of that name in the file, at any depth.
std::set<std::wstring> namesIn(const wchar_t *file, const wchar_t *element)
{
    Vel3D::XMLNode root;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failure the walk goes on with whatever the root holds.
    EXPECT_TRUE(Vel3D::parseXMLNode(root, file)) << "cannot read the shipped file";
    // A name used twice is kept once, so sizes taken from the result count distinct names.
    std::set<std::wstring> names;
    // A stack of nodes still to visit takes the place of recursion. The pointers lead into the
    // tree under root, which is not changed during the walk. The order of visits does not matter,
    // as the result is a set.
    std::vector<const Vel3D::XMLNode *> open{&root};
    while (!open.empty()) {
        const Vel3D::XMLNode *node = open.back();
        open.pop_back();
        std::wstring name;
        if (node->getName() == element && Vel3D::readText(*node, L"NAME", name))
            names.insert(name);
        open.insert(open.end(), node->getChildren().begin(), node->getChildren().end());
    }
    return names;
}

// Loads the shipped story afresh for each test and keeps the warnings that loading gave.
class ShippedStory : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        // The log must exist before loadFile to catch its warnings. It ends with this function, so
        // its texts are copied into the member.
        Vel3D::DataWarningLog log;
        ASSERT_TRUE(manager().loadFile());
        warnings = log.texts();
    }
    void TearDown() override
    {
        // A test may have filled these shared instances; they are destroyed so that the next test
        // starts without their state.
        Solitaire::PartikelManager::destroyInstance();
        Vel3DNew::OALSound::destroyInstance();
        StoryFixture::TearDown();
    }

    // Members are constructed before SetUp runs, so this is in place when the story file is
    // loaded.
    GamedataDir gamedata;
    std::vector<std::wstring> warnings;
};

TEST_F(ShippedStory, ReadsCleanAndNamesOnlyWhatTheDataHas)
{
    EXPECT_EQ(warnings, std::vector<std::wstring>{});

    Vel3D::XMLNode definition;
    ASSERT_TRUE(Vel3D::parseXMLNode(definition, L"data\\Sounds\\sounds.snd"));
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    // The output is chosen before init, which is what opens it.
    sound.useLoopbackOutput(true);
    ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams()) && sound.loadDefinition(definition));
    const Vel3DNew::OALWavebank *effects = sound.getDefaultWavebank();
    const Vel3DNew::OALWavebank *music = sound.getWavebank(L"Soundbank_Music");
    // Stops the test here, because the element checks below use both banks without testing them
    // again.
    ASSERT_TRUE(effects && music);
    // A cue by name: kept by the caller, or let go to play out.
    Vel3DNew::ISoundCue *cue = Solitaire::playNamedSound(L"UNLOCK", false);
    ASSERT_NE(cue, nullptr);
    EXPECT_FALSE(cue->isStopped());
    cue->stop();
    // With false as second argument the caller holds a reference and has to release it.
    cue->release();
    // With true the pointer tells no more than that the cue was found; it is neither kept nor
    // released here.
    EXPECT_NE(Solitaire::playNamedSound(L"UNLOCK", true), nullptr);
    EXPECT_EQ(Solitaire::playNamedSound(L"NO_SUCH_CUE", true), nullptr);
    Solitaire::PartikelManager::getInstance().loadGameFiles();
    Vel3D::XMLNode textFile;
    ASSERT_TRUE(Vel3D::parseXMLNode(textFile, L"data\\Story\\Story.lng"));
    Vel3D::LanguageManager texts;
    texts.load(textFile);
    const std::set<std::wstring> styles = namesIn(L"data\\font.fnt", L"FONTSTYLE");
    std::set<std::wstring> fonts = namesIn(L"data\\font.fnt", L"D3DXFONT");
    const std::set<std::wstring> achievements = namesIn(L"data\\achivement.acv", L"ACHIVEMENT");
    // The story's texts come with the catalogue's.
    Vel3D::XMLNode catalogue;
    ASSERT_TRUE(Vel3D::parseXMLNode(catalogue, L"data\\Level\\Level.dat"));
    std::vector<std::wstring> textFiles;
    for (const Vel3D::XMLNode *child : catalogue.getChildren())
        if (child->getName() == L"TEXT_FILE")
            textFiles.push_back(child->getAttribute(L"FILE")->getValue());
    EXPECT_NE(std::find(textFiles.begin(), textFiles.end(), L"data\\Story\\Story.lng"), textFiles.end());

    // Unlock names the game knows: the campaign's chapters, the gods, the
    // fireworks, the map's buildings and the parts' own names.
    std::set<std::wstring> unlockNames{L"GOD0", L"GOD1", L"GOD2", L"GOD3", L"FIREWORKS"};
    for (const std::wstring &chapter : namesIn(L"data\\Level\\Level.dat", L"GAME"))
        if (chapter.starts_with(L"KAPITEL_"))
            unlockNames.insert(chapter + L"_FINISHED");
    // Five fixed names and four chapters, such as KAPITEL_0_FINISHED, make nine. The check has to
    // come before buildings and parts enlarge the set.
    EXPECT_EQ(unlockNames.size(), 9u) << "four chapters";
    std::size_t buildings = 0;
    for (const std::wstring &window : namesIn(L"data\\GUI\\Screens\\LevelSelect.gui", L"WINDOW"))
        if (window.starts_with(L"BUILDING_"))
            buildings += unlockNames.insert(window).second ? 1 : 0;
    EXPECT_EQ(buildings, 4u) << "a building per chapter";
    for (const StoryPart *part : manager().getParts())
        unlockNames.insert(part->getName());

    // Shared by templates and the parts' elements. An empty field means that the element does not
    // use that feature, so only filled fields are looked up. Sounds are sought in the default bank
    // and music in the music bank.
    auto checkElement = [&](const StoryPartPart &e) {
        SCOPED_TRACE(testing::Message() << "element " << std::string(e.getName().begin(), e.getName().end()));
        if (!e.textId.empty()) {
            for (const wchar_t *language : {L"GER", L"ENG"}) {
                const Vel3D::Language *l = texts.getLanguage(language);
                EXPECT_TRUE(l && l->getText(e.textId)) << "a text in each language";
            }
            EXPECT_TRUE(styles.count(e.fontStyle)) << "font style";
            EXPECT_TRUE(fonts.count(e.fontName)) << "font";
        }
        if (!e.emitterName.empty()) {
            EXPECT_NE(Solitaire::PartikelManager::getInstance().findEmitterTemplate(e.emitterName), nullptr);
        }
        for (const std::wstring &cue : e.getSoundNames())
            EXPECT_NE(effects->findPrefab(cue), nullptr);
        if (!e.musik.empty()) {
            EXPECT_NE(music->findPrefab(e.musik), nullptr);
        }
    };
    for (const StoryPartPart *e : manager().getTemplates())
        checkElement(*e);
    // The play-through below relies on the same five parts.
    ASSERT_EQ(manager().getParts().size(), 5u) << "an intro and a part after each chapter";
    for (const StoryPart *part : manager().getParts()) {
        SCOPED_TRACE(std::string(part->getName().begin(), part->getName().end()));
        EXPECT_GE(part->getSwitches().size(), 2u);
        EXPECT_LE(part->getSwitches().size(), 5u);
        for (const StoryPartPart *e : part->getElements())
            checkElement(*e);
        for (const Solitaire::StorySwitch &step : part->getSwitches()) {
            if (!step.playSound.empty()) {
                EXPECT_NE(effects->findPrefab(step.playSound), nullptr) << "PLAY_SOUND";
            }
        }
        // The lists are visited through pointers, which avoids copying them. Names that are needed
        // and names that are granted must come from the same set, or a grant could not satisfy a
        // need.
        for (const auto *list : {&part->getNeededUnlocks(), &part->unlockPre, &part->unlockTmpPre, &part->unlockPost,
                                 &part->unlockTmpPost, &part->unlockPostPost, &part->unlockTmpPostPost})
            for (const std::wstring &name : *list)
                EXPECT_TRUE(unlockNames.count(name)) << std::string(name.begin(), name.end());
        for (const Solitaire::StoryAchivementIncrement &amount : part->getStartEndParam().achivements)
            EXPECT_TRUE(achievements.count(amount.achivement));
    }
}

TEST_F(ShippedStory, PlaysForANewPlayerFromTheIntroToTheLastChapter)
{
    // The test owns this reference and gives it back at the end.
    Solitaire::Profil *profile = new Solitaire::Profil(std::wstring(L"Player"));
    struct Expected {
        const wchar_t *part;
        const wchar_t *granted;
        // The chapter that the part leads into, compared with its start parameters.
        int nextChapter; // -1: none
    };
    // The rows are in playing order, and the row number doubles as the number of the chapter
    // finished after that part. Row 0, the intro, grants GOD0 and leads into chapter 0.
    const Expected expected[] = {{L"STORY_INTRO", L"GOD0", 0},
                                 {L"STORY_KAPITEL_0", L"GOD1", 1},
                                 {L"STORY_KAPITEL_1", L"GOD2", 2},
                                 {L"STORY_KAPITEL_2", L"GOD3", 3},
                                 {L"STORY_KAPITEL_3", L"FIREWORKS", -1}};
    for (std::size_t chapter = 0; chapter < std::size(expected); ++chapter) {
        const Expected &e = expected[chapter];
        SCOPED_TRACE(std::string(e.part, e.part + std::wcslen(e.part)));
        // Cleared on each round, so that the music found below belongs to this part and not to an
        // earlier one.
        events.clear();
        StoryPart *part = manager().startNextPart(profile);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getName(), e.part);
        // Until the chapter is finished, no further part.
        EXPECT_EQ(manager().startNextPart(profile), nullptr);
        // Played as the game plays it: updates of a frame, a click whenever
        // the step waits for one.
        bool ended = false;
        // At most 3600 frames of a sixtieth of a second, one minute of story, so a part that never
        // ends fails the test and does not hang it.
        for (int frame = 0; frame < 60 * 60 && !ended; ++frame) {
            ended = part->update(1.0f / 60.0f);
            // Read after the update, which may have moved on to another step. It is also read in
            // the frame that ends the part, so currentSwitch must still be a valid index then.
            const Solitaire::StorySwitch &step = part->getSwitches()[static_cast<std::size_t>(part->currentSwitch)];
            // Clicks come at frames 59, 119 and so on, once per second of play, and are left out
            // for steps that the timer moves on.
            if (!ended && frame % 60 == 59 && !(step.switchAt & Solitaire::StorySwitch::kOnTimer))
                ended = part->onClick(0.5f, 0.5f);
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(events.back(), L"standard resumed");
        EXPECT_NE(std::find(events.begin(), events.end(), L"music STORY"), events.end());
        // Playing to the end does not by itself put these unlocks into the profile; the caller
        // applies both groups before the granted name is checked.
        part->applyPostUnlocks(*profile);
        part->applyPostPostUnlocks(*profile);
        EXPECT_TRUE(profile->isUnlocked(e.granted));
        // The last row has -1: no level may start, and the chapter number is then not compared.
        EXPECT_EQ(part->getStartEndParam().startLevel, e.nextChapter >= 0);
        if (e.nextChapter >= 0) {
            EXPECT_EQ(part->getStartEndParam().chapter, e.nextChapter);
        }
        // This unlock lets the next round find its part: after the intro, KAPITEL_0_FINISHED opens
        // STORY_KAPITEL_0.
        profile->addUnlock(std::wstring(L"KAPITEL_").append(std::to_wstring(chapter)).append(L"_FINISHED"), false);
    }
    // The last round added KAPITEL_4_FINISHED, and even so no further part starts.
    EXPECT_EQ(manager().startNextPart(profile), nullptr);
    profile->release();
}

} // namespace
