// Saving and loading "profile.prf" of about a megabyte (a few hundred
// players with statistics, achievements, campaign records and kept variant
// data, and highscores), as the game does after every game and at start:
// the save end to end with the syncs of the file and its folder, the load
// with the activation of the active player. The byte rate counts the file.
#include "game/progress/profile/ProfileManager.h"

#include "game/progress/profile/PlayerFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path benchFile()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("bench_profile.") += std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder / "profile.prf";
}

Solitaire::ProfileManager &megabyteManager(const std::filesystem::path &file, profiletest::Activator &activator)
{
    Solitaire::ProfileManager::resetInstance();
    Solitaire::ProfileManager &manager = Solitaire::ProfileManager::getInstance();
    manager.setFilePath(profiletest::wide(file));
    manager.signalActiveChanged.connect(&activator, &profiletest::Activator::active);
    profiletest::fillPlayers(manager, 1000000, 1);
    return manager;
}

void BM_SaveProfiles(benchmark::State &state)
{
    const std::filesystem::path file = benchFile();
    profiletest::Activator activator;
    Solitaire::ProfileManager &manager = megabyteManager(file, activator);
    for (auto _ : state)
        if (!manager.save())
            state.SkipWithError("save failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
    Solitaire::ProfileManager::resetInstance();
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveProfiles)->Unit(benchmark::kMillisecond);

void BM_LoadProfiles(benchmark::State &state)
{
    const std::filesystem::path file = benchFile();
    profiletest::Activator activator;
    megabyteManager(file, activator).save();
    Solitaire::ProfileManager &manager = Solitaire::ProfileManager::getInstance();
    for (auto _ : state) {
        manager.load();
        if (manager.getActiveProfil() == nullptr || !manager.getActiveProfil()->isActive())
            state.SkipWithError("nobody active");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
    Solitaire::ProfileManager::resetInstance();
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_LoadProfiles)->Unit(benchmark::kMillisecond);

} // namespace
