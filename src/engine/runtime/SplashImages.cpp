// The splash pictures shown full screen before the game starts.
#include "engine/runtime/Vel3DEngine.h"

#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/math/MultiInterpolation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/sound/OALSound.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <vector>

namespace Vel3D {

namespace {

// A drawn frame is followed by a sleep up to this many milliseconds, so the
// pictures do not keep a processor core busy.
constexpr std::uint32_t kFrameMilliseconds = 16;

bool isSkipMessage(UINT message)
{
    return message == platform::WM_KEYDOWN || message == platform::WM_LBUTTONDOWN ||
           message == platform::WM_LBUTTONDBLCLK || message == platform::WM_RBUTTONDOWN ||
           message == platform::WM_MBUTTONDOWN;
}

// The name relative to the application folder, lower case with '\', so a
// loose file and its archive copy compare equal.
std::wstring listingKey(const std::wstring &name)
{
    std::wstring key = name;
    std::replace(key.begin(), key.end(), L'/', L'\\');
    std::wstring folder = getAppFolder();
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    auto lower = [](std::wstring s) {
        for (wchar_t &c : s)
            c = platform::asciiLower(c);
        return s;
    };
    key = lower(key);
    const std::wstring prefix = lower(folder);
    if (key.compare(0, prefix.size(), prefix) == 0)
        key.erase(0, prefix.size());
    return key;
}

// The pictures of the folder through the DEFAULT order, sorted by name; a
// picture present both loose and in the archive is listed once.
std::vector<std::wstring> listPictures(const std::wstring &folder)
{
    const GOBOrder &order = ArchiveManager::getInstance().getDefaultOrder();
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/')
        base += L'\\';
    std::vector<std::wstring> names;
    findFiles(base + L"*.jpg", names, order);
    findFiles(base + L"*.png", names, order);
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> unique;
    std::vector<std::wstring> keys;
    for (const std::wstring &name : names) {
        const std::wstring key = listingKey(name);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(key);
        unique.push_back(name);
    }
    return unique;
}

// One frame: the whole picture stretched over the screen, tinted.
void drawPicture(Texture2D &picture, D3DCOLOR tint)
{
    D3DInterface &d3d = D3DInterface::getInstance();
    platform::Direct3DDevice *device = d3d.getDevice();
    const RECT screen = d3d.getScreenRect();
    SpritePair *sprites = d3d.getSprites();
    device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL,
                  platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    device->beginScene();
    sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
    const RECT whole = picture.getRect();
    const D3DXVECTOR2 scaling(static_cast<float>(screen.right) / static_cast<float>(whole.right - whole.left),
                              static_cast<float>(screen.bottom) / static_cast<float>(whole.bottom - whole.top));
    sprites->DrawTexture2D(&picture, &whole, &scaling, nullptr, nullptr, nullptr, tint);
    sprites->End();
    device->endScene();
    device->present();
}

} // namespace

void Vel3DEngine::showSplashImages(const std::wstring &folder, const std::uint32_t &total,
                                   const std::uint32_t &fadeIn, const std::uint32_t &fadeOut)
{
    const std::vector<std::wstring> pictures = listPictures(folder);

    const float in = static_cast<float>(fadeIn);
    const float out = static_cast<float>(fadeOut);
    const float hold = static_cast<float>(total) - in - out;
    MultiInterpolation<D3DXCOLOR, float> timeline;
    timeline.addKey(D3DXCOLOR(0, 0, 0, 1), 0.0f, true);
    timeline.addKey(D3DXCOLOR(1, 1, 1, 1), in, true);
    timeline.addKey(D3DXCOLOR(1, 1, 1, 1), hold > 0 ? hold : 0.0f, true);
    timeline.addKey(D3DXCOLOR(0, 0, 0, 1), out, true);

    for (const std::wstring &name : pictures) {
        Texture2D picture;
        if (!picture.loadFromFile(name))
            continue;
        m_startUpLog.mark(L"splash picture");
        timeline.setPosition(0.0f);
        std::uint32_t noted = platform::getTickCount();
        // A frame is drawn when the picture or its tint changed, or after a
        // window message (the window may need painting); a frame equal to the
        // one on screen is not drawn again.
        bool redraw = true;
        D3DCOLOR shown = 0;
        while (timeline.position < timeline.total) {
            platform::MSG msg;
            if (platform::peekMessage(msg, false)) {
                const bool quitMessage = !platform::getMessage(msg);
                if (quitMessage) {
                    // A quit (the window was closed) ends the pictures and
                    // stays queued, so the main loop ends the program with it.
                    platform::postQuitMessage(static_cast<int>(msg.wParam));
                    return;
                }
                platform::translateMessage(msg);
                platform::dispatchMessage(msg);
                redraw = true;
                if (isSkipMessage(msg.message)) {
                    float progress = 0.0f;
                    const int segment = timeline.findSegment(progress, timeline.position);
                    timeline.setSegmentProgress(2, segment == 0 ? 1.0f - progress : 0.0f);
                }
            } else {
                const D3DCOLOR tint = timeline.segment.value.toARGB();
                if ((redraw || tint != shown) && m_device->isDeviceReady()) {
                    drawPicture(picture, tint);
                    noteFirstPresent();
                    shown = tint;
                    redraw = false;
                }
                // Sound that started before the pictures (the menu music)
                // streams on while they show.
                if (m_sound)
                    m_sound->update();
                const std::uint32_t spent = platform::tickDelta(platform::getTickCount(), noted);
                if (spent < kFrameMilliseconds)
                    platform::sleepMs(kFrameMilliseconds - spent);
            }
            const std::uint32_t now = platform::getTickCount();
            timeline.advance(static_cast<float>(platform::tickDelta(now, noted)));
            noted = now;
        }
    }
}

} // namespace Vel3D
