// A card drawn on the real off-screen device, read back exactly: the face
// times the shading tint, and the shadow darkening what lies under it.
#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/TextureFixture.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

using namespace Solitaire;

namespace {

class TableDeviceDraw : public graphicstest::OffscreenDevice {
protected:
    void TearDown() override
    {
        // The managers let go of the card set and style before the base class takes down the
        // device that the textures were made on.
        Kartenmanager::resetInstance();
        StyleManager::resetInstance();
        Vel3D::clearSearchFolders();
        OffscreenDevice::TearDown();
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(TableDeviceDraw, TheFaceIsTintedAndItsShadowDarkensTheTable)
{
    Vel3D::TextureSettings::reset();
    Vel3D::addSearchFolder(dir.path().wstring());
    // White leaves the shading tint unchanged when multiplied, so the pixel read back is the tint
    // itself.
    texturetest::writePicture(dir, "face.png", 8, 8, 0xFFFFFFFFu);
    Vel3D::XMLNode root;
    ASSERT_TRUE(Vel3D::parseXMLNode(root,
                                    L"<KARTENSET DEFAULT_SIZE=\"20 28\"><TEXTUR2D NAME=\"KREUZ_ASS\">"
                                    L"<FILE FILENAME=\"face.png\"/></TEXTUR2D></KARTENSET>",
                                    Vel3D::XML_SOURCE_TEXT));
    auto *set = loadKartenset(root);
    StyleManager::getInstance().setKartenset(set);
    set->release();
    auto *style = new Style(L"S");
    style->abschattung[0] = D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f);
    style->shadowColor[0] = D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.5f);
    style->shadowDist[0] = D3DXVECTOR2(6.0f, 0.0f);
    // No blur with one sample and one ring gives a single hard-edged shadow, so its pixels can be
    // predicted.
    style->shadowBlur[0] = 0.0f;
    style->shadowSamples[0] = 1;
    style->shadowRings[0] = 1;
    StyleManager::getInstance().setStyle(style);
    style->release();

    // The card has to be the one whose face is KREUZ_ASS, the only picture in the set, and it must
    // lie face up because there is no back.
    Karte card(0, 0, 1, 0);
    card.setPositionNow(D3DXVECTOR2(32, 24));
    card.setFaceUpNow(true);
    platform::Direct3DDevice *d = device->getDevice();
    d->clear(platform::D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    d->beginScene();
    Vel3D::SpritePair *sprites = device->getSprites();
    ASSERT_TRUE(sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    RenderContext context;
    context.sprite = sprites;
    drawCard(card, context);
    sprites->End();
    d->endScene();
    // The square face fits the 20 x 28 card to 20 x 20: x 22-42, y 14-34.
    EXPECT_EQ(pixel(32, 24), 0xFFFF8000u) << "white face times the tint (1, 0.5, 0)";
    // The face ends at x 42 and the shadow, moved by 6, covers 28 to 48, so x 44 is shadow alone.
    // Blue becomes 255 * (1 - 128/255) = 127, within 1 of the expected 128.
    EXPECT_TRUE(graphicstest::nearColor(pixel(44, 24), 0xFF000080u, 1))
        << "the shadow (alpha 128 of 255), 6 to the right, halves the blue table";
    // An unfitted card 28 high would reach up to y 10 and cover this point; the fitted square
    // starts at 14.
    EXPECT_EQ(pixel(32, 12), 0xFF0000FFu) << "above the fitted face the table shows";
    EXPECT_EQ(pixel(50, 24), 0xFF0000FFu) << "beyond the shadow";
}
