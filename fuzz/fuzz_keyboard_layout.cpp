// Feeds arbitrary bytes, read as a property file arrives, to the keyboard
// layout reader (as "tastaturlayout.lay"), then uses what it built: every
// key's name, characters and types in each column, the printable
// characters, text entry of every key into a short text with and without
// the markup and bar filters, and the lookups by character and by name.
// Run with: fuzz_keyboard_layout -dict=fuzz/fuzz_keyboard_layout.dict corpus/
#include "FuzzTree.h"
#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"tastaturlayout.lay", root))
        return 0;
    Vel3D::TastaturLayoutManager &layouts = Vel3D::TastaturLayoutManager::getInstance();
    layouts.load(root);
    std::uint64_t sink = layouts.countLayouts();
    if (const Vel3D::TastaturLayout *layout = layouts.getActiveLayout()) {
        sink += layout->getPrintableCharacters().size();
        Vel3D::TextInput entry(L"ab|<c>", L'_', 3, 12, true);
        for (unsigned key = 0; key < 256; ++key) {
            const auto k = static_cast<unsigned char>(key);
            for (int column = 0; column < 3; ++column)
                sink += static_cast<std::uint64_t>(layout->getColumnChar(k, column)) + layout->getColumnType(k, column);
            for (int name = 0; name < 8; ++name)
                sink += layout->getKeyName(k, name).size();
            wchar_t c = 0;
            sink += layout->getChar(k, c, nullptr) ? c : 0;
            layout->applyKey(entry, k, nullptr, key % 2 == 0, key % 3 == 0);
            unsigned char found = 0;
            sink += layout->findKeyByChar(c, found) ? found : 0;
            sink += layout->findKeyByName(layout->getKeyString(k), found) ? found : 0;
        }
        sink += entry.getText(true).size();
    }
    Vel3D::TastaturLayoutManager::destroyInstance();
    return static_cast<int>(sink & 0);
}
