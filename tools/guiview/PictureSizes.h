// What the pictures a screen draws take once decoded: the textures whose
// last use carries a stamp of the texture clock, each counted once (a part
// counts as the picture it is cut from), with its level-0 size on the
// device (width x height x the format's bytes per pixel).
//
// Stamp the clock (stampPictureUse), draw, then collect: every texture the
// drawing touched carries the stamp. The clock goes back to what it was
// with restorePictureClock. Textures of both managers (the global one and
// the device interface's) are looked at; nothing is loaded or resumed that
// the drawing did not load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace guiview {

struct DrawnPicture {
    std::wstring name;
    std::wstring file;
    std::uint32_t width = 0, height = 0;
    std::size_t bytes = 0;
};

// Sets the texture clock to a stamp no earlier use carries; returns the
// clock's value before.
std::uint32_t stampPictureUse();
void restorePictureClock(std::uint32_t before);
// The pictures stamped since stampPictureUse, largest first.
std::vector<DrawnPicture> drawnPictures();
// "<title>: <total> KiB in <n> pictures" and a line per picture.
std::string describePictures(const std::string &title, const std::vector<DrawnPicture> &pictures);

} // namespace guiview
