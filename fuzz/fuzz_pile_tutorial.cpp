// Fuzzes a variant's pile-tutorial file over the shipped lesson's dealt
// table (see GameTutorialFuzz.h).
// Run with: fuzz_pile_tutorial -dict=fuzz/fuzz_game_tutorial.dict corpus/
#include "GameTutorialFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return gametutorialfuzz::runGameTutorialInput(data, size, false);
}
