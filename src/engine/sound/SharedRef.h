// A counted reference to a named object of the sound system.
//
// SharedRef holds one reference of a Vel3D::NamedObject (addRef on taking,
// release on letting go), so the object lives while any SharedRef, list or
// caller still holds it. Constructing from a plain pointer adds a reference;
// adopt takes over one the caller already owns (a new object's own count).
// Copies add a reference each; a moved-from SharedRef is empty. Only one
// thread touches these, like everything in the sound system.
#pragma once

#include <cstddef>
#include <utility>

namespace Vel3DNew {

template <class T>
class SharedRef {
public:
    SharedRef() = default;
    SharedRef(std::nullptr_t) {}
    explicit SharedRef(T *object) : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    // Takes over a reference the caller holds (no addRef).
    static SharedRef adopt(T *object)
    {
        SharedRef ref;
        ref.m_object = object;
        return ref;
    }
    SharedRef(const SharedRef &other) : SharedRef(other.m_object) {}
    SharedRef(SharedRef &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    SharedRef(const SharedRef<U> &other) : SharedRef(static_cast<T *>(other.get()))
    {}
    ~SharedRef() { reset(); }

    SharedRef &operator=(SharedRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Lets go of the object (which may delete it).
    void reset()
    {
        if (T *old = std::exchange(m_object, nullptr))
            old->release();
    }

    // The object with one more reference, for a caller that releases it.
    T *handOut() const
    {
        if (m_object)
            m_object->addRef();
        return m_object;
    }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const SharedRef &a, const SharedRef &b) { return a.m_object == b.m_object; }
    friend bool operator==(const SharedRef &a, const T *b) { return a.m_object == b; }

private:
    T *m_object = nullptr;
};

// A counted reference of a subclass, or empty when the object is not one.
template <class U, class T>
SharedRef<U> sharedCast(const SharedRef<T> &ref)
{
    return SharedRef<U>(dynamic_cast<U *>(ref.get()));
}

} // namespace Vel3DNew
