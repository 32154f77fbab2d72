/*
 * Collects the digits from the lowest up in a reversed string, puts a separator in whenever three
 * are written and more follow, adds the sign last and turns it all round: -1234567 gives
 * -1.234.567.
 */
#include "game/app/FormatNumber.h"

namespace Solitaire {

std::wstring formatNumber(std::int64_t value, const std::wstring &languageName)
{
    const wchar_t separator = languageName == L"FRE" ? L' ' : L'.';
    // The magnitude as unsigned, so the smallest value has its digits too.
    std::uint64_t magnitude = value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::wstring reversed;
    int digits = 0;
    // Tested at the end, so 0 still gets one digit.
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed += separator;
        reversed += static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        reversed += L'-';
    return std::wstring(reversed.rbegin(), reversed.rend());
}

} // namespace Solitaire
