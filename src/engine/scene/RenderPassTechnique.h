// The shader techniques a render pass asks its objects for (the TECHNIQUE
// of a RENDERPASS element, named in text by its table). Each object kind
// maps a technique to one of its own shader techniques or effect
// permutations; the numbers are stored in pass configurations and never
// change.
#pragma once

#include "engine/core/object/EnumNameTable.h"

namespace Vel3D {

VEL3D_ENUM_NAMES(RenderPassTechnique, T_DIFFUSE, T_DEPTH, T_DEPTH_LINEAR, T_DEPTH_WATER, T_SHADOW, T_SPECIAL,
                 T_NORMAL, T_MASK, T_SSOA, T_DEFERRED_3RT, T_DEFERRED_1RT, T_DISTANCE)

} // namespace Vel3D
