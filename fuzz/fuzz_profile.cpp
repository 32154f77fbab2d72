// Feeds arbitrary bytes as "profile.prf" to the profile manager: loaded over
// a campaign of three chapters and a small catalogue, the active player
// activated (as the game's slot does), so that the saved games, variant
// statistics, highscores and saved style choices go to the catalogue. Every
// variant with a saved game is then started on the card table, its game
// restored, a highscore added and the game saved again. Then the file is
// saved and loaded again into fresh managers: the second load must read
// exactly the tree the save wrote, so saving it once more gives the same
// bytes. A damaged input must have been kept aside byte for byte.
// The file lives in a scratch folder of the process's own, emptied for each
// input; the working folder is another one holding the game's Klondike
// definition and its templates, which every variant of the catalogue plays.
// Run with: fuzz_profile -dict=fuzz/fuzz_profile.dict corpus/
#include "game/progress/profile/ProfileManager.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/CatalogueLinks.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/catalogue/Looks.h"
#include "game/progress/profile/PlayerFiles.h"
#include "platform/base/LocalTime.h"
#include "support/BuildPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace profilefuzz {

// Two free variants (the category overrides the card set, one variant the
// scale) and a campaign level with its own game style, all on Klondike.
const wchar_t *const kCatalogue = LR"(<LEVEL>
    <KATEGORIE NAME="KLONDIKE" OVERRIDE_KARTENSET="A">
        <GAME NAME="KLONDIKE">
            <VARIANTE NAME="Klondike_1" FILE="data\Level\Klondike\Klondike_1.def"/>
            <VARIANTE NAME="Big" FILE="data\Level\Klondike\Klondike_1.def" OVERRIDE_SCALE="1.5"
                OVERRIDE_USE_RIGHT_MOUSE="0"/>
        </GAME>
    </KATEGORIE>
    <KATEGORIE NAME="KAMPAGNE" IS_STORY="1" OVERRIDE_GAMESTYLE="KAMPAGNE" OVERRIDE_BACKGROUND="CAMP">
        <GAME NAME="KAPITEL_0"><VARIANTE NAME="LEVEL_0" FILE="data\Level\Klondike\Klondike_1.def"/></GAME>
    </KATEGORIE>
</LEVEL>)";

// The working folder with the definitions, a display without a device, the
// looks the catalogue names and a fixed local clock, for the process.
struct Stage {
    Stage()
    {
        std::error_code error;
        const std::filesystem::path data =
            std::filesystem::temp_directory_path(error) / (std::string("fuzz_profile_data.") += std::to_string(getpid()));
        std::filesystem::create_directories(data / "data" / "Level" / "Klondike", error);
        for (const char *file : {"Vorlagen.def", "Klondike/Klondike_1.def"})
            std::filesystem::copy_file(testsupport::gamedataDir() / "data" / "Level" / file,
                                       data / "data" / "Level" / file,
                                       std::filesystem::copy_options::overwrite_existing, error);
        std::filesystem::current_path(data, error);
        Vel3D::ArchiveManager::resetInstance();
        screen.desiredMode.Width = 1024;
        screen.desiredMode.Height = 768;
        Vel3D::D3DInterface::getInstance().setInitParams(&screen);
        platform::setLocalClock(cataloguetest::fixedMoment);
    }
    Vel3D::D3DInitParams screen{nullptr};
    Solitaire::CatalogueLinks links;
};

// Fresh looks and a fresh catalogue.
void freshWorld()
{
    Solitaire::SolitaireManager::destroyInstance();
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::StatistikManager::resetInstance();
    Solitaire::StyleManager::resetInstance();
    cataloguetest::addLooks({L"MINE", L"A", L"KAMPAGNE", L"CAMP"});
    Solitaire::StyleManager::getInstance().selectKartenset(L"MINE");
    Vel3D::XMLNode level;
    Vel3D::parseXMLNode(level, kCatalogue, Vel3D::XML_SOURCE_TEXT);
    Solitaire::SolitaireManager::getInstance().load(level);
}

// Every variant with a saved game: started, restored, a highscore, saved.
void playSavedGames()
{
    Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    for (Solitaire::SolCategorie *categorie : catalogue.getCategories())
        for (Solitaire::SolSolitaire *game : categorie->getSolitaires())
            for (Solitaire::SolVariant *variant : game->getVariants()) {
                catalogue.select(categorie->getName(), game->getName(), variant->getName());
                if (!catalogue.hasQuickSave())
                    continue;
                if (!catalogue.startVariant())
                    std::abort(); // the fixture's definition always reads
                table.startGame(nullptr, L"7", true, {}, {}, 0.0f);
                catalogue.loadQuickSave();
                catalogue.addHighscore();
                catalogue.saveQuickSave();
            }
}

std::filesystem::path folder()
{
    static const std::filesystem::path path = [] {
        std::error_code error;
        return std::filesystem::temp_directory_path(error) / (std::string("fuzz_profile.") += std::to_string(getpid()));
    }();
    return path;
}

std::string readAll(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh manager on the scratch file over a fresh catalogue, its active
// player activated.
Solitaire::ProfileManager &freshManager(profiletest::Activator &activator, Solitaire::CatalogueLinks &links)
{
    Solitaire::ProfileManager::resetInstance();
    freshWorld();
    Solitaire::ProfileManager &manager = Solitaire::ProfileManager::getInstance();
    manager.setFilePath(profiletest::wide(folder() / "profile.prf"));
    manager.setLinks(&links);
    manager.signalActiveChanged.connect(&activator, &profiletest::Activator::active);
    return manager;
}

const std::vector<std::vector<int>> kCampaign{std::vector<int>(5), std::vector<int>(4), std::vector<int>(6)};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        Vel3D::VelLogger_buff::getInstance().setPriority(1000, Vel3D::VelLogger_buff::AllMask);
        return true;
    }();
    (void)quiet;
    static Stage stage;
    std::error_code error;
    std::filesystem::remove_all(folder(), error);
    std::filesystem::create_directories(folder(), error);
    const std::filesystem::path file = folder() / "profile.prf";
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::ofstream(file, std::ios::binary) << input;

    profiletest::Activator activator;
    {
        Solitaire::ProfileManager &manager = freshManager(activator, stage.links);
        manager.load();
        if (!manager.getDamagedCopyPath().empty() && readAll(folder() / "profile.prf.damaged-1") != input)
            std::abort();
        manager.syncKampagne(kCampaign);
        playSavedGames();
        if (!manager.save())
            std::abort();
    }
    const std::string saved = readAll(file);
    {
        Solitaire::ProfileManager &manager = freshManager(activator, stage.links);
        manager.load();
        if (!manager.getDamagedCopyPath().empty())
            std::abort(); // what the game writes always reads whole
        if (!manager.save() || readAll(file) != saved)
            std::abort();
    }
    Solitaire::ProfileManager::resetInstance();
    Solitaire::SolitaireManager::destroyInstance();
    return 0;
}

} // namespace profilefuzz
