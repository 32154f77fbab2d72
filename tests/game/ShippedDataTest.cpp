// Every file of the shipped data set loads through its loader with nothing
// to report, so a warning in the log always means a real fault.
#include "game/cardtable/CardTableFixture.h"
#include "game/cardtable/GamedataDir.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/file/GOBFile.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/sound/Mp3Decoder.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/Waves.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/progress/story/StoryManager.h"
#include "platform/base/Image.h"
#include "platform/base/Utf.h"
#include "platform/font/Font.h"
#include "platform/gl/D3DXEffect.h"

#include <algorithm>
#include <filesystem>
#include <list>

using namespace Solitaire;

namespace {

// The name a loader opens a file by: below the data folder, '\'-separated.
std::wstring dataName(const std::filesystem::path &relative)
{
    std::wstring name = platform::utf8ToUtf16(relative.generic_string());
    std::replace(name.begin(), name.end(), L'/', L'\\');
    return name;
}

// Includes of effect sources, found below the including effect's folder
// (the card table's tests do not reach the graphics library, whose include
// handler the game uses).
class EffectIncludes : public platform::ID3DXInclude {
public:
    explicit EffectIncludes(const std::wstring &folder) : m_folder(folder) {}
    bool Open(platform::D3DXINCLUDE_TYPE, const char *fileName, const void *, const void **data, platform::UINT *bytes,
              std::wstring *openedAs) override
    {
        const std::wstring name = Vel3D::combinePath(m_folder, platform::windows1252ToUtf16(fileName));
        Vel3D::File file;
        std::vector<std::uint8_t> content;
        if (!file.openData(name, Vel3D::ArchiveManager::getInstance().getOrder(L"DEFAULT")) ||
            !file.readAll(content))
            return false;
        m_open.emplace_back(content.begin(), content.end());
        *data = m_open.back().data();
        *bytes = static_cast<platform::UINT>(m_open.back().size());
        *openedAs = name;
        return true;
    }
    bool Close(const void *) override { return true; }

private:
    std::wstring m_folder;
    std::list<std::string> m_open;
};

// Loads the file as the game would; gives the warnings, or one line saying
// that the file is of a kind with no loader check here (add one).
std::vector<std::wstring> loadShipped(const std::filesystem::path &relative)
{
    const std::wstring name = dataName(relative);
    const std::string extension = relative.extension().string();
    Vel3D::DataWarningLog log;
    if (extension == ".def") {
        return checkGameDefinitionFile(name);
    } else if (extension == ".lay") {
        Vel3D::TastaturLayoutManager::destroyInstance();
        if (!Vel3D::TastaturLayoutManager::getInstance().loadFile(name))
            return {name + L": cannot be read"};
        Vel3D::TastaturLayoutManager::destroyInstance();
    } else if (extension == ".png" || extension == ".jpg") {
        const std::string bytes = testsupport::readBytes(relative);
        platform::Image image;
        if (!platform::decodeImage(bytes.data(), bytes.size(), image))
            return {name + L": not a picture"};
    } else if (extension == ".wav") {
        const std::string bytes = testsupport::readBytes(relative);
        auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        buffer->bytes().assign(bytes.begin(), bytes.end());
        Vel3DNew::CWaves store;
        int id = -1;
        if (store.loadFromBuffer(buffer, id) != Vel3DNew::CWaves::WR_OK)
            return {name + L": not a wave the sound system plays"};
    } else if (extension == ".glfx") {
        // The effect's preprocessor and structure (its GLSL needs a device;
        // the graphics tests compile it).
        const std::string text = testsupport::readBytes(relative);
        EffectIncludes include(Vel3D::getDirectory(name));
        platform::D3DXEffectCompiler *compiler = nullptr;
        platform::D3DXBuffer *errors = nullptr;
        if (!platform::D3DXCreateEffectCompiler(text.data(), static_cast<platform::UINT>(text.size()), name.c_str(),
                                                nullptr, &include, 0, &compiler, &errors)) {
            const std::wstring said = errors ? platform::windows1252ToUtf16(errors->text()) : std::wstring();
            if (errors)
                errors->Release();
            return {name + L": " + said};
        }
        compiler->Release();
    } else if (extension == ".tex") {
        // Texture nodes: the file reads clean and the picture of every FILE
        // decodes (the textures themselves load in the presentation tests).
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        for (const Vel3D::XMLNode *texture : root.getChildren()) {
            std::wstring file;
            const Vel3D::XMLNode *fileNode = texture->getChild(L"FILE");
            if (!fileNode || !Vel3D::readText(*fileNode, L"FILENAME", file))
                return {name + L": a texture without its file"};
            std::string path = platform::utf16ToUtf8(file);
            std::replace(path.begin(), path.end(), '\\', '/');
            const std::string bytes = testsupport::readBytes(path);
            platform::Image image;
            if (!platform::decodeImage(bytes.data(), bytes.size(), image))
                return {name + L": " + file + L" is not a picture"};
        }
    } else if (extension == ".kst") {
        // A card set: it reads clean and fills every named slot of its table.
        Solitaire::Kartenset *set = Solitaire::loadKartensetFile(name);
        int missing = 0;
        for (int slot = 0; slot < Solitaire::Kartenset::SLOT_COUNT; ++slot)
            if (!Solitaire::Kartenset::slotName(slot).empty() && !set->getSlotTexture(slot))
                ++missing;
        set->release();
        if (missing != 0)
            return {name + L": " + std::to_wstring(missing) + L" pictures of the card set are missing"};
    } else if (extension == ".bg") {
        // A background: it reads clean and has pictures.
        Solitaire::Background *background = Solitaire::loadBackgroundFile(name);
        const std::size_t pictures = background->getPictures() ? background->getPictures()->count() : 0;
        background->release();
        if (pictures == 0)
            return {name + L": a background without pictures"};
    } else if (extension == ".sty") {
        // The styles file: it reads clean with every card set and background
        // it names, and leaves a card set and a background current.
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        Solitaire::StyleManager::resetInstance();
        Solitaire::installPictureReaders();
        Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
        styles.load(root);
        const bool complete = styles.getKartenset() && styles.getBackground() && styles.getBackground()->getTexture();
        Solitaire::StyleManager::setKartensetReader(nullptr);
        Solitaire::StyleManager::setBackgroundReader(nullptr);
        Solitaire::StyleManager::resetInstance();
        Solitaire::installPlainTableStyles(L"SHIPPED", true);
        if (!complete)
            return {name + L": no card set or background with a picture is current"};
    } else if (extension == ".fsp") {
        // Flight paths: each reads clean and has paths with control points.
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        Solitaire::FlySpline::resetList();
        Solitaire::FlySpline::loadList(root);
        const bool complete = !Solitaire::FlySpline::getList().empty() &&
                              std::all_of(Solitaire::FlySpline::getList().begin(), Solitaire::FlySpline::getList().end(),
                                          [](const Solitaire::FlySpline *f) {
                                              return !f->segments.empty() && !f->segments[0].points.empty();
                                          });
        Solitaire::FlySpline::resetList();
        if (!complete)
            return {name + L": a flight without paths"};
    } else if (extension == ".fxf" || extension == ".ani" || extension == ".gui" || extension == ".mnu" ||
               extension == ".tut" || extension == ".lng" || extension == ".dat" || extension == ".acv" ||
               extension == ".rp" || extension == ".par") {
        // The file reads clean (effects and animations load in the graphics
        // tests, GUI, menu and tutorial files in the GUI tests, the
        // catalogue, the achievements and the language files in the
        // catalogue's, render configurations in the render tests, particle
        // files in the particles'; solcli --check reads each with its own
        // reader).
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
    } else if (extension == ".str") {
        // The story, with the animations it loads (what it names elsewhere
        // is checked in the story's tests).
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        Solitaire::StoryManager::getInstance().load(root);
        const bool parts = !Solitaire::StoryManager::getInstance().getParts().empty();
        Solitaire::StoryManager::destroyInstance();
        if (!parts)
            return {name + L": no story parts"};
    } else if (extension == ".snd") {
        // The sound system reads it, with every file it names.
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        sound.useLoopbackOutput(true);
        const bool loaded = sound.init(Vel3DNew::SoundInitParams()) && sound.loadDefinition(root);
        Vel3DNew::OALSound::destroyInstance();
        if (!loaded)
            return {name + L": the sound system cannot load it"};
    } else if (extension == ".mp3") {
        // Every byte is part of a frame that decodes, the last one included.
        const std::string bytes = testsupport::readBytes(relative);
        auto buffer = Vel3DNew::SharedRef<Vel3D::FileBuffer>::adopt(new Vel3D::FileBuffer());
        buffer->bytes().assign(bytes.begin(), bytes.end());
        Vel3DNew::Mp3Decoder decoder(buffer);
        Vel3DNew::Mp3Decoder::Pcm pcm;
        while (decoder.decode(pcm)) {
        }
        if (decoder.getFramesDecoded() == 0)
            return {name + L": no MP3 frame decodes"};
        if (decoder.getErrorsSkipped() != 0)
            return {name + L": damaged at " + std::to_wstring(decoder.getErrorsSkipped()) + L" places"};
    } else if (extension == ".ttf") {
        const std::string bytes = testsupport::readBytes(relative);
        platform::DWORD faces = 0;
        platform::FontResource resource = platform::AddFontMemResourceEx(
            bytes.data(), static_cast<platform::DWORD>(bytes.size()), nullptr, &faces);
        if (!resource)
            return {name + L": not a font"};
        platform::RemoveFontMemResourceEx(resource);
    } else if (extension == ".fnt") {
        // The file reads clean and names font files that exist (the fonts
        // load and draw in the graphics tests).
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        for (const Vel3D::XMLNode *resource : root.getChildren()) {
            std::wstring file;
            if (resource->getName() != L"FONT_RESOURCE" || !Vel3D::readText(*resource, L"FILENAME", file))
                continue;
            Vel3D::File font;
            if (!font.openData(file, Vel3D::ArchiveManager::getInstance().getOrder(L"DEFAULT")))
                return {name + L": " + file + L" is missing"};
        }
    } else if (extension == ".lng") {
        // The language texts: every text reads clean.
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
        Vel3D::LanguageManager texts;
        texts.load(root);
        if (texts.getLanguageCount() == 0)
            return {name + L": no texts"};
    } else if (extension == ".gob") {
        Vel3D::GOBFile archive(L"SHIPPED", name, 0);
        if (archive.getDirectory().empty())
            return {name + L": no members"};
    } else {
        return {name + L": no loader check for this kind of file"};
    }
    return log.texts();
}

} // namespace

TEST_F(CardTableTest, EveryShippedDataFileLoadsWithoutAWarning)
{
    GamedataDir gamedata;
    installPlainTableStyles(L"SHIPPED", true);
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(".")) {
        const std::filesystem::path relative = entry.path().lexically_relative(".");
        // What a run writes there: the log and the compiled effects.
        if (!entry.is_regular_file() || *relative.begin() == "logs" || *relative.begin() == "FXCache")
            continue;
        ++files;
        EXPECT_EQ(loadShipped(relative), std::vector<std::wstring>{}) << relative.string();
    }
    EXPECT_GT(files, 10u);
}
