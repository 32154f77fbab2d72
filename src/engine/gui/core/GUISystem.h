// The root of the user interface: the windows read from GUI files (kept in
// layer order), the template windows other windows copy parts from, and the
// window factory by TYPE.
//
// Life: getInstance builds it on first use and it lives until process exit
// (tests: destroyInstance). It holds one reference to each top-level window
// and each template and lets go of them when destroyed.
//
// Lookups give null for names no window has; callers check.
#pragma once

#include "engine/core/input/InputState.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

class BaseSprite;
class GUITooltipBase;
class GUIWindow;
class XMLNode;

// Names that contain every part of `contain` and none of `exclude`
// (case-sensitive substrings; an empty part is in every name).
struct GUINameFilter {
    std::vector<std::wstring> contain;
    std::vector<std::wstring> exclude;

    GUINameFilter(const std::wstring &part, const std::wstring &without = std::wstring());
    bool passes(const std::wstring &name) const;
};

// Windows nested deeper than this in one GUI file are skipped (and logged
// once), so a damaged file cannot exhaust the stack.
inline constexpr int GUI_MAX_WINDOW_DEPTH = 256;
// The most windows one GUI file makes (templates, windows and all their
// children; each window of a few kilobytes); the rest are skipped and logged
// once.
inline constexpr std::size_t GUI_MAX_FILE_WINDOWS = 16384;

// Makes a new window of one kind from its WINDOW node (count 1 for the
// caller).
using GUIWindowMaker = GUIWindow *(*)(const XMLNode &node);

class GUISystem : public sigslot::has_slots<> {
public:
    sigslot::signal1<GUIWindow *> signalHoverWindowChanged;
    sigslot::signal1<GUIWindow *> signalFocusWindowChanged;

    static GUISystem &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();

    GUISystem(const GUISystem &) = delete;
    GUISystem &operator=(const GUISystem &) = delete;

    // Reads a GUI file's root: TEXTURE_2DFILES, ANIMATION and TEXTURES files
    // into the texture managers, VORLAGEN into the templates, WINDOW children
    // into the top-level windows, USE_QUALITY_STENCIL; then collects the
    // tooltips of all windows anew. Files that cannot be read are skipped;
    // several files accumulate.
    void loadGuiFile(const XMLNode &root);

    // A new window (count 1 for the caller) of the kind the node's TYPE
    // names among the registered kinds (the widgets: "LABEL", "BUTTON",
    // "CHECKBOX_BUTTON", "CHECKBOX", "TOOLTIP", "PROGRESSBAR", "SLIDER",
    // "SCROLL_PANEL", "FRAME", once registerGUIWidgets has run); any other
    // TYPE, or none, a plain window; null past the nesting limit. A TYPE no
    // kind has, and attributes and elements that neither the window nor its
    // kind reads, are reported.
    GUIWindow *createGuiWindow(const XMLNode &node);
    // Makes windows of TYPE `type` with `make` from now on (for every
    // instance of the system; a second registration of a type replaces the
    // first). `elements` names the elements of the WINDOW node the kind reads
    // besides the window's own.
    static void registerWindowKind(const std::wstring &type, GUIWindowMaker make,
                                   std::vector<std::wstring_view> elements = {});
    static bool isWindowKind(const std::wstring &type);

    // The first top-level window (in list order) whose subtree holds a window
    // of that name; null when none.
    GUIWindow *findWindow(const std::wstring &name) const;
    // The same over the templates.
    GUIWindow *findTemplate(const std::wstring &name) const;

    // Append every window (top-level and descendant) / template (top level
    // only) whose name passes the filter.
    void findWindows(std::vector<GUIWindow *> &out, const GUINameFilter &filter) const;
    void findTemplates(std::vector<GUIWindow *> &out, const GUINameFilter &filter) const;
    // Appends each top-level window followed by its descendants.
    void getAllWindows(std::vector<GUIWindow *> &out) const;

    // Every tooltip window among the windows (held), as collected after the
    // last GUI file.
    const std::vector<GUITooltipBase *> &getTooltips() const { return m_tooltips; }

    // Mouse routing (button 0 left, 1 right; others press without a signal);
    // moves reach every tooltip first.
    void onMouseButtonDown(MouseState &state, const Vel3DMouseButton &button);
    void onMouseButtonUp(MouseState &state, const Vel3DMouseButton &button);
    void onMouseMove(MouseState &state, const Vel3DAchse &axis);
    // Every top-level window's update, then the hover at the resting mouse
    // while no window is pressed.
    void update(double step);

    static bool useQualityStencil() { return s_qualityStencil; }
    static void setUseQualityStencil(bool on) { s_qualityStencil = on; }

    // Draws every top-level window in list order (render without a batch of
    // its own) inside one batch of the GUI sprite drawer.
    void draw();
    // The GUI sprite drawer all windows draw through: the one set, else
    // the device's D3DX drawer. Destroying the system goes back to that.
    static BaseSprite *sprite();
    static BaseSprite *currentSprite() { return sprite(); }
    // Null: the device's D3DX drawer. The caller keeps the drawer alive.
    static void setSprite(BaseSprite *drawer) { s_sprite = drawer; }
    // Whether a window whose stencil bit ran past the buffer was reported
    // (once while the system lives); true the first time it is asked.
    static bool reportStencilOverflow();

    GUIWindow *getHoverWindow() const { return m_hover; }
    GUIWindow *getFocusWindow() const { return m_focus; }
    GUIWindow *getPressedWindow() const { return m_pressed; }
    // Called by the windows as they gain or lose the hover and the focus;
    // the system holds a reference to the current one. Every tooltip is
    // told the hover window, also when it did not change.
    void setHoverWindow(GUIWindow *window);
    void setFocusWindow(GUIWindow *window);

    // Moves a top-level window to the end (start) of the list, then keeps
    // the layer order; a window not in the list is not added.
    void bringToFront(GUIWindow *window);
    void sendToBack(GUIWindow *window);

    // Appends a top-level window (taking over the caller's reference) and
    // keeps the list in layer order.
    void addWindow(GUIWindow *window);
    // Appends a template (taking over the caller's reference).
    void addTemplate(GUIWindow *window);
    const std::vector<GUIWindow *> &getWindows() const { return m_windows; }
    const std::vector<GUIWindow *> &getTemplates() const { return m_templates; }

    ~GUISystem();

private:
    GUISystem();

    void sortWindowsByLayer();
    void collectTooltips();
    void releaseTooltips();
    // Every tooltip, each held meanwhile, gets the hover window or the move.
    void tellTooltipsHover(GUIWindow *hover);
    void tellTooltipsMove(const MouseState &state);
    // The topmost top-level hit at the point inside the display.
    GUIWindow *hitAt(float x, float y, std::uint8_t flags) const;
    void updateHover();
    void onDeviceReset();
    void moveWindow(GUIWindow *window, bool toFront);
    // Holds `window` in `slot` instead of what it held.
    static void hold(GUIWindow *&slot, GUIWindow *window);

    std::vector<GUIWindow *> m_windows;
    std::vector<GUIWindow *> m_templates;
    std::vector<GUITooltipBase *> m_tooltips;
    GUIWindow *m_hover = nullptr;
    GUIWindow *m_focus = nullptr;
    GUIWindow *m_pressed = nullptr;
    D3DXVECTOR2 m_grabOffset{0.0f, 0.0f};
    D3DXVECTOR2 m_lastDrag{0.0f, 0.0f};
    D3DXVECTOR2 m_lastMouse{0.0f, 0.0f};
    static inline bool s_qualityStencil = false;
    static inline BaseSprite *s_sprite = nullptr;
    static inline bool s_stencilOverflowReported = false;
    int m_depth = 0;
    bool m_depthReported = false;
    std::size_t m_windowsLeft = SIZE_MAX; // of the file being loaded
    bool m_windowsReported = false;
};

} // namespace Vel3D
