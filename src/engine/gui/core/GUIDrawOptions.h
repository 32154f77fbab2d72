// How a window looks (the DRAWOPTIONS node): opacity and colour, highlight
// times, draw types, its layer (EBENE) and its pictures: eight texture
// slots and four animation slots.
//
// Ownership: a texture slot holds one counted reference to a texture of the
// texture manager; an animation slot holds one counted reference to an
// animation, normally a copy of its own. Copying the record adds a reference
// to every texture and makes a new copy of every animation, so two records
// never play one animation; assignment first lets go of what the target
// held. releaseAll empties every slot; the destructor calls it.
//
// Reading never fails: absent keys keep their values, a texture name the
// manager does not know empties its slot, an animation name that is not
// found keeps the slot as it was.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class Texture2D;
class Texture2DAnimation;
class XMLNode;

enum GUITextureSlot : int {
    GUI_TEX_NORMAL,
    GUI_TEX_PRESS,
    GUI_TEX_MARK,
    GUI_TEX_PRESS_MARK,
    GUI_TEX_DISABLE,
    GUI_TEX_SHAPE,
    GUI_TEX_BACKGROUND,
    GUI_TEX_FOREGROUND,
    GUI_TEX_COUNT
};

enum GUIAnimationSlot : int { GUI_ANI_NORMAL, GUI_ANI_MARK, GUI_ANI_BACKGROUND, GUI_ANI_FOREGROUND, GUI_ANI_COUNT };

// The data key of a slot ("TEX_NORMAL", "ANI_MARK", ...).
const wchar_t *guiTextureKey(GUITextureSlot slot);
const wchar_t *guiAnimationKey(GUIAnimationSlot slot);

// The plain values of a GUIDrawOptions record (everything but the slots).
struct GUIDrawValues {
    // Opacity, multiplied along the parent chain when drawn.
    double ALPHA = 1.0;
    // The colour the pictures are multiplied with.
    D3DXCOLOR MODULATE_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds the highlight level takes to rise while hovered, and to fall
    // after; 0 or less: at once.
    double ACTIVE_BLEND = 0.0;
    double INACTIVE_BLEND = 0.0;
    // The normal animation plays forwards on entering, backwards on leaving.
    bool PLAY_ANI_ON_FOCUS = false;
    // State pictures are cross-faded by the highlight level.
    bool CROSSBLEND = false;
    // The own content fills the exact screen rectangle (else whole pixels).
    bool DRAW_USE_FRECT = true;
    // Parts of the normal, background and foreground textures (texture
    // coordinates) drawn instead of the whole texture while switched on.
    FRect normalPart;
    bool useNormalPart = false;
    // Sprite draw types (SDP_* flags) of the state pictures per axis.
    std::uint32_t drawTypeX = 1, drawTypeY = 1;
    std::uint32_t shapeDrawTypeX = 1, shapeDrawTypeY = 1;
    FRect backgroundPart;
    bool useBackgroundPart = false;
    std::uint32_t backDrawTypeX = 4, backDrawTypeY = 4;
    FRect foregroundPart;
    bool useForegroundPart = false;
    std::uint32_t foreDrawTypeX = 4, foreDrawTypeY = 4;
    // Children are ordered by layer, compared as unsigned 32-bit numbers.
    std::int32_t EBENE = 0;
};

struct GUIDrawOptions : GUIDrawValues {
    GUIDrawOptions() = default;
    GUIDrawOptions(const GUIDrawOptions &other);
    GUIDrawOptions(GUIDrawOptions &&other) noexcept;
    GUIDrawOptions &operator=(const GUIDrawOptions &other);
    GUIDrawOptions &operator=(GUIDrawOptions &&other) noexcept;
    ~GUIDrawOptions();

    // Reads ALPHA, ACTIVE_BLEND, INACTIVE_BLEND, MODULATE_COLOR, EBENE,
    // CROSSBLEND, PLAY_ANI_ON_FOCUS, DRAW_USE_FRECT, the first DRAW_TYPE,
    // SHAPE_DRAW_TYPE, BACK_DRAW_TYPE and FORE_DRAW_TYPE children (X and Y,
    // draw-type names ORed), then loadTextures.
    void load(const XMLNode &node);
    // The slots only: a TEXTURE_2D_NODE child is loaded into the device
    // interface's texture manager first; then TEX_* names are looked up there
    // and ANI_* names in the global animation list (copies are kept).
    void loadTextures(const XMLNode &node);
    // loadTextures of a node that holds nothing else (a texture node of a
    // widget's parameters): other attributes and elements are reported.
    void loadTextureNode(const XMLNode &node);

    // Every value of `other`, with its textures and animations shared (one
    // more reference each) instead of copied; what this held is let go.
    void assignShared(const GUIDrawOptions &other);
    // Lets go of every texture and animation.
    void releaseAll();

    Texture2D *getTexture(GUITextureSlot slot) const { return m_textures[slot]; }
    // Takes a reference to the new texture (null empties the slot), then
    // releases the old one.
    void setTexture(GUITextureSlot slot, Texture2D *texture);
    Texture2DAnimation *getAnimation(GUIAnimationSlot slot) const { return m_animations[slot]; }
    // Shares the animation (one more reference; null empties the slot).
    void setAnimation(GUIAnimationSlot slot, Texture2DAnimation *animation);
    // Keeps the caller's reference instead of adding one.
    void adoptAnimation(GUIAnimationSlot slot, Texture2DAnimation *animation);

    Texture2D *getNormalTexture() const { return getTexture(GUI_TEX_NORMAL); }
    Texture2D *getPressTexture() const { return getTexture(GUI_TEX_PRESS); }
    Texture2D *getMarkTexture() const { return getTexture(GUI_TEX_MARK); }
    Texture2D *getPressMarkTexture() const { return getTexture(GUI_TEX_PRESS_MARK); }
    Texture2D *getDisabledTexture() const { return getTexture(GUI_TEX_DISABLE); }
    Texture2D *getShapeTexture() const { return getTexture(GUI_TEX_SHAPE); }
    Texture2D *getBackgroundTexture() const { return getTexture(GUI_TEX_BACKGROUND); }
    Texture2D *getForegroundTexture() const { return getTexture(GUI_TEX_FOREGROUND); }
    void setNormalTexture(Texture2D *texture) { setTexture(GUI_TEX_NORMAL, texture); }
    void setPressTexture(Texture2D *texture) { setTexture(GUI_TEX_PRESS, texture); }
    void setMarkTexture(Texture2D *texture) { setTexture(GUI_TEX_MARK, texture); }
    void setPressMarkTexture(Texture2D *texture) { setTexture(GUI_TEX_PRESS_MARK, texture); }
    void setDisabledTexture(Texture2D *texture) { setTexture(GUI_TEX_DISABLE, texture); }
    void setShapeTexture(Texture2D *texture) { setTexture(GUI_TEX_SHAPE, texture); }
    void setBackgroundTexture(Texture2D *texture) { setTexture(GUI_TEX_BACKGROUND, texture); }
    void setForegroundTexture(Texture2D *texture) { setTexture(GUI_TEX_FOREGROUND, texture); }
    Texture2DAnimation *getNormalAnimation() const { return getAnimation(GUI_ANI_NORMAL); }
    Texture2DAnimation *getMarkAnimation() const { return getAnimation(GUI_ANI_MARK); }
    Texture2DAnimation *getBackgroundAnimation() const { return getAnimation(GUI_ANI_BACKGROUND); }
    Texture2DAnimation *getForegroundAnimation() const { return getAnimation(GUI_ANI_FOREGROUND); }
    void setNormalAnimation(Texture2DAnimation *animation) { setAnimation(GUI_ANI_NORMAL, animation); }
    void setMarkAnimation(Texture2DAnimation *animation) { setAnimation(GUI_ANI_MARK, animation); }
    void setBackgroundAnimation(Texture2DAnimation *animation) { setAnimation(GUI_ANI_BACKGROUND, animation); }
    void setForegroundAnimation(Texture2DAnimation *animation) { setAnimation(GUI_ANI_FOREGROUND, animation); }

    void setDrawType(std::uint32_t x, std::uint32_t y)
    {
        drawTypeX = x;
        drawTypeY = y;
    }
    void setBackDrawType(std::uint32_t x, std::uint32_t y)
    {
        backDrawTypeX = x;
        backDrawTypeY = y;
    }
    void setNormalPart(const FRect &part, bool use = true)
    {
        normalPart = part;
        useNormalPart = use;
    }
    void setBackgroundPart(const FRect &part, bool use = true)
    {
        backgroundPart = part;
        useBackgroundPart = use;
    }

private:
    Texture2D *m_textures[GUI_TEX_COUNT] = {};
    Texture2DAnimation *m_animations[GUI_ANI_COUNT] = {};
};

} // namespace Vel3D
