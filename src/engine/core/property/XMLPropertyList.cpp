/*
 * Splits a value into separately owned copies and joins them again; the source keeps its text
 * until writeBack replaces it whole, overwriting a value set there meanwhile.
 */
#include "engine/core/property/XMLPropertyList.h"

namespace Vel3D {

XMLPropertyList::XMLPropertyList(XMLProperty &source, wchar_t separator)
    : m_separator(separator), m_source(&source.m_value)
{
    const std::wstring &text = *m_source;
    std::size_t start = 0;
    // With ';', "a;;b;" gives a and b: empty stretches fail end > start, and the round at start 5,
    // the size, moves start to 6 and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            m_entries.push_back(std::make_unique<XMLProperty>(text.substr(start, end - start)));
        start = end + 1;
    }
}

XMLPropertyList::~XMLPropertyList() { writeBack(); }

XMLProperty *XMLPropertyList::get(unsigned index) const
{
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

void XMLPropertyList::insert(XMLProperty *property, unsigned position)
{
    if (!property)
        return;
    std::unique_ptr<XMLProperty> owned(property);
    if (position >= m_entries.size())
        m_entries.push_back(std::move(owned));
    else
        m_entries.insert(m_entries.begin() + position, std::move(owned));
}

// Entries are joined unescaped, so one holding the separator comes apart at the next split; no
// entries leave an empty value.
void XMLPropertyList::writeBack()
{
    std::wstring joined;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            joined.push_back(m_separator);
        joined.append(m_entries[i]->getValue());
    }
    *m_source = std::move(joined);
}

} // namespace Vel3D
