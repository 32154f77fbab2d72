// Feeds arbitrary patterns (UTF-16LE bytes) and argument lists to the text
// formatter: it must never crash, hang or read past its arguments.
#include "engine/core/text/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the arguments: each 2-bit field is one argument kind.
    const std::uint8_t selector = data[0];
    ++data;
    --size;
    std::wstring pattern;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        pattern.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));

    static const std::wstring wide = L"Karo K\u00f6nig";
    static const std::string narrow = "Pik \xc4";
    std::vector<Vel3D::FormatArg> args;
    for (int k = 0; k < selector % 5; ++k) {
        switch ((selector >> (2 * k)) & 3) {
        case 0:
            args.emplace_back(-123456789);
            break;
        case 1:
            args.emplace_back(1.5e300);
            break;
        case 2:
            args.emplace_back(wide);
            break;
        default:
            args.emplace_back(narrow);
            break;
        }
    }
    const std::wstring out = Vel3D::formatText(pattern, args, (selector & 0x80) ? L',' : L'.');
    (void)out;
    return 0;
}
