// Name tables of enumerations that data files name in text.
//
// An enumeration is declared once as a text: its enumerator names separated
// by commas, each optionally followed by "=" and a value ("A, B=10, C" gives
// A 0, B 10, C 11; "A=0x10, B" gives A 16, B 17). The text is split into a
// value-to-name map for writers and a name-to-value map for readers. Readers
// look a text up by name and otherwise read it as a number.
//
// VEL3D_ENUM_NAMES(Type, ...) declares the enumeration and a function
// Type##Names() giving its table, built from the very same enumerator text on
// first use and kept until process exit:
//
//     VEL3D_ENUM_NAMES(SoundVarMode, DEFAULT, ADD, MULTIPLY, MINIMIZE, MAXIMIZE, SET)
//     int mode = SoundVarModeNames().valueOf(L"ADD"); // 1
//
// Nothing here fails: a name not in the table reads as a decimal number
// (0 when it is none), a value not in the table writes as its decimal text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Vel3D {

using EnumNameMap = std::map<std::int32_t, std::wstring>;
using EnumValueMap = std::map<std::wstring, std::int32_t>;

// Value to name; a later item with the same value replaces the name.
EnumNameMap makeEnumNameMap(std::string_view declaration, char separator);
// Name to value; a later item with the same name replaces the value. With
// aliases, the part after the first '_' of each name is added as well when it
// is not yet a key.
EnumValueMap makeEnumValueMap(std::string_view declaration, char separator, const bool &withAliases);

// Removes blanks, tabs, line feeds and carriage returns at both ends.
void trimEnumItem(std::wstring &item);
// "name = value": item becomes the trimmed name and value the number (read as
// hexadecimal when it contains 'x' or 'X', else as decimal). Without '='
// both stay unchanged.
void splitEnumAssignment(std::wstring &item, int &value);
// "PREFIX_rest": item becomes the trimmed rest; true when that is not empty.
// Without '_' the item stays and the result is false.
bool stripEnumPrefix(std::wstring &item);

// Both maps of one declaration.
class EnumNameTable {
public:
    explicit EnumNameTable(std::string_view declaration, char separator = ',', bool withAliases = false);

    // The value of a name; a text that is no name is read as a decimal number.
    std::int32_t valueOf(const std::wstring &text) const;
    // Whether the text is a name of the table.
    bool hasName(const std::wstring &text) const { return m_values.count(text) != 0; }
    // The name of a value; a value without a name gives its decimal text.
    std::wstring nameOf(std::int32_t value) const;

    const EnumNameMap &names() const { return m_names; }
    const EnumValueMap &values() const { return m_values; }

private:
    EnumNameMap m_names;
    EnumValueMap m_values;
};

} // namespace Vel3D

#define VEL3D_ENUM_NAMES(Type, ...)                                                                                    \
    enum Type { __VA_ARGS__ };                                                                                         \
    inline const ::Vel3D::EnumNameTable &Type##Names()                                                                 \
    {                                                                                                                  \
        static const ::Vel3D::EnumNameTable table(#__VA_ARGS__);                                                       \
        return table;                                                                                                  \
    }
