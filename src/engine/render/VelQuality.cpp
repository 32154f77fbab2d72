/*
 * Turns quality levels into target sizes and words into levels, and keeps one process-wide level
 * whose changes are signalled to listeners.
 */
#include "engine/render/VelQuality.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureParams.h"

#include <algorithm>

namespace Vel3D {

// For 1920 x 1080, low gives 480 and so 512, medium 960 and so 1024, high 1920 and so 2048.
std::uint32_t targetEdgeForQuality(const int &screenWidth, const int &screenHeight, const int &quality)
{
    if (quality == VQ_OFF)
        return 0;
    const int larger = std::max(screenWidth, screenHeight);
    int edge = 1024;
    if (quality == VQ_LOW)
        edge = larger / 4;
    else if (quality == VQ_MEDIUM)
        edge = larger / 2;
    else if (quality == VQ_HIGH)
        edge = larger;
    // The division can give 0 on a tiny screen, and a negative size would become huge as unsigned;
    // both count as 1.
    return powerOfTwoAtLeast(edge < 1 ? 1u : static_cast<std::uint32_t>(edge));
}

std::uint32_t targetEdgeForQuality(const int &quality)
{
    const platform::RECT screen = D3DInterface::getInstance().getScreenRect();
    return targetEdgeForQuality(screen.right - screen.left, screen.bottom - screen.top, quality);
}

} // namespace Vel3D

namespace Vel3D {

VelQuality qualityFromConfigWord(const std::wstring &word, bool &known)
{
    known = true;
    if (word == L"HIGH")
        return VQ_HIGH;
    if (word == L"MEDIUM")
        return VQ_MEDIUM;
    if (word == L"NONE")
        return VQ_OFF;
    // Low is returned for unknown text too, so only this flag tells the two apart.
    known = word == L"LOW";
    return VQ_LOW;
}

VelQuality qualityFromConsoleWord(const std::wstring &word)
{
    if (word == L"low")
        return VQ_LOW;
    if (word == L"med")
        return VQ_MEDIUM;
    if (word == L"high")
        return VQ_HIGH;
    // "off" has no branch of its own and ends here with the unknown words.
    return VQ_OFF;
}

namespace {

VelQuality &globalQuality()
{
    // Made on first use, so it is ready even for the initialisers of other static objects.
    static VelQuality quality = VQ_HIGH;
    return quality;
}

} // namespace

VelQuality getGlobalQuality() { return globalQuality(); }

void setGlobalQuality(const VelQuality &quality)
{
    const VelQuality old = globalQuality();
    if (old == quality)
        return;
    // Stored before the signal goes out, so a slot that calls getGlobalQuality sees the new value.
    globalQuality() = quality;
    globalQualityChanged()(quality, old);
}

sigslot::signal2<const VelQuality &, const VelQuality &> &globalQualityChanged()
{
    static sigslot::signal2<const VelQuality &, const VelQuality &> signal;
    return signal;
}

} // namespace Vel3D
