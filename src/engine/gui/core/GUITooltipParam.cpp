/*
 * Keeps a tooltip's two possible texts side by side with a switch that says which one counts.
 * Loading and the setters move the switch, and getText and isSameAs go by it. The text is looked
 * up at each getText call, so a changed language shows without touching the entry.
 */
#include "engine/gui/core/GUITooltipParam.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUIRead.h"

namespace Vel3D {

void GUITooltipParam::setLanguageManager(const LanguageManager *languages) { setGUILanguageManager(languages); }

GUITooltipParam::GUITooltipParam(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"TEXT_ID", L"TEXT", L"TOOLTIP_ID", L"ENABLED", L"TIMER"}, {});
    if (readText(node, L"TEXT_ID", m_textId))
        m_useTextId = true;
    // Read after TEXT_ID, so a node with both keeps both but uses the literal text.
    if (readText(node, L"TEXT", m_text))
        m_useTextId = false;
    readGUILong(node, L"TOOLTIP_ID", m_tooltipId);
    readBool(node, L"ENABLED", m_enabled);
    readGUIDouble(node, L"TIMER", m_timer);
}

// The owner is copied along, so a window that takes the copy must set itself as owner.
GUITooltipParam::GUITooltipParam(const GUITooltipParam &other)
    : NamedObject(other), m_tooltipId(other.m_tooltipId), m_textId(other.m_textId), m_text(other.m_text),
      m_timer(other.m_timer), m_owner(other.m_owner), m_useTextId(other.m_useTextId), m_enabled(other.m_enabled)
{
}

std::wstring &GUITooltipParam::getText(std::wstring &out)
{
    if (m_useTextId)
        out = guiLanguageText(m_textId);
    else
        out = m_text;
    // Receivers get the caller's string itself, so what they write is returned but not stored in
    // the entry.
    if (m_owner)
        signalGetText.emit(m_owner, this, out);
    return out;
}

void GUITooltipParam::setText(const std::wstring &text)
{
    m_text = text;
    m_useTextId = false;
}

void GUITooltipParam::setTextId(const std::wstring &textId)
{
    m_textId = textId;
    m_useTextId = true;
}

// Name, timer, owner and enabled switch do not count, nor does a difference in the text not in
// use.
bool GUITooltipParam::isSameAs(const GUITooltipParam &other) const
{
    if (m_tooltipId != other.m_tooltipId || m_useTextId != other.m_useTextId)
        return false;
    return m_useTextId ? m_textId == other.m_textId : m_text == other.m_text;
}

} // namespace Vel3D
