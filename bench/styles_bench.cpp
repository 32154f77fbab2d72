// Switching between the two shipped card-set groups ("KLASSISCH" and
// "VIERFARBEN") on the off-screen device at 1024 x 768, as the options
// screen does while the player waits: the old set's textures suspended, the
// new set's resumed (read, decoded and uploaded). One iteration is one
// switch; the styles file is read once, outside the timing, from the
// gamedata folder beside the sources.
#include "InterfaceDevice.h"

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace Solitaire;

void SwitchCardSetGroup(benchmark::State &state)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::gamedataDir());
    Vel3D::ArchiveManager::resetInstance();
    {
        bench::InterfaceDevice device(1024, 768);
        if (!device.ready) {
            state.SkipWithError("no off-screen device");
            std::filesystem::current_path(previous);
            return;
        }
        StyleManager::resetInstance();
        installPictureReaders();
        Vel3D::XMLNode styles;
        if (!Vel3D::parseXMLNode(styles, L"data\\Styles.sty")) {
            state.SkipWithError("data\\Styles.sty cannot be read");
        } else {
            StyleManager &manager = StyleManager::getInstance();
            manager.load(styles);
            const wchar_t *groups[2] = {L"VIERFARBEN", L"KLASSISCH"};
            int next = 0;
            for (auto _ : state) {
                manager.selectKartensetSet(groups[next]);
                next = 1 - next;
                benchmark::DoNotOptimize(manager.getKartenset());
            }
            if (!manager.findKartensetSet(groups[0]))
                state.SkipWithError("the styles hold no VIERFARBEN group");
        }
        StyleManager::resetInstance();
        Vel3D::D3DInterface::destroyInstance();
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(SwitchCardSetGroup)->Unit(benchmark::kMillisecond);

} // namespace
