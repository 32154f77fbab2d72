#include "engine/gui/widgets/GUILabel.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/fonts/Font.h"
#include "engine/gui/core/GUIKeepAlive.h"
#include "engine/gui/core/GUILanguage.h"
#include "platform/font/Font.h"

#include <vector>

namespace Vel3D {

namespace {

struct FlagWord {
    const wchar_t *word;
    std::uint32_t value;
};

constexpr FlagWord kFlagWords[] = {
    {L"LEFT", platform::DT_LEFT},       {L"TOP", platform::DT_TOP},         {L"CENTER", platform::DT_CENTER},
    {L"RIGHT", platform::DT_RIGHT},     {L"VCENTER", platform::DT_VCENTER}, {L"BOTTOM", platform::DT_BOTTOM},
    {L"WORDBREAK", platform::DT_WORDBREAK}, {L"NOCLIP", platform::DT_NOCLIP},
};

// A colour channel multiplied, clamped to what a style holds.
void modulate(float colour[4], const D3DXCOLOR &by, double alpha)
{
    colour[0] *= by.r;
    colour[1] *= by.g;
    colour[2] *= by.b;
    colour[3] = static_cast<float>(colour[3] * by.a * alpha);
}

int truncated(float edge) { return truncPixels(edge); }

} // namespace

std::uint32_t guiLabelFlagWord(const std::wstring &word)
{
    for (const FlagWord &entry : kFlagWords)
        if (word == entry.word)
            return entry.value;
    return 0;
}

GUILabel::GUILabel(const XMLNode &node) : GUIWindow(node)
{
    setDefaults();
    applyTemplateByName(m_preTemplate);
    if (const XMLNode *params = node.getChild(L"LABEL_PARAMS"))
        loadLabelParams(*params);
}

GUILabel::GUILabel(const std::wstring &name) : GUIWindow(name) { setDefaults(); }

GUILabel::GUILabel(const GUILabel &other)
    : GUIWindow(other), m_fontName(other.m_fontName), m_styleNames(other.m_styleNames), m_format(other.m_format),
      m_font(other.m_font), m_styles(other.m_styles), m_found(other.m_found), m_useTextId(other.m_useTextId),
      m_text(other.m_text), m_textId(other.m_textId), m_cursorShown(other.m_cursorShown),
      m_cursorPosition(other.m_cursorPosition), m_cursorChar(other.m_cursorChar)
{
    if (m_font)
        m_font->addRef();
}

GUILabel::~GUILabel()
{
    if (m_font)
        m_font->release();
    m_font = nullptr;
    signalTextChanged.disconnect_all();
}

void GUILabel::setDefaults() { m_options.ACTIVATE_PARENT = true; }

GUIWindow *GUILabel::clone() { return new GUILabel(*this); }

void GUILabel::loadLabelParams(const XMLNode &params)
{
    std::wstring name;
    if (readText(params, L"FONT_STYLENAME", name))
        m_styleNames = {name, name, name};
    readText(params, L"FONT_STYLENAME_MARK", m_styleNames[GUI_STYLE_MARK]);
    readText(params, L"FONT_STYLENAME_DISABLED", m_styleNames[GUI_STYLE_DISABLED]);
    std::int32_t ignore = 0;
    if (readInt(params, L"INPUT_IGNORE", ignore))
        m_options.INPUT_IGNORE = ignore != 0 ? GUI_INPUT_IGNORE_SELF : 0;
    readBool(params, L"ACTIVATE_PARENT", m_options.ACTIVATE_PARENT);
    readText(params, L"FONT_NAME", m_fontName);
    if (readText(params, L"TEXT", m_text))
        m_useTextId = false;
    if (readText(params, L"TEXT_ID", m_textId))
        m_useTextId = true;
    readBool(params, L"ACTIVATE_PARENT", m_options.ACTIVATE_PARENT);
    std::vector<std::wstring> flags;
    if (readWords(params, L"FLAGS", flags)) {
        m_format = 0;
        for (const std::wstring &word : flags)
            m_format |= guiLabelFlagWord(word);
    }
    if (const XMLNode *node = params.getChild(L"FLAGS")) {
        m_format = 0;
        for (const XMLProperty *value : node->getValues())
            m_format |= guiLabelFlagWord(value->getValue());
    }
    if (const XMLNode *drawer = params.getChild(L"DRAWER"))
        setDrawer(createWindowDrawer(*drawer));
    for (int i = 0; i < 3; ++i)
        setFontStyle(m_styleNames[static_cast<std::size_t>(i)], i);
    setFont(m_fontName);
}

void GUILabel::setText(const std::wstring &text)
{
    GUIKeepAlive keep(this);
    m_useTextId = false;
    m_text = text;
    signalTextChanged.emit(*this);
}

void GUILabel::setTextId(const std::wstring &textId)
{
    GUIKeepAlive keep(this);
    m_useTextId = true;
    m_textId = textId;
    signalTextChanged.emit(*this);
}

std::wstring GUILabel::getText() const { return m_useTextId ? guiLanguageText(m_textId) : m_text; }

void GUILabel::setFont(const std::wstring &fontName)
{
    if (m_font)
        m_font->release();
    m_font = nullptr;
    m_fontName = fontName;
    m_font = D3DXFontInterface::getInstance().findFont(fontName);
    if (m_font)
        m_font->addRef();
}

void GUILabel::setFontStyle(const std::wstring &styleName, int index)
{
    if (index < 0 || index > 2)
        return;
    const auto i = static_cast<std::size_t>(index);
    m_styleNames[i] = styleName;
    const FontStyle *style = D3DXFontInterface::getInstance().findFontStyle(styleName);
    m_found[i] = style != nullptr;
    if (style)
        m_styles[i] = *style;
}

void GUILabel::lookUpAgain()
{
    for (int i = 0; i < 3; ++i)
        if (!m_found[static_cast<std::size_t>(i)])
            setFontStyle(m_styleNames[static_cast<std::size_t>(i)], i);
    if (!m_font)
        setFont(m_fontName);
}

FontStyle GUILabel::currentStyle() const
{
    if (!isEnabledInChain())
        return m_styles[GUI_STYLE_DISABLED];
    const double level = m_options.ACTIVATE_PARENT && m_parent ? m_parent->getHighlight() : m_highlight;
    FontStyle style;
    blendFontStyles(style, m_styles[GUI_STYLE_NORMAL], m_styles[GUI_STYLE_MARK], static_cast<float>(level));
    return style;
}

platform::RECT GUILabel::wholePixelRect() const
{
    return platform::RECT{truncated(m_screenRect.left), truncated(m_screenRect.top), truncated(m_screenRect.right),
                          truncated(m_screenRect.bottom)};
}

platform::RECT GUILabel::getTextRect()
{
    platform::RECT rect = wholePixelRect();
    D3DXFontInterface::getInstance().drawTextWithFont(m_font, getText(), rect,
                                                      m_format | platform::DT_CALCRECT | platform::DT_NOCLIP,
                                                      currentStyle());
    return rect;
}

void GUILabel::drawSelf()
{
    GUIWindow::drawSelf();
    const double alpha = getEffectiveAlpha();
    std::wstring text = getText();
    const auto length = static_cast<std::uint32_t>(text.size());
    const auto cursorAt = static_cast<std::uint32_t>(m_cursorPosition);
    if (m_cursorShown && cursorAt < length)
        text.insert(cursorAt, 1, m_cursorChar);
    lookUpAgain();
    if (!m_font)
        return;
    FontStyle style = currentStyle();
    D3DXCOLOR tint;
    m_drawer->getColor(tint);
    modulate(style.textColor, tint, alpha);
    modulate(style.backgroundColor, tint, alpha);
    platform::RECT rect = wholePixelRect();
    D3DXFontInterface &fonts = D3DXFontInterface::getInstance();
    if (!text.empty())
        fonts.drawTextWithFont(m_font, text, rect, m_format, style);
    if (!m_cursorShown || cursorAt < length)
        return;
    const std::wstring cursor(1, m_cursorChar);
    if (text.empty()) {
        platform::RECT where = wholePixelRect();
        fonts.drawTextWithFont(m_font, cursor, where, m_format, style);
        return;
    }
    platform::RECT textRect = wholePixelRect();
    fonts.drawTextWithFont(m_font, text, textRect, m_format | platform::DT_CALCRECT, style);
    platform::RECT cursorRect = wholePixelRect();
    fonts.drawTextWithFont(m_font, cursor, cursorRect, m_format | platform::DT_CALCRECT, style);
    platform::RECT where{textRect.right, textRect.bottom - (cursorRect.bottom - cursorRect.top),
                         textRect.right + (cursorRect.right - cursorRect.left), textRect.bottom};
    fonts.drawTextWithFont(m_font, cursor, where, m_format | platform::DT_NOCLIP, style);
}

void GUILabel::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *source = dynamic_cast<GUILabel *>(templateWindow);
    if (!source || source == this)
        return;
    const std::int32_t parts = mask & source->getTemplateMask();
    if (parts & GUI_TEMPLATE_TEXTIDS) {
        m_textId = source->m_textId;
        m_text = source->m_text;
        m_useTextId = source->m_useTextId;
    }
    if (parts & GUI_TEMPLATE_FONTSTYLES) {
        m_fontName = source->m_fontName;
        m_styleNames = source->m_styleNames;
        for (int i = 0; i < 3; ++i)
            setFontStyle(m_styleNames[static_cast<std::size_t>(i)], i);
        setFont(m_fontName);
    }
    if (parts & GUI_TEMPLATE_OPTIONS)
        m_format = source->m_format;
}

} // namespace Vel3D
