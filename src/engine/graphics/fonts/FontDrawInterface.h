// One kind of font: a table of fonts by exact name, each holding one
// reference, and the drawing of texts with them. The system fonts
// (D3DXFontInterface) and the bitmap fonts (BitmapFontInterface) are the two
// kinds; the font manager asks them from the last to the first.
//
// addFont refuses null, a font of another kind and a taken name (the first
// stays); a font added after createDeviceObjects ran makes its device
// objects at once. Drawing with an unknown font or style draws nothing.
// Rectangles are screen pixels; formats are the DT_* flags
// (platform/font/Font.h); with DT_CALCRECT nothing is drawn and the text's
// bounds are written into the rectangle.
#pragma once

#include "engine/graphics/fonts/Font.h"
#include "engine/graphics/fonts/FontStyle.h"
#include "platform/base/WinTypes.h"
#include "signals/sigslot.h"

#include <string>
#include <unordered_map>

namespace Vel3D {

class XMLNode;

class FontDrawInterface : public sigslot::has_slots<> {
public:
    FontDrawInterface();
    ~FontDrawInterface() override;
    FontDrawInterface(const FontDrawInterface &) = delete;
    FontDrawInterface &operator=(const FontDrawInterface &) = delete;

    void lock() override {}
    void unlock() override {}
    virtual void clear();
    virtual void load(const XMLNode &node) = 0;
    virtual void createDeviceObjects();
    virtual void drawText(FontText &text) = 0;
    virtual void drawText(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                          const FontStyle &style) = 0;
    virtual void drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                          std::uint32_t format, const FontStyle &style) = 0;
    virtual void drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                          std::uint32_t format, const std::wstring &styleName);
    virtual void preloadText(const std::wstring &fontName, const std::wstring &text);
    virtual bool ownsFont(const Font *font) const = 0;
    virtual bool ownsText(const FontText &text) const = 0;
    virtual bool hasFont(const std::wstring &name) const;
    virtual void onDeviceLost() {}
    virtual void onDeviceReset() {}
    virtual bool addFont(Font *font);
    virtual bool removeFont(const std::wstring &name);

    Font *findFontByName(const std::wstring &name) const;
    bool isCreated() const { return m_created; }
    std::size_t fontCount() const { return m_fonts.size(); }

protected:
    std::unordered_map<std::wstring, Font *> m_fonts;
    bool m_created = false;
};

} // namespace Vel3D
