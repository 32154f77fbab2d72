// One tooltip entry of a window (a TOOLTIP node): a language text id or a
// literal text, a number the game tells tooltips apart by, a delay and an
// on switch.
//
// A named, counted object owned by its window (the owner is set once, by
// the window that takes the entry). A copy starts without receivers on
// signalGetText. The language texts come from the GUI's language manager
// (GUILanguage.h); setLanguageManager sets it.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>

namespace Vel3D {

class GUIWindow;
class LanguageManager;
class XMLNode;

class GUITooltipParam : public NamedObject {
public:
    // Where the GUI looks text ids up (not owned; null for none).
    static void setLanguageManager(const LanguageManager *languages);

    GUITooltipParam() = default;
    // NAME, then TEXT_ID (uses the id), TEXT (uses the literal text),
    // TOOLTIP_ID, ENABLED and TIMER.
    explicit GUITooltipParam(const XMLNode &node);
    GUITooltipParam(const GUITooltipParam &other);
    GUITooltipParam &operator=(const GUITooltipParam &) = delete;

    // The text of the id (use text id) or the literal text; with an owner,
    // signalGetText (owner, this entry, text) runs first on it.
    std::wstring &getText(std::wstring &out);
    const std::wstring &getTextId() const { return m_textId; }
    // Sets the literal text and stops using the text id.
    void setText(const std::wstring &text);
    void setTextId(const std::wstring &textId);
    // The same tooltip: the same TOOLTIP_ID and source switch, and the same
    // text id (when used) or literal text (when not).
    bool isSameAs(const GUITooltipParam &other) const;

    std::int32_t getTooltipId() const { return m_tooltipId; }
    double getTimer() const { return m_timer; }
    bool usesTextId() const { return m_useTextId; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    GUIWindow *getOwner() const { return m_owner; }
    void setOwner(GUIWindow *owner) { m_owner = owner; }

    // Receivers may fill or change the text (window, entry, text).
    sigslot::signal3<GUIWindow *, GUITooltipParam *, std::wstring &> signalGetText;

private:
    std::int32_t m_tooltipId = 0;
    std::wstring m_textId;
    std::wstring m_text;
    // Seconds before the tooltip shows; negative: the tooltip's own delay.
    double m_timer = -1.0;
    GUIWindow *m_owner = nullptr;
    bool m_useTextId = true;
    bool m_enabled = true;
};

} // namespace Vel3D
