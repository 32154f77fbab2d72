// Holds a reference to a window for the length of a call that emits
// signals, so a listener that drops the last other reference cannot delete
// the window under the call; the last release happens when the call is
// done. A window already being destroyed (count 0) is left alone.
#pragma once

#include "engine/core/object/NamedObject.h"

namespace Vel3D {

class GUIKeepAlive {
public:
    explicit GUIKeepAlive(NamedObject *object) : m_object(object && object->getRefCount() > 0 ? object : nullptr)
    {
        if (m_object)
            m_object->addRef();
    }
    ~GUIKeepAlive()
    {
        if (m_object)
            m_object->release();
    }
    GUIKeepAlive(const GUIKeepAlive &) = delete;
    GUIKeepAlive &operator=(const GUIKeepAlive &) = delete;

private:
    NamedObject *m_object;
};

} // namespace Vel3D
