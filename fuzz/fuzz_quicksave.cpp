// Feeds arbitrary bytes, read as a property file arrives, to the quick-save
// reader as the game reads a saved game from "profile.prf": the table first
// deals the shipped Klondike (the first input byte picks the game number),
// then loads the save over it, plays a few of its possible moves, steps
// back and forth in the undo history, and writes the table's own save, which
// must read back into the same save.
//
// The working folder is a scratch folder of the process's own with the
// game's Klondike definition and its templates.
// Run with: fuzz_quicksave -dict=fuzz/fuzz_quicksave.dict corpus/
#include "FuzzTree.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "platform/base/TickSource.h"
#include "support/BuildPaths.h"
#include "support/PlainTableStyles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quicksavefuzz {

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_quicksave." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "Level" / "Klondike", error);
    for (const char *file : {"Vorlagen.def", "Klondike/Klondike_1.def"})
        std::filesystem::copy_file(testsupport::gamedataDir() / "data" / "Level" / file,
                                   folder / "data" / "Level" / file,
                                   std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::current_path(folder, error);
}

struct Stage {
    Stage() : useClock(clock)
    {
        prepareFolder();
        if (!testsupport::loadPlainTableStyles())
            std::abort();
    }
    platform::FakeTickSource clock{100000};
    platform::ScopedTickSource useClock;
    Solitaire::SolitaireCamera camera;
};

std::wstring saved(Solitaire::Kartenmanager &table)
{
    Vel3D::XMLNode save(L"QUICK_SAVE");
    table.saveQuickSave(save);
    std::wstring text;
    save.writeText(text);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Stage stage;
    Vel3D::XMLNode save;
    if (size < 1 || !parseFuzzTree(data + 1, size - 1, L"profile.prf", save))
        return 0;

    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    if (!table.loadFile(L"data\\Level\\Klondike\\Klondike_1.def"))
        __builtin_trap();
    table.startGame(&stage.camera, std::to_wstring(data[0]), true, {}, {}, 0.0f);
    table.loadQuickSave(save);

    Solitaire::TableMouse mouse(table, &stage.clock);
    for (int i = 0; i < 3; ++i) {
        table.findCandidateMoves();
        if (table.getCandidates().empty())
            break;
        mouse.play(table.getCandidates()[static_cast<std::size_t>(i) % table.getCandidates().size()]);
        mouse.settle(0.25f, 8);
    }
    table.undo(-2, false, false);
    table.undo(1, false, false);

    // What the table writes reads back into the same table.
    const std::wstring first = saved(table);
    Vel3D::XMLNode again;
    if (!first.empty() && Vel3D::parseXMLText(again, first, L"profile.prf")) {
        table.loadQuickSave(again);
        if (saved(table) != first)
            __builtin_trap();
    }
    table.reset();
    return 0;
}

} // namespace quicksavefuzz
