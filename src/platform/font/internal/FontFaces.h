// The FreeType side of the fonts: the library, the private resources and
// the resolution of a face name to a face (platform/font/Font.h).
#pragma once

#include <ft2build.h>
#include <freetype/freetype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::internal {

// A font file's bytes and what keeps them alive: a copy in memory or the
// file mapped (FreeType reads a face straight from them).
struct FontBytes {
    std::shared_ptr<const void> keep;
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;

    explicit operator bool() const { return data && size; }
};

// One opened face; it keeps its bytes alive.
struct OpenFace {
    FT_Face face = nullptr;
    FontBytes bytes;
    std::wstring family;
    bool syntheticBold = false;
    bool syntheticItalic = false;

    OpenFace() = default;
    OpenFace(const OpenFace &) = delete;
    OpenFace &operator=(const OpenFace &) = delete;
    ~OpenFace();
};

FT_Library fontLibrary();

// The build's copy of the bundled faces (written at configuration), where
// they are read when the working folder has no data/fonts of its own.
const char *buildFontFolder();

// The face for the name and style: a private family of that name (case
// ignored), else the bundled default. Null only when not even the default
// face can be read.
std::unique_ptr<OpenFace> openFace(const std::wstring &name, bool bold, bool italic);

} // namespace platform::internal
