/*
 * Builds a file name by walking a pattern once and replacing its two integer conversions with the
 * given values, the first conversion taking `first` and the next one `second`. Text is gathered in
 * a local string and moved to `out` only after the whole pattern has passed, so a false return
 * leaves `out` as it was. A literal percent sign uses up neither value.
 */
#include "engine/graphics/animations/NumberedFileName.h"

#include "engine/core/text/NumberText.h"

namespace Vel3D {

bool formatNumberedFileName(std::wstring_view pattern, std::uint32_t first, std::uint32_t second,
                            std::wstring &out)
{
    std::wstring result;
    const std::uint32_t values[2] = {first, second};
    unsigned used = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != L'%') {
            result += pattern[i];
            continue;
        }
        if (++i >= pattern.size())
            return false;
        if (pattern[i] == L'%') {
            result += L'%';
            continue;
        }
        const bool zeros = pattern[i] == L'0';
        if (zeros)
            ++i;
        unsigned width = 0;
        while (i < pattern.size() && pattern[i] >= L'0' && pattern[i] <= L'9') {
            width = width * 10 + static_cast<unsigned>(pattern[i] - L'0');
            // Tested after each digit, so a long run of digits ends here before `width` can
            // overflow.
            if (width > kMaxNumberWidth)
                return false;
            ++i;
        }
        if (i >= pattern.size() || used >= 2)
            return false;
        std::wstring digits;
        const std::uint32_t value = values[used++];
        switch (pattern[i]) {
        case L'd':
        case L'i':
            digits = intToText(static_cast<std::int32_t>(value));
            break;
        case L'u':
            digits = unsignedToText(value);
            break;
        default:
            return false;
        }
        if (digits.size() < width) {
            const std::size_t pad = width - digits.size();
            if (!zeros)
                digits.insert(0, pad, L' ');
            else if (digits[0] == L'-')
                digits.insert(1, pad, L'0');
            else
                digits.insert(0, pad, L'0');
        }
        result += digits;
    }
    if (used != 2)
        return false;
    out = std::move(result);
    return true;
}

} // namespace Vel3D
