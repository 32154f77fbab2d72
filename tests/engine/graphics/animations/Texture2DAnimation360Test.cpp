/*
 * Builds angle animations (TYPE 360) from XML and checks which entries they get, which entry an
 * angle selects and how damaged or huge input is held back. The tests reach the concrete type
 * through angles() and mostly compare the short text that entryAngles() makes of the list. Entries
 * come either from numbered picture files or from ANGLE elements that name loaded textures, and
 * SetUp prepares both sources. The frames seen through the base interface are those of the current
 * entry, so an angle has to be chosen before frames are looked at.
 */
#include "engine/graphics/AnimationFixture.h"
#include "engine/graphics/TextureFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/animations/Texture2DAnimation360.h"
#include "engine/graphics/textures/Texture2D.h"

#include <limits>
#include <string>

using namespace graphicstest;
using Vel3D::Texture2DAnimation360;

namespace {

// The reference points into the Animation passed in, so it may be used only while that holder is
// alive.
Texture2DAnimation360 &angles(const Animation &animation)
{
    auto *kind = dynamic_cast<Texture2DAnimation360 *>(animation.get());
    EXPECT_NE(kind, nullptr) << "TYPE 360 makes an angle animation";
    return *kind;
}

// Writes angle, colon, frame count and a blank for each entry in list order, so one comparison
// checks order, angles and counts together. The blank after the last entry is part of the expected
// text.
std::string entryAngles(const Texture2DAnimation360 &animation)
{
    std::string text;
    for (const auto &entry : animation.getEntries())
        text += std::to_string(static_cast<int>(entry.angle)) + ":" + std::to_string(entry.frames.size()) + " ";
    return text;
}

} // namespace

// Runs in a scratch folder holding ang_<angle>_<file>.png for the angles 0,
// 10 and 20 and the files 0 and 1 (4 x 2 pictures), and a 1 x 1 picture
// "one.png" registered globally as "ONE".
class Texture2DAnimation360Test : public AnimationTest {
protected:
    void SetUp() override
    {
        for (int angle : {0, 10, 20})
            for (int file : {0, 1})
                texturetest::writePicture(dir, "ang_" + std::to_string(angle) + "_" + std::to_string(file) + ".png", 4,
                                          2, 0xFF000000u | static_cast<std::uint32_t>(angle * 10 + file));
        texturetest::writePicture(dir, "one.png", 1, 1, 0xFFFFFFFFu);
        // one.png below and the ang_ patterns in the tests are relative names, so the folder must
        // change before anything is loaded.
        std::filesystem::current_path(dir.path());
        Vel3D::TextureManager::getInstance().loadTextures(
            nodeOf(L"<TEXTURES><TEXTUR2D NAME=\"ONE\"><FILE FILENAME=\"one.png\"/></TEXTUR2D></TEXTURES>"),
            Vel3D::TextureSizeLimits());
    }

    testsupport::TempDir dir;
};

TEST_F(Texture2DAnimation360Test, NumberedFilesMakeOneEntryPerAngleThatHasThem)
{
    // ANZ_ANGLES 4 with INC_ANGLE 10 asks for 0, 10, 20 and 30. The angle 12 is kept as given, and
    // the entry at 10 is chosen because it is 2 away, against 8 for the one at 20.
    Animation animation(L"<ANIMATION_2D TYPE=\"360\" ANGLE=\"12\"><LOAD_PARAMS FILE=\"ang_%d_%d.png\" INC_ANGLE=\"10\""
                        L" ANZ_ANGLES=\"4\" ANZ_FRAMES=\"2\" CAN_SUSPEND=\"0\" AUTO_SUSPEND=\"1 200\"/></ANIMATION_2D>");
    const Texture2DAnimation360 &kind = angles(animation);
    EXPECT_EQ(entryAngles(kind), "0:2 10:2 20:2 ") << "the angle 30 has no files and no entry";
    EXPECT_EQ(kind.getAngle(), 12.0f);
    ASSERT_NE(kind.getCurrentEntry(), nullptr);
    EXPECT_EQ(kind.getCurrentEntry()->angle, 10.0f);
    ASSERT_EQ(animation->getFrameCount(), 2u);
    Vel3D::Texture2D *second = animation->getFrame(1)->getTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFileName(), L"ang_10_1.png");
    EXPECT_FALSE(second->canSuspend()) << "CAN_SUSPEND";
    EXPECT_TRUE(second->isAutoSuspend()) << "AUTO_SUSPEND";
    EXPECT_EQ(second->getAutoSuspendTime(), 200u);
    EXPECT_EQ(animation->getDesiredSize().x, 0.0f) << "a series sets no desired size";

    // One file per angle is cut into several frames here: the first series gives 0 and 20 with two
    // cells each, the second gives 10 with three frames. Entries are not sorted, so 10 comes last.
    Animation grid(L"<ANIMATION_2D TYPE=\"360\"><LOAD_PARAMS FILE=\"ang_%u_%u.png\" INC_ANGLE=\"20\" ANZ_ANGLES=\"2\""
                   L" ANZ_FRAMES=\"1\"><FRAME_PARAMS ANZ_FRAMES=\"2\" SPALTEN=\"2\" RECT_START=\"0 0 2\"/>"
                   L"</LOAD_PARAMS><LOAD_PARAMS FILE=\"ang_%d_%d.png\" START_ANGLE=\"10\" ANZ_ANGLES=\"1\""
                   L" ANZ_FRAMES=\"1\"><FRAME_PARAMS ANZ_FRAMES=\"3\"/></LOAD_PARAMS></ANIMATION_2D>");
    EXPECT_EQ(entryAngles(angles(grid)), "0:2 20:2 10:3 ") << "series follow each other";
    // RECT_START "0 0 2" reads as left 0, top 0, right 2 and bottom 0. The second of two columns
    // lies one cell width of 2 further right, hence left 2 and right 4.
    const platform::RECT cell = angles(grid).getEntries()[0].frames[1].getTextureRect();
    EXPECT_EQ(cell.left, 2) << "RECT_START cells, missing values 0";
    EXPECT_EQ(cell.right, 4);
    EXPECT_EQ(cell.bottom, 0);
    EXPECT_EQ(angles(grid).getEntries()[2].frames[2].getTextureRect().right, 4)
        << "without RECT_START every frame shows the whole picture";
}

TEST_F(Texture2DAnimation360Test, BadFilePatternsGiveNoFrames)
{
    const std::wstring longName = std::wstring(1996, L'a') + L"%d%d";
    // ANGLE is set in each node so that an entry, if one were made, would be chosen and would show
    // in the frame count as well as in the entry list.
    for (const std::wstring &pattern : {std::wstring(L"%s_%d"), std::wstring(L"%n%d"), std::wstring(L"%d%d%d"),
                                        std::wstring(2000, L'%'), longName, std::wstring(L"../ang_%d_%d.png"),
                                        std::wstring(L"/tmp/ang_%d_%d.png"), std::wstring()}) {
        Vel3D::DataWarningLog log;
        Animation animation(L"<ANIMATION_2D TYPE=\"360\" ANGLE=\"0\"><LOAD_PARAMS FILE=\"" + pattern +
                            L"\" INC_ANGLE=\"10\" ANZ_ANGLES=\"3\" ANZ_FRAMES=\"2\"/></ANIMATION_2D>");
        EXPECT_TRUE(angles(animation).getEntries().empty()) << std::string(pattern.begin(), pattern.begin() + 10);
        EXPECT_EQ(animation->getFrameCount(), 0u);
    }

    // Counts from a damaged file do not make the reader try files without end.
    Animation huge(L"<ANIMATION_2D TYPE=\"360\"><LOAD_PARAMS FILE=\"ang_%d_%d.png\" INC_ANGLE=\"10\""
                   L" ANZ_ANGLES=\"2000000000\" ANZ_FRAMES=\"2000000000\"/></ANIMATION_2D>");
    // Angle 0 yields its two files and the series ends there: 10 and 20 have files too, but get no
    // entry under these counts.
    EXPECT_EQ(entryAngles(angles(huge)), "0:2 ");

    // Nor do many ANGLE entries of the largest grids fill the memory.
    std::wstring crowded = L"<ANIMATION_2D TYPE=\"360\">";
    const std::size_t perEntry = Vel3D::kMaxAnimationFrames;
    // The + 2 leaves the last entry empty even when the division has a remainder. With 10 frames
    // an entry and a total of 25, the four entries would hold 10, 10, 5 and 0.
    const std::size_t entries = Vel3D::kMaxAngleFrames / perEntry + 2;
    for (std::size_t i = 0; i < entries; ++i)
        crowded += L"<ANGLE><FRAMES TEXTUR=\"ONE\"><FRAME_PARAMS ANZ_FRAMES=\"2000000000\"/></FRAMES></ANGLE>";
    Animation full(crowded + L"</ANIMATION_2D>");
    std::size_t frames = 0;
    for (const auto &entry : angles(full).getEntries())
        frames += entry.frames.size();
    EXPECT_EQ(angles(full).getEntries().size(), entries) << "the entries stay, the last ones without frames";
    EXPECT_EQ(angles(full).getEntries().front().frames.size(), perEntry);
    EXPECT_EQ(frames, Vel3D::kMaxAngleFrames);
    EXPECT_TRUE(angles(full).getEntries().back().frames.empty());
}

TEST_F(Texture2DAnimation360Test, SetAngleTakesTheNearestEntry)
{
    std::wstring text = L"<ANIMATION_2D TYPE=\"360\" DESIRED_SIZE=\"7\">";
    for (const wchar_t *angle : {L"0", L"10", L"300", L"330", L"359"})
        text += L"<ANGLE ANGLE=\"" + std::wstring(angle) + L"\"><FRAMES TEXTUR=\"ONE\"/></ANGLE>";
    text += L"<ANGLE ANGLE=\"180\"><FRAMES TEXTUR=\"MISSING\"/></ANGLE></ANIMATION_2D>";
    Animation animation(text);
    Texture2DAnimation360 &kind = angles(animation);
    EXPECT_EQ(entryAngles(kind), "0:1 10:1 300:1 330:1 359:1 180:0 ") << "an entry without frames stays";
    EXPECT_EQ(kind.getCurrentEntry(), nullptr) << "no ANGLE attribute: no angle chosen";
    EXPECT_EQ(animation->getDesiredSize().x, 7.0f) << "DESIRED_SIZE is read again after the entries";
    EXPECT_EQ(animation->getDesiredSize().y, 1.0f);

    // Each row holds the angle set, the angle stored and the entry chosen; -1 means not compared.
    // 5 is as far from 0 as from 10 and goes to 0, while 6 goes to 10. 725 loses two full turns
    // and becomes 5. For -1.0e30 only the range and the presence of an entry are checked.
    const struct {
        float angle;
        float current;
        float entry;
    } cases[] = {
        {-30, 330, 330}, {725, 5, 0}, {5, 5, 0}, {6, 6, 10}, {359.5f, 359.5f, 359}, {-720, 0, 0},
        {-1.0e30f, -1, -1}, {std::numeric_limits<float>::infinity(), 0, 0}, {175, 175, 180},
    };
    for (const auto &c : cases) {
        kind.setAngle(c.angle);
        EXPECT_GE(kind.getAngle(), 0.0f) << c.angle;
        EXPECT_LT(kind.getAngle(), 360.0f) << c.angle;
        if (c.current >= 0) {
            EXPECT_FLOAT_EQ(kind.getAngle(), c.current) << c.angle;
        }
        ASSERT_NE(kind.getCurrentEntry(), nullptr);
        if (c.entry >= 0) {
            EXPECT_EQ(kind.getCurrentEntry()->angle, c.entry) << c.angle;
        }
    }
    // This relies on 175 being the last row of the table, which left the entry at 180 current.
    EXPECT_EQ(animation->getFrameCount(), 0u) << "the entry without frames leaves the animation without frames";
    EXPECT_EQ(animation->getCurrentFrame().getParts().size(), 0u);

    // An entry with one frame is chosen first, so that position 0.5 lies within the frame list.
    kind.setAngle(330);
    animation->setSpeed(3.0f);
    animation->setFrame(0.5);
    Animation clone(animation->clone());
    Texture2DAnimation360 &copy = angles(clone);
    EXPECT_EQ(copy.getAngle(), 330.0f) << "a clone shows the same angle";
    EXPECT_EQ(copy.getCurrentEntry()->angle, 330.0f);
    EXPECT_EQ(clone->getFrameCount(), 1u);
    EXPECT_EQ(clone->getSpeed(), 3.0f);
    EXPECT_EQ(clone->getPosition(), 0.5);
    EXPECT_NE(&copy.getEntries()[0], &kind.getEntries()[0]) << "with entries of its own";
}

TEST_F(Texture2DAnimation360Test, AngleFramesCutTheirTexture)
{
    // PRIVATE is defined inside the animation itself, so the first FRAMES adds nothing and all
    // three frames come from ONE.
    Animation animation(L"<ANIMATION_2D TYPE=\"360\" ANGLE=\"90\"><TEXTURES><TEXTUR2D NAME=\"PRIVATE\">"
                        L"<FILE FILENAME=\"ang_0_0.png\"/></TEXTUR2D></TEXTURES>"
                        L"<ANGLE ANGLE=\"90\"><FRAMES TEXTUR=\"PRIVATE\"/>"
                        L"<FRAMES TEXTUR=\"ONE\"><FRAME_PARAMS ANZ_FRAMES=\"3\" SPALTEN=\"2\" REVERSE=\"1\""
                        L" RECT_START=\"1 1 3 2\"/></FRAMES></ANGLE></ANIMATION_2D>");
    const Texture2DAnimation360 &kind = angles(animation);
    EXPECT_EQ(entryAngles(kind), "90:3 ") << "angle entries look in the global and the device's managers only";
    ASSERT_EQ(animation->getFrameCount(), 3u);
    // The cells are 2 wide and 1 high in two columns: (1,1)-(3,2), (3,1)-(5,2) and, one row down,
    // (1,2)-(3,3). Reversing puts the third first and leaves the second in the middle. The
    // rectangles are not held to the 1 x 1 picture.
    const platform::RECT first = animation->getFrame(0)->getTextureRect();
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.top, 2) << "reversed: the third cell (row 1) first";
    EXPECT_EQ(first.right, 3);
    EXPECT_EQ(first.bottom, 3);
    EXPECT_EQ(animation->getFrame(1)->getTextureRect().left, 3);
    EXPECT_EQ(animation->getDesiredSize().x, 2.0f) << "the entry's first frame sets the desired size";
}
