// Starting a variant, as every game start does: four-suit Spider with every
// style override set (card set, game style, background, style parameter,
// scale, right mouse button) and with none, each with its selects, the deal
// and the statistics of the start and the end. And "profile.prf" of ten
// players who have played every shipped variant (a statistic, a saved game
// and five highscores each), saved as after every game and loaded as at
// start, the active player's data going through the catalogue.
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/CatalogueLinks.h"
#include "game/progress/profile/PlayerFiles.h"
#include "game/progress/catalogue/Looks.h"
#include "game/progress/catalogue/ShippedPlayers.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The shipped catalogue and a style manager with two of each look.
class ShippedWorld {
public:
    // Sets up the managers in a fixed order: the working folder first, because Level.dat is opened
    // by a relative path, then the resets that drop what an earlier benchmark left, then the looks
    // and the language manager, and last the catalogue.
    ShippedWorld()
    {
        std::filesystem::current_path(testsupport::gamedataDir());
        Vel3D::ArchiveManager::resetInstance();
        Vel3D::D3DInterface::getInstance().setInitParams(&m_screen);
        Solitaire::StyleManager::resetInstance();
        // The looks must follow the reset of the style manager, which would discard them, and come
        // before MINE is selected.
        cataloguetest::addLooks({L"MINE", L"OTHER"});
        Solitaire::StyleManager::getInstance().selectKartenset(L"MINE");
        catalogue().setLanguageManager(&m_languages);
        Vel3D::XMLNode root;
        Vel3D::parseXMLNode(root, L"data\\Level\\Level.dat");
        catalogue().load(root);
    }
    // Takes the managers down while m_screen and m_languages still exist, since the interface and
    // the catalogue were handed their addresses.
    ~ShippedWorld()
    {
        Solitaire::ProfileManager::resetInstance();
        Solitaire::SolitaireManager::destroyInstance();
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::StatistikManager::resetInstance();
        Solitaire::StyleManager::resetInstance();
        Vel3D::D3DInterface::destroyInstance();
    }
    // A copy would have members at other addresses than those handed out, and its destructor would
    // reset the shared managers a second time.
    ShippedWorld(const ShippedWorld &) = delete;
    ShippedWorld &operator=(const ShippedWorld &) = delete;

    // The catalogue is a singleton, so no object is needed to reach it, but it is loaded only
    // while a ShippedWorld lives.
    static Solitaire::SolitaireManager &catalogue() { return Solitaire::SolitaireManager::getInstance(); }

private:
    // No window is given, as the device is never initialised here.
    Vel3D::D3DInitParams m_screen{nullptr};
    Vel3D::LanguageManager m_languages;
};

void BM_StartSpider4(benchmark::State &state)
{
    ShippedWorld world;
    Solitaire::SolitaireManager &catalogue = ShippedWorld::catalogue();
    if (!catalogue.select(L"SPIDER", L"RELAXED_SPIDER", L"Spider_4")) {
        state.SkipWithError("no Spider_4");
        return;
    }
    // The argument chooses the case: 0 leaves the entries as loaded, 1 fills in the overrides.
    if (state.range(0) != 0) {
        // The casts to the common base give the list one element type. Category, solitaire and
        // variant all get the same overrides.
        for (Solitaire::SolEntry *entry : {static_cast<Solitaire::SolEntry *>(catalogue.getCurrentCategorie()),
                                           static_cast<Solitaire::SolEntry *>(catalogue.getCurrentSolitaire()),
                                           static_cast<Solitaire::SolEntry *>(catalogue.getCurrentVariant())}) {
            Solitaire::StyleOverrides &o = entry->overrides;
            // OTHER differs from the MINE selected in the constructor, so the override names
            // another card set than the current one.
            o.kartenset = o.gameStyle = o.background = L"OTHER";
            o.hasKartenset = o.hasGameStyle = o.hasBackground = true;
            o.styleParam = 0.5f;
            o.scale = 1.25f;
            o.hasStyleParam = o.hasScale = true;
            o.useRightMouse = 1;
            entry->alternativeBackground = 1;
        }
    }
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    for (auto _ : state) {
        if (!catalogue.startVariant())
            state.SkipWithError("the start failed");
        // The same game text in every round repeats the same deal, so rounds are comparable. The
        // table gets no camera.
        table.startGame(nullptr, L"12345", true, {}, {}, 0.0f);
        // Ending the game belongs to the timed round and lets the next start begin without a
        // running game.
        catalogue.endGame(false);
    }
    benchmark::DoNotOptimize(table.getCards().size());
}
BENCHMARK(BM_StartSpider4)->ArgName("overrides")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::filesystem::path benchFile()
{
    // The process id in the folder name keeps benchmarks running at the same time from overwriting
    // each other's file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("bench_variant.") += std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder / "profile.prf";
}

// Ten players who have played everything, the first one active.
struct TenPlayers {
    // The order matters: links and activator are attached before the first player is added, so its
    // activation is heard. That player then plays every variant, and the others are modelled on it
    // until there are ten.
    TenPlayers()
    {
        Solitaire::ProfileManager::resetInstance();
        profiles().setFilePath(profiletest::wide(file));
        profiles().setLinks(&links);
        profiles().signalActiveChanged.connect(&activator, &profiletest::Activator::active);
        profiles().addProfil(new Solitaire::Profil(std::wstring(L"Player 0")));
        cataloguetest::playEveryVariant(ShippedWorld::catalogue());
        cataloguetest::addPlayersLikeTheActiveOne(profiles(), 10);
    }
    // The profile manager goes before links and activator, which it was given; the whole folder
    // made by benchFile is then removed.
    ~TenPlayers()
    {
        Solitaire::ProfileManager::resetInstance();
        std::filesystem::remove_all(file.parent_path());
    }
    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }

    // Declared first, so the catalogue is loaded before the constructor body plays on it, and
    // destroyed last.
    ShippedWorld world;
    std::filesystem::path file = benchFile();
    Solitaire::CatalogueLinks links;
    profiletest::Activator activator;
};

void BM_SaveTenPlayersOfEveryVariant(benchmark::State &state)
{
    TenPlayers players;
    for (auto _ : state)
        if (!TenPlayers::profiles().save())
            state.SkipWithError("save failed");
    // Nothing changes between saves, so the final file size multiplied by the rounds gives the
    // bytes written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(players.file)));
}
BENCHMARK(BM_SaveTenPlayersOfEveryVariant)->Unit(benchmark::kMillisecond);

void BM_LoadTenPlayersOfEveryVariant(benchmark::State &state)
{
    TenPlayers players;
    // Writes the file that the loop reads; this save is not timed.
    TenPlayers::profiles().save();
    for (auto _ : state) {
        TenPlayers::profiles().load();
        // Ten players show that the file was read, and the quick save shows that the active
        // player's data reached the catalogue.
        if (TenPlayers::profiles().getProfilCount() != 10 || !ShippedWorld::catalogue().hasQuickSave())
            state.SkipWithError("the players did not come back");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(players.file)));
}
BENCHMARK(BM_LoadTenPlayersOfEveryVariant)->Unit(benchmark::kMillisecond);

} // namespace
