/*
 * Each construction, copies included, takes the next number from one process-wide counter as
 * identifier, and its text serves as the name when none is given. The reference count decides when
 * release deletes the object, and destruction announces itself before the object's data is
 * cleared.
 */
#include "engine/core/object/NamedObject.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/property/XMLNode.h"

namespace Vel3D {

namespace {

std::uint32_t &nextId()
{
    // A function-local static is ready on first use, even for objects constructed during static
    // initialisation elsewhere.
    static std::uint32_t counter = 0;
    return counter;
}

std::uint32_t takeId() { return nextId()++; }

const wchar_t *const kNameKey = L"NAME";

} // namespace

// The name is set in the body because m_name is declared, and so initialised, before m_id.
NamedObject::NamedObject() : m_id(takeId()) { m_name = unsignedToText(m_id); }

NamedObject::NamedObject(const std::wstring &name) : m_name(name), m_id(takeId()) {}

NamedObject::NamedObject(const XMLNode &node) : m_id(takeId())
{
    const XMLAttribute *name = node.getAttribute(kNameKey);
    m_name = name ? name->getValue() : unsignedToText(m_id);
}

NamedObject::NamedObject(const NamedObject &other)
    : sigslot::has_slots<sigslot::single_threaded>(other), m_userData(other.m_userData), m_name(other.m_name),
      m_id(takeId())
{
}

NamedObject &NamedObject::operator=(const NamedObject &other)
{
    m_name = other.m_name;
    return *this;
}

NamedObject::~NamedObject()
{
    // Must precede the clearing below, as receivers may still read the name.
    signalDestroyed.emit(this);
    m_name.clear();
    m_userData.clear();
    m_userData.shrink_to_fit();
}

void NamedObject::load(const XMLNode &node)
{
    if (const XMLAttribute *name = node.getAttribute(kNameKey))
        m_name = name->getValue();
}

void NamedObject::save(XMLNode &node) { node.addAttribute(new XMLAttribute(kNameKey, m_name)); }

void NamedObject::setName(const std::wstring &name)
{
    if (signalRenamed.empty()) {
        m_name = name;
        return;
    }
    // Copies: a receiver may rename or delete the object while the signal runs.
    const std::wstring oldName = m_name;
    const std::wstring newName = name;
    m_name = newName;
    // Nothing may touch a member after this emit, since the object may be gone.
    signalRenamed.emit(this, newName, oldName);
}

void NamedObject::release()
{
    // The count is already 0 while release deletes the object, so a further release from a
    // signalDestroyed receiver stops here instead of deleting twice.
    if (m_refCount == 0)
        return;
    if (--m_refCount == 0)
        delete this;
}

void *NamedObject::getUserData(unsigned index) const { return index < m_userData.size() ? m_userData[index] : nullptr; }

void NamedObject::setUserData(void *data, unsigned index)
{
    // Widening before the addition keeps the largest index from wrapping to size 0 where size_t
    // has 64 bits; skipped slots become null.
    if (index >= m_userData.size())
        m_userData.resize(static_cast<std::size_t>(index) + 1, nullptr);
    m_userData[index] = data;
}

// Both pointers must be non-null.
bool NamedObject::lessByName(const NamedObject *a, const NamedObject *b) { return a->m_name < b->m_name; }

void NamedObject::resetIdCounterForTesting(std::uint32_t next) { nextId() = next; }

} // namespace Vel3D
