/*
 * Translates between pixel-format names and numbers through one table, scanned from the top in
 * both directions. Text that matches no name is read as a number, but a number outside the table
 * comes back as the first entry's name, so an unlisted format does not survive a round trip.
 */
#include "engine/graphics/device/FormatNames.h"

#include "engine/core/property/XMLProperty.h"

#include <iterator>

namespace Vel3D {

namespace {

struct FormatName {
    const wchar_t *name;
    platform::D3DFORMAT value;
};

// The unknown format must stay first, since formatToName falls back to entry 0.
constexpr FormatName kFormats[] = {
    {L"D3DFMT_UNKNOWN", 0},           {L"D3DFMT_A8R8G8B8", 21},        {L"D3DFMT_X8R8G8B8", 22},
    {L"D3DFMT_R5G6B5", 23},           {L"D3DFMT_X1R5G5B5", 24},        {L"D3DFMT_A1R5G5B5", 25},
    {L"D3DFMT_A4R4G4B4", 26},         {L"D3DFMT_A8", 28},              {L"D3DFMT_A2R10G10B10", 35},
    {L"D3DFMT_A16B16G16R16", 36},     {L"D3DFMT_L8", 50},              {L"D3DFMT_A8L8", 51},
    {L"D3DFMT_D16_LOCKABLE", 70},     {L"D3DFMT_D32", 71},             {L"D3DFMT_D24S8", 75},
    {L"D3DFMT_D24X8", 77},            {L"D3DFMT_D16", 80},             {L"D3DFMT_L16", 81},
    {L"D3DFMT_D32F_LOCKABLE", 82},    {L"D3DFMT_INDEX16", 101},        {L"D3DFMT_INDEX32", 102},
    {L"D3DFMT_R16F", 111},            {L"D3DFMT_A16B16G16R16F", 113},  {L"D3DFMT_R32F", 114},
    {L"D3DFMT_A32B32G32R32F", 116},   {L"D3DFMT_DXT1", 0x31545844u},   {L"D3DFMT_DXT2", 0x32545844u},
    {L"D3DFMT_DXT3", 0x33545844u},    {L"D3DFMT_DXT4", 0x34545844u},   {L"D3DFMT_DXT5", 0x35545844u},
};

// Every name in the table must be at least this long, or substr throws.
constexpr std::size_t kPrefixLength = 7; // "D3DFMT_"

} // namespace

platform::D3DFORMAT formatFromName(const std::wstring &name)
{
    for (const FormatName &f : kFormats) {
        const std::wstring full(f.name);
        // "D3DFMT_R5G6B5" and "R5G6B5" both give 23.
        if (name == full || name == full.substr(kPrefixLength))
            return f.value;
    }
    return static_cast<platform::D3DFORMAT>(XMLProperty(name).getInt());
}

std::wstring formatToName(platform::D3DFORMAT format)
{
    for (const FormatName &f : kFormats)
        if (f.value == format)
            return f.name;
    return kFormats[0].name;
}

} // namespace Vel3D
