/*
 * Keeps the shared lists of 2D, volume and cube textures and of 2D animations, fills them from
 * nodes and finds entries by name. loadResources loads the inline textures first, then those of
 * listed files, then the animations, with loadTextures doing the work for the first two. Names
 * already present are skipped, so the first texture loaded under a name stays. The lists hold
 * counted references, which releaseAll gives back.
 */
#include "engine/graphics/textures/TextureManager.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/Texture3D.h"
#include "engine/graphics/textures/TextureCube.h"

namespace Vel3D {

namespace {

// Without a NAME to read, the result is an empty name.
std::wstring nameOf(const XMLNode &node)
{
    std::wstring name;
    readText(node, L"NAME", name);
    return name;
}

// On a miss out keeps its old value, so callers must test the result or set out beforehand.
template <class T>
bool findIn(const std::vector<T *> &list, const std::wstring &name, T *&out)
{
    if (T *found = findNamedObject(list, name)) {
        out = found;
        return true;
    }
    return false;
}

// The list is emptied before the first release, so code that a release sets off cannot disturb
// this loop or find a texture already given up.
template <class T>
void releaseList(std::vector<T *> &list)
{
    std::vector<T *> items;
    items.swap(list);
    for (T *texture : items)
        texture->release();
}

} // namespace

// The instance is made on the first call and destroyed when the process ends, which runs the
// releases in the destructor.
TextureManager &TextureManager::getInstance()
{
    static TextureManager instance;
    return instance;
}

TextureManager::~TextureManager()
{
    // releaseAll covers only the three texture lists, so the animations need this call of their
    // own.
    releaseAnimations();
    releaseAll();
}

// Sorts the texture into the list of its type. Null or another type is refused before a reference
// is taken, so the caller's count is then unchanged.
bool TextureManager::add(BaseTexture *texture, const bool &alreadyCounted)
{
    if (!texture)
        return false;
    if (auto *t = dynamic_cast<Texture2D *>(texture))
        m_textures2D.push_back(t);
    else if (auto *v = dynamic_cast<Texture3D *>(texture))
        m_volumes.push_back(v);
    else if (auto *c = dynamic_cast<TextureCube *>(texture))
        m_cubes.push_back(c);
    else
        return false;
    // With alreadyCounted the list takes over a reference the caller holds; otherwise it adds its
    // own and the caller must still release theirs.
    if (!alreadyCounted)
        texture->addRef();
    return true;
}

Texture2D *TextureManager::getTexture(const std::wstring &name) const { return findNamedObject(m_textures2D, name); }

bool TextureManager::findTexture2D(const std::wstring &name, Texture2D *&out) const
{
    return findIn(m_textures2D, name, out);
}

bool TextureManager::findTexture3D(const std::wstring &name, Texture3D *&out) const
{
    return findIn(m_volumes, name, out);
}

bool TextureManager::findTextureCube(const std::wstring &name, TextureCube *&out) const
{
    return findIn(m_cubes, name, out);
}

TextureCube *TextureManager::getCubeTexture(const std::wstring &name) const
{
    // Starts as null because a failed search leaves it alone; that null is the answer for an
    // unknown name.
    TextureCube *found = nullptr;
    findTextureCube(name, found);
    return found;
}

// The kinds are searched in a fixed order, so when a 2D texture and a cube share a name, the 2D
// texture is returned.
BaseTexture *TextureManager::findTexture(const std::wstring &name) const
{
    if (Texture2D *t = findNamedObject(m_textures2D, name))
        return t;
    if (Texture3D *v = findNamedObject(m_volumes, name))
        return v;
    return findNamedObject(m_cubes, name);
}

// Matches the text anywhere in the name, with case counting. An empty text is found in every name
// and so returns the whole 2D list.
std::vector<Texture2D *> TextureManager::findTexturesByNamePart(const std::wstring &text) const
{
    std::vector<Texture2D *> found;
    for (Texture2D *t : m_textures2D)
        if (t->getName().find(text) != std::wstring::npos)
            found.push_back(t);
    return found;
}

Texture2DAnimation *TextureManager::findAnimation(const std::wstring &name) const
{
    // The list holds only animations (addAnimation).
    return static_cast<Texture2DAnimation *>(findNamedObject(m_animations, name));
}

void TextureManager::addAnimation(Texture2DAnimation *animation) { m_animations.push_back(animation); }

// Each new texture is held by this method until its closing release. If loading worked, the list's
// reference from add keeps it alive; if not, that release gives it up.
void TextureManager::loadTextures(const XMLNode &node, const TextureSizeLimits &limits)
{
    const bool suspendOnLoad = TextureSettings::get().suspendOnLoad;
    const std::size_t count2D = node.countChildren(L"TEXTUR2D");
    for (std::size_t i = 0; i < count2D; ++i) {
        const XMLNode *entry = node.getChild(L"TEXTUR2D", static_cast<int>(i));
        Texture2D *found = nullptr;
        // Skipping a known texture skips its TEX_PART children too, even those whose names are
        // new.
        if (findTexture2D(nameOf(*entry), found))
            continue;
        auto *texture = new Texture2D();
        // Comes before loadFromNode so that loading already meets a suspended texture.
        if (suspendOnLoad)
            texture->suspend();
        if (texture->loadFromNode(*entry, limits)) {
            add(texture, false);
            const std::size_t parts = entry->countChildren(L"TEX_PART");
            for (std::size_t j = 0; j < parts; ++j) {
                const XMLNode *partNode = entry->getChild(L"TEX_PART", static_cast<int>(j));
                if (findTexture2D(nameOf(*partNode), found))
                    continue;
                auto *part = new Texture2D();
                if (suspendOnLoad)
                    part->suspend();
                // A part is loaded against its parent, whose device texture it shares, so parts
                // are only tried once the parent has loaded.
                if (part->loadPart(*partNode, texture))
                    add(part, false);
                part->release();
            }
        }
        texture->release();
    }
    const std::size_t count3D = node.countChildren(L"TEXTUR3D");
    for (std::size_t i = 0; i < count3D; ++i) {
        const XMLNode *entry = node.getChild(L"TEXTUR3D", static_cast<int>(i));
        Texture3D *found = nullptr;
        // Names are compared within one kind only, so a volume texture may carry the name of a 2D
        // texture.
        if (findTexture3D(nameOf(*entry), found))
            continue;
        auto *texture = new Texture3D();
        if (texture->loadFromNode(*entry))
            add(texture, false);
        texture->release();
    }
    const std::size_t countCube = node.countChildren(L"TEXTURCUBE");
    for (std::size_t i = 0; i < countCube; ++i) {
        const XMLNode *entry = node.getChild(L"TEXTURCUBE", static_cast<int>(i));
        TextureCube *found = nullptr;
        if (findTextureCube(nameOf(*entry), found))
            continue;
        auto *texture = new TextureCube();
        if (texture->loadFromNode(*entry))
            add(texture, false);
        texture->release();
    }
}

void TextureManager::loadResources(const XMLNode &node)
{
    const TextureSizeLimits limits(0, 0xFFFFFFFFu, true, true);
    if (const XMLNode *textures = node.getChild(L"TEXTURES"))
        loadTextures(*textures, limits);
    if (const XMLNode *files = node.getChild(L"TEXTURE_FILES")) {
        for (const XMLProperty *value : files->getValues()) {
            XMLNode file;
            // The name check comes first, and a name that fails it is never parsed nor warned
            // about here. The node then stays as constructed, and loadTextures is still called
            // with it.
            if (checkDataName(*files, L"TEXTURE_FILES", value->getValue()) &&
                !parseXMLNode(file, value->getValue(), XML_SOURCE_FILE))
                warnAt(*files, L"the texture file \"" + value->getValue() + L"\" cannot be read");
            loadTextures(file, limits);
        }
    }
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANIMATION_2D")
            continue;
        const XMLAttribute *name = child->getAttribute(L"NAME");
        // Only a named animation can be recognised as already present; one without NAME is created
        // on each call.
        if (name && findAnimation(name->getValue()))
            continue;
        Texture2DAnimation *animation = createAnimation(*child);
        m_animations.adopt(animation);
    }
}

// Gives back the lists' references and leaves them empty, so a second call does nothing. Textures
// with other holders live on, and animations are not touched.
void TextureManager::releaseAll()
{
    releaseList(m_textures2D);
    releaseList(m_volumes);
    releaseList(m_cubes);
}

} // namespace Vel3D
