/*
 * Finds out which textures a drawing used by giving the texture clock a marker value and later
 * looking for textures whose last use equals it. The marker lives in g_stamp, shared by
 * stampPictureUse() and drawnPictures(), so collecting must happen before the next stamp is made.
 * Restoring the clock may come before or after collecting, because the comparison is with g_stamp
 * and not with the clock.
 */
#include "PictureSizes.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "platform/base/PixelFormat.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3DTexture.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace guiview {

using namespace Vel3D;

namespace {

// Stamps count down from the top of the clock's range, far from any time
// the GUI's own steps reach.
std::uint32_t g_stamp = 0xFFFFFFF0u;

} // namespace

// Counting down before use gives each call a value of its own, the first being 0xFFFFFFEF, so
// textures marked by an earlier call no longer match.
std::uint32_t stampPictureUse()
{
    const std::uint32_t before = TextureSettings::get().textureClock;
    TextureSettings::get().textureClock = --g_stamp;
    return before;
}

void restorePictureClock(std::uint32_t before) { TextureSettings::get().textureClock = before; }

std::vector<DrawnPicture> drawnPictures()
{
    std::vector<Texture2D *> textures = TextureManager::getInstance().getTextures2D();
    if (TextureManager *device = D3DInterface::getInstance().getTextureManager())
        textures.insert(textures.end(), device->getTextures2D().begin(), device->getTextures2D().end());
    std::set<Texture2D *> counted;
    std::vector<DrawnPicture> out;
    for (Texture2D *texture : textures) {
        if (!texture || texture->getLastUse() != g_stamp)
            continue;
        Texture2D *picture = texture;
        // A part is swapped for its parent before the duplicate check, so ten parts cut from one
        // picture add its size once.
        if (auto *parent = dynamic_cast<Texture2D *>(texture->getParent()))
            picture = parent;
        if (!counted.insert(picture).second)
            continue;
        DrawnPicture drawn;
        drawn.name = picture->getName();
        drawn.file = picture->getFileName();
        platform::D3DSURFACE_DESC desc;
        // Without a device texture or a level description the picture is still listed, with zero
        // size, and so sorts to the end.
        if (platform::Direct3DTexture *device = picture->getD3DTexture(); device && device->GetLevelDesc(0, &desc)) {
            drawn.width = desc.Width;
            drawn.height = desc.Height;
            // Widening the first factor makes the whole product std::size_t. A 256 x 128 picture
            // at 4 bytes per pixel gives 131072 bytes, printed as 128.0 KiB.
            drawn.bytes = static_cast<std::size_t>(desc.Width) * desc.Height * platform::bytesPerPixel(desc.Format);
        }
        out.push_back(std::move(drawn));
    }
    // Pictures of equal size keep the order in which the managers listed them.
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawnPicture &a, const DrawnPicture &b) { return a.bytes > b.bytes; });
    return out;
}

std::string describePictures(const std::string &title, const std::vector<DrawnPicture> &pictures)
{
    std::size_t total = 0;
    for (const DrawnPicture &p : pictures)
        total += p.bytes;
    char line[512];
    std::snprintf(line, sizeof line, "%s: %.1f KiB in %zu pictures\n", title.c_str(),
                  static_cast<double>(total) / 1024.0, pictures.size());
    std::string out = line;
    for (const DrawnPicture &p : pictures) {
        std::snprintf(line, sizeof line, "  %9.1f KiB  %4u x %-4u  %s (%s)\n", static_cast<double>(p.bytes) / 1024.0,
                      p.width, p.height, platform::utf16ToUtf8(p.name).c_str(),
                      platform::utf16ToUtf8(p.file).c_str());
        out += line;
    }
    return out;
}

} // namespace guiview
