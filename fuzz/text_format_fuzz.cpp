// Feeds arbitrary patterns and argument lists to the text formatter: it must
// never crash, hang or read past its arguments.
//
// Input: one byte with the number of arguments (low three bits) and the
// decimal point (bit 3: ','), then each argument as a kind byte and its
// payload, then the pattern as UTF-16LE. Kinds (the byte modulo 10):
//   0 signed, 1 unsigned, 2 floating: 8 bytes, little-endian (any bit
//     pattern, so NaNs and infinities too)
//   3 a floating value and 4 an integer from a table of extremes (1 byte)
//   5 wide and 6 narrow text: a 2-byte length, a byte n and n characters
//     (2 bytes or 1 each), repeated up to the length, so a short input still
//     makes a long text (n = 0: a letter repeated)
//   7 null wide text, 8 null narrow text, 9 a pointer (8 bytes; printed,
//     never followed)
#include "engine/core/text/TextFormat.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace textformatfuzz {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t left() const { return m_size - m_at; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint64_t bytes(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

constexpr double kDoubles[] = {
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), -0.0, 1e300, 0.5, -1.5e-300,
    9.999999999999999e22, 0.05};

constexpr std::uint64_t kIntegers[] = {
    0x8000000000000000u, 0x7FFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFF80000000u, 0, 0x80000000u,
    0x100000000u, 0xFFFFFFFFu, 10};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t head = in.byte();
    const int count = head & 7;
    const wchar_t point = (head & 8) ? L',' : L'.';

    // Texts stay where the arguments point to them.
    std::array<std::wstring, 8> wide;
    std::array<std::string, 8> narrow;
    std::vector<Vel3D::FormatArg> args;
    for (int k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        switch (in.byte() % 10) {
        case 0:
            args.emplace_back(static_cast<std::int64_t>(in.bytes(8)));
            break;
        case 1:
            args.emplace_back(in.bytes(8));
            break;
        case 2: {
            const std::uint64_t bits = in.bytes(8);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            args.emplace_back(value);
            break;
        }
        case 3:
            args.emplace_back(kDoubles[in.byte() % std::size(kDoubles)]);
            break;
        case 4: {
            const std::uint8_t pick = in.byte();
            const std::uint64_t value = kIntegers[pick % std::size(kIntegers)];
            if (pick & 0x80)
                args.emplace_back(static_cast<std::int64_t>(value));
            else
                args.emplace_back(value);
            break;
        }
        case 5: {
            const auto length = static_cast<std::size_t>(in.bytes(2));
            std::wstring given;
            for (int n = in.byte(); n > 0; --n)
                given.push_back(static_cast<wchar_t>(in.bytes(2)));
            if (given.empty())
                given = L"W";
            for (std::size_t i = 0; i < length; ++i)
                wide[slot].push_back(given[i % given.size()]);
            args.emplace_back(wide[slot]);
            break;
        }
        case 6: {
            const auto length = static_cast<std::size_t>(in.bytes(2));
            std::string given;
            for (int n = in.byte(); n > 0; --n)
                given.push_back(static_cast<char>(in.byte()));
            if (given.empty())
                given.push_back('n');
            for (std::size_t i = 0; i < length; ++i)
                narrow[slot].push_back(given[i % given.size()]);
            args.emplace_back(narrow[slot]);
            break;
        }
        case 7:
            args.emplace_back(static_cast<const wchar_t *>(nullptr));
            break;
        case 8:
            args.emplace_back(static_cast<const char *>(nullptr));
            break;
        default:
            args.emplace_back(reinterpret_cast<const void *>(static_cast<std::uintptr_t>(in.bytes(8))));
            break;
        }
    }

    std::wstring pattern;
    while (in.left() >= 2)
        pattern.push_back(static_cast<wchar_t>(in.bytes(2)));
    const std::wstring out = Vel3D::formatText(pattern, args, point);
    (void)out;
    return 0;
}

} // namespace textformatfuzz
