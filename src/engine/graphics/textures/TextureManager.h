// The registry of textures by name, and the readers of texture resource
// nodes (TEXTURES with TEXTUR2D and its TEX_PART children, TEXTUR3D,
// TEXTURCUBE; TEXTURE_FILES; ANIMATION_2D).
//
// Two instances exist: the global one (getInstance), which also keeps the
// list of 2D frame animations, and the device interface's own
// (D3DInterface::getTextureManager). A manager holds one reference to each
// texture it lists and releases them all in releaseAll and its destructor;
// nothing removes a single texture. Names are compared exactly (same UTF-16
// code units); lookups are linear and give the first match. A reader skips
// a name already listed; a texture whose load fails is dropped (and logged)
// and the reader goes on with the next node.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/textures/TextureParams.h"

#include <string>
#include <vector>

namespace Vel3D {

class BaseTexture;
class Texture2D;
class Texture2DAnimation;
class Texture3D;
class TextureCube;
class XMLNode;

class TextureManager : public NamedObject {
public:
    // The global instance (built on first use, gone at process exit).
    static TextureManager &getInstance();

    TextureManager() = default;
    ~TextureManager() override;
    TextureManager(const TextureManager &) = delete;
    TextureManager &operator=(const TextureManager &) = delete;

    // Lists the texture by its dynamic type (2D first); adds a reference
    // unless the caller hands its own over. False for null or another type.
    bool add(BaseTexture *texture, const bool &alreadyCounted);

    Texture2D *getTexture(const std::wstring &name) const;
    // False, and `out` untouched, when the list has no texture of that name.
    bool findTexture2D(const std::wstring &name, Texture2D *&out) const;
    bool findTexture3D(const std::wstring &name, Texture3D *&out) const;
    bool findTextureCube(const std::wstring &name, TextureCube *&out) const;
    // findTextureCube as other parts of the engine ask it: the first cube
    // texture of that name, or null.
    TextureCube *getCubeTexture(const std::wstring &name) const;
    // The 2D list, then the volume list, then the cube list.
    BaseTexture *findTexture(const std::wstring &name) const;
    // Every 2D texture whose name contains the text (case-sensitive), in list
    // order; no references are added.
    std::vector<Texture2D *> findTexturesByNamePart(const std::wstring &text) const;

    void loadTextures(const XMLNode &node, const TextureSizeLimits &limits);
    // TEXTURES, then the files of TEXTURE_FILES, then every ANIMATION_2D
    // child whose NAME is missing or not yet in the animation list
    // (createAnimation; the first definition of a name wins). Meant for the
    // global instance.
    void loadResources(const XMLNode &node);
    // Releases every texture of the three lists (the animations stay).
    void releaseAll();

    const std::vector<Texture2D *> &getTextures2D() const { return m_textures2D; }
    const std::vector<TextureCube *> &getCubeTextures() const { return m_cubes; }
    const std::vector<Texture3D *> &getVolumeTextures() const { return m_volumes; }

    // The 2D frame animations (of the global instance): the first of that
    // name, or null; no reference is added.
    Texture2DAnimation *findAnimation(const std::wstring &name) const;
    // Lists the animation with a reference of its own.
    void addAnimation(Texture2DAnimation *animation);
    std::size_t getAnimationCount() const { return m_animations.size(); }
    // Releases one reference of every animation and empties the list.
    void releaseAnimations() { m_animations.clear(); }

private:
    std::vector<Texture2D *> m_textures2D;
    std::vector<TextureCube *> m_cubes;
    std::vector<Texture3D *> m_volumes;
    NamedObjectRefList<NamedObject> m_animations;
};

} // namespace Vel3D
