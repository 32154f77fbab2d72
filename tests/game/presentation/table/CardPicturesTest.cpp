// The pictures of card sets read from card-set files: the texture table
// filled by name, the references the set holds, and the generated Standard
// set.
#include "game/presentation/table/TextureCardPictures.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/TextureFixture.h"
#include "game/presentation/style/StyleManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Solitaire;

namespace {

// Runs without a table or a device fixture: card sets are built from XML text and from pictures
// written to a temporary folder, then asked for their textures.
class CardPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vel3D::TextureSettings::reset();
        Vel3D::clearSearchFolders();
    }
    void TearDown() override
    {
        Vel3D::clearSearchFolders();
        Vel3D::ArchiveManager::resetInstance();
    }

    // A picture of one colour below the temporary folder (a search folder).
    std::wstring picture(const std::string &name, int width, int height, std::uint32_t argb)
    {
        Vel3D::addSearchFolder(m_dir.path().wstring());
        return texturetest::writePicture(m_dir, name, width, height, argb);
    }

    // The parse is checked with EXPECT because an ASSERT cannot be used in a function that returns
    // a value; a bad text fails the test but still yields a node.
    static Vel3D::XMLNode node(const std::wstring &text)
    {
        Vel3D::XMLNode n;
        EXPECT_TRUE(Vel3D::parseXMLNode(n, text, Vel3D::XML_SOURCE_TEXT));
        return n;
    }

    // Gives one TEXTUR2D element, to be joined with others inside a KARTENSET. Name and file go in
    // unescaped, so they must not contain XML special characters.
    static std::wstring texture(const std::wstring &name, const std::wstring &file)
    {
        return L"<TEXTUR2D NAME=\"" + name + L"\"><FILE FILENAME=\"" + file + L"\"/></TEXTUR2D>";
    }

    // Releases the set when the test ends.
    Kartenset *held(Kartenset *set)
    {
        // The deleter calls release instead of delete, since the set is reference counted. Only
        // one set is held at a time: a second call releases the first at once.
        m_held.reset(set, [](Kartenset *s) { s->release(); });
        return set;
    }

    testsupport::TempDir m_dir;
    // Declared after the folder and therefore destroyed before it. This happens with the fixture
    // object, after TearDown has run.
    std::shared_ptr<Kartenset> m_held;
};

// A texture of another type, a null pointer or a failed read marks the test as failed but does not
// stop it, so the colour returned then means nothing.
std::uint32_t pixel(Vel3D::BaseTexture *texture, unsigned x, unsigned y)
{
    auto *t = dynamic_cast<Vel3D::Texture2D *>(texture);
    D3DXCOLOR c;
    EXPECT_TRUE(t && t->readPixel(c, x, y));
    return c.toARGB();
}

} // namespace

TEST_F(CardPicturesTest, TexturesAreFoundByTheirTableNames)
{
    const std::wstring face = picture("face.png", 10, 20, 0xFFFF0000u);
    const std::wstring back = picture("back.png", 10, 14, 0xFF0000FFu);
    const std::wstring other = picture("other.png", 8, 8, 0xFF00FF00u);
    // The list mixes filled slots, a flat back without its back, a back whose file name leads
    // nowhere, and bare names that serve several slots as a fallback.
    Kartenset &set = *held(loadKartenset(node(L"<KARTENSET>" + texture(L"PIK_DAME", face) + texture(L"BACK_2", back) +
                                             texture(L"BACK_FLAT_3", other) + texture(L"BACK_3", back + L"x") +
                                             texture(L"STAPEL_BASIS", other) + texture(L"ACCEPTS_", other) +
                                             texture(L"EXTRA_5", other) + texture(L"SHAPE", other) +
                                             L"</KARTENSET>")));
    // Suits and values count from 0, so PIK_DAME is suit 2, value 11. Value 10 of the same suit is
    // not in the list and stays empty.
    EXPECT_NE(set.getFaceTexture(2, 11), nullptr);
    EXPECT_EQ(set.getFaceTexture(2, 10), nullptr);
    // The ratio is width over height: 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(set.getSlotRatio(Kartenset::faceSlot(2, 11)), 0.5f);
    EXPECT_FLOAT_EQ(set.getSlotRatio(Kartenset::faceSlot(2, 10)), 1.0f) << "an empty slot measures 1";
    // Backs are numbered from 1 in the file and from 0 in the call, so BACK_2 is index 1. The
    // second argument asks for the flat back when it is 1.
    EXPECT_NE(set.getBackTexture(1, 0), nullptr);
    EXPECT_EQ(set.getBackTexture(1, 1), set.getBackTexture(1, 0)) << "no flat back: the back of the same number";
    EXPECT_EQ(set.getBackTexture(2, 0), nullptr) << "the back's file is missing";
    EXPECT_NE(set.getBackTexture(2, 1), nullptr) << "a flat back without a back";
    for (int type : {2, 7, 8, 9})
        EXPECT_EQ(set.getPileTexture(type), set.getTexture(L"STAPEL_BASIS")) << "pile type " << type;
    // Type 3 has no picture in this set and, unlike the four types above, does not fall back to
    // STAPEL_BASIS.
    EXPECT_EQ(set.getPileTexture(3), nullptr);
    EXPECT_NE(set.getAcceptValueTexture(15), nullptr) << "an uncommon value rule shows the bare ACCEPTS_";
    EXPECT_EQ(set.getAcceptValueTexture(15), set.getAcceptSuitTexture(5));
    // Extra pictures keep the number of their name: EXTRA_5 is asked for as 5, with no shift by
    // one as for the backs.
    EXPECT_NE(set.getExtraTexture(5), nullptr);
    EXPECT_NE(set.getSlotTexture(Kartenset::SLOT_SHAPE), nullptr);
}

TEST_F(CardPicturesTest, TheSetKeepsItsTexturesAliveAndReleasesThem)
{
    const std::wstring back = picture("back.png", 10, 14, 0xFF0000FFu);
    auto *set = loadKartenset(node(L"<KARTENSET>" + texture(L"BACK_1", back) + L"</KARTENSET>"));
    // The getter lends the pointer without adding a reference; the count of 2 expected below
    // belongs to the set alone.
    Vel3D::BaseTexture *texture = set->getBackTexture(0, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getRefCount(), 2) << "the back slot and the flat-back slot";
    // The test's own reference raises the count to 3. Releasing the set takes away the two of its
    // slots, and the 1 left shows that it dropped both and that the texture outlives it.
    texture->addRef();
    set->release();
    EXPECT_EQ(texture->getRefCount(), 1);
    texture->release();
}

// A set's textures are read when its pictures are first asked for, from
// what the set kept of its node; choosing a set through the style manager
// reads them at once, and the sets no one chose hold no texture.
TEST_F(CardPicturesTest, ASetReadsItsTexturesWhenItsPicturesAreFirstAskedFor)
{
    const std::wstring face = picture("face.png", 10, 20, 0xFFFF0000u);
    const std::wstring back = picture("back.png", 10, 14, 0xFF0000FFu);
    // Reaches the picture table without asking for a picture, so looking at texturesRead() through
    // it does not itself start the reading.
    const auto pictures = [](const Kartenset *set) {
        return dynamic_cast<TextureCardPictures *>(set->getPictures());
    };
    // The log has to exist before the sets are loaded, so that a warning given too early would be
    // caught as well.
    Vel3D::DataWarningLog log;
    std::vector<Kartenset *> sets;
    for (const wchar_t *name : {L"A", L"B", L"C"}) {
        // The node is gone before any texture is read.
        const Vel3D::XMLNode root =
            node(std::wstring(L"<KARTENSET NAME=\"") + name + L"\">" + texture(L"PIK_DAME", face) +
                 texture(L"BACK_1", back) + texture(L"BACK_2", back + L"x") + L"</KARTENSET>");
        sets.push_back(loadKartenset(root));
        // The cast gives null if the set's pictures are of another kind, and the calls below would
        // then go through a null pointer; hence the ASSERT.
        ASSERT_NE(pictures(sets.back()), nullptr);
    }
    for (Kartenset *set : sets)
        set->loadTextures(false);
    for (Kartenset *set : sets)
        EXPECT_FALSE(pictures(set)->texturesRead()) << "suspending a set reads nothing";
    EXPECT_TRUE(log.empty()) << "the missing back is not looked for before its set is";

    // A const look reads them: ratio, texture and pixels.
    const Kartenset &a = *sets[0];
    // The first request for a ratio is enough to read the whole table; the face and the back below
    // come from that same reading.
    EXPECT_FLOAT_EQ(a.getSlotRatio(Kartenset::faceSlot(2, 11)), 0.5f);
    EXPECT_TRUE(pictures(&a)->texturesRead());
    EXPECT_EQ(pixel(a.getFaceTexture(2, 11), 3, 7), 0xFFFF0000u);
    EXPECT_EQ(a.getBackTexture(1, 0), nullptr);
    // The set has been asked for several pictures by now, but its missing file is reported a
    // single time. Sets B and C have the same gap and add nothing, because they are still unread.
    ASSERT_EQ(log.warnings().size(), 1u) << "the missing back, once";
    EXPECT_NE(log.texts()[0].find(L"back.pngx"), std::wstring::npos);

    // Starts with a fresh manager, so that no set chosen earlier is current when these are added.
    StyleManager::resetInstance();
    StyleManager &styles = StyleManager::getInstance();
    for (Kartenset *set : sets)
        styles.addKartenset(set);
    styles.setKartenset(sets[1]);
    EXPECT_TRUE(pictures(sets[1])->texturesRead()) << "the chosen set's textures are read as it is chosen";
    EXPECT_FALSE(pictures(sets[2])->texturesRead());
    // A borrowed pointer. It stays valid after the switch to the next set because the test still
    // holds its reference to sets[1].
    Vel3D::BaseTexture *chosenBack = sets[1]->getBackTexture(0, 0);
    ASSERT_NE(chosenBack, nullptr);
    styles.setKartenset(sets[2]);
    EXPECT_TRUE(pictures(sets[2])->texturesRead());
    EXPECT_TRUE(chosenBack->isSuspended()) << "the set left suspends its pictures";
    EXPECT_EQ(pixel(sets[2]->getBackTexture(0, 0), 1, 1), 0xFF0000FFu);
    // The references from loadKartenset are given up only now, after the last use of the sets and
    // of the texture pointer borrowed from one of them.
    for (Kartenset *set : sets)
        set->release();
    StyleManager::resetInstance();
}

// Loading a missing file returns a usable set instead of null: the name is made from its id, the
// sizes are the defaults, the textures are empty, and a warning names the file.
TEST_F(CardPicturesTest, AFileThatCannotBeReadGivesTheDefaults)
{
    Vel3D::DataWarningLog log;
    Kartenset *set = loadKartensetFile(L"data\\Kartensets\\Nowhere.kst");
    EXPECT_EQ(set->getName(), std::to_wstring(set->getID()));
    EXPECT_EQ(set->minCardSize, D3DXVECTOR2(88, 128));
    EXPECT_EQ(set->getTexture(L"KREUZ_ASS"), nullptr);
    EXPECT_TRUE(set->groupEntries.empty());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.texts()[0].find(L"Nowhere.kst"), std::wstring::npos);
    set->release();
}

// The card set the build draws: every slot with a name is filled, pictures
// are 5 : 7 (piles and accept icons too) and a face's corner is clear.
TEST_F(CardPicturesTest, TheGeneratedStandardSet)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    Vel3D::DataWarningLog log;
    Kartenset *set = loadKartensetFile(L"data\\Kartensets\\Standard.kst");
    EXPECT_EQ(set->getName(), L"Standard");
    EXPECT_EQ(set->cardSize, D3DXVECTOR2(100, 140));
    EXPECT_TRUE(set->useTextureCheck);
    for (int slot = 0; slot < Kartenset::SLOT_COUNT; ++slot) {
        const std::wstring name = Kartenset::slotName(slot);
        // A slot without a name cannot be filled from a card-set file, so it is left out of the
        // check.
        if (name.empty())
            continue;
        EXPECT_NE(set->getSlotTexture(slot), nullptr) << std::string(name.begin(), name.end());
        EXPECT_NEAR(set->getSlotRatio(slot), 5.0f / 7.0f, 1e-6) << std::string(name.begin(), name.end());
    }
    // Each warning becomes a failure of its own, so the test's output names every file or entry
    // concerned and not just a number.
    for (const std::wstring &warning : log.texts())
        ADD_FAILURE() << std::string(warning.begin(), warning.end());
    // When a flat back is absent the plain back is returned for it, so two different pointers
    // prove that the set has both pictures.
    EXPECT_NE(set->getBackTexture(0, 0), set->getBackTexture(0, 1)) << "the flat backs are pictures of their own";
    Vel3D::BaseTexture *face = set->getFaceTexture(3, 9);
    // The shift by 24 leaves the alpha byte of the ARGB value: 0 is fully clear, 255 opaque.
    EXPECT_EQ(pixel(face, 0, 0) >> 24, 0u) << "outside the rounded corner";
    EXPECT_EQ(pixel(face, 80, 6) >> 24, 255u);
    EXPECT_EQ(pixel(face, 2, 112) >> 24, 255u) << "the border";
    set->release();
}

// The index a player reads in a fanned column: in the band at the top left
// that a covering card leaves open, at least 0.15 of the card's height tall
// (18 pixels of a Klondike card at 1024 x 768); the court letters are the
// English ones in Standard and Vierfarben, the German ones in Deutsch.
TEST_F(CardPicturesTest, TheIndicesReadAtTheTable)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    struct Band {
        std::vector<std::uint32_t> pixels;
        bool operator==(const Band &) const = default;
    };
    // The top-left corner of the face, where the value stands.
    const auto band = [](Vel3D::BaseTexture *face) {
        Band b;
        // 56 rows of 54 pixels, 3024 values in row order, so two bands are equal only if every
        // pixel has the same colour and alpha.
        for (unsigned y = 0; y < 56; ++y)
            for (unsigned x = 0; x < 54; ++x)
                b.pixels.push_back(pixel(face, x, y));
        return b;
    };
    // Measures from the first to the last row with a dark pixel, gaps between them included: ink
    // in rows 10 to 40 gives 31. The scan starts at 4 to keep clear of the picture's edge and ends
    // at row 59, so 56 is the largest result.
    const auto inkHeight = [](Vel3D::BaseTexture *face) {
        int top = -1, bottom = -1;
        for (unsigned y = 4; y < 60; ++y)
            for (unsigned x = 4; x < 54; ++x) {
                const std::uint32_t p = pixel(face, x, y);
                // The smallest of the three channels decides. Pure red has one channel at 255 but
                // two at 0 and so counts as ink, while white does not; a test of brightness could
                // lose the red suits.
                const int darkest = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
                if (darkest < 128) {
                    // The top is set once, by the first dark row; the bottom moves on with each
                    // later one.
                    top = top < 0 ? static_cast<int>(y) : top;
                    bottom = static_cast<int>(y);
                }
            }
        return top < 0 ? 0 : bottom - top + 1;
    };
    std::vector<Kartenset *> sets;
    for (const wchar_t *file : {L"data\\Kartensets\\Standard.kst", L"data\\Kartensets\\Vierfarben.kst",
                                L"data\\Kartensets\\Deutsch.kst"})
        sets.push_back(loadKartensetFile(file));
    for (Kartenset *set : sets)
        for (int value = 0; value < 13; ++value)
            for (int suit = 0; suit < 4; ++suit) {
                auto *face = dynamic_cast<Vel3D::Texture2D *>(set->getFaceTexture(suit, value));
                ASSERT_NE(face, nullptr);
                // The limit follows the height of the picture itself and drops the fraction: a
                // face 150 pixels tall would need 22 rows, from 22.5.
                EXPECT_GE(inkHeight(face), static_cast<int>(0.15 * face->getHeight()))
                    << std::string(set->getName().begin(), set->getName().end()) << " " << suit << "/" << value;
            }
    // The bands are compared by colour as well as by shape, so the suit has to look the same in
    // the two-colour and the four-colour set. Spades do.
    constexpr int kSpades = 2;
    for (int value = 0; value < 13; ++value) {
        // The comparisons go through EXPECT_TRUE on operator==, which keeps a failure from
        // printing thousands of pixel values.
        const Band standard = band(sets[0]->getFaceTexture(kSpades, value));
        EXPECT_TRUE(standard == band(sets[1]->getFaceTexture(kSpades, value))) << "the same letters, value " << value;
        // Checked in both directions: values 10 and 11 must differ from Standard, while 0 to 9 and
        // 12 must match it pixel for pixel.
        EXPECT_EQ(standard == band(sets[2]->getFaceTexture(kSpades, value)), value < 10 || value == 12)
            << "J and Q become B and D, the rest stays, value " << value;
    }
    for (Kartenset *set : sets)
        set->release();
}
