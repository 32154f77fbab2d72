// The device's display modes: the list, the choice of the best mode for a
// wish, mode changes with their confirmation and timed revert, auto-degrade
// and the desktop's changes.
#include "engine/graphics/device/D3DInterface.h"

#include "engine/core/diagnostics/Logger.h"
#include "platform/base/TickSource.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstdlib>

namespace Vel3D {

namespace {

// All four values must agree, so 1024x768 at 59 Hz and at 60 Hz are different modes even in the
// same format.
bool sameMode(const D3DDISPLAYMODE &a, const D3DDISPLAYMODE &b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format && a.RefreshRate == b.RefreshRate;
}

// Both ends are inclusive: with maxResX 1280, a width of 1280 still passes.
bool withinLimits(const D3DDISPLAYMODE &m, const D3DInitParams &p)
{
    return m.Width >= p.minResX && m.Height >= p.minResY && m.Width <= p.maxResX && m.Height <= p.maxResY;
}

// The difference of two values taken as signed 32-bit numbers.
std::int64_t difference(std::uint32_t a, std::uint32_t b)
{
    // Widening to 64 bits before subtracting keeps a smaller first value from wrapping: 800
    // against 1024 gives 224.
    return std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(a)) -
                      static_cast<std::int64_t>(static_cast<std::int32_t>(b)));
}

// One step of format number weighs as much as 20 pixels of size, one hertz
// as 10.
std::int64_t cost(const D3DDISPLAYMODE &m, const D3DDISPLAYMODE &w)
{
    // For a wish of 1024x768 at 60 Hz, the same size and format at 75 Hz costs 10 * 15 = 150,
    // while 1280x768 at 60 Hz costs 256, so the wrong rate beats the wrong width here.
    return difference(m.Width, w.Width) + difference(m.Height, w.Height) + 10 * difference(m.RefreshRate, w.RefreshRate) +
           20 * difference(m.Format, w.Format);
}

} // namespace

// Each value decides only when those before it are equal, which gives the strict order that
// std::stable_sort requires. Of two modes equal in size, format 22 comes before format 21.
bool compareDisplayModes(const D3DDISPLAYMODE &a, const D3DDISPLAYMODE &b)
{
    if (a.Width != b.Width)
        return a.Width < b.Width;
    if (a.Height != b.Height)
        return a.Height < b.Height;
    if (a.Format != b.Format)
        return a.Format > b.Format;
    return a.RefreshRate < b.RefreshRate;
}

void D3DInterface::enumerateDisplayModes()
{
    // Cleared before the check for a record, so without settings the list ends empty;
    // findBestDisplayMode then returns the wish itself and changeDisplayMode refuses.
    m_displayModes.clear();
    if (!m_initParams)
        return;
    std::unique_ptr<platform::Direct3D9> temporary;
    platform::Direct3D9 *direct3D = m_direct3D.get();
    // The list can be wanted before m_direct3D exists. A temporary object then answers the queries
    // and is destroyed on return.
    if (!direct3D) {
        temporary = platform::Direct3D9::create();
        direct3D = temporary.get();
    }
    if (direct3D) {
        for (const D3DFORMAT format : m_initParams->searchFor) {
            // Counted per format: a format in skipAfter ends the search only if it gave an
            // accepted mode itself. With formats 22 and 23 searched in that order and 22 in
            // skipAfter, one accepted mode of 22 leaves 23 out; with none, 23 is still tried.
            bool added = false;
            const unsigned count = direct3D->getAdapterModeCount(format);
            for (unsigned i = 0; i < count; ++i) {
                D3DDISPLAYMODE mode;
                if (direct3D->enumAdapterModes(format, i, mode) && acceptDisplayMode(mode.Width, mode.Height)) {
                    m_displayModes.push_back(mode);
                    added = true;
                }
            }
            const std::vector<D3DFORMAT> &skip = m_initParams->skipAfter;
            if (added && std::find(skip.begin(), skip.end(), format) != skip.end())
                break;
        }
    }
    // findBestDisplayMode relies on this order: it takes front() as the smallest size and lets the
    // earlier mode win a tie.
    std::stable_sort(m_displayModes.begin(), m_displayModes.end(), compareDisplayModes);
    if (m_displayModes.empty()) {
        // Without any mode the program still needs a size for the back
        // buffer and the window: the desktop's.
        int w = 0, h = 0;
        platform::getDesktopSize(w, h);
        m_displayModes.push_back(
            D3DDISPLAYMODE{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0, platform::D3DFMT_X8R8G8B8});
        VelLogger_buff::getInstance().log(50, VelLogger_buff::Warning,
                                          L"display: no mode of the searched formats; using the desktop's size " +
                                              std::to_wstring(w) + L"x" + std::to_wstring(h) + L"\n");
    }
}

// The desktop's size passes before any list is looked at, so not even the exclude list can remove
// it.
bool D3DInterface::acceptDisplayMode(std::uint32_t width, std::uint32_t height) const
{
    if (!m_initParams)
        return false;
    const D3DInitParams &p = *m_initParams;
    int dw = 0, dh = 0;
    platform::getDesktopSize(dw, dh);
    const auto desktopWidth = static_cast<std::uint32_t>(dw), desktopHeight = static_cast<std::uint32_t>(dh);
    if (width == desktopWidth && height == desktopHeight)
        return true;
    // Larger means no side is smaller than the desktop's. On a 1920x1080 desktop, 1920x1200 needs
    // useLargerRes, while 2560x1024 falls to the other branch because its height is smaller.
    if (width >= desktopWidth && height >= desktopHeight) {
        if (!p.useLargerRes)
            return false;
    } else if (!p.useIncludeResList && !p.useExcludeResList) {
        // A size with a smaller side needs at least one list switched on; with both off, such
        // sizes are not offered.
        return false;
    }
    const D3DResolution size{width, height};
    // Both lists may be on together: a size must then be in the first and absent from the second.
    // Larger sizes that useLargerRes let through are tested here too.
    if (p.useIncludeResList && std::find(p.includeRes.begin(), p.includeRes.end(), size) == p.includeRes.end())
        return false;
    if (p.useExcludeResList && std::find(p.excludeRes.begin(), p.excludeRes.end(), size) != p.excludeRes.end())
        return false;
    return true;
}

D3DDISPLAYMODE D3DInterface::findBestDisplayMode(const D3DDISPLAYMODE &wish) const
{
    if (m_displayModes.empty() || !m_initParams)
        return wish;
    // Points into m_displayModes; the mode is copied on return, so a later rebuild of the list
    // does not affect the caller.
    const D3DDISPLAYMODE *best = nullptr;
    std::int64_t bestCost = 0;
    auto consider = [&](const D3DDISPLAYMODE &m) {
        const std::int64_t c = cost(m, wish);
        // The strict comparison keeps the earlier mode on a tie. For a wish of 1024x768, widths
        // 896 and 1152 both cost 128 when all else is equal, and 896 wins.
        if (!best || c < bestCost) {
            best = &m;
            bestCost = c;
        }
    };
    for (const D3DDISPLAYMODE &m : m_displayModes)
        if (withinLimits(m, *m_initParams))
            consider(m);
    // With no mode inside the limits, the limits are dropped: if maxResX is 600 and the smallest
    // mode is 800x600, that size is still used, in its closest format and rate. The front mode
    // matches itself, so best is set before it is dereferenced.
    if (!best) {
        const D3DDISPLAYMODE &smallest = m_displayModes.front();
        for (const D3DDISPLAYMODE &m : m_displayModes)
            if (m.Width == smallest.Width && m.Height == smallest.Height)
                consider(m);
    }
    return *best;
}

int D3DInterface::findDisplayMode(const D3DDISPLAYMODE &mode) const
{
    for (std::size_t i = 0; i < m_displayModes.size(); ++i)
        if (sameMode(m_displayModes[i], mode))
            return static_cast<int>(i);
    return -1;
}

std::wstring D3DInterface::modeToString(const D3DDISPLAYMODE &mode, const std::wstring &separator)
{
    std::wstring text = std::to_wstring(mode.Width) + L"x" + std::to_wstring(mode.Height);
    // Formats 21 and 22 share a label, so two different entries of the list can give the same
    // text.
    switch (mode.Format) {
    case platform::D3DFMT_A8R8G8B8:
    case platform::D3DFMT_X8R8G8B8: text += L" 32 bit"; break;
    case platform::D3DFMT_R5G6B5: text += L" 16 bit"; break;
    case platform::D3DFMT_A2R10G10B10: text += L" A2R10G10B10"; break;
    default: break;
    }
    // A driver that cannot tell the rate reports 0 (a virtual display
    // does); the label then says nothing of it rather than "0 Hz".
    if (mode.RefreshRate == 0)
        return text;
    return text + separator + std::to_wstring(mode.RefreshRate) + L" Hz";
}

bool D3DInterface::changeDisplayMode(const D3DDISPLAYMODE &wish, int windowChoice, bool resetFlag, bool confirm)
{
    if (!m_initParams || m_displayModes.empty())
        return false; // nothing to choose from
    D3DInitParams &p = *m_initParams;
    // While this is set, onWindowMessage ignores WM_DISPLAYCHANGE, so a display change caused by
    // the reset does not start another mode change inside this one.
    m_modeChangeBusy = true;
    // What a failed reset returns to.
    const D3DDISPLAYMODE modeBefore = p.desiredMode;
    // These copies are taken before the confirm block overwrites the fields, so a failed reset
    // also restores a confirmation that was already pending, with its original start time.
    const D3DPRESENT_PARAMETERS presentBefore = p.presentParams;
    const bool pendingBefore = p.pendingConfirm;
    const std::uint32_t sinceBefore = p.pendingSince;
    const D3DDISPLAYMODE previousModeBefore = p.previousMode;
    const D3DPRESENT_PARAMETERS previousPresentBefore = p.previousPresentParams;
    if (confirm) {
        p.previousPresentParams = p.presentParams;
        p.previousMode = p.desiredMode;
        p.pendingConfirm = true;
        p.pendingSince = platform::getTickCount();
    }
    // Must come before findBestDisplayMode, which reads the limits set here. A negative
    // windowChoice takes the window state from the record.
    if (p.autoDegrade) {
        const bool windowed = windowChoice == 0 || (windowChoice < 0 && p.presentParams.Windowed);
        applyDegradeLimits(windowed);
    }
    m_requestedMode = wish;
    const D3DDISPLAYMODE best = findBestDisplayMode(wish);

    bool applied = false;
    bool failed = false;
    // The reset is skipped only when the mode is unchanged and no window state was asked for; an
    // explicit 0 or 1 resets even for the same mode.
    if (!(sameMode(best, p.desiredMode) && windowChoice < 0)) {
        p.desiredMode = best;
        D3DPRESENT_PARAMETERS &pp = p.presentParams;
        pp.BackBufferWidth = best.Width;
        pp.BackBufferHeight = best.Height;
        pp.BackBufferFormat = best.Format;
        if (windowChoice == 0)
            pp.Windowed = true;
        else if (windowChoice > 0)
            pp.Windowed = false;
        // Direct3D 9 requires a refresh rate of 0 for windowed presentation.
        pp.FullScreen_RefreshRateInHz = pp.Windowed ? 0 : best.RefreshRate;
        if (resetDevice(&pp, resetFlag)) {
            displayModeChanged(p.desiredMode);
            applied = true;
        } else {
            // The record keeps describing the mode in force; the next
            // isDeviceReady resets to it.
            failed = true;
            p.desiredMode = modeBefore;
            p.presentParams = presentBefore;
            p.pendingConfirm = pendingBefore;
            p.pendingSince = sinceBefore;
            p.previousMode = previousModeBefore;
            p.previousPresentParams = previousPresentBefore;
        }
    }
    if (!failed) {
        // Measured against the wish: 1920x1080 answered by 1600x900 emits the signal, while a
        // difference in rate or format alone does not.
        if (!confirm && p.autoDegrade && (best.Width < wish.Width || best.Height < wish.Height))
            displayModeDegraded();
        // Also reached when no reset was needed, so a confirmed request waits for its answer even
        // if the chosen mode was already in force.
        if (confirm) {
            p.pendingSince = platform::getTickCount(); // the count-down starts after the reset
            modeChangePending();
        }
    }
    m_modeChangeBusy = false;
    return applied;
}

// Requires a record. The window state is passed as 0 or 1, so a reset happens even if only that
// state differs, and confirm is false, so going back starts no count-down of its own.
void D3DInterface::revertModeChange()
{
    D3DInitParams &p = *m_initParams;
    const D3DDISPLAYMODE previous = p.previousMode;
    changeDisplayMode(previous, p.previousPresentParams.Windowed ? 0 : 1, true, false);
}

void D3DInterface::updateModeChange()
{
    if (!m_initParams || !m_initParams->pendingConfirm)
        return;
    D3DInitParams &p = *m_initParams;
    // The difference survives the counter's wrap: a start at 4294967000 and a reading of 704 give
    // 1000 ms.
    const std::uint32_t elapsed = platform::tickDelta(platform::getTickCount(), p.pendingSince);
    if (elapsed > p.confirmTimeout) {
        // Cleared before the revert because a failed reset puts back the value it found; left
        // true, the revert would start again on the next update.
        p.pendingConfirm = false;
        revertModeChange();
        const bool kept = false;
        modeChangeConfirmed(kept);
    } else {
        // elapsed is at most confirmTimeout here, so the unsigned subtraction cannot wrap: 15000 -
        // 4500 gives 10.5 seconds.
        const float secondsLeft = static_cast<float>(p.confirmTimeout - elapsed) / 1000.0f;
        modeChangeSecondsLeft(secondsLeft);
    }
}

// Only the first answer counts: once the flag is cleared, by an answer or by the timeout, further
// calls return without a signal. A refusal is announced after the revert has run.
void D3DInterface::confirmModeChange(bool keep)
{
    if (!m_initParams || !m_initParams->pendingConfirm)
        return;
    m_initParams->pendingConfirm = false;
    if (!keep)
        revertModeChange();
    modeChangeConfirmed(keep);
}

void D3DInterface::setAutoDegrade(bool autoDegrade, bool reapply)
{
    if (!m_initParams)
        return;
    D3DInitParams &p = *m_initParams;
    p.autoDegrade = autoDegrade;
    p.autoDegradeReapply = reapply;
    if (autoDegrade && reapply && p.presentParams.Windowed) {
        platform::getDesktopWorkArea(m_desktopWidth, m_desktopHeight);
        applyDegradeLimits(true);
        // The copy is needed because changeDisplayMode takes the wish by reference and overwrites
        // desiredMode. Passed directly, the wish would turn into the chosen mode and
        // displayModeDegraded would not be emitted.
        const D3DDISPLAYMODE current = p.desiredMode;
        changeDisplayMode(current, -1, true, false);
    }
}

void D3DInterface::onWindowMessage(HWND & /*hwnd*/, UINT &message, WPARAM & /*wParam*/, LPARAM & /*lParam*/)
{
    // A change of the program's own (its reset may be heard here) is not a
    // change of the desktop.
    if (message != platform::WM_DISPLAYCHANGE || m_modeChangeBusy || !m_initParams)
        return;
    D3DInitParams &p = *m_initParams;
    if (p.presentParams.Windowed)
        platform::getDesktopWorkArea(m_desktopWidth, m_desktopHeight);
    if (p.autoDegrade) {
        p.maxResX = static_cast<std::uint32_t>(m_desktopWidth);
        p.maxResY = static_cast<std::uint32_t>(m_desktopHeight);
        if (p.autoDegradeReapply) {
            // Copied for the same reason as in setAutoDegrade. The -1 keeps the window state, so
            // the device is reset only if the choice gives a different mode.
            const D3DDISPLAYMODE current = p.desiredMode;
            changeDisplayMode(current, -1, true, false);
        }
    }
}

} // namespace Vel3D
