// The game's own keys: the first key after a screen held back its tutorials
// shows them; F7 writes a screenshot, F8 (for the developers' profile) the
// current variant's preview picture; every key puts the game screen's name
// and help hints away.
#include "game/app/SolitaireGame2.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/FilePaths.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/device/RenderToTexture.h"
#include "game/app/GamePictures.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/PathResolver.h"
#include "platform/base/PixelFormat.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DSurface.h"
#include "platform/gl/Direct3DTexture.h"
#include "platform/input/DirectInputKeys.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace Solitaire {

namespace {

// The profile whose F8 writes preview pictures.
constexpr const wchar_t *kPreviewProfile = L"PLORNUX";
// The room left around the table in a preview picture.
constexpr int kPreviewMargin = 50;

void logWarning(const std::wstring &text)
{
    Vel3D::VelLogger_buff::getInstance().log(0, Vel3D::VelLogger_buff::Warning, text);
}

} // namespace

// Copies the target into a system-memory texture, locks that copy and converts it pixel by pixel
// to 32-bit values. The result is built in a local image and moved out at the end, so `picture`
// keeps its old content whenever false is returned.
bool readRenderTargetPicture(platform::Direct3DDevice &device, platform::Direct3DSurface &target,
                             platform::Image &picture)
{
    platform::D3DSURFACE_DESC desc;
    if (!target.GetDesc(&desc) || desc.Width == 0 || desc.Height == 0)
        return false;
    // The size steps through each row below, so a format that yields 0 bytes per pixel is refused
    // before anything is created.
    const unsigned bytes = platform::bytesPerPixel(desc.Format);
    platform::TextureRef<platform::Direct3DTexture> copy;
    if (bytes == 0 || !platform::D3DXCreateTexture(&device, desc.Width, desc.Height, 1, 0, desc.Format,
                                                   platform::D3DPOOL_SYSTEMMEM, copy.put()))
        return false;
    // The copy has the target's own size and format, as Direct3D 9 demands of the destination of a
    // render target read; the target itself is never locked.
    platform::TextureRef<platform::Direct3DSurface> surface;
    if (!copy->GetSurfaceLevel(0, surface.put()) || !device.getRenderTargetData(&target, surface.get()))
        return false;
    platform::D3DLOCKED_RECT locked;
    if (!copy->LockRect(0, &locked, nullptr, platform::D3DLOCK_READONLY))
        return false;
    platform::Image read;
    read.width = static_cast<int>(desc.Width);
    read.height = static_cast<int>(desc.Height);
    read.pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    bool decoded = true;
    for (std::uint32_t y = 0; y < desc.Height && decoded; ++y) {
        // Rows are stepped by the pitch and not by width times pixel size, because a locked row
        // may carry padding at its end.
        const auto *row = static_cast<const std::uint8_t *>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (std::uint32_t x = 0; x < desc.Width && decoded; ++x) {
            float rgba[4];
            decoded = platform::decodeAnyPixel(desc.Format, row + static_cast<std::size_t>(x) * bytes, rgba);
            // Clamps first, so that values outside 0 to 1 cannot spill into a neighbouring
            // channel, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
            // cut to 255.
            auto byte = [](float c) {
                return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            // Alpha goes into the top byte, then red, green and blue: opaque red becomes
            // 0xFFFF0000. The crop and the screenshot below rely on alpha lying in bits 24 to 31.
            read.pixels[static_cast<std::size_t>(y) * desc.Width + x] =
                byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
        }
    }
    // Unlocked before the result is tested, so a pixel that could not be decoded does not leave
    // the copy locked.
    copy->UnlockRect(0);
    if (!decoded)
        return false;
    picture = std::move(read);
    return true;
}

// Finds the smallest box around all pixels with an alpha above 0, widens it by the margin and
// copies it out. The margin is cut at the picture's edges: in a picture 200 wide with opaque
// columns 60 to 99 and a margin of 50, left becomes 10, right 150 and the width 140. A picture
// without such a pixel gives false and leaves `cropped` alone.
bool cropToOpaque(const platform::Image &picture, int margin, platform::Image &cropped)
{
    // The box's right and bottom lie one past its last opaque pixel.
    int left = picture.width, top = picture.height, right = 0, bottom = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.pixels[static_cast<std::size_t>(y) * picture.width + x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    // The box starts inside out, with left at the width and right at 0, so it is still reversed
    // here if no pixel counted, or if the picture has no pixels at all.
    if (right <= left || bottom <= top)
        return false;
    left = std::max(left - margin, 0);
    top = std::max(top - margin, 0);
    right = std::min(right + margin, picture.width);
    bottom = std::min(bottom + margin, picture.height);
    cropped.width = right - left;
    cropped.height = bottom - top;
    cropped.pixels.resize(static_cast<std::size_t>(cropped.width) * cropped.height);
    // Source and result differ in row length, so each row is copied on its own, starting at column
    // `left` of row `y + top`.
    for (int y = 0; y < cropped.height; ++y)
        std::memcpy(&cropped.pixels[static_cast<std::size_t>(y) * cropped.width],
                    &picture.pixels[static_cast<std::size_t>(y + top) * picture.width + left],
                    static_cast<std::size_t>(cropped.width) * sizeof(std::uint32_t));
    return true;
}

void SolitaireGame2::onKeyPressed(Vel3D::KeyState &, const unsigned char &key)
{
    // The key that brings the tutorials back is used up by that: an F7 pressed at this moment
    // writes no screenshot.
    if (endMenuTutorialSuppression())
        return;
    if (key == platform::DIK_F7) {
        writeScreenshot();
    } else if (key == platform::DIK_F8) {
        // Without a profile manager or an active profile F8 writes nothing, but the key still
        // closes an open pop-up below.
        const Profil *active = profileManager ? profileManager->getActiveProfil() : nullptr;
        if (active && active->getName() == kPreviewProfile)
            writePreviewPicture();
    }
    closeOpenPopup();
}

// Saves what the current render target 0 holds, as a PNG in the working folder. False means no
// device, no readable target or a failed write; only the last is logged.
bool SolitaireGame2::writeScreenshot()
{
    platform::Direct3DDevice *d3d = device ? device->getDevice() : nullptr;
    platform::TextureRef<platform::Direct3DSurface> target;
    platform::Image picture;
    if (!d3d || !d3d->getRenderTarget(0, target.put()) || !readRenderTargetPicture(*d3d, *target.get(), picture))
        return false;
    // A picture of the screen is opaque, whatever the back buffer's alpha.
    for (std::uint32_t &pixel : picture.pixels)
        pixel |= 0xFF000000u;
    // Earlier pictures stay: names already taken are passed over.
    std::error_code error;
    std::string name;
    do {
        // The counter is a member and moves on with every name tried, so the next call does not
        // start over. With the counter at 0 and pictures 0 and 1 present, this writes
        // Screenshot_2.png and leaves the counter at 3. If the existence check itself fails it
        // answers false, which ends the loop instead of repeating it forever.
        name = "Screenshot_" + std::to_string(screenshotCounter++);
        name += ".png";
    } while (std::filesystem::exists(name, error));
    if (!platform::writePngFile(picture, name, platform::PngAlpha::DropWhenOpaque)) {
        logWarning(L"the screenshot could not be written to the working folder");
        return false;
    }
    return true;
}

bool SolitaireGame2::writePreviewPicture()
{
    const std::wstring file = SolitaireManager::getInstance().getPreviewFile();
    // The name comes from the catalogue file: it may only name a place
    // inside the working folder.
    if (!Vel3D::isSafeDataName(file)) {
        logWarning(L"the preview picture \"" + file + L"\" lies outside the working folder; nothing written");
        return false;
    }
    platform::Direct3DDevice *d3d = device ? device->getDevice() : nullptr;
    if (!d3d)
        return false;
    // The table alone, cards and piles without particles and background,
    // drawn into the renderer's texture.
    const bool wasRenderingToTexture = tableRenderer.isRenderToTexture();
    tableRenderer.setRenderToTexture(true);
    tableRenderer.setRenderFlags(5);
    platform::Image table;
    Vel3D::RenderToTexture *target = tableRenderer.getRenderTarget();
    // The outcome is kept in `read` instead of returning at once, so that the renderer gets its
    // earlier mode back on failure too.
    const bool read = target && *target->getSurface() && readRenderTargetPicture(*d3d, **target->getSurface(), table);
    tableRenderer.setRenderToTexture(wasRenderingToTexture);
    platform::Image preview;
    // A table that could not be read, or one with nothing opaque on it, ends here without a
    // warning and before any output path is resolved.
    if (!read || !cropToOpaque(table, kPreviewMargin, preview))
        return false;
    const std::optional<std::string> path = platform::PathResolver::getInstance().resolveForWriting(file);
    if (!path || !platform::writePngFile(preview, *path)) {
        logWarning(L"the preview picture \"" + file + L"\" could not be written");
        return false;
    }
    return true;
}

} // namespace Solitaire
