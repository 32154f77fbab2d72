/*
 * Sets the defaults that catalogue entries share and finds or creates their preview pictures. A
 * preview is either borrowed from the device's texture manager by name or created here for a file;
 * in both cases the caller receives a reference it must release. previewFileOfGroup makes the file
 * name that loadGroupPreviewTexture can then load.
 */
#include "game/progress/catalogue/SolEntry.h"

#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

namespace Solitaire {

// The NamedObject base is built first, so getName() already answers when the text id is put
// together.
SolEntry::SolEntry(const Vel3D::XMLNode &node, const wchar_t *textIdPrefix)
    : NamedObject(node), textId(textIdPrefix + getName())
{
}

Vel3D::Texture2D *findPreviewTexture(const Vel3D::XMLNode &node, const std::wstring &name, std::wstring &file)
{
    Vel3D::TextureManager *textures = Vel3D::D3DInterface::getInstance().getTextureManager();
    Vel3D::Texture2D *texture = textures ? textures->getTexture(name) : nullptr;
    if (!texture) {
        // On failure `file` stays untouched, so the caller can still fall back on the file name it
        // had.
        Vel3D::warnAt(node, L"PREVIEW: no texture is called \"" + name + L"\"; the entry has no preview of its own");
        return nullptr;
    }
    texture->addRef();
    file = texture->getFileName();
    return texture;
}

namespace {

// Reads the picture's size now and the rest when it is first drawn.
void startLoading(Vel3D::Texture2D &texture, const std::wstring &file)
{
    texture.loadFromFile(file, Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true), Vel3D::TextureFileInfo());
}

} // namespace

// Returns a texture in every case, even when the name is empty or rejected or the file does not
// exist; it is then merely left unloaded after a warning.
Vel3D::Texture2D *loadPreviewTexture(const Vel3D::XMLNode &node, const std::wstring &file)
{
    auto *texture = new Vel3D::Texture2D();
    // Suspended before loading, so that only the picture's size is read at this point.
    texture->suspend();
    if (file.empty()) {
        Vel3D::warnAt(node, L"the entry names no preview picture");
    } else if (Vel3D::checkDataName(node, L"the preview picture", file)) {
        if (!Vel3D::File().open(file))
            Vel3D::warnAt(node, L"the preview picture \"" + file + L"\" does not exist");
        else
            startLoading(*texture, file);
    }
    return texture;
}

Vel3D::Texture2D *loadGroupPreviewTexture(const std::wstring &file)
{
    // The group's name is part of the file's name: a group named with a
    // climb out of the data folders has no previews of its own.
    if (file.empty() || !Vel3D::isSafeDataName(file) || !Vel3D::File().open(file))
        return nullptr;
    auto *texture = new Vel3D::Texture2D();
    texture->suspend();
    startLoading(*texture, file);
    return texture;
}

std::wstring previewFileOfGroup(const std::wstring &file, const std::wstring &group)
{
    const std::size_t dot = file.rfind(L'.');
    const std::size_t folder = file.find_last_of(L"\\/");
    // A dot ahead of the last separator belongs to a folder: in "data.v1\pic" the dot is at 4 and
    // the separator at 7, so the file has no extension and the result is empty.
    if (dot == std::wstring::npos || (folder != std::wstring::npos && dot < folder) || group.empty())
        return std::wstring();
    return file.substr(0, dot) + L"_" + group + file.substr(dot);
}

} // namespace Solitaire
