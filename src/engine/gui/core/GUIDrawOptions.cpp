/*
 * Copies, moves, shares and reads the look of a window. load takes the plain values and draw types
 * from the node, then hands the same node to loadTextures, which turns names into slot entries. A
 * filled slot stands for one counted reference, so code that stores a pointer here also adds,
 * adopts or moves a reference, and code that replaces one releases the old. The two key tables
 * serve reading, name checks and warnings alike.
 */
#include "engine/gui/core/GUIDrawOptions.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/gui/core/GUIRead.h"
#include "engine/gui/core/GUIResources.h"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace Vel3D {

namespace {

// The slot number is the index, so the order must follow GUITextureSlot. A missing entry would
// still compile and leave a null key at the end.
constexpr const wchar_t *kTextureKeys[GUI_TEX_COUNT] = {
    L"TEX_NORMAL", L"TEX_PRESS", L"TEX_MARK", L"TEX_PRESS_MARK",
    L"TEX_DISABLE", L"TEX_SHAPE", L"TEX_BACKGROUND", L"TEX_FOREGROUND",
};

constexpr const wchar_t *kAnimationKeys[GUI_ANI_COUNT] = {
    L"ANI_NORMAL",
    L"ANI_MARK",
    L"ANI_BACKGROUND",
    L"ANI_FOREGROUND",
};

// The X and Y attributes of a draw-type child, each a list of names ORed.
void readDrawTypes(const XMLNode &node, const wchar_t *childName, std::uint32_t &x, std::uint32_t &y)
{
    const XMLNode *child = node.getChild(childName);
    if (!child)
        return;
    checkNames(*child, {L"X", L"Y"}, {});
    // The axes are read apart: a child with only Y changes y and leaves x as it was.
    for (const auto &[key, field] : {std::pair{L"X", &x}, std::pair{L"Y", &y}}) {
        std::vector<std::wstring> words;
        if (!readWords(*child, key, words))
            continue;
        // Gathered from 0, so the names replace the old flags instead of adding to them: a field
        // of 1 read with one word of value 4 becomes 4, not 5. When no word is known the field
        // becomes 0.
        std::uint32_t types = 0;
        for (const std::wstring &word : words) {
            const std::uint32_t type = parseSpriteDrawType(word);
            if (type == 0)
                warnAt(*child, std::wstring(key) + L": \"" + word + L"\" is no draw type; it adds nothing");
            types |= type;
        }
        *field = types;
    }
}

} // namespace

const wchar_t *guiTextureKey(GUITextureSlot slot) { return kTextureKeys[slot]; }
const wchar_t *guiAnimationKey(GUIAnimationSlot slot) { return kAnimationKeys[slot]; }

// The slots start out null through their member initialisers, so there is nothing to release
// before they are filled.
GUIDrawOptions::GUIDrawOptions(const GUIDrawOptions &other) : GUIDrawValues(other)
{
    for (int i = 0; i < GUI_TEX_COUNT; ++i) {
        m_textures[i] = other.m_textures[i];
        guiAddRef(m_textures[i]);
    }
    for (int i = 0; i < GUI_ANI_COUNT; ++i)
        m_animations[i] = guiCloneAnimation(other.m_animations[i]);
}

// The references change owner without a count changing. Nulling the slots of `other` keeps its
// destructor from releasing what this record now holds.
GUIDrawOptions::GUIDrawOptions(GUIDrawOptions &&other) noexcept : GUIDrawValues(other)
{
    for (int i = 0; i < GUI_TEX_COUNT; ++i)
        m_textures[i] = std::exchange(other.m_textures[i], nullptr);
    for (int i = 0; i < GUI_ANI_COUNT; ++i)
        m_animations[i] = std::exchange(other.m_animations[i], nullptr);
}

GUIDrawOptions &GUIDrawOptions::operator=(const GUIDrawOptions &other)
{
    // Without this test releaseAll would empty the source too, and the loops below would copy null
    // slots.
    if (this == &other)
        return *this;
    releaseAll();
    static_cast<GUIDrawValues &>(*this) = other;
    for (int i = 0; i < GUI_TEX_COUNT; ++i) {
        m_textures[i] = other.m_textures[i];
        guiAddRef(m_textures[i]);
    }
    for (int i = 0; i < GUI_ANI_COUNT; ++i)
        m_animations[i] = guiCloneAnimation(other.m_animations[i]);
    return *this;
}

GUIDrawOptions &GUIDrawOptions::operator=(GUIDrawOptions &&other) noexcept
{
    if (this == &other)
        return *this;
    releaseAll();
    static_cast<GUIDrawValues &>(*this) = other;
    for (int i = 0; i < GUI_TEX_COUNT; ++i)
        m_textures[i] = std::exchange(other.m_textures[i], nullptr);
    for (int i = 0; i < GUI_ANI_COUNT; ++i)
        m_animations[i] = std::exchange(other.m_animations[i], nullptr);
    return *this;
}

GUIDrawOptions::~GUIDrawOptions() { releaseAll(); }

// Needs no releaseAll, since each setter releases what its slot held. Afterwards both records
// point to the same animation objects, unlike after operator=, which clones them.
void GUIDrawOptions::assignShared(const GUIDrawOptions &other)
{
    if (this == &other)
        return;
    static_cast<GUIDrawValues &>(*this) = other;
    for (int i = 0; i < GUI_TEX_COUNT; ++i)
        setTexture(static_cast<GUITextureSlot>(i), other.m_textures[i]);
    for (int i = 0; i < GUI_ANI_COUNT; ++i)
        setAnimation(static_cast<GUIAnimationSlot>(i), other.m_animations[i]);
}

void GUIDrawOptions::releaseAll()
{
    // The slot is null before its reference is released, so a second call, such as the
    // destructor's after an explicit one, releases nothing twice.
    for (Texture2D *&texture : m_textures)
        guiRelease(std::exchange(texture, nullptr));
    for (Texture2DAnimation *&animation : m_animations)
        guiRelease(std::exchange(animation, nullptr));
}

void GUIDrawOptions::setTexture(GUITextureSlot slot, Texture2D *texture)
{
    // Adding comes before releasing: if the slot already holds this texture by its last reference,
    // the other order would destroy it and then store a dead pointer.
    guiAddRef(texture);
    guiRelease(std::exchange(m_textures[slot], texture));
}

void GUIDrawOptions::setAnimation(GUIAnimationSlot slot, Texture2DAnimation *animation)
{
    guiAddRef(animation);
    guiRelease(std::exchange(m_animations[slot], animation));
}

// The caller hands over its reference and must not release it afterwards; the slot's old animation
// is released here.
void GUIDrawOptions::adoptAnimation(GUIAnimationSlot slot, Texture2DAnimation *animation)
{
    guiRelease(std::exchange(m_animations[slot], animation));
}

void GUIDrawOptions::load(const XMLNode &node)
{
    std::vector<std::wstring_view> keys = {L"ALPHA",     L"ACTIVE_BLEND",      L"INACTIVE_BLEND", L"MODULATE_COLOR",
                                           L"EBENE",     L"CROSSBLEND",        L"PLAY_ANI_ON_FOCUS",
                                           L"DRAW_USE_FRECT"};
    // The slot keys are allowed here as well because loadTextures reads this same node and checks
    // no names itself.
    keys.insert(keys.end(), std::begin(kTextureKeys), std::end(kTextureKeys));
    keys.insert(keys.end(), std::begin(kAnimationKeys), std::end(kAnimationKeys));
    checkNames(node, keys,
               {L"DRAW_TYPE", L"SHAPE_DRAW_TYPE", L"BACK_DRAW_TYPE", L"FORE_DRAW_TYPE", L"TEXTURE_2D_NODE"});
    readGUIDouble(node, L"ALPHA", ALPHA);
    readGUIDouble(node, L"ACTIVE_BLEND", ACTIVE_BLEND);
    readGUIDouble(node, L"INACTIVE_BLEND", INACTIVE_BLEND);
    readGUIColor(node, L"MODULATE_COLOR", MODULATE_COLOR);
    readGUILong(node, L"EBENE", EBENE);
    readBool(node, L"CROSSBLEND", CROSSBLEND);
    readBool(node, L"PLAY_ANI_ON_FOCUS", PLAY_ANI_ON_FOCUS);
    readBool(node, L"DRAW_USE_FRECT", DRAW_USE_FRECT);
    readDrawTypes(node, L"DRAW_TYPE", drawTypeX, drawTypeY);
    readDrawTypes(node, L"SHAPE_DRAW_TYPE", shapeDrawTypeX, shapeDrawTypeY);
    readDrawTypes(node, L"BACK_DRAW_TYPE", backDrawTypeX, backDrawTypeY);
    readDrawTypes(node, L"FORE_DRAW_TYPE", foreDrawTypeX, foreDrawTypeY);
    loadTextures(node);
}

void GUIDrawOptions::loadTextureNode(const XMLNode &node)
{
    std::vector<std::wstring_view> keys(std::begin(kTextureKeys), std::end(kTextureKeys));
    keys.insert(keys.end(), std::begin(kAnimationKeys), std::end(kAnimationKeys));
    checkNames(node, keys, {L"TEXTURE_2D_NODE"});
    loadTextures(node);
}

void GUIDrawOptions::loadTextures(const XMLNode &node)
{
    // Runs before the lookups below, so that they can find textures and animations this child
    // brings in.
    if (const XMLNode *resources = node.getChild(L"TEXTURE_2D_NODE"))
        guiLoadTextureNode(*resources);
    std::wstring name;
    for (int i = 0; i < GUI_TEX_COUNT; ++i) {
        if (!readText(node, kTextureKeys[i], name))
            continue;
        Texture2D *texture = guiFindTexture(name);
        if (!texture)
            warnAt(node, std::wstring(kTextureKeys[i]) + L": no texture \"" + name + L"\"; the slot is empty");
        // A failed lookup passes null on, which releases the old texture. A found one gets a
        // reference of the slot's own from setTexture.
        setTexture(static_cast<GUITextureSlot>(i), texture);
    }
    for (int i = 0; i < GUI_ANI_COUNT; ++i) {
        if (!readText(node, kAnimationKeys[i], name))
            continue;
        Texture2DAnimation *animation = guiFindAnimation(name);
        if (!animation) {
            warnAt(node, std::wstring(kAnimationKeys[i]) + L": no animation \"" + name +
                                  L"\"; the slot keeps what it held");
            // Unlike a missing texture, a missing animation skips the store, so the old one stays
            // in the slot.
            continue;
        }
        // The clone's reference goes straight to the slot. setAnimation would add a second one
        // that nothing here releases, and the copy would outlive the record.
        adoptAnimation(static_cast<GUIAnimationSlot>(i), guiCloneAnimation(animation));
    }
}

} // namespace Vel3D
