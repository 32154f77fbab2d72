// The common base of objects that are created from data, shared between
// owners or looked up by name.
//
// Every named object has a name (registries use it as the key), an
// identifier no other object of the process ever had (taken from a counter
// that starts at 0 and is never reset in the game), an intrusive reference
// count, a few untyped user-data slots and two signals.
//
// Ownership: the count is 1 after construction and belongs to the creator.
// A holder that keeps the pointer calls addRef, and release when it drops
// it; the release that reaches 0 deletes the object. Objects on the stack or
// inside other objects are never released to 0. The user-data slots hold
// plain pointers that the object never dereferences or frees.
//
// Signals: signalDestroyed (alias `destroyed`) fires with the object as the
// first step of its destruction, when only the NamedObject part is left;
// receivers may read the name and identifier. signalRenamed (alias
// `nameChanged`) fires on every setName with the object, the new and the old
// name. As a has_slots object a named object may receive signals; its
// connections are cut when it goes.
//
// Nothing here fails or reports: bad user-data indices read null and grow
// the slots on writing; release on a count of 0 does nothing.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace Vel3D {

class XMLNode;

class NamedObject : public sigslot::has_slots<sigslot::single_threaded> {
public:
    NamedObject();
    explicit NamedObject(const std::wstring &name);
    // Named by the node's first attribute "NAME", else by the new identifier.
    explicit NamedObject(const XMLNode &node);
    // The other's name and user data; a new identifier, a count of 1 and no
    // connections.
    NamedObject(const NamedObject &other);
    // Copies only the name (without signalRenamed).
    NamedObject &operator=(const NamedObject &other);
    ~NamedObject() override;

    // Reads the attribute "NAME" when present (without signalRenamed).
    virtual void load(const XMLNode &node);
    // Appends an attribute "NAME" with the name (also when one exists).
    virtual void save(XMLNode &node);

    const std::wstring &getName() const { return m_name; }
    void setName(const std::wstring &name);
    std::uint32_t getID() const { return m_id; }

    void addRef() { ++m_refCount; }
    void release();
    std::int32_t getRefCount() const { return m_refCount; }

    void *getUserData(unsigned index) const;
    void setUserData(void *data, unsigned index);

    // Sort predicate: a's name below b's, code unit by code unit.
    static bool lessByName(const NamedObject *a, const NamedObject *b);
    static bool lessByName(const NamedObject &a, const NamedObject &b) { return lessByName(&a, &b); }

    // Test support only: the identifier the next object will get.
    static void resetIdCounterForTesting(std::uint32_t next = 0);

    sigslot::signal1<NamedObject *> signalDestroyed;
    sigslot::signal3<NamedObject *, const std::wstring &, const std::wstring &> signalRenamed;
    // The names other parts of the engine use for the same two signals.
    sigslot::signal1<NamedObject *> &destroyed = signalDestroyed;
    sigslot::signal3<NamedObject *, const std::wstring &, const std::wstring &> &nameChanged = signalRenamed;

private:
    std::vector<void *> m_userData;
    std::wstring m_name;
    std::uint32_t m_id;
    std::int32_t m_refCount = 1;
};

// A list of named-object pointers that holds one reference per element: it
// adds one when an element is appended and releases every non-null element,
// in order, when it is cleared or destroyed.
template <class T>
class NamedObjectRefList {
public:
    NamedObjectRefList() = default;
    NamedObjectRefList(const NamedObjectRefList &) = delete;
    NamedObjectRefList &operator=(const NamedObjectRefList &) = delete;
    ~NamedObjectRefList() { clear(); }

    // Adds a reference of its own (null is stored as it is).
    void push_back(T *object)
    {
        if (object)
            object->addRef();
        m_items.push_back(object);
    }
    // Takes over a reference the caller already holds (such as the creator's).
    void adopt(T *object) { m_items.push_back(object); }

    void clear()
    {
        std::vector<T *> items;
        items.swap(m_items);
        for (T *object : items)
            if (object)
                object->release();
    }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T *operator[](std::size_t index) const { return m_items[index]; }
    typename std::vector<T *>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T *>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T *> m_items;
};

// The one lookup for lists of named objects (a vector of pointers or a
// NamedObjectRefList): the first object in list order whose name equals
// `name` exactly, code unit by code unit (case counts, nothing is trimmed);
// null when none does. Null entries are passed over; no reference is added.
template <class List>
std::decay_t<decltype(*std::begin(std::declval<const List &>()))> findNamedObject(const List &list,
                                                                                 const std::wstring &name)
{
    for (auto *object : list)
        if (object && object->getName() == name)
            return object;
    return nullptr;
}

} // namespace Vel3D
