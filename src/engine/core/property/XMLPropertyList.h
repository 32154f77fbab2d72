// The pieces of one property value split at a separator character.
//
// Made by XMLProperty::splitList. Empty pieces are skipped, so runs of the
// separator and separators at either end vanish. The list owns its entries.
// When it is destroyed it always writes its entries back into the source
// property's value, joined by the separator (whether or not anything
// changed), so a value is normalised as soon as a list over it goes. Writers
// build a value of several parts by splitting the (possibly empty) value,
// inserting entries and letting the list go.
//
// The list points at the source property without owning it: it must be
// destroyed before that property.
#pragma once

#include "engine/core/property/XMLProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class XMLPropertyList {
public:
    XMLPropertyList(XMLProperty &source, wchar_t separator);
    ~XMLPropertyList();
    XMLPropertyList(const XMLPropertyList &) = delete;
    XMLPropertyList &operator=(const XMLPropertyList &) = delete;

    // The entry at that position, or null past the end.
    XMLProperty *get(unsigned index) const;
    std::size_t size() const { return m_entries.size(); }
    std::size_t count() const { return m_entries.size(); }

    // Inserts before `position`, or appends when it is past the end; takes
    // ownership (null is ignored).
    void insert(XMLProperty *property, unsigned position);
    void insert(unsigned position, XMLProperty *property) { insert(property, position); }

    wchar_t getSeparator() const { return m_separator; }

    // Replaces the source value by the entries joined by the separator.
    void writeBack();

private:
    std::vector<std::unique_ptr<XMLProperty>> m_entries;
    wchar_t m_separator;
    std::wstring *m_source;
};

} // namespace Vel3D
