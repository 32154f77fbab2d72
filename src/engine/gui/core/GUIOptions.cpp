/*
 * Loads and copies the options record of a window. The table of switches drives both the list of
 * accepted keys and the reading in load, while the copy constructor and assignment name each field
 * by hand. The layout manager goes through setLayoutManager when it comes from a name and through
 * copyLayoutManager when it comes from another record, so each record ends up with its own object.
 * A new switch therefore needs a table row and a line in both copying functions.
 */
#include "engine/gui/core/GUIOptions.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/gui/core/GUIRead.h"

#include <string_view>
#include <vector>

namespace Vel3D {

const GUIOptionSwitch kGUIOptionSwitches[] = {
    {L"ENABLED", &GUIOptions::ENABLED, GUIOptionBlend::Switches},
    {L"DRAW_SUBWINDOWS", &GUIOptions::DRAW_SUBWINDOWS, GUIOptionBlend::Both},
    {L"VISIBLE", &GUIOptions::VISIBLE, GUIOptionBlend::Either},
    {L"ACTIVATE_PARENT", &GUIOptions::ACTIVATE_PARENT, GUIOptionBlend::Both},
    {L"INPUT_TO_PARENT", &GUIOptions::INPUT_TO_PARENT, GUIOptionBlend::Both},
    {L"USE_TEXTURE_CHECK", &GUIOptions::USE_TEXTURE_CHECK, GUIOptionBlend::Either},
    {L"MOUSE_MOVE", &GUIOptions::MOUSE_MOVE, GUIOptionBlend::Both},
    {L"MOVE_PARENT", &GUIOptions::MOVE_PARENT, GUIOptionBlend::Both},
    {L"CAN_BRING_TO_FRONT", &GUIOptions::CAN_BRING_TO_FRONT, GUIOptionBlend::Both},
    {L"CAN_BRING_PARENT_TO_FRONT", &GUIOptions::CAN_BRING_PARENT_TO_FRONT, GUIOptionBlend::Both},
    {L"DRAW_IN_CLIENT_ONLY", &GUIOptions::DRAW_IN_CLIENT_ONLY, GUIOptionBlend::Both},
    {L"USABLE_FOR_LAYOUTMANAGER", &GUIOptions::USABLE_FOR_LAYOUTMANAGER, GUIOptionBlend::Both},
};
// Counted here because the header declares the array without a size, so other files cannot use
// sizeof on it.
const std::size_t kGUIOptionSwitchCount = sizeof(kGUIOptionSwitches) / sizeof(kGUIOptionSwitches[0]);

// Written out because the unique_ptr member cannot be copied; a field left out of this list would
// silently start at its default in every copy.
GUIOptions::GUIOptions(const GUIOptions &other)
    : VISIBLE(other.VISIBLE), ENABLED(other.ENABLED), DRAW_SUBWINDOWS(other.DRAW_SUBWINDOWS),
      USE_TEXTURE_CHECK(other.USE_TEXTURE_CHECK), TEXTURE_CHECK_VALUE(other.TEXTURE_CHECK_VALUE),
      ACTIVATE_PARENT(other.ACTIVATE_PARENT), CAN_BRING_PARENT_TO_FRONT(other.CAN_BRING_PARENT_TO_FRONT),
      CAN_BRING_TO_FRONT(other.CAN_BRING_TO_FRONT), MOUSE_MOVE(other.MOUSE_MOVE), MOVE_PARENT(other.MOVE_PARENT),
      DRAW_IN_CLIENT_ONLY(other.DRAW_IN_CLIENT_ONLY), USABLE_FOR_LAYOUTMANAGER(other.USABLE_FOR_LAYOUTMANAGER),
      LAYOUT_PARAM(other.LAYOUT_PARAM), INPUT_TO_PARENT(other.INPUT_TO_PARENT), INPUT_IGNORE(other.INPUT_IGNORE)
{
    copyLayoutManager(other.m_layoutManager.get());
}

// Member by member, so that LAYOUT_PARAM keeps its buffer: windows assign
// options at every goal step.
GUIOptions &GUIOptions::operator=(const GUIOptions &other)
{
    // Without this test, self-assignment would swap the layout manager for a fresh one and lose
    // the offsets set on a GUILayoutFILL_WOffset.
    if (this == &other)
        return *this;
    VISIBLE = other.VISIBLE;
    ENABLED = other.ENABLED;
    DRAW_SUBWINDOWS = other.DRAW_SUBWINDOWS;
    USE_TEXTURE_CHECK = other.USE_TEXTURE_CHECK;
    TEXTURE_CHECK_VALUE = other.TEXTURE_CHECK_VALUE;
    ACTIVATE_PARENT = other.ACTIVATE_PARENT;
    CAN_BRING_PARENT_TO_FRONT = other.CAN_BRING_PARENT_TO_FRONT;
    CAN_BRING_TO_FRONT = other.CAN_BRING_TO_FRONT;
    MOUSE_MOVE = other.MOUSE_MOVE;
    MOVE_PARENT = other.MOVE_PARENT;
    DRAW_IN_CLIENT_ONLY = other.DRAW_IN_CLIENT_ONLY;
    USABLE_FOR_LAYOUTMANAGER = other.USABLE_FOR_LAYOUTMANAGER;
    LAYOUT_PARAM = other.LAYOUT_PARAM;
    INPUT_TO_PARENT = other.INPUT_TO_PARENT;
    INPUT_IGNORE = other.INPUT_IGNORE;
    copyLayoutManager(other.m_layoutManager.get());
    return *this;
}

void GUIOptions::load(const XMLNode &node)
{
    // The keys that are not plain switches; the table adds the rest, so checkNames gets every key
    // that load reads.
    std::vector<std::wstring_view> keys = {L"INPUT_IGNORE", L"TEXTURE_CHECK_VALUE", L"LAYOUTMANAGER", L"LAYOUT_PARAM"};
    for (std::size_t i = 0; i < kGUIOptionSwitchCount; ++i)
        keys.push_back(kGUIOptionSwitches[i].key);
    checkNames(node, keys, {});
    for (std::size_t i = 0; i < kGUIOptionSwitchCount; ++i)
        readBool(node, kGUIOptionSwitches[i].key, this->*kGUIOptionSwitches[i].field);
    readGUILong(node, L"INPUT_IGNORE", INPUT_IGNORE);
    std::int32_t checkValue = 0;
    // Only the low byte is kept: 300 becomes 44 and -1 becomes 255. The separate variable leaves
    // the old value alone when the key is absent.
    if (readInt(node, L"TEXTURE_CHECK_VALUE", checkValue))
        TEXTURE_CHECK_VALUE = static_cast<std::uint8_t>(checkValue & 0xFF);
    std::wstring manager;
    if (readText(node, L"LAYOUTMANAGER", manager)) {
        setLayoutManager(manager);
        // "NULL" is the accepted way to ask for no manager; any other name that makes none is
        // reported.
        if (!m_layoutManager && manager != L"NULL")
            warnAt(node, L"LAYOUTMANAGER \"" + manager + L"\" is no layout manager; the window has none");
    }
    readText(node, L"LAYOUT_PARAM", LAYOUT_PARAM);
}

void GUIOptions::setLayoutManager(const std::wstring &name)
{
    // The old manager goes first, so an unknown name leaves none rather than the previous one.
    // Pointers from getLayoutManager dangle after this.
    m_layoutManager.reset();
    if (name == L"DEFAULT_USEOFFEST")
        m_layoutManager = std::make_unique<GUILayoutFILL_WOffset>();
    else if (name == L"DEFAULT")
        m_layoutManager = std::make_unique<GUILayoutFILL>();
}

// Only the kind is carried over: a copied GUILayoutFILL_WOffset starts with both offsets at 0, so
// its owner has to call setOffset again. A manager of neither kind is copied as none.
void GUIOptions::copyLayoutManager(const GUILayoutManager *manager)
{
    if (dynamic_cast<const GUILayoutFILL_WOffset *>(manager))
        m_layoutManager = std::make_unique<GUILayoutFILL_WOffset>();
    else if (dynamic_cast<const GUILayoutFILL *>(manager))
        m_layoutManager = std::make_unique<GUILayoutFILL>();
    else
        m_layoutManager.reset();
}

} // namespace Vel3D
