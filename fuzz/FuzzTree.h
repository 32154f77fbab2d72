// The fuzz input read as a property file, as a reader gets its data file
// (shared by the fuzz targets of property files).
#pragma once

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Data files are small: a larger input shows nothing a smaller one does not
// and only slows the run.
inline constexpr std::size_t kFuzzFileLimit = std::size_t(1) << 16;

// Fills `root` from the input as from the file `name`; false when the input
// is larger than a data file or gives no tree.
inline bool parseFuzzTree(const std::uint8_t *data, std::size_t size, const wchar_t *name, Vel3D::XMLNode &root)
{
    if (size > kFuzzFileLimit)
        return false;
    const std::wstring text =
        Vel3D::decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    return Vel3D::parseXMLText(root, text, name);
}
