/*
 * Serves as the single entry point for fonts: it owns styles, font resources and system fonts, and
 * contains the bitmap font interface. Requests by name or font go through a list of the two
 * interfaces, searched from the back, and the first match handles the call. System text ends up in
 * drawSystemText, which fits its drawing into whatever sprite batch is open and restores that
 * batch's state afterwards.
 */
#include "engine/graphics/fonts/D3DXFontInterface.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/font/Font.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vel3D {

BaseSprite *D3DXFontInterface::activeSprite = nullptr;

// Built on first use and shared from then on.
D3DXFontInterface &D3DXFontInterface::getInstance()
{
    static D3DXFontInterface instance;
    return instance;
}

void D3DXFontInterface::resetForTesting()
{
    D3DXFontInterface &fonts = getInstance();
    fonts.releaseAll();
    fonts.m_created = false;
    fonts.m_bitmapFonts.clear();
    activeSprite = nullptr;
}

// Falls back to the device's sprite pair when no sprite has been made active.
BaseSprite *D3DXFontInterface::currentSprite()
{
    return activeSprite ? activeSprite : D3DInterface::getInstance().getSprites();
}

D3DXFontInterface::D3DXFontInterface()
{
    // Every search runs through this list backwards, so a bitmap font hides a system font of the
    // same name.
    m_interfaces = {this, &m_bitmapFonts};
}

D3DXFontInterface::~D3DXFontInterface()
{
    releaseAll();
}

void D3DXFontInterface::releaseAll()
{
    // Fonts are cleared before the font resources they may have been created from.
    for (auto it = m_interfaces.rbegin(); it != m_interfaces.rend(); ++it)
        (*it)->clear();
    m_resources.clear();
    std::unordered_map<std::wstring, FontStyle *> styles;
    // The map is emptied before the styles are released, so nothing running during a release can
    // find a style that is going away. Each release pairs with the addRef in addFontStyle.
    styles.swap(m_styles);
    for (auto &[name, style] : styles)
        style->release();
}

// The order matters: styles and font resources are registered before fonts, since a D3DXFONT node
// can name a resource through USE_FONT_RESOURCE. Nodes may stand in any order in the XML, because
// each kind has its own pass.
void D3DXFontInterface::loadFonts(const XMLNode &node)
{
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"FONTSTYLE") {
            auto *style = new FontStyle(*child);
            addFontStyle(style);
            // addFontStyle took its own reference if it accepted the style; this one drops the
            // creator's.
            style->release();
        }
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"FONT_RESOURCE") {
            auto *resource = new FontResourceHandle(*child); // reports what it could not install
            addFontResource(resource);
            resource->release();
        }
    load(node);
    m_bitmapFonts.load(node);
}

void D3DXFontInterface::loadFonts(const std::wstring &fileName)
{
    XMLNode node;
    // A file that cannot be parsed leaves the loaded fonts as they are.
    if (parseXMLNode(node, fileName))
        loadFonts(node);
}

// System fonts come first because bitmap font data can be drawn from a D3DXFont. The result is
// true in every case.
bool D3DXFontInterface::initFonts()
{
    createDeviceObjects();
    m_bitmapFonts.createDeviceObjects();
    return true;
}

// Stops at the first interface that has the font; an unknown name draws nothing and leaves rect
// unchanged.
void D3DXFontInterface::drawTextNamed(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                                      std::uint32_t format, const std::wstring &styleName)
{
    for (auto it = m_interfaces.rbegin(); it != m_interfaces.rend(); ++it)
        if ((*it)->hasFont(fontName)) {
            (*it)->drawText(fontName, text, rect, format, styleName);
            return;
        }
}

void D3DXFontInterface::drawTextStyled(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                                       std::uint32_t format, const FontStyle &style)
{
    for (auto it = m_interfaces.rbegin(); it != m_interfaces.rend(); ++it)
        if ((*it)->hasFont(fontName)) {
            (*it)->drawText(fontName, text, rect, format, style);
            return;
        }
}

// Chosen by the font's type rather than its name, so the font need not be registered.
void D3DXFontInterface::drawTextWithFont(Font *font, const std::wstring &text, platform::RECT &rect,
                                         std::uint32_t format, const FontStyle &style)
{
    for (auto it = m_interfaces.rbegin(); it != m_interfaces.rend(); ++it)
        if ((*it)->ownsFont(font)) {
            (*it)->drawText(font, text, rect, format, style);
            return;
        }
}

Font *D3DXFontInterface::findFont(const std::wstring &name) const
{
    for (auto it = m_interfaces.rbegin(); it != m_interfaces.rend(); ++it)
        if (Font *font = (*it)->findFontByName(name))
            return font;
    return nullptr;
}

FontStyle *D3DXFontInterface::findFontStyle(const std::wstring &name) const
{
    const auto found = m_styles.find(name);
    return found == m_styles.end() ? nullptr : found->second;
}

FontResourceHandle *D3DXFontInterface::findFontResource(const std::wstring &name) const
{
    for (FontResourceHandle *handle : m_resources)
        if (handle->getName() == name)
            return handle;
    return nullptr;
}

bool D3DXFontInterface::addFontResource(FontResourceHandle *handle)
{
    if (!handle || findFontResource(handle->getName()))
        return false;
    for (FontResourceHandle *listed : m_resources)
        if (listed == handle)
            return false;
    m_resources.push_back(handle);
    return true;
}

// The first style of a name is kept; null or a second one returns false without taking a
// reference.
bool D3DXFontInterface::addFontStyle(FontStyle *style)
{
    if (!style || m_styles.count(style->getName()) != 0)
        return false;
    style->addRef();
    m_styles.emplace(style->getName(), style);
    return true;
}

void D3DXFontInterface::clear()
{
    FontDrawInterface::clear();
}

void D3DXFontInterface::load(const XMLNode &node)
{
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"D3DXFONT") {
            checkNames(*child,
                       {L"NAME", L"FONT_NAME", L"HEIGHT", L"WIDTH", L"ITALIC", L"SIZE", L"SCALE_WITH_SCREEN",
                        L"USE_FONT_RESOURCE"},
                       {});
            auto *font = new D3DXFont(*child);
            addFont(font);
            font->release();
        }
}

void D3DXFontInterface::drawText(FontText &text)
{
    // The text's own rectangle is passed by reference, so a DT_CALCRECT result is written back
    // into it.
    drawText(text.font, text.text, text.rect, text.format, text.style);
}

void D3DXFontInterface::drawText(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                                 const FontStyle &style)
{
    // Unlike the overload by name, this one lets a foreign open batch be interrupted, so sprites
    // queued there are flushed before the text.
    drawSystemText(font, text, rect, format, style, false);
}

void D3DXFontInterface::drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                                 std::uint32_t format, const FontStyle &style)
{
    if (Font *font = findFontByName(fontName))
        drawSystemText(font, text, rect, format, style, true);
}

bool D3DXFontInterface::ownsFont(const Font *font) const
{
    return dynamic_cast<const D3DXFont *>(font) != nullptr;
}

bool D3DXFontInterface::ownsText(const FontText &text) const
{
    return dynamic_cast<const D3DXFont *>(text.font) != nullptr;
}

// Draws background copies, then the text, through the device's sprite pair. With leaveBatch set,
// another sprite's open batch is left alone; otherwise it is ended first and begun again at the
// end.
void D3DXFontInterface::drawSystemText(Font *font, const std::wstring &text, platform::RECT &rect,
                                       std::uint32_t format, const FontStyle &style, bool leaveBatch)
{
    SpritePair *d3dxSprite = D3DInterface::getInstance().getSprites();
    // The stencil test in force (the GUI's DRAW_IN_CLIENT_ONLY clipping),
    // taken before the open batch ends and restores its own states: the text
    // batch switches the test off as it opens, and text would show past the
    // clipping window's shape.
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    // The enable flag must stay first: the check below reads element 0 to tell whether the test is
    // on.
    constexpr platform::D3DRENDERSTATETYPE kStencilStates[] = {
        platform::D3DRS_STENCILENABLE,    platform::D3DRS_STENCILFUNC,  platform::D3DRS_STENCILREF,
        platform::D3DRS_STENCILMASK,      platform::D3DRS_STENCILWRITEMASK, platform::D3DRS_STENCILZFAIL,
        platform::D3DRS_STENCILFAIL,      platform::D3DRS_STENCILPASS};
    platform::DWORD stencil[std::size(kStencilStates)] = {};
    // One failed read turns restoring off altogether, so half-read states are never written to the
    // device.
    bool clipped = device != nullptr;
    for (std::size_t i = 0; clipped && i < std::size(kStencilStates); ++i)
        clipped = device->getRenderState(kStencilStates[i], stencil[i]);
    clipped = clipped && stencil[0] != 0;
    BaseSprite *reopen = nullptr;
    // The sprite pair's own batch needs no interruption, since the text can join it directly.
    if (!leaveBatch && activeSprite && activeSprite != d3dxSprite && activeSprite->IsOpen()) {
        activeSprite->End();
        reopen = activeSprite;
    }
    auto *systemFont = dynamic_cast<D3DXFont *>(font);
    // Gives a font whose creation failed earlier another try on each draw.
    if (systemFont && systemFont->creationFailed())
        systemFont->createDeviceObjects();
    if (systemFont && systemFont->getDeviceFont()) {
        platform::D3DXSpriteBatch *batch = d3dxSprite->getInterface();
        bool ended = false;
        D3DXMATRIX saved;
        if (batch) {
            // Only a batch opened here is ended here, and only then are the stencil states written
            // back, after Begin has switched the test off.
            if (!d3dxSprite->IsOpen() && d3dxSprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr)) {
                ended = true;
                for (std::size_t i = 0; clipped && i < std::size(kStencilStates); ++i)
                    device->setRenderState(kStencilStates[i], stencil[i]);
            }
            // The text is drawn under its own transform; the saved one is put back below so that
            // sprites added later to an already open batch are placed as before.
            saved = batch->getTransform();
            batch->setTransform(D3DXMATRIX());
        }
        const auto draw = [&](platform::RECT &where, const float colour[4]) {
            // Run before each copy, with the device font fetched anew, so no pointer is kept from
            // one draw to the next. The length -1 means the text ends at its first null character.
            systemFont->createDeviceObjects();
            if (platform::ID3DXFont *deviceFont = systemFont->getDeviceFont())
                deviceFont->DrawTextW(batch, text.c_str(), -1, &where, format, fontColor(colour));
        };
        const auto moved = [&](int dx, int dy) {
            // Works on a shifted copy, so background draws cannot alter the caller's rectangle.
            platform::RECT where{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
            draw(where, style.backgroundColor);
        };
        if (style.drawBackground) {
            if (style.samples < 1.0f)
                moved(truncPixels(style.shadowX), truncPixels(style.shadowY));
            forEachGlowOffset(style, moved);
        }
        // Drawn last to lie over the background, and with the caller's own rectangle, so a
        // DT_CALCRECT result comes from the unshifted text.
        draw(rect, style.textColor);
        if (batch) {
            batch->setTransform(saved);
            if (ended)
                d3dxSprite->End();
        }
    }
    // Runs even when the font was unusable, so the interrupted sprite is begun again for its owner
    // on every path.
    if (reopen)
        reopen->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
}

} // namespace Vel3D
