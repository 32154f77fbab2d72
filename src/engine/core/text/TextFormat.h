// printf-style formatting of texts with a typed argument list.
//
// Language texts come from data files and serve as patterns, so the pattern
// is never trusted: every conversion is checked against the kind of the
// argument at its position. The output grows as needed (no fixed buffer, no
// truncation) and nothing reads past the arguments:
// - a conversion whose argument is missing or of the wrong kind (a text for
//   %d, a number for %s) is copied to the output as written; a wrong-kind
//   argument is still used up, so later conversions keep their positions;
// - %n is copied as written and uses no argument; nothing is ever stored;
// - widths and precisions are held to kMaxFormatField characters.
// Numbers are written without the C locale; the decimal point is the one
// given ('.' or ',' for texts with a comma locale). Exponents have three
// digits ("1.5e+003"), as the program's runtime writes them.
//
// Conversions: d i u o x X c C s S f F e E g G a A p %, with the flags
// - + blank # 0, width and precision (digits or *), and the length modifiers
// hh h l ll L I I32 I64 j z t w q. Integer and floating arguments convert
// into each other as needed; 8-bit texts are read as Windows-1252.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vel3D {

inline constexpr int kMaxFormatField = 4096;

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, WideText, NarrowText, Pointer };

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : m_kind(Kind::Signed), m_signed(v)
    {
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : m_kind(Kind::Unsigned), m_unsigned(v)
    {
    }
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v))
    {
    }
    FormatArg(double v) : m_kind(Kind::Floating), m_floating(v) {}
    FormatArg(float v) : m_kind(Kind::Floating), m_floating(v) {}
    FormatArg(long double v) : m_kind(Kind::Floating), m_floating(static_cast<double>(v)) {}
    FormatArg(const wchar_t *v) : m_kind(Kind::WideText), m_wide(v ? v : L""), m_null(!v) {}
    FormatArg(wchar_t *v) : FormatArg(static_cast<const wchar_t *>(v)) {}
    FormatArg(const std::wstring &v) : m_kind(Kind::WideText), m_wide(v) {}
    FormatArg(std::wstring_view v) : m_kind(Kind::WideText), m_wide(v) {}
    FormatArg(const char *v) : m_kind(Kind::NarrowText), m_narrow(v ? v : ""), m_null(!v) {}
    FormatArg(char *v) : FormatArg(static_cast<const char *>(v)) {}
    FormatArg(const std::string &v) : m_kind(Kind::NarrowText), m_narrow(v) {}
    FormatArg(std::string_view v) : m_kind(Kind::NarrowText), m_narrow(v) {}
    FormatArg(const void *v) : m_kind(Kind::Pointer), m_pointer(v) {}
    FormatArg(std::nullptr_t) : m_kind(Kind::Pointer), m_pointer(nullptr) {}

    Kind kind() const { return m_kind; }
    bool isNumber() const { return m_kind == Kind::Signed || m_kind == Kind::Unsigned || m_kind == Kind::Floating; }
    bool isText() const { return m_kind == Kind::WideText || m_kind == Kind::NarrowText; }
    bool isNullText() const { return m_null; }
    // Integer value as 64 bits (floating values truncated and saturated).
    std::uint64_t asBits() const;
    double asDouble() const;
    std::wstring_view wide() const { return m_wide; }
    std::string_view narrow() const { return m_narrow; }
    const void *pointer() const { return m_pointer; }

private:
    Kind m_kind;
    union {
        std::int64_t m_signed;
        std::uint64_t m_unsigned;
        double m_floating;
        const void *m_pointer;
    };
    std::wstring_view m_wide;
    std::string_view m_narrow;
    bool m_null = false;
};

std::wstring formatText(std::wstring_view pattern, std::span<const FormatArg> args, wchar_t decimalPoint = L'.');

inline std::wstring formatText(std::wstring_view pattern, std::initializer_list<FormatArg> args,
                               wchar_t decimalPoint = L'.')
{
    return formatText(pattern, std::span<const FormatArg>(args.begin(), args.size()), decimalPoint);
}

// The decimal point of a C-library locale name: ',' for the languages that
// write one ("French_Canada.1252", "German", "de-DE", "fr_FR.UTF-8", ...),
// '.' for every other name, an empty one and "C".
wchar_t decimalPointOfLocale(std::string_view localeName);

} // namespace Vel3D
