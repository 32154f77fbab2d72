/*
 * Checks files that are judged mostly by whether their content decodes. A caller takes the
 * extension from extensionOf, asks isMediaKind whether it belongs here and then calls
 * checkMediaFile. Lists and archives are opened by name through their own readers, while the other
 * kinds are first read whole into memory and then given to the matching decoder. A check stops at
 * its first finding, so the returned list holds one line or none. Further warnings from the
 * engine's readers are left to whatever log the caller has open.
 */
#include "FileKinds.h"

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/file/GOBFile.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/Waves.h"
#include "platform/base/DdsImage.h"
#include "platform/base/Image.h"
#include "platform/base/Utf.h"
#include "platform/font/Font.h"
#include "platform/gl/D3DXEffect.h"

#include <cwctype>
#include <list>

namespace solcli {

namespace {

// The file's bytes through the default search order; false when it cannot
// be opened or read.
bool readData(const std::wstring &name, std::vector<std::uint8_t> &bytes)
{
    Vel3D::File file;
    return file.openData(name, Vel3D::ArchiveManager::getInstance().getOrder(L"DEFAULT")) && file.readAll(bytes);
}

bool decodes(const std::vector<std::uint8_t> &bytes)
{
    platform::Image image;
    return platform::decodeImage(bytes.data(), bytes.size(), image);
}

// Includes of effect sources, found below the including effect's folder.
class EffectIncludes : public platform::ID3DXInclude {
public:
    explicit EffectIncludes(const std::wstring &folder) : m_folder(folder) {}
    bool Open(platform::D3DXINCLUDE_TYPE, const char *fileName, const void *, const void **data, platform::UINT *bytes,
              std::wstring *openedAs) override
    {
        // Names are joined to the folder given at construction, so an include inside an included
        // file is also looked up from the main effect's folder.
        const std::wstring name = Vel3D::combinePath(m_folder, platform::windows1252ToUtf16(fileName));
        std::vector<std::uint8_t> content;
        if (!readData(name, content))
            return false;
        // The caller receives a pointer into this string, so it must stay put while further
        // includes are opened. A list never moves its elements. In a vector, growth could move a
        // short string together with its characters and leave the pointer dangling.
        m_open.emplace_back(content.begin(), content.end());
        *data = m_open.back().data();
        *bytes = static_cast<platform::UINT>(m_open.back().size());
        *openedAs = name;
        return true;
    }
    // Nothing is freed here: the texts live as long as the EffectIncludes object, which therefore
    // has to outlast the compiler's use of them.
    bool Close(const void *) override { return true; }

private:
    std::wstring m_folder;
    std::list<std::string> m_open;
};

std::vector<std::wstring> checkEffectSource(const std::wstring &name, const std::vector<std::uint8_t> &bytes)
{
    // The preprocessor and the structure (the GLSL needs a device; the
    // graphics tests compile it).
    EffectIncludes include(Vel3D::getDirectory(name));
    platform::D3DXEffectCompiler *compiler = nullptr;
    platform::D3DXBuffer *errors = nullptr;
    const std::string text(bytes.begin(), bytes.end());
    if (!platform::D3DXCreateEffectCompiler(text.data(), static_cast<platform::UINT>(text.size()), name.c_str(),
                                            nullptr, &include, 0, &compiler, &errors)) {
        // The message is copied into a wide string before the buffer is released, as the text
        // belongs to the buffer. Without a buffer the line ends after the file's name.
        const std::wstring said = errors ? platform::windows1252ToUtf16(errors->text()) : std::wstring();
        if (errors)
            errors->Release();
        return {name + L": " + said};
    }
    // The compiler was wanted just as proof that the source is accepted, so it is released at
    // once.
    compiler->Release();
    return {};
}

std::vector<std::wstring> checkTextureList(const std::wstring &name)
{
    // The texture reader takes it (and reports its keys), and every
    // texture's FILE decodes.
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, name))
        return {name + L": cannot be read"};
    // The manager is a temporary and takes its textures with it when the statement ends. What
    // remains is any warning it gave.
    Vel3D::TextureManager().loadTextures(root, Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
    for (const Vel3D::XMLNode *texture : root.getChildren()) {
        std::wstring file;
        const Vel3D::XMLNode *fileNode = texture->getChild(L"FILE");
        // Every child of the root counts as a texture here, so a child of another kind without a
        // FILE would be reported too. An absent FILE node is caught before readText gets a
        // reference to it.
        if (!fileNode || !Vel3D::readText(*fileNode, L"FILENAME", file))
            return {name + L": a texture without its file"};
        std::vector<std::uint8_t> bytes;
        if (!readData(file, bytes) || !decodes(bytes))
            return {name + L": " + file + L" is not a picture"};
    }
    return {};
}

std::vector<std::wstring> checkFontList(const std::wstring &name)
{
    // The font manager takes it (and reports its keys), and the font files
    // it names exist (the fonts draw in the graphics tests).
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, name))
        return {name + L": cannot be read"};
    // The font interface is a singleton, so it is reset before the load to start empty and again
    // afterwards to drop this list's fonts.
    Vel3D::D3DXFontInterface::resetForTesting();
    Vel3D::D3DXFontInterface::getInstance().loadFonts(root);
    Vel3D::D3DXFontInterface::resetForTesting();
    for (const Vel3D::XMLNode *resource : root.getChildren()) {
        std::wstring file;
        // Other children of the root, and resources without a FILENAME, are passed over without a
        // verdict from this loop.
        if (resource->getName() != L"FONT_RESOURCE" || !Vel3D::readText(*resource, L"FILENAME", file))
            continue;
        Vel3D::File font;
        if (!font.openData(file, Vel3D::ArchiveManager::getInstance().getOrder(L"DEFAULT")))
            return {name + L": " + file + L" is missing"};
    }
    return {};
}

} // namespace

// The dot is part of the result and letters become lower case: "data\A.PNG" gives ".png" and
// "a.b.tex" gives ".tex". A dot before the last slash belongs to a folder, so "data.old\readme"
// gives an empty text.
std::wstring extensionOf(const std::wstring &name)
{
    const std::size_t dot = name.rfind(L'.');
    const std::size_t slash = name.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    std::wstring extension = name.substr(dot);
    for (wchar_t &c : extension)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return extension;
}

// These kinds and the branches of checkMediaFile have to agree. A kind added here alone would pass
// as soon as its bytes can be read.
bool isMediaKind(const std::wstring &extension)
{
    for (const wchar_t *kind : {L".png", L".jpg", L".dds", L".wav", L".mp3", L".ttf", L".glfx", L".gob", L".tex", L".fnt"})
        if (extension == kind)
            return true;
    return false;
}

std::vector<std::wstring> checkMediaFile(const std::wstring &name, const std::wstring &extension)
{
    if (extension == L".tex")
        return checkTextureList(name);
    if (extension == L".fnt")
        return checkFontList(name);
    if (extension == L".gob") {
        // The archive is opened under a name of its own for this check and closed again when the
        // block is left.
        Vel3D::GOBFile archive(L"CHECK", name, 0);
        if (archive.getDirectory().empty())
            return {name + L": no members"};
        return {};
    }
    std::vector<std::uint8_t> bytes;
    if (!readData(name, bytes))
        return {name + L": cannot be read"};
    if (extension == L".png" || extension == L".jpg") {
        if (!decodes(bytes))
            return {name + L": not a picture"};
    } else if (extension == L".dds") {
        platform::DdsImage dds;
        if (!platform::readDds(bytes.data(), bytes.size(), dds))
            return {name + L": not a texture file"};
    } else if (extension == L".wav") {
        auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        // The wave reader works on a FileBuffer, so the bytes are copied into one whose lifetime
        // is counted by references.
        buffer->bytes().assign(bytes.begin(), bytes.end());
        Vel3DNew::CWaves store;
        int id = -1;
        if (store.loadFromBuffer(buffer, id) != Vel3DNew::CWaves::WR_OK)
            return {name + L": not a wave the sound system plays"};
    } else if (extension == L".mp3") {
        // Every byte is part of a frame that decodes, the last one included.
        auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        buffer->bytes().assign(bytes.begin(), bytes.end());
        Vel3DNew::Mp3Decoder decoder(buffer);
        Vel3DNew::Mp3Decoder::Pcm pcm;
        // The body is empty because decode itself moves through the data and the samples are not
        // needed. The two counters are read after the loop, when they cover the whole file.
        while (decoder.decode(pcm)) {
        }
        // No decoded frame is tested first, so a file that is no MP3 at all is named as such and
        // not as a damaged one.
        if (decoder.getFramesDecoded() == 0)
            return {name + L": no MP3 frame decodes"};
        if (decoder.getErrorsSkipped() != 0)
            return {name + L": damaged at " + std::to_wstring(decoder.getErrorsSkipped()) + L" places"};
    } else if (extension == L".ttf") {
        platform::DWORD faces = 0;
        platform::FontResource resource = platform::AddFontMemResourceEx(
            bytes.data(), static_cast<platform::DWORD>(bytes.size()), nullptr, &faces);
        if (!resource)
            return {name + L": not a font"};
        // Adding the font registers it with the platform layer, so it is removed again and later
        // checks do not find it there.
        platform::RemoveFontMemResourceEx(resource);
    } else if (extension == L".glfx") {
        return checkEffectSource(name, bytes);
    }
    return {};
}

} // namespace solcli
