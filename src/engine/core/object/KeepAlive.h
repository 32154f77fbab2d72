// Holds a reference to a named object for the length of a call that emits
// signals, so a listener that drops the last other reference cannot delete
// the object under the call; the last release happens when the call is
// done. Null, or an object already being destroyed (count 0), is left alone.
#pragma once

#include "engine/core/object/NamedObject.h"

namespace Vel3D {

class KeepAlive {
public:
    explicit KeepAlive(NamedObject *object) : m_object(object && object->getRefCount() > 0 ? object : nullptr)
    {
        if (m_object)
            m_object->addRef();
    }
    explicit KeepAlive(NamedObject &object) : KeepAlive(&object) {}
    ~KeepAlive()
    {
        if (m_object)
            m_object->release();
    }
    KeepAlive(const KeepAlive &) = delete;
    KeepAlive &operator=(const KeepAlive &) = delete;

private:
    NamedObject *m_object;
};

} // namespace Vel3D
