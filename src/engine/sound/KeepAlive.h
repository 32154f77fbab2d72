// Holds a reference to a named object while it emits signals, so a slot that
// releases the last other reference cannot delete the object under the
// emitter. An object already being destroyed (count 0) is left alone.
#pragma once

#include "engine/core/object/NamedObject.h"

namespace Vel3DNew {

class KeepAlive {
public:
    explicit KeepAlive(Vel3D::NamedObject &object) : m_object(object.getRefCount() > 0 ? &object : nullptr)
    {
        if (m_object)
            m_object->addRef();
    }
    ~KeepAlive()
    {
        if (m_object)
            m_object->release();
    }
    KeepAlive(const KeepAlive &) = delete;
    KeepAlive &operator=(const KeepAlive &) = delete;

private:
    Vel3D::NamedObject *m_object;
};

} // namespace Vel3DNew
