// Card and pile rectangles fitted to their pictures, and the texture check of
// a point on a card.
#include "../../cardtable/CardTableFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/base/Image.h"

using namespace Solitaire;

namespace {

// Texture settings and search folders are process-wide, so they are reset around each test: a
// folder added by one test must not resolve the file names of the next.
class CardPictureTest : public CardTableTest {
protected:
    void SetUp() override
    {
        CardTableTest::SetUp();
        Vel3D::TextureSettings::reset();
        Vel3D::clearSearchFolders();
    }
    void TearDown() override
    {
        Vel3D::clearSearchFolders();
        CardTableTest::TearDown();
    }

    // Makes the set current (the style manager's reference is the only one
    // left).
    static void makeCurrent(Kartenset *set)
    {
        // The hand-over comes before the release. The other way round would drop the creator's
        // reference while the manager holds none yet.
        StyleManager::getInstance().setKartenset(set);
        set->release();
    }

    // A set whose face KREUZ_ASS is a square picture of one colour.
    Kartenset *squareFaceSet(bool textureCheck)
    {
        platform::Image image;
        image.width = image.height = 8;
        // 64 is 8 x 8: the pixel count has to match the width and height set above. The value is
        // opaque red as ARGB.
        image.pixels.assign(64, 0xFFFF0000u);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(platform::encodePng(image, bytes));
        m_dir.write("square.png", std::string(bytes.begin(), bytes.end()));
        // The card-set text names square.png without a folder, so its folder has to be searchable
        // before the set's textures are read.
        Vel3D::addSearchFolder(m_dir.path().wstring());
        Vel3D::XMLNode root;
        EXPECT_TRUE(Vel3D::parseXMLNode(
            root,
            L"<KARTENSET DEFAULT_SIZE=\"100 140\" USE_TEXTURE_CHECK=\"" + std::to_wstring(textureCheck) +
                L"\"><TEXTUR2D NAME=\"KREUZ_ASS\"><FILE FILENAME=\"square.png\"/></TEXTUR2D>"
                L"<TEXTUR2D NAME=\"STAPEL_BASIS\"><FILE FILENAME=\"square.png\"/></TEXTUR2D></KARTENSET>",
            Vel3D::XML_SOURCE_TEXT));
        return loadKartenset(root);
    }

    testsupport::TempDir m_dir;
};

// The position is the card's centre. The caller owns the card and releases it at the end of the
// test.
Karte *faceUpCard(int suit, int value, D3DXVECTOR2 at)
{
    auto *card = new Karte(suit, value, 1, 0);
    card->setPositionNow(at);
    card->setFaceUpNow(true);
    return card;
}

} // namespace

TEST_F(CardPictureTest, TheTextureCheckMissesATransparentCorner)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    Kartenset *set = loadKartensetFile(L"data\\Kartensets\\Standard.kst");
    ASSERT_TRUE(set->useTextureCheck);
    // This gives up the test's own reference. The pointer is still used below and stays valid
    // because the set remains the current one.
    makeCurrent(set);
    Karte *card = faceUpCard(3, 0, D3DXVECTOR2(200, 200));
    // A 100 x 140 card centred on 200, 200 spans 150 to 250 across and 130 to 270 down; the points
    // below are measured from its top left corner 150, 130.
    const ScreenRect rect = card->getScreenRect(nullptr, true);
    EXPECT_FLOAT_EQ(rect.right - rect.left, 100.0f) << "the 5 : 7 picture changes no 100 x 140 card";
    EXPECT_FLOAT_EQ(rect.bottom - rect.top, 140.0f);
    const D3DXVECTOR2 corner(150.0f + 0.4f, 130.0f + 0.4f); // top left, outside the rounding
    const D3DXVECTOR2 inside(150.0f + 3.0f, 130.0f + 20.0f);
    // The query point is half a unit less than the point meant. For the corner that is 149.9,
    // 129.9, just outside the rectangle, yet the rough query with the same point is expected to
    // hit, so the test relies on the half unit being added back.
    EXPECT_EQ(card->hitTest(PickQuery::atPoint(nullptr, corner - D3DXVECTOR2(0.5f, 0.5f))), 0.0f);
    EXPECT_EQ(card->hitTest(PickQuery::atPoint(nullptr, inside - D3DXVECTOR2(0.5f, 0.5f))), 1.0f);
    PickQuery rough(nullptr, corner - D3DXVECTOR2(0.5f, 0.5f));
    rough.precise = false;
    EXPECT_EQ(card->hitTest(rough), 1.0f) << "an imprecise query asks only the rectangle";

    // The flag is changed on the set already in use: a hit test has to look at it anew, with no
    // reload in between.
    set->useTextureCheck = false;
    EXPECT_EQ(card->hitTest(PickQuery::atPoint(nullptr, corner - D3DXVECTOR2(0.5f, 0.5f))), 1.0f)
        << "without the check the rectangle decides";

    // The check has to be on again here, or the suspended picture would play no part in the
    // answer.
    set->useTextureCheck = true;
    set->getFaceTexture(3, 0)->suspend();
    EXPECT_EQ(card->hitTest(PickQuery::atPoint(nullptr, corner - D3DXVECTOR2(0.5f, 0.5f))), 1.0f)
        << "a picture whose pixels cannot be read leaves the rectangle's answer";
    card->release();
}

TEST_F(CardPictureTest, RectanglesFitTheirPictures)
{
    // Without the texture check the answers below depend on the rectangles alone.
    makeCurrent(squareFaceSet(false));
    Karte *ace = faceUpCard(0, 0, D3DXVECTOR2(100, 100));
    // The fitted ace spans 50 to 150 on both axes. Unfitted it would reach from 30 to 170 down,
    // which is why the point 100, 160 at the end tells the two apart.
    ScreenRect rect = ace->getScreenRect(nullptr, true);
    EXPECT_FLOAT_EQ(rect.right - rect.left, 100.0f);
    EXPECT_FLOAT_EQ(rect.bottom - rect.top, 100.0f) << "a square face narrows the 100 x 140 card to 100 x 100";

    Karte *two = faceUpCard(0, 1, D3DXVECTOR2(100, 100));
    rect = two->getScreenRect(nullptr, true);
    EXPECT_FLOAT_EQ(rect.bottom - rect.top, 140.0f) << "no picture: the card keeps its size";

    // A rectangle query scores the squared width of the overlap.
    EXPECT_FLOAT_EQ(ace->hitTest(PickQuery::ofRect(nullptr, 130, 170, 60, 70)), 20.0f * 20.0f);
    // The query starts at 151, one unit past the ace's right edge at 150, so nothing overlaps. The
    // query before it covers 130 to 170 and shares 130 to 150 with the card, which gives the 20
    // that is squared.
    EXPECT_EQ(ace->hitTest(PickQuery::ofRect(nullptr, 151, 170, 60, 70)), 0.0f);
    // A point outside the fitted height but inside the card's own misses.
    EXPECT_EQ(ace->hitTest(PickQuery::atPoint(nullptr, D3DXVECTOR2(100, 160))), 0.0f);
    ace->release();
    two->release();
}
