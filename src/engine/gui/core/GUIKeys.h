// The keys of a GUI element, one table per element: each attribute and
// child element the element may carry, how an attribute is read into which
// field of its record, and which template part passes the field on.
//
// Reading, the report of what no key knows, copying a record and applying
// a template all walk the table, so a new key is one line. A key without a
// reader is read by the record's own code (a child element, or an
// attribute whose reading does more than store a value); it still names
// what the element may carry. loadGUIKeys reports each attribute and child
// element the table does not name, once per reading, at the element's file
// and line ("unknown attribute X", "unknown element X"), and reads the rest
// (readGUIKeys); like the typed getters, an absent key leaves its field
// alone.
#pragma once

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUIRead.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

// One value read by the GUI's rules for its type (false when absent).
bool readGUIValue(const XMLNode &node, std::wstring_view key, bool &out);
bool readGUIValue(const XMLNode &node, std::wstring_view key, std::int32_t &out);
bool readGUIValue(const XMLNode &node, std::wstring_view key, float &out);
bool readGUIValue(const XMLNode &node, std::wstring_view key, double &out);
bool readGUIValue(const XMLNode &node, std::wstring_view key, std::wstring &out);
bool readGUIValue(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out);

template <class Record>
struct GUIKey {
    using Read = bool (*)(const XMLNode &node, std::wstring_view key, Record &record);
    using Copy = void (*)(const Record &from, Record &to);

    std::wstring_view name;
    Read read = nullptr;   // null: read by the record's own code
    Copy copy = nullptr;   // null: not passed on through the table
    std::int32_t part = 0; // the template parts that pass it on
    bool element = false;  // a child element rather than an attribute
};

template <class Record>
using GUIKeys = std::vector<GUIKey<Record>>;

namespace guikeys {

template <class Member>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto Field>
using RecordOf = typename MemberOf<decltype(Field)>::Record;

template <auto Field>
bool readField(const XMLNode &node, std::wstring_view key, RecordOf<Field> &record)
{
    return readGUIValue(node, key, record.*Field);
}

template <auto Field, auto Reader>
bool readFieldWith(const XMLNode &node, std::wstring_view key, RecordOf<Field> &record)
{
    return Reader(node, key, record.*Field);
}

template <auto Field, auto Load>
bool readChild(const XMLNode &node, std::wstring_view key, RecordOf<Field> &record)
{
    const XMLNode *child = node.getChild(std::wstring(key));
    if (child)
        ((record.*Field).*Load)(*child);
    return child != nullptr;
}

template <auto Field>
void copyField(const RecordOf<Field> &from, RecordOf<Field> &to)
{
    to.*Field = from.*Field;
}

} // namespace guikeys

// An attribute stored in a field as it stands; `part` the template parts
// that pass it on (0: copies of the record only).
template <auto Field>
GUIKey<guikeys::RecordOf<Field>> guiField(std::wstring_view name, std::int32_t part = 0)
{
    return {name, &guikeys::readField<Field>, &guikeys::copyField<Field>, part, false};
}

// The same with a reader of its own for the field's type (readGUILong,
// readGUIRatio, ...).
template <auto Field, auto Reader>
GUIKey<guikeys::RecordOf<Field>> guiField(std::wstring_view name, std::int32_t part = 0)
{
    return {name, &guikeys::readFieldWith<Field, Reader>, &guikeys::copyField<Field>, part, false};
}

// An attribute read by the record's own code, or with a reader of its own.
template <class Record>
GUIKey<Record> guiOwn(std::wstring_view name, typename GUIKey<Record>::Read read = nullptr)
{
    return {name, read, nullptr, 0, false};
}

// A child element, read by the record's own code or by `read` (which gets
// the parent node and the element's name).
template <class Record>
GUIKey<Record> guiElement(std::wstring_view name, typename GUIKey<Record>::Read read = nullptr)
{
    return {name, read, nullptr, 0, true};
}

// The first child element of that name read into a field that is a record
// of its own, by the field's member Load (GUIRect::load, ...).
template <auto Field, auto Load>
GUIKey<guikeys::RecordOf<Field>> guiChild(std::wstring_view name)
{
    return {name, &guikeys::readChild<Field, Load>, nullptr, 0, true};
}

// The names of another record's keys as keys of this one, read by its own
// code (an element that reads a nested record from the same node).
template <class Record, class Other>
void appendGUINames(GUIKeys<Record> &to, const GUIKeys<Other> &from)
{
    for (const GUIKey<Other> &key : from)
        to.push_back({key.name, nullptr, nullptr, 0, key.element});
}

// Reports every attribute and child element of the node that no key names.
template <class Record>
void checkGUIKeys(const XMLNode &node, const GUIKeys<Record> &keys)
{
    std::vector<std::wstring_view> attributes, elements;
    for (const GUIKey<Record> &key : keys)
        (key.element ? elements : attributes).push_back(key.name);
    checkNames(node, attributes, elements);
}

// Every key with a reader read in table order (an element's reader is
// called with the parent node and the element's name).
template <class Record>
void readGUIKeys(const XMLNode &node, const GUIKeys<Record> &keys, Record &record)
{
    for (const GUIKey<Record> &key : keys)
        if (key.read)
            key.read(node, key.name, record);
}

// The unknown names reported, then the keys read.
template <class Record>
void loadGUIKeys(const XMLNode &node, const GUIKeys<Record> &keys, Record &record)
{
    checkGUIKeys(node, keys);
    readGUIKeys(node, keys, record);
}

// Copies the fields whose keys carry one of `parts` (every field with a
// copy when parts is -1).
template <class Record>
void copyGUIKeys(const GUIKeys<Record> &keys, const Record &from, Record &to, std::int32_t parts)
{
    for (const GUIKey<Record> &key : keys)
        if (key.copy && (parts == -1 || (key.part & parts) != 0))
            key.copy(from, to);
}

} // namespace Vel3D
