/*
 * Builds the settings object and gathers the raw bytes of the loading screen's pictures before
 * they are needed. The gathering goes down in steps: the GUI file names texture lists, the lists
 * name picture files, and the bytes of those files end in one vector that is moved to the image
 * decoder. A missing attribute or an unreadable file only leaves pictures out; the caller is told
 * nothing.
 */
#include "game/app/GameHooks.h"

#include "engine/core/file/File.h"
#include "engine/core/property/XMLKeptFiles.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/VelGlobals.h"
#include "platform/base/Image.h"

#include <string>
#include <vector>

namespace Solitaire {

Vel3D::UserGlobals *createGameSettings()
{
    auto *globals = new VelGlobals();
    globals->setGodCount(4);
    return globals;
}

namespace {

constexpr const wchar_t *kLoadingScreen = L"data\\GUI\\Loadscreen.gui";

// The attribute's value, or an empty text.
std::wstring attributeOf(const Vel3D::XMLNode &node, const wchar_t *key)
{
    const Vel3D::XMLAttribute *attribute = node.getAttribute(key);
    return attribute ? attribute->getValue() : std::wstring();
}

// The bytes of every picture file a texture list names (FILE elements of
// its textures).
void readPictures(const Vel3D::XMLNode &node, std::vector<std::vector<std::uint8_t>> &pictures)
{
    // FILE elements are found at any depth, since every other element is searched in turn; a
    // FILE's own children are not visited.
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() == L"FILE") {
            const std::wstring name = attributeOf(*child, L"FILENAME");
            Vel3D::File file;
            std::vector<std::uint8_t> bytes;
            const std::wstring order = attributeOf(*child, L"GOBORDER");
            // The tests run left to right: an empty name opens nothing, a missing GOBORDER falls
            // back to the order "DEFAULT", and only bytes read in full join the list.
            if (!name.empty() &&
                file.openData(name, Vel3D::ArchiveManager::getInstance().getOrder(order.empty() ? L"DEFAULT" : order)) &&
                file.readAll(bytes))
                pictures.push_back(std::move(bytes));
            continue;
        }
        readPictures(*child, pictures);
    }
}

void readTextureList(const std::wstring &name, std::vector<std::vector<std::uint8_t>> &pictures)
{
    Vel3D::XMLNode list;
    if (!name.empty() && Vel3D::parseXMLNodeAndKeep(list, name))
        readPictures(list, pictures);
}

} // namespace

void decodeLoadingPicturesAhead()
{
    // The files read here are kept for the loading screen's own load.
    Vel3D::XMLNode gui;
    if (!Vel3D::parseXMLNodeAndKeep(gui, kLoadingScreen))
        return;
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const Vel3D::XMLNode *section : gui.getChildren()) {
        // Lists are named in two ways: by the FILENAME of each entry in a TEXTURE_2DFILES section,
        // or by the FILE attribute of a TEXTURES section itself.
        if (section->getName() == L"TEXTURE_2DFILES") {
            for (const Vel3D::XMLNode *entry : section->getChildren())
                if (entry->getName() == L"TEXTURE_2D_FILE")
                    readTextureList(attributeOf(*entry, L"FILENAME"), pictures);
        } else if (section->getName() == L"TEXTURES") {
            readTextureList(attributeOf(*section, L"FILE"), pictures);
        }
    }
    platform::decodeImagesAhead(std::move(pictures));
}

} // namespace Solitaire
