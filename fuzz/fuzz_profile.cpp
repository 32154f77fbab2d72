// Feeds arbitrary bytes as "profile.prf" to the profile manager: loaded over
// a campaign of three chapters, the active player activated (as the game's
// slot does), saved, and loaded again. The second load must read exactly the
// tree the save wrote: saving it once more gives the same bytes. A damaged
// input must have been kept aside byte for byte.
// The file lives in a scratch folder of the process's own, emptied for each
// input.
// Run with: fuzz_profile -dict=fuzz/fuzz_profile.dict corpus/
#include "game/progress/profile/ProfileManager.h"

#include "engine/core/diagnostics/Logger.h"
#include "game/progress/profile/PlayerFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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

// A fresh manager on the scratch file, its active player activated.
Solitaire::ProfileManager &freshManager(profiletest::Activator &activator)
{
    Solitaire::ProfileManager::resetInstance();
    Solitaire::ProfileManager &manager = Solitaire::ProfileManager::getInstance();
    manager.setFilePath(profiletest::wide(folder() / "profile.prf"));
    manager.signalActiveChanged.connect(&activator, &profiletest::Activator::active);
    return manager;
}

const std::vector<std::vector<int>> kCampaign{std::vector<int>(5), std::vector<int>(4), std::vector<int>(6)};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        Vel3D::VelLogger_buff::getInstance().setPriority(1000, Vel3D::VelLogger_buff::AllMask);
        return true;
    }();
    (void)quiet;
    std::error_code error;
    std::filesystem::remove_all(folder(), error);
    std::filesystem::create_directories(folder(), error);
    const std::filesystem::path file = folder() / "profile.prf";
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::ofstream(file, std::ios::binary) << input;

    profiletest::Activator activator;
    {
        Solitaire::ProfileManager &manager = freshManager(activator);
        manager.load();
        if (!manager.getDamagedCopyPath().empty() && readAll(folder() / "profile.prf.damaged-1") != input)
            std::abort();
        manager.syncKampagne(kCampaign);
        if (!manager.save())
            std::abort();
    }
    const std::string saved = readAll(file);
    {
        Solitaire::ProfileManager &manager = freshManager(activator);
        manager.load();
        if (!manager.getDamagedCopyPath().empty())
            std::abort(); // what the game writes always reads whole
        if (!manager.save() || readAll(file) != saved)
            std::abort();
    }
    Solitaire::ProfileManager::resetInstance();
    return 0;
}
