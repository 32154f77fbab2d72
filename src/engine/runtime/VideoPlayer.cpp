#include "engine/runtime/VideoPlayer.h"

namespace Vel3D {

std::pair<bool, long> VideoPlayer::play()
{
    constexpr long kNoDecoder = -2147467259L; // the generic failure result
    m_playing = false;
    return {false, kNoDecoder};
}

} // namespace Vel3D
