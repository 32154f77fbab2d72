// Registries of named objects, keyed by name and following renames.
//
// BaseManagerSharedPtr<T> maps names to counted references (SharedRef.h) of
// T, a Vel3D::NamedObject, ordered by code-unit comparison of the names. It
// holds one reference per entry and listens to each entry's rename signal:
// an entry moves to its object's new name unless that name is taken (then
// it stays under the old one). `add` refuses empty references and taken
// names; `removeObject` removes only the very object registered under its
// name. Clearing or destroying the registry releases every entry.
//
// BaseManagerSharedPtrMember<T> is the form an owner holds as a member (the
// sound system's global and cue variable registries); it is the same
// registry.
//
// One thread uses these, like the whole sound system; the lock only keeps
// the map whole should a rename arrive from inside a change.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/sound/SharedRef.h"
#include "signals/sigslot.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Vel3DNew {

template <class T>
class BaseManagerSharedPtr : public sigslot::has_slots<> {
public:
    BaseManagerSharedPtr() = default;
    BaseManagerSharedPtr(const BaseManagerSharedPtr &) = delete;
    BaseManagerSharedPtr &operator=(const BaseManagerSharedPtr &) = delete;
    ~BaseManagerSharedPtr() override { clear(); }

    // The object of that name, empty when there is none.
    virtual SharedRef<T> find(const std::wstring &name) const
    {
        auto it = m_objects.find(name);
        return it == m_objects.end() ? SharedRef<T>() : it->second;
    }
    // The same as a plain pointer (the registry keeps the object alive).
    T *get(const std::wstring &name) const
    {
        auto it = m_objects.find(name);
        return it == m_objects.end() ? nullptr : it->second.get();
    }

    // False for an empty reference and for a name that is taken.
    virtual bool add(const SharedRef<T> &object)
    {
        if (!object)
            return false;
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        const std::wstring name = object->getName();
        if (m_objects.count(name))
            return false;
        m_objects.emplace(name, object);
        object->signalRenamed.connect(this, &BaseManagerSharedPtr::onObjectNameChanged);
        return true;
    }

    virtual bool remove(const std::wstring &name)
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        auto it = m_objects.find(name);
        if (it == m_objects.end())
            return false;
        erase(it);
        return true;
    }

    // Removes the object only when it is the one registered under its name.
    virtual bool removeObject(const SharedRef<T> &object)
    {
        if (!object)
            return false;
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        auto it = m_objects.find(object->getName());
        if (it == m_objects.end() || it->second != object)
            return false;
        erase(it);
        return true;
    }

    virtual void clear()
    {
        std::map<std::wstring, SharedRef<T>> objects;
        {
            std::lock_guard<std::recursive_mutex> guard(m_mutex);
            objects.swap(m_objects);
            for (auto &[name, object] : objects)
                object->signalRenamed.disconnect(this);
        }
        // Released outside the lock: a going object may reach back here.
        objects.clear();
    }

    // The objects in name order.
    virtual std::vector<T *> getAll() const
    {
        std::vector<T *> all;
        all.reserve(m_objects.size());
        for (const auto &[name, object] : m_objects)
            all.push_back(object.get());
        return all;
    }
    virtual std::vector<SharedRef<T>> getAllShared() const
    {
        std::vector<SharedRef<T>> all;
        all.reserve(m_objects.size());
        for (const auto &[name, object] : m_objects)
            all.push_back(object);
        return all;
    }

    // Whether any object satisfies `pred`; copies nothing.
    template <class Pred>
    bool anyOf(Pred pred) const
    {
        for (const auto &[name, object] : m_objects)
            if (pred(*object))
                return true;
        return false;
    }

    std::size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }

    // The entry moves to the new name when it is the object's own and the
    // new name is free.
    void onObjectNameChanged(Vel3D::NamedObject *object, const std::wstring &newName, const std::wstring &oldName)
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        auto it = m_objects.find(oldName);
        if (it == m_objects.end() || it->second.get() != object || m_objects.count(newName))
            return;
        SharedRef<T> moved = it->second;
        m_objects.erase(it);
        m_objects.emplace(newName, std::move(moved));
    }

private:
    void erase(typename std::map<std::wstring, SharedRef<T>>::iterator it)
    {
        SharedRef<T> object = it->second;
        object->signalRenamed.disconnect(this);
        m_objects.erase(it);
    }

    std::map<std::wstring, SharedRef<T>> m_objects;
    mutable std::recursive_mutex m_mutex;
};

template <class T>
class BaseManagerSharedPtrMember : public BaseManagerSharedPtr<T> {};

} // namespace Vel3DNew
