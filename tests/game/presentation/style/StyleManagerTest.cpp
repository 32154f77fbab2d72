// The style manager reading a styles file and the player's choices, table
// styles and game styles read from their elements.
#include "game/presentation/style/StyleManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/CardPictures.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace stylemanagertest {

using namespace Solitaire;

namespace {

// The check is EXPECT rather than ASSERT because ASSERT can only be used in a function returning
// void. Malformed text therefore fails the test, but the caller still goes on with whatever node
// was built.
Vel3D::XMLNode node(const std::wstring &text)
{
    Vel3D::XMLNode n;
    EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT));
    return n;
}

// Pictures that only count being resumed and suspended.
struct CountingPictures : CardPictures {
    // Starts as true, so a test that finds false has proof that setResumed(false) was really
    // called on these pictures.
    bool resumed = true;
    Vel3D::BaseTexture *getTexture(int) const override { return nullptr; }
    float getRatio(int) const override { return 1.0f; }
    bool readAlpha(int, const D3DXVECTOR2 &, float &) const override { return false; }
    void setResumed(bool on) override { resumed = on; }
};

// Card-set "files" by name, as inline text; an unknown name is unreadable.
std::map<std::wstring, std::wstring> &cardSetFiles()
{
    // One map lives for the whole process. SetUp assigns it afresh, so a file added by one test
    // does not show up in the next.
    static std::map<std::wstring, std::wstring> files;
    return files;
}

// Installed as a plain function pointer, so it cannot capture a fixture; that is why the files sit
// behind cardSetFiles(). An unknown name does not give null but a set built from an empty node. No
// pointer is kept here: the new set belongs to whoever called the reader.
Kartenset *readCardSet(const std::wstring &fileName)
{
    auto it = cardSetFiles().find(fileName);
    Kartenset *set = new Kartenset(it == cardSetFiles().end() ? Vel3D::XMLNode() : node(it->second));
    set->setPictures(std::make_unique<CountingPictures>());
    return set;
}

// The static_cast is valid only for sets made by readCardSet, which gives each one
// CountingPictures. Passing a set from elsewhere would be undefined behaviour.
bool resumed(const Kartenset *set) { return static_cast<CountingPictures *>(set->getPictures())->resumed; }

class StyleManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is a process-wide instance, so whatever an earlier test left in it has to go
        // before this one starts.
        StyleManager::resetInstance();
        // Two files yield three groups: SA brings group A with entry x, SB brings group B with
        // entry x and group C with entry y. Both sets have the same size range, from 60 x 90 to
        // 120 x 150, which the card size cases count on.
        cardSetFiles() = {
            {L"a.kst", L"<KARTENSET NAME=\"SA\" DEFAULT_SIZE=\"60 90 120 150\"><KARTENSET_SETS>\"|A|\" \"|x|\"</KARTENSET_SETS></KARTENSET>"},
            {L"b.kst", L"<KARTENSET NAME=\"SB\" DEFAULT_SIZE=\"60 90 120 150\"><KARTENSET_SETS>\"|B|\" \"|x|\" \"|C|\" \"|y|\"</KARTENSET_SETS></KARTENSET>"},
        };
        StyleManager::setKartensetReader(&readCardSet);
    }
    void TearDown() override
    {
        // The reader is static and would outlast this fixture, so it is taken back out along with
        // the instance.
        StyleManager::setKartensetReader(nullptr);
        StyleManager::resetInstance();
    }
    StyleManager &styles() { return StyleManager::getInstance(); }
    void load(const std::wstring &text) { styles().load(node(text)); }

    // The repeated names are deliberate test data: S1 occurs twice as a style and G twice as a
    // game style, because the two lists treat duplicates differently. Only the first S1 has a
    // STAPEL child, and the two G elements differ in WIN, which tells them apart.
    const std::wstring fixture =
        L"<STYLES ACTUAL_STYLE=\"S1\" CARDS_BG=\"257\" CARDS_BG_NR=\"3\" TOOLTIP_TYPE=\"2\">"
        L"<KARTENSET FILE=\"a.kst\"/><KARTENSET FILE=\"b.kst\"/>"
        L"<STYLE NAME=\"S0\"/><STYLE NAME=\"S1\"><STAPEL VERSCHIEBUNG=\"0 12\" VERSCHIEBUNG_MAX=\"0 30\"/></STYLE>"
        L"<STYLE NAME=\"S1\"/>"
        L"<GAMESTYLE NAME=\"G\" WIN=\"1\"/><GAMESTYLE NAME=\"G\" WIN=\"2\"/></STYLES>";
};

} // namespace

TEST_F(StyleManagerTest, LoadsTheStylesFile)
{
    struct Receiver : sigslot::has_slots<> {
        std::vector<GameStyle *> gameStyles;
        void on(GameStyle *g) { gameStyles.push_back(g); }
    } receiver;
    // The connection has to be made before load, since the signal is raised while the file is
    // read. The receiver goes out of scope before TearDown resets the manager; the has_slots base
    // disconnects it then.
    styles().signalGameStyle.connect(&receiver, &Receiver::on);
    Vel3D::DataWarningLog log;
    load(fixture);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(styles().getStyles().size(), 3u) << "styles are not replaced by name";
    EXPECT_EQ(styles().getStyle(), styles().getStyles()[1]) << "ACTUAL_STYLE takes the first of the name";
    ASSERT_EQ(styles().getGameStyles().size(), 1u) << "the later game style replaces the earlier";
    EXPECT_EQ(styles().getGameStyle()->win, 2.0f);
    // Only the last pointer received is compared. Earlier ones may belong to a game style that has
    // since been replaced, so they must not be dereferenced.
    ASSERT_FALSE(receiver.gameStyles.empty());
    EXPECT_EQ(receiver.gameStyles.back(), styles().getGameStyle());
    // 257 is 256 + 1, so masking with 255 leaves 1.
    EXPECT_EQ(styles().getCardBackKind(), 1u) << "CARDS_BG keeps its low 8 bits";
    EXPECT_EQ(styles().getCardBackNumber(), 3u);
    EXPECT_EQ(styles().getTooltipType(), 2);
    ASSERT_EQ(styles().getKartensetSetCount(), 3u);
    EXPECT_EQ(styles().getKartensetSet()->getName(), L"A") << "the first group without a choice";
    EXPECT_EQ(styles().getKartenset()->getName(), L"SA");
}

// Going from A to B carries the entry name x over, which swaps SA for SB and moves the resumed
// state with it. Group C has only y, so there the group changes while the set stays.
TEST_F(StyleManagerTest, SwitchingGroupsKeepsTheEntry)
{
    load(fixture);
    Kartenset *a = styles().getKartenset();
    Kartenset *b = styles().findKartensetSet(L"B")->getEntries()[0].set;
    EXPECT_TRUE(resumed(a));
    EXPECT_FALSE(resumed(b)) << "sets that are not current stay suspended";
    styles().selectKartensetSet(L"B");
    EXPECT_EQ(styles().getKartenset(), b);
    EXPECT_FALSE(resumed(a));
    EXPECT_TRUE(resumed(b));
    styles().selectKartensetSet(L"C");
    EXPECT_EQ(styles().getKartensetSet()->getName(), L"C");
    EXPECT_EQ(styles().getKartenset(), b) << "a group without the entry x keeps the set";
    // With three groups the valid indices are 0 to 2, so these are the nearest values outside on
    // either side. Both calls must leave group C selected.
    const int beyond = 3, below = -1;
    styles().selectKartensetSetByIndex(beyond);
    styles().selectKartensetSetByIndex(below);
    EXPECT_EQ(styles().getKartensetSet()->getName(), L"C");
}

TEST_F(StyleManagerTest, CardSizeFollowsTheScale)
{
    load(fixture);
    struct Case {
        float scale, range, factor;
        D3DXVECTOR2 size;
    };
    // The expected size is factor x (small + scale x range x (large - small)). For the last case,
    // 60 + 0.25 x 60 = 75 and 90 + 0.25 x 60 = 105, doubled to 150 x 210. For the third, scale 1
    // with range 0.5 lands halfway, at 90 x 120.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, {60, 90}},   {1.0f, 1.0f, 1.0f, {120, 150}}, {1.0f, 0.5f, 1.0f, {90, 120}},
        {0.0f, 1.0f, 2.0f, {120, 180}}, {0.25f, 1.0f, 2.0f, {150, 210}},
    };
    for (const Case &c : cases) {
        // Range and factor are set before the scale, and the size is read only after
        // setScaleParam, so each case is measured with all three of its values in place.
        StyleManager::setScaleRange(c.range);
        StyleManager::setCardSizeFactor(c.factor);
        styles().setScaleParam(c.scale);
        EXPECT_EQ(styles().getKartenset()->cardSize, c.size) << c.scale << " " << c.range << " " << c.factor;
    }
    // This is the 150 x 210 of the last case. Since NaN compares unequal even to itself, a NaN in
    // cardSize could not pass the comparison below.
    const D3DXVECTOR2 before = styles().getKartenset()->cardSize;
    StyleManager::setCardSizeFactor(std::numeric_limits<float>::quiet_NaN());
    styles().setScaleParam(0.5f);
    EXPECT_EQ(styles().getKartenset()->cardSize, before) << "no NaN reaches a card size";
}

TEST_F(StyleManagerTest, WithoutCardSetsOrStyles)
{
    load(L"<STYLES SCALE_PARAM=\"0.75\"/>");
    EXPECT_EQ(styles().getKartenset(), nullptr);
    const int first = 0;
    // With no groups at all, even index 0 is out of range and has to be ignored.
    styles().selectKartensetSetByIndex(first);
    EXPECT_EQ(styles().getKartensetSet(), nullptr);
    EXPECT_FLOAT_EQ(StyleManager::getScaleParam(), 0.75f);
    ASSERT_NE(styles().getStyle(), nullptr);
    // With no STYLE or GAMESTYLE element in the file, the manager still supplies one of each, so
    // both getters return a usable object.
    EXPECT_EQ(styles().getStyle()->getName(), L"DEFAULT");
    ASSERT_NE(styles().getGameStyle(), nullptr);
    EXPECT_EQ(styles().getGameStyle()->getName(), L"DEFAULT");
}

TEST_F(StyleManagerTest, UnreadableCardSetLandsInDefault)
{
    Vel3D::DataWarningLog log;
    // The first element names a file absent from the map, so its set comes from an empty node,
    // with neither a name nor groups. It still gets one entry in the group DEFAULT. The second
    // element has no FILE and adds a warning but no entry.
    load(L"<STYLES><KARTENSET FILE=\"missing.kst\"/><KARTENSET/></STYLES>");
    const KartensetSet *group = styles().findKartensetSet(L"DEFAULT");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getEntries().size(), 1u);
    const KartensetSet::Entry &entry = group->getEntries()[0];
    EXPECT_EQ(entry.set->getName(), std::to_wstring(entry.set->getID())) << "named by its id";
    EXPECT_EQ(entry.name, entry.set->getName());
    EXPECT_EQ(log.warnings().size(), 1u) << "the KARTENSET without FILE is named";
}

TEST_F(StyleManagerTest, SavedChoicesComeBack)
{
    load(fixture);
    // Each choice differs from what the fixture alone gives (group A, entry x, style S1), so a
    // choice that was not saved would show up after the reload.
    styles().selectKartensetSet(L"C");
    styles().selectKartenset(L"y");
    styles().selectStyle(L"S0");
    styles().setStyleParam(0.5f);
    styles().setScaleParam(0.25f);
    styles().setParticleSpawnMultiplier(0.5f);
    Vel3D::XMLNode saved;
    saved.setName(L"SOLITAIRE");
    styles().save(saved);
    StyleManager::resetInstance();
    load(fixture);
    // The order matters: the fixture first brings the styles and card sets into the fresh manager,
    // then the saved node selects among them by name.
    styles().load(saved);
    EXPECT_EQ(styles().getStyle()->getName(), L"S0");
    EXPECT_EQ(styles().getKartensetSet()->getName(), L"C");
    EXPECT_EQ(styles().getKartenset()->getName(), L"SB");
    EXPECT_EQ(styles().getKartensetName(), L"y");
    EXPECT_FLOAT_EQ(StyleManager::getStyleParam(), 0.5f);
    EXPECT_FLOAT_EQ(StyleManager::getScaleParam(), 0.25f);
    EXPECT_FLOAT_EQ(styles().getParticleSpawnMultiplier(), 0.5f);
    // These three were not changed by the test, so they must still hold the fixture's values after
    // the saved node has been loaded on top.
    EXPECT_EQ(styles().getCardBackKind(), 1u);
    EXPECT_EQ(styles().getCardBackNumber(), 3u);
    EXPECT_EQ(styles().getTooltipType(), 2);
}

TEST(StyleTest, ReadsTheStyleElement)
{
    struct Case {
        const wchar_t *element;
        float param;
        D3DXVECTOR2 offset;
    };
    // The offset is base + param x (max - base): 12 + 0.5 x 18 = 21, and 12 + 2 x 18 = 48, so a
    // parameter above 1 runs past the maximum. Without a maximum the base stays put, whatever the
    // parameter. A single number fills both components, so 3 becomes (3, 3).
    const Case cases[] = {
        {L"<STAPEL VERSCHIEBUNG=\"0 12\" VERSCHIEBUNG_MAX=\"0 30\"/>", 0.5f, {0, 21}},
        {L"<STAPEL VERSCHIEBUNG=\"0 12\" VERSCHIEBUNG_MAX=\"0 30\"/>", 2.0f, {0, 48}},
        {L"<STAPEL VERSCHIEBUNG=\"0 12\"/>", 2.0f, {0, 12}},
        {L"<STAPEL VERSCHIEBUNG_MAX=\"3\"/>", 1.0f, {3, 3}},
    };
    for (const Case &c : cases) {
        Style style;
        style.load(node(L"<STYLE NAME=\"S\">" + std::wstring(c.element) + L"</STYLE>"));
        style.applyStyleParam(c.param);
        EXPECT_EQ(style.offsetFactor, c.offset) << c.param;
    }
    Style style;
    // One attribute without an index sets both array entries. The colour is hexadecimal with alpha
    // first, so 80000000 is black with alpha 128 of 255.
    style.load(node(L"<STYLE NAME=\"S\"><KARTEN SHADOW_DIST=\"4 6\" SHADOW_COLOR=\"80000000\"/></STYLE>"));
    EXPECT_EQ(style.shadowDist[0], D3DXVECTOR2(4, 6));
    EXPECT_EQ(style.shadowDist[1], D3DXVECTOR2(4, 6));
    for (const D3DXCOLOR &colour : style.shadowColor) {
        EXPECT_FLOAT_EQ(colour.a, 128.0f / 255.0f);
        EXPECT_EQ(colour.r + colour.g + colour.b, 0.0f);
    }
}

TEST(StyleTest, OnlyANameKeepsTheDefaults)
{
    Style style;
    style.load(node(L"<STYLE NAME=\"Plain\"/>"));
    // An untouched Style supplies the expected offset, so this check follows the default if it
    // changes.
    const Style defaults;
    EXPECT_EQ(style.getName(), L"Plain");
    EXPECT_EQ(style.flyWin, L"KARTEN_FLY_WIN");
    EXPECT_EQ(style.flyLose, L"KARTEN_FLY_LOSE");
    EXPECT_EQ(style.offsetFactor, defaults.offsetFactor);
    EXPECT_EQ(style.tipDauer, 1.25f);
    EXPECT_TRUE(style.hideExtraCards);
    EXPECT_TRUE(style.markMotions.empty());
}

TEST(StyleTest, SaveThenLoadKeepsBasesAndMaxima)
{
    Style style;
    // Single numbers and pairs are mixed on purpose, so both ways of writing a vector go through
    // the round trip. The fractions are exact in binary, which lets the comparisons below use
    // plain equality.
    style.load(node(L"<STYLE NAME=\"S\"><STAPEL VERSCHIEBUNG=\"0.25 0.5\" VERSCHIEBUNG_MAX=\"1 2\" "
                    L"RAND_VERSCHIEBUNG=\"1\" RAND_VERSCHIEBUNG_MAX=\"4 5\" RAND_ROTATION=\"2\"/>"
                    L"<TIP VERSCHIEBUNG=\"3\" VERSCHIEBUNG_MAX=\"6 7\" ROTATION=\"1\" ROTATION_MAX=\"9\" TIP_DAUER=\"2\"/>"
                    L"<KARTEN MARK_FALLOFF=\"5\" MARK_MIN=\"0.5\"/></STYLE>"));
    Vel3D::XMLNode saved;
    saved.setName(L"STYLE");
    style.save(saved);
    // Loading into a fresh object means a value that save left out would come back as its default
    // and fail the comparison.
    Style again;
    again.load(saved);
    EXPECT_EQ(again.getName(), L"S");
    EXPECT_EQ(again.offsetFactorBase, style.offsetFactorBase);
    EXPECT_EQ(again.offsetFactorMax, style.offsetFactorMax);
    EXPECT_EQ(again.randomOffsetBase, style.randomOffsetBase);
    EXPECT_EQ(again.randomOffsetMax, style.randomOffsetMax);
    EXPECT_EQ(again.randomRotationBase, style.randomRotationBase);
    EXPECT_EQ(again.tipOffsetBase, style.tipOffsetBase);
    EXPECT_EQ(again.tipOffsetMax, style.tipOffsetMax);
    EXPECT_EQ(again.tipRotationMax, style.tipRotationMax);
    EXPECT_EQ(again.tipDauer, 2.0f);
    EXPECT_EQ(again.markFalloff, 5);
}

TEST(StyleTest, MisspeltKeyIsReportedOnce)
{
    Vel3D::DataWarningLog log;
    Style style;
    style.load(node(L"<STYLE NAME=\"S\"><STAPEL VERSCHIEBNG=\"1\"/></STYLE>"));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.texts()[0].find(L"VERSCHIEBNG"), std::wstring::npos);
}

TEST(GameStyleReadTest, ReadsTheGameStyleElement)
{
    // UNLOCK1 and UNLOCKED1 are separate sounds with similar names: slot 22 must hold OPEN, not X.
    // Slot 23 has no attribute here and falls back to its own name, UNLOCK2.
    GameStyle style(node(L"<GAMESTYLE NAME=\"G\" START_SCORE=\"50\" PRICE_JOKER=\"7\" MIN_MULTIPLIERS_FOR_BONUS=\"3\">"
                         L"<SOUNDS UNLOCK1=\"X\" UNLOCKED1=\"OPEN\" MOVE=\"SLIDE\"/>"
                         L"<STARTPOSITION POSITION_REL=\"0.25\"/><STARTPOSITION POSITION_REL=\"1 2 3\"/>"
                         L"<STARTPOSITION/></GAMESTYLE>"));
    EXPECT_EQ(style.getName(), L"G");
    EXPECT_EQ(style.startScore, 50.0f);
    EXPECT_EQ(style.getJokerPrice(), 7);
    EXPECT_EQ(style.getWildcardPrice(), 10000);
    EXPECT_EQ(style.minMultipliersForBonus, 3u);
    EXPECT_EQ(style.getSoundName(22), L"OPEN");
    EXPECT_EQ(style.getSoundName(L"UNLOCKED1"), L"OPEN");
    EXPECT_EQ(style.getSoundName(2), L"SLIDE");
    EXPECT_EQ(style.getSoundName(23), L"UNLOCK2");
    EXPECT_EQ(style.getSoundName(29), L"");
    // Of the three STARTPOSITION elements, the one without POSITION_REL adds nothing. A single
    // number fills x and y and leaves z and w at 0; three numbers repeat the last one in w.
    ASSERT_EQ(style.startPositions.size(), 2u);
    EXPECT_EQ(style.startPositions[0], D3DXVECTOR4(0.25f, 0.25f, 0, 0));
    EXPECT_EQ(style.startPositions[1], D3DXVECTOR4(1, 2, 3, 3));
    EXPECT_TRUE(GameStyle(L"N").startPositions.empty());
}

TEST(GameStyleReadTest, UndoPenaltyResetsOnlyWhenAsked)
{
    GameStyle style(L"G");
    style.advanceMultiplier();
    style.advanceMultiplier();
    const bool keep = false, reset = true;
    EXPECT_EQ(style.getUndoPenalty(keep), -100.0f);
    EXPECT_EQ(style.getComboLength(), 2u);
    // The returned penalty is ignored here; the call is made for its side effect of setting the
    // combo length back to 0.
    style.getUndoPenalty(reset);
    EXPECT_EQ(style.getComboLength(), 0u);
}

TEST(BackgroundTest, PicturesAndKeysOfTheFile)
{
    struct Case {
        const wchar_t *texture;
        bool belongs;
    };
    // The word may stand anywhere in the name, but must be complete and in capitals. A failure
    // prints the length of the name, so 9 points to BACKGROUN and 16 to NIGHT_BACKGROUND.
    for (const Case &c : {Case{L"BACKGROUND", true}, Case{L"BACKGROUND_DAY", true}, Case{L"NIGHT_BACKGROUND", true},
                          Case{L"Background", false}, Case{L"BACKGROUN", false}})
        EXPECT_EQ(Background::isPictureName(c.texture), c.belongs) << std::wstring(c.texture).size();

    Vel3D::DataWarningLog log;
    Background background(node(L"<BACKGROUND NAME=\"GRUEN\">\n<TEXTUR2D NAME=\"BACKGROUND\"/>\n"
                               L"<TEXTUR NAME=\"BACKGROUND_2\"/></BACKGROUND>"));
    EXPECT_EQ(background.getName(), L"GRUEN");
    ASSERT_EQ(log.warnings().size(), 1u) << "the misspelt texture element";
    EXPECT_EQ(log.warnings()[0].place.line, 3);
    EXPECT_NE(log.warnings()[0].what.find(L"TEXTUR"), std::wstring::npos);
    EXPECT_EQ(background.getTexture(), nullptr) << "without pictures it draws nothing";
}

TEST_F(StyleManagerTest, ALaterBackgroundReplacesTheCurrentOne)
{
    auto *first = new Background(L"FELT");
    auto *second = new Background(L"FELT");
    auto *other = new Background(L"WOOD");
    for (Background *background : {first, other, second}) {
        styles().addBackground(background);
        // Drops the reference held since new. From here on only the manager keeps the object
        // alive, so first must not be used once second has replaced it.
        background->release();
    }
    ASSERT_EQ(styles().getBackgrounds().size(), 2u);
    // The replacement is appended rather than put in the old slot: FELT, WOOD, FELT leaves WOOD at
    // index 0 and the new FELT at index 1.
    EXPECT_EQ(styles().getBackgrounds()[0], other);
    EXPECT_EQ(styles().getBackground(), second) << "the replaced current one gives way to the new one";
    styles().selectBackground(L"WOOD");
    EXPECT_EQ(styles().getBackground(), other);
    styles().selectBackground(L"NONE");
    EXPECT_EQ(styles().getBackground(), other) << "an unknown name changes nothing";
}

} // namespace stylemanagertest
