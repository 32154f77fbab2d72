// The intro video player.
//
// This platform has no decoder for the intro's video format, so play takes
// the player's failure path at once: nothing is shown, the window counts as
// not closed and the program goes on to engine init.
#pragma once

#include <string>
#include <utility>

namespace Vel3D {

class VideoPlayer {
public:
    explicit VideoPlayer(const std::wstring &fileName) : m_fileName(fileName) {}

    // (window closed, last result): the result is negative on failure.
    std::pair<bool, long> play();

private:
    std::wstring m_fileName;
    bool m_playing = true;
};

} // namespace Vel3D
