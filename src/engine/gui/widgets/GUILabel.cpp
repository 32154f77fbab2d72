/*
 * Shows a text inside a window's rectangle, with an optional cursor character. Settings arrive as
 * names and flag words through the table in paramsKeys, either read from XML or copied from a
 * template; setFont and setFontStyle then turn the names into a held font and copied styles.
 * Drawing resolves the text, retries lookups that failed earlier, tints a copy of the current
 * style and passes everything to D3DXFontInterface. Measuring takes the same route, but asks only
 * for the rectangle. The stored names outlive a failed lookup, which is what makes the retry
 * possible.
 */
#include "engine/gui/widgets/GUILabel.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/fonts/Font.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUILanguage.h"
#include "platform/font/Font.h"

#include <algorithm>
#include <vector>

namespace Vel3D {

namespace {

struct FlagWord {
    const wchar_t *word;
    std::uint32_t value;
};

// Words match exactly, including case. With DrawText's usual values LEFT and TOP are 0 and add no
// bit, so a 0 from guiLabelFlagWord does not tell them from an unknown word; formatOfWords
// therefore tests for a table hit, not for the value.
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
    // Only this channel takes the window's alpha: 1.0 with a tint alpha of 0.5 and an alpha of 0.5
    // gives 0.25.
    colour[3] = static_cast<float>(colour[3] * by.a * alpha);
}

int truncated(float edge) { return truncPixels(edge); }

// The format of FLAGS words; words that are none are reported.
std::uint32_t formatOfWords(const XMLNode &node, std::wstring_view key, const std::vector<std::wstring> &words)
{
    // Starting from 0 means the words replace the default format instead of adding to it: "RIGHT"
    // alone drops VCENTER and WORDBREAK. An unknown word does not discard its neighbours.
    std::uint32_t format = 0;
    for (const std::wstring &word : words) {
        const auto known = std::find_if(std::begin(kFlagWords), std::end(kFlagWords),
                                        [&word](const FlagWord &entry) { return word == entry.word; });
        if (known == std::end(kFlagWords))
            warnAt(node, std::wstring(key) + L": \"" + word + L"\" is no text format word; ignored");
        else
            format |= known->value;
    }
    return format;
}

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
    // While GUIWindow's constructor runs, virtual calls do not reach this class's applyTemplate,
    // so the label's parts can only be taken from here on. LABEL_PARAMS follows so that its keys
    // win over the template's.
    applyTemplateByName(m_preTemplate);
    if (const XMLNode *params = node.getChild(L"LABEL_PARAMS"))
        loadLabelParams(*params);
}

// Looks nothing up: the font and styles named "default" are fetched by the first drawing, unless
// loadLabelParams or a setter comes earlier.
GUILabel::GUILabel(const std::wstring &name) : GUIWindow(name) { setDefaults(); }

GUILabel::GUILabel(const GUILabel &other)
    : GUIWindow(other), m_fontName(other.m_fontName), m_styleNames(other.m_styleNames), m_format(other.m_format),
      m_font(other.m_font), m_styles(other.m_styles), m_found(other.m_found), m_useTextId(other.m_useTextId),
      m_text(other.m_text), m_textId(other.m_textId), m_cursorShown(other.m_cursorShown),
      m_cursorPosition(other.m_cursorPosition), m_cursorChar(other.m_cursorChar)
{
    // The pointer was copied above, and each label's destructor releases once, so the copy needs a
    // reference of its own.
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

const GUIKeys<GUILabel> &GUILabel::paramsKeys()
{
    using L = GUILabel;
    // Built at the first call and shared by all labels. The order matters, because a later entry
    // overwrites what an earlier one stored in the same field.
    static const GUIKeys<L> keys = {
        {L"FONT_STYLENAME",
         [](const XMLNode &node, std::wstring_view key, L &label) {
             std::wstring name;
             if (!readText(node, key, name))
                 return false;
             // Fills all three slots, so it has to come before the two keys that replace one slot
             // each: FONT_STYLENAME "a" with FONT_STYLENAME_MARK "b" ends as a, b, a. Copying this
             // key passes the whole array, the mark and disabled names included.
             label.m_styleNames = {name, name, name};
             return true;
         },
         &guikeys::copyField<&L::m_styleNames>, GUI_TEMPLATE_FONTSTYLES},
        guiOwn<L>(L"FONT_STYLENAME_MARK",
                  [](const XMLNode &node, std::wstring_view key, L &label) {
                      return readText(node, key, label.m_styleNames[GUI_STYLE_MARK]);
                  }),
        guiOwn<L>(L"FONT_STYLENAME_DISABLED",
                  [](const XMLNode &node, std::wstring_view key, L &label) {
                      return readText(node, key, label.m_styleNames[GUI_STYLE_DISABLED]);
                  }),
        guiOwn<L>(L"INPUT_IGNORE",
                  [](const XMLNode &node, std::wstring_view key, L &label) {
                      std::int32_t ignore = 0;
                      if (!readInt(node, key, ignore))
                          return false;
                      // Any value other than 0 sets the same option, and 0 clears it.
                      label.m_options.INPUT_IGNORE = ignore != 0 ? GUI_INPUT_IGNORE_SELF : 0;
                      return true;
                  }),
        guiOwn<L>(L"ACTIVATE_PARENT",
                  [](const XMLNode &node, std::wstring_view key, L &label) {
                      return readBool(node, key, label.m_options.ACTIVATE_PARENT);
                  }),
        guiField<&L::m_fontName>(L"FONT_NAME", GUI_TEMPLATE_FONTSTYLES),
        {L"TEXT",
         [](const XMLNode &node, std::wstring_view key, L &label) {
             if (!readText(node, key, label.m_text))
                 return false;
             // TEXT_ID stands later in the table, so when a node has both keys the id is shown and
             // the literal text is only stored.
             label.m_useTextId = false;
             return true;
         },
         &guikeys::copyField<&L::m_text>, GUI_TEMPLATE_TEXTIDS},
        {L"TEXT_ID",
         [](const XMLNode &node, std::wstring_view key, L &label) {
             if (!readText(node, key, label.m_textId))
                 return false;
             label.m_useTextId = true;
             return true;
         },
         [](const L &from, L &to) {
             // The TEXT entry copies only the literal text; the choice between text and id travels
             // here, with the id.
             to.m_textId = from.m_textId;
             to.m_useTextId = from.m_useTextId;
         },
         GUI_TEMPLATE_TEXTIDS},
        {L"FLAGS",
         [](const XMLNode &node, std::wstring_view key, L &label) {
             std::vector<std::wstring> words;
             if (!readWords(node, key, words))
                 return false;
             label.m_format = formatOfWords(node, key, words);
             return true;
         },
         &guikeys::copyField<&L::m_format>, GUI_TEMPLATE_OPTIONS},
        // The same words as the element's values.
        guiElement<L>(L"FLAGS",
                      [](const XMLNode &node, std::wstring_view key, L &label) {
                          // Read after the attribute of the same name, so the element's words
                          // replace the attribute's when both exist. An element without values
                          // gives format 0.
                          const XMLNode *flags = node.getChild(std::wstring(key));
                          if (!flags)
                              return false;
                          std::vector<std::wstring> words;
                          for (const XMLProperty *value : flags->getValues())
                              words.push_back(value->getValue());
                          label.m_format = formatOfWords(*flags, key, words);
                          return true;
                      }),
        guiElement<L>(L"DRAWER",
                      [](const XMLNode &node, std::wstring_view key, L &label) {
                          const XMLNode *drawer = node.getChild(std::wstring(key));
                          if (drawer)
                              label.setDrawer(createWindowDrawer(*drawer));
                          return drawer != nullptr;
                      }),
    };
    return keys;
}

void GUILabel::loadLabelParams(const XMLNode &params, const std::vector<std::wstring_view> &callerElements)
{
    // FLAGS lands in both lists, as it may be an attribute or an element. The caller's elements
    // count as known here, so they are not reported.
    std::vector<std::wstring_view> attributes, elements(callerElements);
    for (const GUIKey<GUILabel> &key : paramsKeys())
        (key.element ? elements : attributes).push_back(key.name);
    checkNames(params, attributes, elements);
    readGUIKeys(params, paramsKeys(), *this);
    // Reading the keys stored only names; these calls fetch what they stand for. They run for
    // names left at their defaults too.
    for (int i = 0; i < 3; ++i)
        setFontStyle(m_styleNames[static_cast<std::size_t>(i)], i);
    setFont(m_fontName);
}

void GUILabel::setText(const std::wstring &text)
{
    // The guard lasts past the emit, since a receiver may let go of the label. The new text is
    // stored first, so a receiver that calls getText sees it.
    KeepAlive keep(this);
    m_useTextId = false;
    m_text = text;
    signalTextChanged.emit(*this);
}

void GUILabel::setTextId(const std::wstring &textId)
{
    KeepAlive keep(this);
    m_useTextId = true;
    m_textId = textId;
    signalTextChanged.emit(*this);
}

// The id is resolved at each call and the result is not stored, so callers get what the language
// lookup returns at that moment.
std::wstring GUILabel::getText() const { return m_useTextId ? guiLanguageText(m_textId) : m_text; }

void GUILabel::setFont(const std::wstring &fontName)
{
    if (m_font)
        m_font->release();
    m_font = nullptr;
    // The name is kept even when no font is found, for lookUpAgain. Callers may pass m_fontName
    // itself, which this assignment leaves as it is.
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
    // On a miss the slot keeps its previous style and drawing goes on with that one; the false
    // mark makes lookUpAgain try the name again.
    m_found[i] = style != nullptr;
    if (style)
        m_styles[i] = *style;
}

void GUILabel::lookUpAgain()
{
    // Slots already found are skipped, so a style copied once stays until setFontStyle is called
    // for it.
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
    // Without a parent the label falls back to its own highlight, even with ACTIVATE_PARENT on.
    const double level = m_options.ACTIVATE_PARENT && m_parent ? m_parent->getHighlight() : m_highlight;
    FontStyle style;
    blendFontStyles(style, m_styles[GUI_STYLE_NORMAL], m_styles[GUI_STYLE_MARK], static_cast<float>(level));
    return style;
}

platform::RECT GUILabel::wholePixelRect() const
{
    // Each edge is cut on its own, so the width can differ from the exact one: 10.6 to 20.4
    // becomes 10 to 20.
    return platform::RECT{truncated(m_screenRect.left), truncated(m_screenRect.top), truncated(m_screenRect.right),
                          truncated(m_screenRect.bottom)};
}

platform::RECT GUILabel::getTextRect()
{
    const platform::RECT rect = wholePixelRect();
    return getTextRectAtWidth(rect.right - rect.left);
}

platform::RECT GUILabel::getTextRectAtWidth(int width)
{
    platform::RECT rect = wholePixelRect();
    // A negative width counts as 0.
    rect.right = rect.left + std::max(0, width);
    // DT_CALCRECT makes the call write the needed size into rect instead of drawing. With word
    // breaking the given width decides where lines wrap, and so the height.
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
    // A negative position turns into a huge unsigned number, -1 into 4294967295, and so falls
    // under "past the end" without a test of its own.
    const auto cursorAt = static_cast<std::uint32_t>(m_cursorPosition);
    // With "abc", position 1 and cursor '|' the drawn text is "a|bc". The length was taken before,
    // so the later test still refers to the text without the cursor.
    if (m_cursorShown && cursorAt < length)
        text.insert(cursorAt, 1, m_cursorChar);
    // Must come before the font test, or a label without a font would never get one by being
    // drawn.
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
    // An empty text has no end to measure from, so the format flags alone place the cursor.
    if (text.empty()) {
        platform::RECT where = wholePixelRect();
        fonts.drawTextWithFont(m_font, cursor, where, m_format, style);
        return;
    }
    // DT_CALCRECT overwrites the rectangle it gets, hence a fresh one for each measurement.
    platform::RECT textRect = wholePixelRect();
    fonts.drawTextWithFont(m_font, text, textRect, m_format | platform::DT_CALCRECT, style);
    platform::RECT cursorRect = wholePixelRect();
    fonts.drawTextWithFont(m_font, cursor, cursorRect, m_format | platform::DT_CALCRECT, style);
    // Puts the cursor right of the measured text, on its bottom edge: a text ending at 80, 40 and
    // a cursor of 6 by 16 give 80, 24, 86, 40. DT_NOCLIP keeps it visible where it reaches beyond
    // that box.
    platform::RECT where{textRect.right, textRect.bottom - (cursorRect.bottom - cursorRect.top),
                         textRect.right + (cursorRect.right - cursorRect.left), textRect.bottom};
    fonts.drawTextWithFont(m_font, cursor, where, m_format | platform::DT_NOCLIP, style);
}

void GUILabel::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    GUIWindow::applyTemplate(templateWindow, mask);
    // A template that is no label contributes the window's parts only.
    auto *source = dynamic_cast<GUILabel *>(templateWindow);
    if (!source || source == this)
        return;
    const std::int32_t parts = mask & source->getTemplateMask();
    copyGUIKeys(paramsKeys(), *source, *this, parts);
    // The copied names have no effect until they are looked up; without this the label would go on
    // drawing with its old font and styles.
    if (parts & GUI_TEMPLATE_FONTSTYLES) {
        for (int i = 0; i < 3; ++i)
            setFontStyle(m_styleNames[static_cast<std::size_t>(i)], i);
        setFont(m_fontName);
    }
}

} // namespace Vel3D
