// Feeds arbitrary text to the animations' readers. An input whose first byte
// is even is a speed term: it is parsed, evaluated, copied and evaluated
// again, and also tried as the file-name pattern of a numbered series.
// The rest of the bytes are read as 8-bit text.
// Run with: fuzz_animation -dict=fuzz/fuzz_animation.dict corpus/
#include "engine/core/app/PerfTimer.h"
#include "engine/graphics/NumberedFileName.h"
#include "engine/graphics/TermNode.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void fuzzTerm(const std::wstring &text)
{
    static Vel3D::PerfTimer clock;
    clock.update();
    Vel3D::setTermClock(&clock);
    const std::unique_ptr<Vel3D::TermNode> term = Vel3D::parseTerm(text);
    const double value = term->evaluate();
    const Vel3D::TermNode copy(*term);
    const double again = copy.evaluate();
    (void)value;
    (void)again;
    std::wstring name;
    Vel3D::formatNumberedFileName(text, 350, 9, name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t selector = data[0];
    const std::wstring text(data + 1, data + size);
    if (selector % 2 == 0)
        fuzzTerm(text);
    return 0;
}
