// Text for the card generator: DejaVu Sans Bold through FreeType, drawn with
// the glyphs' own coverage.
#pragma once

#include "Drawing.h"

#include <string>

namespace cardgen {

class Glyphs {
public:
    // False (with a message on stderr) when the font cannot be opened.
    bool open(const std::string &fontFile);
    ~Glyphs();

    // Draws the text with its ink box centred on (cx, cy); `height` is the
    // pixel size of the font, `narrow` the glyphs' width against their
    // natural width (for "10" in a corner as narrow as the other indices).
    void drawCentred(Canvas &canvas, const std::string &text, double cx, double cy, int height,
                     const Colour &colour, double narrow = 1.0) const;

private:
    void *m_library = nullptr;
    void *m_face = nullptr;
};

} // namespace cardgen
