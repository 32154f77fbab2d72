// The default drawer's picture of a window: the foreground layer, the
// state layer (normal and highlight cross-faded, or the disabled look) and
// the background layer, in that order, all through the GUI sprite drawer.
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/core/GUIWindowDrawer.h"

namespace Vel3D {

namespace {

// A part of a texture given in texels, cut to whole texels.
platform::RECT partRect(const FRect &part)
{
    return platform::RECT{static_cast<std::int32_t>(part.left), static_cast<std::int32_t>(part.top),
                          static_cast<std::int32_t>(part.right), static_cast<std::int32_t>(part.bottom)};
}

struct Layer {
    BaseSprite *sprite;
    const SpriteDrawParams &placement;

    // The animation, else the texture (with its part when used); true when
    // there was a picture to draw.
    bool draw(Texture2DAnimation *animation, Texture2D *texture, const FRect *part, std::uint32_t xType,
              std::uint32_t yType, D3DCOLOR color) const
    {
        if (animation) {
            animation->draw(sprite, placement, xType, yType, color);
            return true;
        }
        if (!texture)
            return false;
        const platform::RECT source = part ? partRect(*part) : platform::RECT{};
        sprite->DrawTextureParams(texture, part ? &source : nullptr, placement, xType, yType, color);
        return true;
    }
};

D3DCOLOR pack(float r, float g, float b, float a) { return D3DXCOLOR(r, g, b, a).toARGB(); }

// Whether any layer of `draw` has something to show.
bool hasPicture(const GUIDrawOptions &o)
{
    for (GUITextureSlot slot : {GUI_TEX_NORMAL, GUI_TEX_MARK, GUI_TEX_DISABLE, GUI_TEX_BACKGROUND, GUI_TEX_FOREGROUND})
        if (o.getTexture(slot))
            return true;
    for (int slot = 0; slot < GUI_ANI_COUNT; ++slot)
        if (o.getAnimation(static_cast<GUIAnimationSlot>(slot)))
            return true;
    return false;
}

} // namespace

void GUIWindowDrawer::draw(GUIWindow &window, const FRect &rect)
{
    const GUIDrawOptions &o = window.getDrawOptions();
    const SpriteDrawParams placement(rect, rotation, rotationCentre, SpriteDrawParams::CENTRE_RELATIVE);
    const Layer layer{GUISystem::sprite(), placement};
    const double alpha = window.getEffectiveAlpha();
    const float r = color.r * o.MODULATE_COLOR.r, g = color.g * o.MODULATE_COLOR.g, b = color.b * o.MODULATE_COLOR.b;
    const float a = static_cast<float>(color.a * o.MODULATE_COLOR.a * alpha);
    const D3DCOLOR full = pack(r, g, b, a);
    const FRect *normalPart = o.useNormalPart ? &o.normalPart : nullptr;

    layer.draw(o.getForegroundAnimation(), o.getForegroundTexture(), o.useForegroundPart ? &o.foregroundPart : nullptr,
               o.foreDrawTypeX, o.foreDrawTypeY, full);

    if (window.isEnabledInChain()) {
        GUIWindow *parent = window.getParent();
        const double level =
            window.getOptions().ACTIVATE_PARENT && parent ? parent->getHighlight() : window.getHighlight();
        const float normalAlpha = o.CROSSBLEND ? static_cast<float>(a * (1.0 - level)) : a;
        if (normalAlpha != 0.0f)
            layer.draw(o.getNormalAnimation(), o.getNormalTexture(), normalPart, o.drawTypeX, o.drawTypeY,
                       pack(r, g, b, normalAlpha));
        const float markAlpha = static_cast<float>(a * level);
        if (markAlpha != 0.0f)
            layer.draw(o.getMarkAnimation(), o.getMarkTexture(), normalPart, o.drawTypeX, o.drawTypeY,
                       pack(r, g, b, markAlpha));
    } else if (!layer.draw(nullptr, o.getDisabledTexture(), normalPart, o.drawTypeX, o.drawTypeY, full)) {
        layer.draw(o.getNormalAnimation(), o.getNormalTexture(), normalPart, o.drawTypeX, o.drawTypeY, full);
    }

    layer.draw(o.getBackgroundAnimation(), o.getBackgroundTexture(),
               o.useBackgroundPart ? &o.backgroundPart : nullptr, o.backDrawTypeX, o.backDrawTypeY, full);
}

void GUIWindowDrawer::drawShape(GUIWindow &window, const FRect &rect)
{
    const GUIDrawOptions &o = window.getDrawOptions();
    Texture2D *shape = o.getShapeTexture();
    const bool picture = hasPicture(o);
    if (!shape && picture) {
        // The whole picture is the shape.
        draw(window, rect);
        return;
    }
    const SpriteDrawParams placement(rect, rotation, rotationCentre, SpriteDrawParams::CENTRE_RELATIVE);
    D3DXCOLOR c;
    window.getEffectiveColor(c);
    if (shape) {
        GUISystem::sprite()->DrawTextureParams(shape, nullptr, placement, o.shapeDrawTypeX, o.shapeDrawTypeY,
                                               c.toARGB());
        return;
    }
    // Nothing to draw a shape from: the window clips to its rectangle
    // rather than hiding everything inside it.
    if (D3DInterface::exists())
        GUISystem::sprite()->DrawTextureParams(D3DInterface::getInstance().getPlainTexture(), nullptr, placement,
                                               SDP_SCALE, SDP_SCALE, c.toARGB());
}

} // namespace Vel3D
