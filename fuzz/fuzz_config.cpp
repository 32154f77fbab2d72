// Feeds arbitrary bytes, read as "config.cfg" arrives, to the readers of the
// configuration: the engine's blocks under ENGINE_PARAMS (device, sound,
// input, textures) and the game's settings under API_PARAMS. What was read
// is saved, read back and saved again, and both saved texts must be the
// same: a damaged file settles into one the program keeps writing.
// Run with: fuzz_config -dict=fuzz/fuzz_config.dict corpus/
#include "FuzzTree.h"
#include "engine/core/property/XMLNode.h"
#include "engine/runtime/VelEngineParams.h"
#include "game/presentation/VelGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace configfuzz {

// The file's two blocks, read into fresh settings and written back.
std::wstring readAndSave(const Vel3D::XMLNode &root)
{
    Vel3D::VelEngineParams engine(nullptr);
    Solitaire::VelGlobals game;
    if (const Vel3D::XMLNode *params = root.getChild(L"ENGINE_PARAMS"))
        engine.load(*params);
    if (const Vel3D::XMLNode *params = root.getChild(L"API_PARAMS"))
        game.load(*params);
    Vel3D::XMLNode saved(L"VelEngineParams");
    game.save(*saved.addChild(new Vel3D::XMLNode(L"API_PARAMS")));
    engine.save(*saved.addChild(new Vel3D::XMLNode(L"ENGINE_PARAMS")));
    std::wstring text;
    saved.writeText(text);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"config.cfg", root))
        return 0;
    const std::wstring first = readAndSave(root);
    Vel3D::XMLNode again;
    if (!Vel3D::parseXMLText(again, first, L"config.cfg"))
        __builtin_trap();
    if (readAndSave(again) != first)
        __builtin_trap();
    return 0;
}

} // namespace configfuzz
