// Drawing a story part's elements into the story window.
#include "game/progress/story/StoryDrawer.h"
#include "game/progress/story/StoryLimits.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/fonts/FontStyle.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "platform/font/Font.h"

#include <vector>

namespace Solitaire {

namespace {

// The rectangle `f` (fractions) of the rectangle `p`.
Vel3D::FRect narrow(const Vel3D::FRect &p, const D3DXVECTOR4 &f)
{
    // The fractions are edges, not sizes: (0.25, 0.5, 0.75, 1) of a rectangle from (100, 50) to
    // (300, 150) gives (150, 100) to (250, 150).
    const float w = p.right - p.left, h = p.bottom - p.top;
    return Vel3D::FRect(p.left + w * f.x, p.top + h * f.y, p.left + w * f.z, p.top + h * f.w);
}

platform::RECT truncated(const Vel3D::FRect &r)
{
    return platform::RECT{Vel3D::truncPixels(r.left), Vel3D::truncPixels(r.top), Vel3D::truncPixels(r.right),
                          Vel3D::truncPixels(r.bottom)};
}

// 255 from 1 up, 0 from 0 down (and for NaN), else channel x 255 + 0.5.
std::uint32_t byteOf(float channel)
{
    if (channel >= 1.0f)
        return 255u;
    // Written as a negation because NaN fails every comparison; a plain test for 0 or less would
    // let it through to the integer cast.
    if (!(channel > 0.0f))
        return 0u;
    // The cast cuts off the fraction, so the added 0.5 rounds to the nearest value: 0.5 becomes
    // 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

std::uint32_t argbOf(const D3DXCOLOR &c)
{
    return byteOf(c.a) << 24 | byteOf(c.r) << 16 | byteOf(c.g) << 8 | byteOf(c.b);
}

// Holds no state of its own: the sprite drawer and the fonts are looked up at each call, so one
// shared instance serves every story part.
class EngineStoryDrawer : public StoryDrawer {
public:
    void drawTexture(Vel3D::Texture2D *texture, const platform::RECT &source, const Vel3D::FRect &destination,
                     std::uint32_t xType, std::uint32_t yType, std::uint32_t colour) override
    {
        if (Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite())
            sprite->drawTextureInRect(texture, &source, destination, xType, yType, colour);
    }
    const Vel3D::FontStyle *findFontStyle(const std::wstring &name) override
    {
        return Vel3D::D3DXFontInterface::getInstance().findFontStyle(name);
    }
    void drawText(const std::wstring &fontName, const std::wstring &textId, const platform::RECT &rect,
                  const Vel3D::FontStyle &style) override
    {
        // Drawn as the GUI's labels are: the pictures batched so far go out
        // first, so the text lies on top of the elements before it.
        Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();
        Vel3D::Font *font = fonts.findFont(fontName);
        if (!font)
            return;
        platform::RECT r = rect;
        fonts.drawTextWithFont(font, Vel3D::guiLanguageText(textId), r,
                               platform::DT_CENTER | platform::DT_VCENTER | platform::DT_WORDBREAK, style);
    }
};

} // namespace

StoryDrawer &engineStoryDrawer()
{
    static EngineStoryDrawer drawer;
    return drawer;
}

Vel3D::FRect StoryPartPart::computeScreenRect(const Vel3D::FRect &window) const
{
    // From the outermost parent in: parents never come back to an element
    // (the part breaks such chains), and the walk is held to a part's size.
    std::vector<const StoryPartPart *> chain;
    for (const StoryPartPart *e = this; e && chain.size() <= kMaxStoryElements; e = e->parent)
        chain.push_back(e);
    // Each rectangle is a fraction of its parent's, so the chain, gathered from this element
    // outwards, is applied backwards. In a window of 800 x 600 a parent (0.5, 0, 1, 1) covers x
    // 400 to 800, and its child (0, 0, 0.5, 0.5) then x 400 to 600 and y 0 to 300.
    Vel3D::FRect rect = window;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        rect = narrow(rect, (*it)->getRect());
    return rect;
}

// Draws the element's own animation, then its layers, then its text. A hidden element returns
// before windowRect and screenRect are renewed, so they keep the values of the last visible draw.
void StoryPartPart::draw(const Vel3D::FRect &window, float windowAlpha, StoryDrawer &drawer)
{
    if (!visible)
        return;
    windowRect = window;
    screenRect = computeScreenRect(window);
    D3DXCOLOR colour = getColour();
    // The window's alpha goes in before the colour is packed, so pictures, layers and the text
    // below fade together with the window.
    colour.a *= windowAlpha;
    const std::uint32_t argb = argbOf(colour);
    if (m_animation) {
        const Vel3D::AnimationFrame &frame = m_animation->getCurrentFrame();
        if (Vel3D::Texture2D *texture = frame.getTexture()) {
            // getTexRect is a fraction of the frame's rectangle, not of the whole texture: a frame
            // from x 64 to 128 with 0 to 0.5 reads x 64 to 96.
            const platform::RECT source = truncated(narrow(Vel3D::FRect(frame.getTextureRect()), getTexRect()));
            drawer.drawTexture(texture, source, screenRect, drawTypeX, drawTypeY, argb);
        }
    }
    for (const auto &layer : m_layers) {
        if (!layer->animation)
            continue;
        // A layer shows its whole frame, placed by its rectangle as a fraction of the element's
        // screen rectangle, and shares the element's colour.
        const Vel3D::AnimationFrame &frame = layer->animation->getCurrentFrame();
        if (Vel3D::Texture2D *texture = frame.getTexture())
            drawer.drawTexture(texture, frame.getTextureRect(), narrow(screenRect, layer->rect), layer->drawTypeX,
                               layer->drawTypeY, argb);
    }
    if (textId.empty())
        return;
    const Vel3D::FontStyle *style = drawer.findFontStyle(fontStyle);
    if (!style)
        return;
    // Tinted on a copy, because the style belongs to the drawer; multiplying it in place would
    // darken it further with each draw.
    Vel3D::FontStyle tinted(*style);
    const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int i = 0; i < 4; ++i) {
        tinted.textColor[i] *= channels[i];
        tinted.backgroundColor[i] *= channels[i];
    }
    drawer.drawText(fontName, textId, truncated(narrow(screenRect, textRect)), tinted);
}

void StoryPart::draw(Vel3D::GUIWindow &window)
{
    draw(window.getScreenRect(), static_cast<float>(window.getEffectiveAlpha()), engineStoryDrawer());
}

void StoryPart::draw(const Vel3D::FRect &window, float windowAlpha, StoryDrawer &drawer)
{
    // List order is drawing order. Parents need not come first, since each element works out its
    // rectangle from its own parent chain.
    for (StoryPartPart *element : m_elements)
        element->draw(window, windowAlpha, drawer);
}

} // namespace Solitaire
