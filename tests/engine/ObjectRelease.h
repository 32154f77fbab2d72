// A test's reference to an engine object, given back with release() when it
// goes: std::unique_ptr<T, enginetest::Release>.
#pragma once

#include "engine/core/object/NamedObject.h"

namespace enginetest {

struct Release {
    void operator()(Vel3D::NamedObject *object) const { object->release(); }
};

} // namespace enginetest
