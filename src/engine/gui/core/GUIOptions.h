// How a window behaves (the OPTIONS node): visibility, input switches,
// dragging, layering switches and the layout manager that docks its
// children (GUILayoutManager.h).
//
// A value record that owns its layout manager: a copy gets a new manager of
// the same kind, never a shared one; destroying the record deletes it.
// Reading never fails: keys that are absent keep their values.
#pragma once

#include "engine/gui/core/GUILayoutManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vel3D {

class XMLNode;

// INPUT_IGNORE bits.
inline constexpr std::int32_t GUI_INPUT_IGNORE_SELF = 1;
inline constexpr std::int32_t GUI_INPUT_IGNORE_CHILDREN = 2;

struct GUIOptions {
    bool VISIBLE = true;
    // Takes input (with VISIBLE and every ancestor's ENABLED).
    bool ENABLED = true;
    // Children are drawn and hit-tested.
    bool DRAW_SUBWINDOWS = true;
    // A hit needs an opaque enough texel (alpha x 255 >= TEXTURE_CHECK_VALUE).
    bool USE_TEXTURE_CHECK = false;
    std::uint8_t TEXTURE_CHECK_VALUE = 16;
    // Focus and presses go to the parent.
    bool ACTIVATE_PARENT = false;
    // Bringing to front moves the parent within its own parent.
    bool CAN_BRING_PARENT_TO_FRONT = false;
    bool CAN_BRING_TO_FRONT = true;
    // Dragged with the mouse; MOVE_PARENT drags the first ancestor without it.
    bool MOUSE_MOVE = false;
    bool MOVE_PARENT = false;
    // Children are confined to this window when drawn and hit-tested.
    bool DRAW_IN_CLIENT_ONLY = false;
    // The parent's layout manager places this window.
    bool USABLE_FOR_LAYOUTMANAGER = true;
    // Where the parent's layout manager docks this window.
    std::wstring LAYOUT_PARAM = L"NULL";
    bool INPUT_TO_PARENT = false;
    // GUI_INPUT_IGNORE_SELF, GUI_INPUT_IGNORE_CHILDREN.
    std::int32_t INPUT_IGNORE = 0;

    GUIOptions() = default;
    GUIOptions(const GUIOptions &other);
    GUIOptions(GUIOptions &&other) noexcept = default;
    GUIOptions &operator=(const GUIOptions &other);
    GUIOptions &operator=(GUIOptions &&other) noexcept = default;
    ~GUIOptions() = default;

    // Reads ENABLED, DRAW_SUBWINDOWS, VISIBLE, ACTIVATE_PARENT, INPUT_IGNORE,
    // INPUT_TO_PARENT, USE_TEXTURE_CHECK, TEXTURE_CHECK_VALUE, MOUSE_MOVE,
    // MOVE_PARENT, CAN_BRING_TO_FRONT, CAN_BRING_PARENT_TO_FRONT,
    // DRAW_IN_CLIENT_ONLY, USABLE_FOR_LAYOUTMANAGER, LAYOUTMANAGER and
    // LAYOUT_PARAM, each only when present.
    void load(const XMLNode &node);

    // Deletes the current manager; "DEFAULT_USEOFFEST" makes a
    // GUILayoutFILL_WOffset, "DEFAULT" a GUILayoutFILL (exact names); any
    // other text leaves none.
    void setLayoutManager(const std::wstring &name);
    // A new manager of the same kind as `manager` (none for none).
    void copyLayoutManager(const GUILayoutManager *manager);
    GUILayoutManager *getLayoutManager() const { return m_layoutManager.get(); }

private:
    std::unique_ptr<GUILayoutManager> m_layoutManager;
};

// Which of its input switches the blend of two options records mixes how
// (GUIAnimationsGoal::blend).
enum class GUIOptionBlend {
    Either,   // on while blending when on in either record
    Both,     // on while blending only when on in both
    Switches, // the first record's up to t = 0.5, then the second's
};

// The boolean switches of GUIOptions with their keys, in reading order.
struct GUIOptionSwitch {
    const wchar_t *key;
    bool GUIOptions::*field;
    GUIOptionBlend blend;
};
extern const GUIOptionSwitch kGUIOptionSwitches[];
extern const std::size_t kGUIOptionSwitchCount;

} // namespace Vel3D
