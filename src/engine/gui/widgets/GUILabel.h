// A window that shows one line or block of text (TYPE "LABEL", and the
// label part of buttons, checkboxes, progress bars and tooltips): a
// literal text or a language text id, drawn in a named font with one of
// three named styles (normal, mark, disabled) inside the screen rectangle
// with DrawText format flags. Normal and mark style are blended by the
// highlight level, of the parent while ACTIVATE_PARENT is on, so a label
// glows with its button.
//
// Ownership: the label holds one reference to its font while it knows one;
// styles are copies taken from the font manager. A font or style that is
// missing is looked up again at every drawing, so font files loaded later
// still take effect; nothing is reported.
//
// setText and setTextId always emit signalTextChanged, also when nothing
// changed. The cursor (for text entry) is a character inserted before the
// character at its position; a position at or past the end, or negative,
// draws it after the text.
#pragma once

#include "engine/graphics/fonts/FontStyle.h"
#include "engine/gui/core/GUIWindow.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

class Font;

// The DrawText format flags of a label (FLAGS words).
inline constexpr std::uint32_t GUI_LABEL_FLAGS_DEFAULT = 21; // CENTER, VCENTER, WORDBREAK

// The value of one FLAGS word ("LEFT", "RIGHT", "VCENTER", ...); 0 for a
// word that is none.
std::uint32_t guiLabelFlagWord(const std::wstring &word);

enum GUILabelStyle : int { GUI_STYLE_NORMAL = 0, GUI_STYLE_MARK = 1, GUI_STYLE_DISABLED = 2 };

class GUILabel : public GUIWindow {
public:
    // The window from its node, ACTIVATE_PARENT on, the VORLAGE_PRE
    // template once more (now with the label's parts), then LABEL_PARAMS.
    explicit GUILabel(const XMLNode &node);
    // A plain label (the label part of a widget) with ACTIVATE_PARENT on.
    explicit GUILabel(const std::wstring &name);
    // A copy sharing the font; the signal starts without receivers.
    GUILabel(const GUILabel &other);
    ~GUILabel() override;

    GUIWindow *clone() override;
    void drawSelf() override;
    // The window's parts; from a label template also TEXTIDS (texts),
    // FONTSTYLES (font and style names, looked up again) and OPTIONS
    // (format flags).
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;

    // Reads a LABEL_PARAMS node (also the widgets' own, into their label);
    // what it holds beyond the label's keys and the caller's elements (which
    // the caller reads) is reported.
    void loadLabelParams(const XMLNode &params, const std::vector<std::wstring_view> &callerElements = {});

    void setText(const std::wstring &text);
    void setTextId(const std::wstring &textId);
    // The language text of the id while it is used, else the literal text.
    std::wstring getText() const;
    const std::wstring &getLiteralText() const { return m_text; }
    const std::wstring &getTextId() const { return m_textId; }
    bool usesTextId() const { return m_useTextId; }

    // Lets go of the font, then holds the font of that name (none when the
    // font manager has none yet).
    void setFont(const std::wstring &fontName);
    // Index GUI_STYLE_*: stores the name and copies the style when the
    // font manager has it; other indices do nothing.
    void setFontStyle(const std::wstring &styleName, int index);
    Font *getFont() const { return m_font; }
    const std::wstring &getFontName() const { return m_fontName; }
    const std::wstring &getStyleName(int index) const { return m_styleNames.at(static_cast<std::size_t>(index)); }
    const FontStyle &getStyle(int index) const { return m_styles.at(static_cast<std::size_t>(index)); }
    bool isStyleFound(int index) const { return m_found.at(static_cast<std::size_t>(index)); }

    std::uint32_t getFormat() const { return m_format; }
    void setFormat(std::uint32_t format) { m_format = format; }

    void setCursorVisible(bool visible) { m_cursorShown = visible; }
    void setCursorPosition(std::int32_t position) { m_cursorPosition = position; }
    void setCursorChar(wchar_t character) { m_cursorChar = character; }
    bool isCursorVisible() const { return m_cursorShown; }
    std::int32_t getCursorPosition() const { return m_cursorPosition; }
    wchar_t getCursorChar() const { return m_cursorChar; }

    // The rectangle the current text needs, measured from the screen
    // rectangle in whole pixels with the style drawing would use.
    platform::RECT getTextRect();
    // The same for the label made `width` pixels wide.
    platform::RECT getTextRectAtWidth(int width);
    // The style drawing would use now: normal and mark blended by the
    // highlight level while enabled, else the disabled style.
    FontStyle currentStyle() const;

    sigslot::signal1<GUILabel &> signalTextChanged;

private:
    // LABEL_PARAMS, in reading order; the template parts pass texts,
    // font names and format flags.
    static const GUIKeys<GUILabel> &paramsKeys();

    void setDefaults();
    // Styles not found yet and a missing font, looked up again.
    void lookUpAgain();
    platform::RECT wholePixelRect() const;

    std::wstring m_fontName = L"default";
    std::array<std::wstring, 3> m_styleNames{L"default", L"default", L"default"};
    std::uint32_t m_format = GUI_LABEL_FLAGS_DEFAULT;
    Font *m_font = nullptr;
    std::array<FontStyle, 3> m_styles;
    std::array<bool, 3> m_found{false, false, false};
    bool m_useTextId = false;
    std::wstring m_text;
    std::wstring m_textId;
    bool m_cursorShown = false;
    std::int32_t m_cursorPosition = -1;
    wchar_t m_cursorChar = 0;
};

} // namespace Vel3D
