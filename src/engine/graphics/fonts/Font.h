// Fonts: the privately installed font files, the common part of every font
// and the system font drawn through the D3DX font of the platform
// (platform/font/Font.h says how faces, heights and weights are resolved).
//
// FontResourceHandle: one font file installed for this process; the handle
// is null when the file could not be read or held no face, and the entry
// stays listed under its name either way. The last release removes it.
//
// Font: the face name (FONT_NAME, "Arial"), HEIGHT (15: the cell height at
// 768 screen lines), WIDTH (0: chosen by the face), ITALIC, SIZE (the weight,
// 400), SCALE_WITH_SCREEN (1) and the resource it keeps installed
// (USE_FONT_RESOURCE, else the resource named like the face). A font made
// from an element listens to the device's lost and reset signals.
// "Created" means the device object was made or its making was attempted.
//
// D3DXFont: its device font is made with the height and width scaled to
// the screen (when it scales): height x screen height / 768 and width x
// screen width / 1024, truncated. An unknown face falls back to "Arial"
// (which the platform resolves to the bundled face); when even that fails
// the font stays without a device font and draws nothing. A scaled font is
// made again after a device reset.
//
// FontText: one text with its font, style, DrawText format and rectangle.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/fonts/FontStyle.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class ID3DXFont;
struct FontResourceData;
} // namespace platform

namespace Vel3D {

class XMLNode;

class FontResourceHandle : public NamedObject {
public:
    // Named by NAME; installs FILENAME read through GOBORDER.
    explicit FontResourceHandle(const XMLNode &node);
    // Installs the bytes (empty: nothing installed).
    FontResourceHandle(const std::wstring &name, const std::vector<std::uint8_t> &bytes);
    ~FontResourceHandle() override;
    FontResourceHandle(const FontResourceHandle &) = delete;
    FontResourceHandle &operator=(const FontResourceHandle &) = delete;

    platform::FontResourceData *getHandle() const { return m_handle; }
    std::uint32_t getFontCount() const { return m_fontCount; }

private:
    void install(const std::vector<std::uint8_t> &bytes);
    platform::FontResourceData *m_handle = nullptr;
    std::uint32_t m_fontCount = 0;
};

class Font : public NamedObject {
public:
    Font();
    explicit Font(const XMLNode &node);
    Font(const Font &other);
    ~Font() override;
    Font &operator=(const Font &) = delete;

    sigslot::signal1<Font *> fontCreated;

    void lock() override {}
    void unlock() override {}
    virtual bool createDeviceObjects() = 0;
    virtual void releaseDeviceObjects() = 0;
    virtual void onDeviceLost() {}
    virtual void onDeviceReset() {}
    // The height, scaled with the screen when asked and the font scales.
    virtual float getHeight(bool scaled) const;
    virtual int getWeight() const { return m_weight; }
    virtual void setFontName(const std::wstring &name) { m_fontName = name; }
    virtual void setHeight(int height) { m_height = height; }
    virtual void setWeight(int weight) { m_weight = weight; }
    virtual void preloadText(const std::wstring &) {}

    const std::wstring &getFontName() const { return m_fontName; }
    int getUnscaledHeight() const { return m_height; }
    int getWidth() const { return m_width; }
    bool isItalic() const { return m_italic; }
    bool isCreated() const { return m_created; }
    bool scalesWithScreen() const { return m_scaleWithScreen; }
    FontResourceHandle *getFontResource() const { return m_resource; }

    // Height and width as the device font is made with them.
    int scaledHeight(bool scaled) const;
    int scaledWidth(bool scaled) const;
    // A measuring font of the face (the caller releases it); null on failure.
    platform::ID3DXFont *createGdiFont(bool scaled) const;

    // The screen size fonts scale to (the current display mode).
    static int screenWidth();
    static int screenHeight();

protected:
    void listenToDevice();

    std::wstring m_fontName = L"Arial";
    int m_height = 15;
    int m_width = 0;
    bool m_italic = false;
    int m_weight = 400;
    bool m_created = false;
    bool m_scaleWithScreen = true;
    FontResourceHandle *m_resource = nullptr;
};

class D3DXFont : public Font {
public:
    D3DXFont() = default;
    explicit D3DXFont(const XMLNode &node) : Font(node) {}
    // Every field but the device font (the copy makes its own).
    D3DXFont(const Font &other) : Font(other) { m_created = false; }
    ~D3DXFont() override;

    bool createDeviceObjects() override;
    void releaseDeviceObjects() override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    void setFontName(const std::wstring &name) override;
    void setHeight(int height) override;
    void setWeight(int weight) override;
    void preloadText(const std::wstring &text) override;

    bool creationFailed() const { return m_failed; }
    platform::ID3DXFont *getDeviceFont() const { return m_font; }
    // Clears created and makes the device font again when it was created.
    void recreate();

private:
    bool m_failed = false;
    platform::ID3DXFont *m_font = nullptr;
};

class FontText {
public:
    FontText(Font *font, const FontStyle &style) : font(font), style(style) {}
    FontText(const FontText &) = default;
    virtual ~FontText() = default;
    virtual FontText *clone() const { return new FontText(*this); }
    virtual void layout() {}

    std::wstring text;
    Font *font = nullptr;
    FontStyle style;
    std::uint32_t format = 0;
    platform::RECT rect;
};

} // namespace Vel3D
