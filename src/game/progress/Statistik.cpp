/*
 * Reads, writes and zeroes a set of play counters by walking one table that pairs each attribute
 * key with its member. A counter listed there takes part in all three operations without further
 * code, and the table's order is the order of the written attributes. The highest multiplier
 * stands outside the table.
 */
#include "game/progress/Statistik.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <string_view>
#include <vector>

namespace Solitaire {

namespace {

// The stored counters in their order: whole numbers, and TIME.
struct Counter {
    const wchar_t *key;
    // Exactly one of the two member pointers is set in each row; the loops test this one and
    // otherwise use the other unchecked.
    std::uint32_t Statistik::*whole;
    float Statistik::*fraction;
};

const Counter kCounters[] = {
    {L"MOUSE_KM", &Statistik::mouseKm, nullptr},
    {L"CLICK", &Statistik::clicks, nullptr},
    {L"DBL_CLICK", &Statistik::dblClicks, nullptr},
    {L"FAIL_DBL_CLICK", &Statistik::failDblClicks, nullptr},
    {L"STARTED", &Statistik::started, nullptr},
    {L"WON", &Statistik::won, nullptr},
    {L"END", &Statistik::ended, nullptr},
    {L"UNDOS", &Statistik::undos, nullptr},
    {L"TIME", nullptr, &Statistik::time},
    {L"TIPPS", &Statistik::tipps, nullptr},
    {L"MOVED", &Statistik::moved, nullptr},
    {L"MIX", &Statistik::mixes, nullptr},
    {L"MAX_COMBO", &Statistik::maxCombo, nullptr},
    {L"ANZ_COMBOS", &Statistik::anzCombos, nullptr},
    {L"COMBOS", &Statistik::combos, nullptr},
};

// Significant digits of TIME: a float's own precision, so writing and
// reading give the same value.
constexpr int kTimeDigits = 9;

} // namespace

Statistik::Statistik(const std::wstring &name) : NamedObject(name) {}

Statistik::Statistik(const Vel3D::XMLNode &node) : NamedObject(node) { Statistik::load(node); }

void Statistik::load(const Vel3D::XMLNode &node)
{
    // NAME is read by the base class, yet it has to be listed here or checkNames would report it
    // as unknown.
    std::vector<std::wstring_view> keys = {L"NAME"};
    for (const Counter &counter : kCounters)
        keys.push_back(counter.key);
    Vel3D::checkNames(node, keys, {});
    // Nothing is zeroed first, so a counter whose key is absent keeps the value it had.
    for (const Counter &counter : kCounters) {
        if (counter.whole)
            Vel3D::readUnsigned(node, counter.key, this->*counter.whole);
        else
            Vel3D::readFloat(node, counter.key, this->*counter.fraction);
    }
}

void Statistik::save(Vel3D::XMLNode &node)
{
    NamedObject::save(node);
    for (const Counter &counter : kCounters) {
        if (counter.whole) {
            node.addAttribute(new Vel3D::XMLAttribute(counter.key, this->*counter.whole));
        } else {
            auto *attribute = new Vel3D::XMLAttribute(counter.key);
            attribute->setValue(this->*counter.fraction, kTimeDigits);
            node.addAttribute(attribute);
        }
    }
}

void Statistik::reset()
{
    for (const Counter &counter : kCounters) {
        if (counter.whole)
            this->*counter.whole = 0;
        else
            this->*counter.fraction = 0.0f;
    }
    // The table does not reach this member, so it is put back by hand to the value of its
    // initialiser.
    maxMultiplier = 1.0f;
}

} // namespace Solitaire
