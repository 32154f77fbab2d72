// The groups in which the device sends its states to GL (see RenderStates.cpp).
#pragma once

namespace platform::internal {

enum StateGroup : unsigned {
    kGroupBlend = 1u << 0,
    kGroupColorMask = 1u << 1,
    kGroupDepth = 1u << 2,
    kGroupStencil = 1u << 3,
    kGroupCull = 1u << 4,
    kGroupFill = 1u << 5,
    kGroupScissor = 1u << 6,
    kGroupDepthBias = 1u << 7,
    kGroupMultisample = 1u << 8,
    kGroupViewport = 1u << 9,
    kGroupAll = (1u << 10) - 1,
};

} // namespace platform::internal
