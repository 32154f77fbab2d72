// Every file of the shipped data set loads through its loader with nothing
// to report, so a warning in the log always means a real fault.
#include "CardTableFixture.h"
#include "GamedataDir.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/GOBFile.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/sound/Waves.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/play/TableMouse.h"
#include "platform/Image.h"
#include "platform/Utf.h"

#include <algorithm>
#include <filesystem>

using namespace Solitaire;

namespace {

// The name a loader opens a file by: below the data folder, '\'-separated.
std::wstring dataName(const std::filesystem::path &relative)
{
    std::wstring name = platform::utf8ToUtf16(relative.generic_string());
    std::replace(name.begin(), name.end(), L'/', L'\\');
    return name;
}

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
    } else if (extension == ".png") {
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
    } else if (extension == ".snd") {
        Vel3D::XMLNode root;
        if (!Vel3D::parseXMLNode(root, name))
            return {name + L": cannot be read"};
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
        if (!entry.is_regular_file() || *relative.begin() == "logs")
            continue;
        ++files;
        EXPECT_EQ(loadShipped(relative), std::vector<std::wstring>{}) << relative.string();
    }
    EXPECT_GT(files, 10u);
}
