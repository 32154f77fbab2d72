// The key tables of the catalogue's entries: one line per key (its name and
// how it is read into the entry), walked in order to read an element and to
// check it for names it does not know.
//
// A list of one to three values fills the gold, silver and bronze entries:
// the first value all three, a second silver and bronze, a third bronze.
// More values than a key takes are reported and left out.
#pragma once

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/progress/catalogue/SolEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Solitaire::catalogue {

template <class Entry>
struct Key {
    const wchar_t *name;
    std::function<void(const Vel3D::XMLNode &, const wchar_t *, Entry &)> read;
};

// Checks the element's names against NAME, the keys and the child elements,
// then reads the keys in table order.
template <class Entry>
void readKeys(const Vel3D::XMLNode &node, const std::vector<Key<Entry>> &keys,
              std::initializer_list<std::wstring_view> children, Entry &entry)
{
    std::vector<std::wstring_view> names = {L"NAME"};
    for (const Key<Entry> &key : keys)
        names.push_back(key.name);
    Vel3D::checkNames(node, names, children);
    for (const Key<Entry> &key : keys)
        key.read(node, key.name, entry);
}

// Fills gold, silver and bronze from the values; `most` values are taken.
template <class T>
void fillMedals(const Vel3D::XMLNode &node, const wchar_t *key, const std::vector<T> &values, std::array<T, 3> &out,
                std::size_t most = 3)
{
    if (values.size() > most)
        Vel3D::warnAt(node, std::wstring(key) + L" holds more than " + std::to_wstring(most) +
                                L" values; the rest is left out");
    for (std::size_t i = 0; i < values.size() && i < 3; ++i)
        for (std::size_t medal = i; medal < 3; ++medal)
            out[medal] = values[i];
}

template <class Entry, class Owner>
Key<Entry> text(const wchar_t *name, std::wstring Owner::*field)
{
    return {name, [field](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                Vel3D::readText(node, key, entry.*field);
            }};
}

template <class Entry, class Owner>
Key<Entry> flag(const wchar_t *name, bool Owner::*field)
{
    return {name, [field](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                Vel3D::readBool(node, key, entry.*field);
            }};
}

template <class Entry, class Owner>
Key<Entry> floats(const wchar_t *name, std::array<float, 3> Owner::*field)
{
    return {name, [field](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                std::vector<float> values;
                if (Vel3D::readFloats(node, key, values))
                    fillMedals(node, key, values, entry.*field);
            }};
}

template <class Entry, class Owner>
Key<Entry> counts(const wchar_t *name, std::array<std::uint32_t, 3> Owner::*field)
{
    return {name, [field](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                std::vector<std::uint32_t> values;
                if (Vel3D::readUnsigneds(node, key, values))
                    fillMedals(node, key, values, entry.*field);
            }};
}

// Each value read as a number and cut toward zero to a 32-bit integer
// (-1, all bits set, is no limit).
template <class Entry, class Owner>
Key<Entry> truncatedCounts(const wchar_t *name, std::array<std::uint32_t, 3> Owner::*field)
{
    return {name, [field](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                std::vector<float> values;
                if (!Vel3D::readFloats(node, key, values))
                    return;
                std::vector<std::uint32_t> whole;
                for (float value : values) {
                    const double cut = std::trunc(std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0));
                    whole.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(cut)));
                }
                fillMedals(node, key, whole, entry.*field);
            }};
}

// TEXT_ID, SHOW_EXTRA_BANNER and SHOW_IN_AUSWAHL.
template <class Entry>
Key<Entry> textIdKey()
{
    return text<Entry>(L"TEXT_ID", &SolEntry::textId);
}
template <class Entry>
Key<Entry> extraBannerKey()
{
    return flag<Entry>(L"SHOW_EXTRA_BANNER", &SolEntry::extraBanner);
}
template <class Entry>
Key<Entry> shownKey()
{
    return flag<Entry>(L"SHOW_IN_AUSWAHL", &SolEntry::showInAuswahl);
}

// ALTERNATIV_HG, kept in 16 bits.
template <class Entry>
Key<Entry> alternativeBackgroundKey()
{
    return {L"ALTERNATIV_HG", [](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                std::int32_t value = 0;
                if (Vel3D::readInt(node, key, value))
                    entry.alternativeBackground = static_cast<std::int16_t>(value);
            }};
}

inline bool readValue(const Vel3D::XMLNode &node, const wchar_t *key, std::wstring &out)
{
    return Vel3D::readText(node, key, out);
}
inline bool readValue(const Vel3D::XMLNode &node, const wchar_t *key, float &out)
{
    return Vel3D::readFloat(node, key, out);
}

// One style override: its value and, when the key is there, its flag.
template <class Entry, class T>
Key<Entry> overrideKey(const wchar_t *name, T StyleOverrides::*value, bool StyleOverrides::*present)
{
    return {name, [value, present](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
                entry.overrides.*present = readValue(node, key, entry.overrides.*value);
            }};
}

// The six style overrides; the right mouse button is 1 for a value other
// than 0, -1 for 0, and stays 0 (no opinion) without the key.
template <class Entry>
std::vector<Key<Entry>> overrideKeys()
{
    return {
        overrideKey<Entry>(L"OVERRIDE_GAMESTYLE", &StyleOverrides::gameStyle, &StyleOverrides::hasGameStyle),
        overrideKey<Entry>(L"OVERRIDE_KARTENSET", &StyleOverrides::kartenset, &StyleOverrides::hasKartenset),
        overrideKey<Entry>(L"OVERRIDE_BACKGROUND", &StyleOverrides::background, &StyleOverrides::hasBackground),
        overrideKey<Entry>(L"OVERRIDE_STYLEPARAM", &StyleOverrides::styleParam, &StyleOverrides::hasStyleParam),
        overrideKey<Entry>(L"OVERRIDE_SCALE", &StyleOverrides::scale, &StyleOverrides::hasScale),
        {L"OVERRIDE_USE_RIGHT_MOUSE",
         [](const Vel3D::XMLNode &node, const wchar_t *key, Entry &entry) {
             bool on = false;
             if (Vel3D::readBool(node, key, on))
                 entry.overrides.useRightMouse = on ? 1 : -1;
         }},
    };
}

// Appends the keys of `more` to `keys`.
template <class Entry>
void append(std::vector<Key<Entry>> &keys, const std::vector<Key<Entry>> &more)
{
    keys.insert(keys.end(), more.begin(), more.end());
}

} // namespace Solitaire::catalogue
