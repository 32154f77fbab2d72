// One value of a property node, and a named value (attribute).
//
// An XMLProperty holds its value as text and converts it on request; the
// conversions never fail (text without a number reads as 0) and never depend
// on the C locale (see NumberText.h). An XMLAttribute adds a name.
//
// Ownership: properties are owned by the XMLNode or XMLPropertyList they were
// handed to. splitList gives a new list the caller owns; the list writes its
// pieces back into this property's value when it is destroyed, so it must go
// before the property does.
//
// Written form: a value is written as quotation mark, bar, text, bar,
// quotation mark; an attribute as name="text". The format has no escaping;
// the writer keeps a value readable by doubling the bars of every run that
// the reader would shorten, so any value that contains no bar followed by a
// quotation mark reads back unchanged, and leaves out or replaces what an
// attribute cannot carry (XMLWrite.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Vel3D {

class XMLPropertyList;

// One token of the property-file reader. End tags are element starts whose
// text begins with '/'.
struct XMLToken {
    enum class Kind { ElementStart, SelfClosingStart, Value, Attribute };
    Kind kind;
    std::wstring_view text;
};

class XMLProperty {
public:
    XMLProperty() = default;
    explicit XMLProperty(const std::wstring &text) : m_value(text) {}
    explicit XMLProperty(const wchar_t *text) : m_value(text ? text : L"") {}
    explicit XMLProperty(int value) { setValue(value); }
    explicit XMLProperty(unsigned value) { setValue(value); }
    explicit XMLProperty(float value) { setValue(value); }
    XMLProperty(float value, int digits) { setValue(value, digits); }
    explicit XMLProperty(double value) { setValue(value); }
    explicit XMLProperty(bool value) { setValue(value); }
    XMLProperty(const XMLProperty &) = default;
    XMLProperty &operator=(const XMLProperty &) = default;
    virtual ~XMLProperty() = default;

    // Takes a value token's text; false for any other kind of token.
    virtual bool parse(const XMLToken &token);
    // Appends the written form (see above); always true.
    virtual bool writeText(std::wstring &out) const;
    // Appends the written form as UTF-16LE bytes; always true.
    virtual bool writeBinary(std::string &out) const;
    // The written form.
    virtual std::wstring toString() const;
    // A new object of the same class with the same contents.
    virtual XMLProperty *clone() const { return new XMLProperty(*this); }

    const std::wstring &getValue() const { return m_value; }
    std::wstring getValueCopy() const { return m_value; }

    std::int32_t getInt() const;
    bool getBool() const;
    // Unsigned decimal taken as a 32-bit pattern ("-5" gives -5).
    std::int32_t getLong() const;
    // Unsigned hexadecimal, optional 0x; colours are stored this way.
    std::uint32_t getHex() const;
    std::uint32_t getLongInBase(int radix) const;
    double getDouble() const;
    float getFloat() const;

    // The value split at `separator`, empty pieces skipped.
    std::unique_ptr<XMLPropertyList> splitList(wchar_t separator);

    void setValue(const std::wstring &text) { m_value = text; }
    void setValue(const wchar_t *text) { m_value = text ? text : L""; }
    void setValue(int value);
    void setValue(unsigned value);
    void setValue(bool value);
    void setValue(float value);
    void setValue(double value);
    void setValue(float value, int digits);
    void setHex(unsigned value);

protected:
    std::wstring m_value;

    friend class XMLPropertyList;
};

class XMLAttribute : public XMLProperty {
public:
    XMLAttribute() = default;
    explicit XMLAttribute(const std::wstring &name) : m_name(name) {}
    XMLAttribute(const std::wstring &name, const std::wstring &text) : XMLProperty(text), m_name(name) {}
    XMLAttribute(const std::wstring &name, const wchar_t *text) : XMLProperty(text), m_name(name) {}
    XMLAttribute(const std::wstring &name, int value) : XMLProperty(value), m_name(name) {}
    XMLAttribute(const std::wstring &name, unsigned value) : XMLProperty(value), m_name(name) {}
    XMLAttribute(const std::wstring &name, float value) : XMLProperty(value), m_name(name) {}
    XMLAttribute(const std::wstring &name, double value) : XMLProperty(value), m_name(name) {}
    XMLAttribute(const std::wstring &name, bool value) : XMLProperty(value), m_name(name) {}

    // Splits an attribute token (name="value"); false for any other kind.
    bool parse(const XMLToken &token) override;
    bool writeText(std::wstring &out) const override;
    bool writeBinary(std::string &out) const override;
    std::wstring toString() const override;
    XMLProperty *clone() const override { return new XMLAttribute(*this); }

    const std::wstring &getName() const { return m_name; }
    void setName(const std::wstring &name) { m_name = name; }
    // The line the attribute stands on in its file (1-based): that of its
    // element's start tag unless the tag goes on over several lines; 0 for
    // an attribute that was not read from a text.
    int getLine() const { return m_line; }
    void setLine(int line) { m_line = line; }

private:
    std::wstring m_name;
    int m_line = 0;
};

// Appends the text's code units as UTF-16LE bytes.
void appendUtf16LE(std::string &out, std::wstring_view text);

} // namespace Vel3D
