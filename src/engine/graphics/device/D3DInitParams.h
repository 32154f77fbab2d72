// The device settings record: the node D3DINITPARAMS of "config.cfg".
//
// A plain record held by value in the engine's parameter block. It keeps the
// address of the application window it was constructed with (not owned).
// The desired mode is also the current mode once the device chose one:
// D3DInterface::getScreenWidth/Height read it. The present parameters'
// back-buffer size, format, refresh rate and window are always derived from
// the chosen mode and the window, whatever the file said.
#pragma once

#include "platform/gl/Direct3D.h"

#include <cstdint>
#include <vector>

namespace Vel3D {

class AppWindow;
class XMLNode;
using platform::D3DDISPLAYMODE;
using platform::D3DFORMAT;
using platform::D3DPRESENT_PARAMETERS;

struct D3DResolution {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const D3DResolution &) const = default;
};

class D3DInitParams {
public:
    explicit D3DInitParams(AppWindow *window);

    // Reads the node D3DINITPARAMS; a missing key or child leaves its field
    // as it was, except that DISP_MODE and PRESENTER_PARAMS, when present,
    // first clear the whole mode or the present parameters. Always true.
    bool load(const XMLNode &node);
    // Appends WINDOW, DISP_MODE, BACKBUFFER_FORMATS, BACKBUFFER_SIZES,
    // PRESENTER_PARAMS and MISC to the node. While a mode change waits for
    // confirmation the mode to return to is written. Always true.
    bool save(XMLNode &node) const;

    D3DDISPLAYMODE desiredMode;
    D3DPRESENT_PARAMETERS presentParams;
    AppWindow *window;
    std::uint32_t minResX = 0, minResY = 0;
    std::uint32_t maxResX = 0xFFFFFFFFu, maxResY = 0xFFFFFFFFu;
    bool autoDegrade = false;
    bool autoDegradeReapply = false;
    bool useLargerRes = true;
    bool useIncludeResList = false;
    bool useExcludeResList = true;
    std::vector<D3DResolution> includeRes;
    std::vector<D3DResolution> excludeRes;
    std::vector<D3DFORMAT> searchFor;
    std::vector<D3DFORMAT> skipAfter;
    std::uint32_t confirmTimeout = 10000;
    bool pendingConfirm = false;
    std::uint32_t pendingSince = 0;
    D3DDISPLAYMODE previousMode;
    D3DPRESENT_PARAMETERS previousPresentParams;
};

} // namespace Vel3D
