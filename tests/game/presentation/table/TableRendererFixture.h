// What the renderer tests share: a card set whose pictures are one white
// square, a current background, particle effects of our own that record
// the passes they are drawn in, and placed windows.
#pragma once

#include "../../cardtable/CardTableFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/ParticleLayer.h"
#include "game/presentation/table/RenderContext.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/base/Image.h"

#include <memory>
#include <vector>

namespace renderertest {

using namespace Solitaire;

// A particle that draws one untextured quad of its colour at its place
// (moved by the pass's shift outside group 0).
class Dot : public RenderObjekt {
public:
    Dot(float key, std::int16_t group, platform::D3DCOLOR colour) : key(key), group(group), colour(colour) {}
    void addToRenderList(RenderList &list) override { list.add(this, key); }
    TableBounds getBounds() override { return {}; }
    float getSortKey() override { return key; }
    void render(const RenderContext &context) override
    {
        const D3DXVECTOR2 at = group != 0 ? place + context.shift : place;
        const D3DXVECTOR2 size(8.0f, 8.0f);
        context.sprite->DrawSprite2D(nullptr, nullptr, &size, nullptr, nullptr, &at, colour);
    }

    float key;
    std::int16_t group;
    platform::D3DCOLOR colour;
    D3DXVECTOR2 place{0.0f, 0.0f};
};

// The particle effects of a test: the dots it holds, and the context of
// every render call.
class Dots : public ParticleLayer {
public:
    ~Dots() override
    {
        for (Dot *dot : dots)
            dot->release();
    }
    Dot &add(float key, std::int16_t group, platform::D3DCOLOR colour)
    {
        dots.push_back(new Dot(key, group, colour));
        return *dots.back();
    }
    void addToRenderList(const RenderContext &context, RenderList &list) override
    {
        for (Dot *dot : dots)
            if (context.takesGroup(dot->group))
                dot->addToRenderList(list);
    }
    void render(const RenderContext &context) override
    {
        rendered.push_back(context);
        for (Dot *dot : dots)
            if (context.takesGroup(dot->group))
                dot->render(context);
    }

    std::vector<Dot *> dots;
    std::vector<RenderContext> rendered;
};

// Shows one picture.
class OnePicture : public BackgroundPictures {
public:
    explicit OnePicture(Vel3D::BaseTexture *texture) : m_texture(texture) {}
    void pickRandom() override {}
    Vel3D::BaseTexture *getTexture() const override { return m_texture; }
    std::size_t count() const override { return 1; }
    void setResumed(bool) override {}
    void render(const RenderContext &context) override { drawBackgroundPicture(m_texture, context); }

private:
    Vel3D::BaseTexture *m_texture;
};

// A card set of white squares (a face, the back and the tableau pile) and
// the current background "FELT", which shows the set's back picture.
inline Kartenset *installWhiteCardSet(const testsupport::TempDir &dir)
{
    Vel3D::TextureSettings::reset();
    platform::Image image;
    image.width = 8;
    image.height = 8;
    image.pixels.assign(64, 0xFFFFFFFFu);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::encodePng(image, bytes));
    dir.write("white.png", std::string(bytes.begin(), bytes.end()));
    Vel3D::addSearchFolder(dir.path().wstring());
    std::wstring text = L"<KARTENSET DEFAULT_SIZE=\"100 140\">";
    for (const wchar_t *name : {L"KREUZ_ASS", L"BACK_1", L"STAPEL_TABLEAU"})
        text += L"<TEXTUR2D NAME=\"" + std::wstring(name) + L"\"><FILE FILENAME=\"white.png\"/></TEXTUR2D>";
    Vel3D::XMLNode root;
    EXPECT_TRUE(Vel3D::parseXMLNode(root, text + L"</KARTENSET>", Vel3D::XML_SOURCE_TEXT));
    Kartenset *set = loadKartenset(root);
    StyleManager::getInstance().setKartenset(set);
    set->release();
    auto *background = new Background(L"FELT");
    background->setPictures(std::make_unique<OnePicture>(set->getTexture(L"BACK_1")));
    StyleManager::getInstance().addBackground(background);
    background->release();
    return set;
}

// A window at x, y of w x h pixels as its loaded state (count 1 for the
// caller).
inline Vel3D::GUIWindow *placedWindow(const wchar_t *name, float x, float y, float w, float h)
{
    auto *window = new Vel3D::GUIWindow(name);
    Vel3D::GUIRect &rect = window->getRect();
    rect.pos.X_OFF = x;
    rect.pos.Y_OFF = y;
    rect.size.X_OFF = w;
    rect.size.Y_OFF = h;
    window->storeDefaultGoal();
    window->updateLayout();
    return window;
}

} // namespace renderertest
