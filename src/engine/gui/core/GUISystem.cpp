#include "engine/gui/core/GUISystem.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIKeepAlive.h"
#include "engine/gui/core/GUITooltipBase.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<GUISystem> &instanceSlot()
{
    static std::unique_ptr<GUISystem> instance;
    return instance;
}

// The window kinds by TYPE; they outlive every instance of the system.
std::map<std::wstring, GUIWindowMaker> &windowKinds()
{
    static std::map<std::wstring, GUIWindowMaker> kinds;
    return kinds;
}

GUIWindow *findIn(const std::vector<GUIWindow *> &list, const std::wstring &name)
{
    for (GUIWindow *window : list)
        if (GUIWindow *found = window->findChild(name))
            return found;
    return nullptr;
}

} // namespace

GUISystem &GUISystem::getInstance()
{
    std::unique_ptr<GUISystem> &slot = instanceSlot();
    if (!slot)
        slot.reset(new GUISystem());
    return *slot;
}

void GUISystem::destroyInstance() { instanceSlot().reset(); }


GUINameFilter::GUINameFilter(const std::wstring &part, const std::wstring &without) : contain{part}
{
    if (!without.empty())
        exclude.push_back(without);
}

bool GUINameFilter::passes(const std::wstring &name) const
{
    for (const std::wstring &part : contain)
        if (name.find(part) == std::wstring::npos)
            return false;
    for (const std::wstring &part : exclude)
        if (name.find(part) != std::wstring::npos)
            return false;
    return true;
}

GUISystem::GUISystem()
{
    D3DInterface::getInstance().deviceReset.connect(this, &GUISystem::onDeviceReset);
}

void GUISystem::onDeviceReset()
{
    const std::vector<GUIWindow *> windows(m_windows);
    for (GUIWindow *w : windows)
        w->updateLayout();
}

void GUISystem::loadGuiFile(const XMLNode &root)
{
    D3DInterface &device = D3DInterface::getInstance();
    const TextureSizeLimits limits(0, 0xFFFFFFFFu, true, true);
    if (const XMLNode *files = root.getChild(L"TEXTURE_2DFILES")) {
        for (const XMLNode *entry : files->getChildren()) {
            XMLNode file;
            if (entry->getName() == L"TEXTURE_2D_FILE" && parseDataFile(*entry, L"FILENAME", file) &&
                device.getTextureManager())
                device.getTextureManager()->loadTextures(file, limits);
        }
    }
    for (const XMLNode *entry : root.getChildren()) {
        XMLNode file;
        if (entry->getName() == L"ANIMATION" && parseDataFile(*entry, L"FILE", file))
            TextureManager::getInstance().loadResources(file);
    }
    for (const XMLNode *entry : root.getChildren()) {
        XMLNode file;
        if (entry->getName() == L"TEXTURES" && parseDataFile(*entry, L"FILE", file) && device.getTextureManager())
            device.getTextureManager()->loadTextures(file, limits);
    }
    if (const XMLNode *templates = root.getChild(L"VORLAGEN")) {
        for (const XMLNode *entry : templates->getChildren()) {
            if (entry->getName() != L"WINDOW")
                continue;
            if (GUIWindow *window = createGuiWindow(*entry)) {
                window->applyPostTemplates();
                m_templates.push_back(window);
            }
        }
    }
    for (const XMLNode *entry : root.getChildren()) {
        if (entry->getName() != L"WINDOW")
            continue;
        if (GUIWindow *window = createGuiWindow(*entry)) {
            m_windows.push_back(window);
            window->applyPostTemplates();
            window->updateLayout();
        }
    }
    bool stencil = false;
    if (readBool(root, L"USE_QUALITY_STENCIL", stencil))
        s_qualityStencil = stencil;
    collectTooltips();
    sortWindowsByLayer();
}

void GUISystem::releaseTooltips()
{
    std::vector<GUITooltipBase *> tooltips;
    tooltips.swap(m_tooltips);
    for (GUITooltipBase *tooltip : tooltips)
        tooltip->release();
}

void GUISystem::collectTooltips()
{
    releaseTooltips();
    std::vector<GUIWindow *> all;
    getAllWindows(all);
    for (GUIWindow *window : all)
        if (auto *tooltip = dynamic_cast<GUITooltipBase *>(window)) {
            tooltip->addRef();
            m_tooltips.push_back(tooltip);
        }
}

void GUISystem::getAllWindows(std::vector<GUIWindow *> &out) const
{
    for (GUIWindow *window : m_windows) {
        out.push_back(window);
        window->collectDescendants(out);
    }
}

void GUISystem::findWindows(std::vector<GUIWindow *> &out, const GUINameFilter &filter) const
{
    std::vector<GUIWindow *> all;
    getAllWindows(all);
    for (GUIWindow *window : all)
        if (filter.passes(window->getName()))
            out.push_back(window);
}

void GUISystem::findTemplates(std::vector<GUIWindow *> &out, const GUINameFilter &filter) const
{
    for (GUIWindow *window : m_templates)
        if (filter.passes(window->getName()))
            out.push_back(window);
}

BaseSprite *GUISystem::sprite()
{
    if (s_sprite)
        return s_sprite;
    return D3DInterface::getInstance().getSprites();
}

bool GUISystem::reportStencilOverflow()
{
    const bool first = !s_stencilOverflowReported;
    s_stencilOverflowReported = true;
    return first;
}

void GUISystem::draw()
{
    platform::D3DPERF_BeginEvent(0xFFFFFFFFu, L"GUISystem::draw()");
    BaseSprite *drawer = sprite();
    // Text goes through the same drawer, so it lands between the pictures
    // drawn before and after it.
    BaseSprite *const previousTextDrawer = D3DXFontInterface::activeSprite;
    D3DXFontInterface::activeSprite = drawer;
    drawer->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
    // Windows drawn hold themselves; the list may change under a listener.
    const std::vector<GUIWindow *> windows(m_windows);
    for (GUIWindow *window : windows)
        window->addRef();
    for (GUIWindow *window : windows)
        window->render(false);
    for (GUIWindow *window : windows)
        window->release();
    drawer->End();
    D3DXFontInterface::activeSprite = previousTextDrawer;
    platform::D3DPERF_EndEvent();
}

GUISystem::~GUISystem()
{
    // A tooltip holds its hover window, which may be one of its ancestors:
    // told that there is none, it lets go before the windows do.
    tellTooltipsHover(nullptr);
    releaseTooltips();
    s_sprite = nullptr;
    s_stencilOverflowReported = false;
    hold(m_hover, nullptr);
    hold(m_focus, nullptr);
    hold(m_pressed, nullptr);
    std::vector<GUIWindow *> windows;
    windows.swap(m_windows);
    std::vector<GUIWindow *> templates;
    templates.swap(m_templates);
    for (GUIWindow *window : windows)
        window->release();
    for (GUIWindow *window : templates)
        window->release();
}

GUIWindow *GUISystem::createGuiWindow(const XMLNode &node)
{
    if (m_depth >= GUI_MAX_WINDOW_DEPTH) {
        if (!m_depthReported) {
            m_depthReported = true;
            warnAt(node, L"windows nested too deeply are skipped");
        }
        return nullptr;
    }
    // The class by exact TYPE; the kinds without a class of their own yet
    // are plain windows.
    std::wstring type;
    readText(node, L"TYPE", type);
    ++m_depth;
    const auto kind = windowKinds().find(type);
    GUIWindow *window = kind != windowKinds().end() ? kind->second(node) : new GUIWindow(node);
    --m_depth;
    return window;
}

void GUISystem::registerWindowKind(const std::wstring &type, GUIWindowMaker make) { windowKinds()[type] = make; }

bool GUISystem::isWindowKind(const std::wstring &type) { return windowKinds().count(type) != 0; }

GUIWindow *GUISystem::findWindow(const std::wstring &name) const { return findIn(m_windows, name); }

GUIWindow *GUISystem::findTemplate(const std::wstring &name) const { return findIn(m_templates, name); }

void GUISystem::addWindow(GUIWindow *window)
{
    if (!window)
        return;
    m_windows.push_back(window);
    sortWindowsByLayer();
}

void GUISystem::addTemplate(GUIWindow *window)
{
    if (window)
        m_templates.push_back(window);
}

void GUISystem::hold(GUIWindow *&slot, GUIWindow *window)
{
    if (window)
        window->addRef();
    GUIWindow *old = slot;
    slot = window;
    if (old)
        old->release();
}

namespace {

// The tooltips, each held while f runs on it.
template <class F>
void eachHeld(const std::vector<GUITooltipBase *> &list, F f)
{
    const std::vector<GUITooltipBase *> tooltips(list);
    for (GUITooltipBase *tooltip : tooltips)
        tooltip->addRef();
    for (GUITooltipBase *tooltip : tooltips)
        f(*tooltip);
    for (GUITooltipBase *tooltip : tooltips)
        tooltip->release();
}

} // namespace

void GUISystem::tellTooltipsHover(GUIWindow *hover)
{
    GUIKeepAlive keep(hover);
    eachHeld(m_tooltips, [hover](GUITooltipBase &tooltip) { tooltip.onHoverWindowChanged(hover); });
}

void GUISystem::tellTooltipsMove(const MouseState &state)
{
    eachHeld(m_tooltips, [&state](GUITooltipBase &tooltip) { tooltip.onMouseMove(state); });
}

void GUISystem::setHoverWindow(GUIWindow *window)
{
    const bool changed = window != m_hover;
    hold(m_hover, window);
    if (changed)
        signalHoverWindowChanged.emit(window);
    tellTooltipsHover(m_hover);
}

void GUISystem::setFocusWindow(GUIWindow *window)
{
    const bool changed = window != m_focus;
    hold(m_focus, window);
    if (changed)
        signalFocusWindowChanged.emit(window);
}

void GUISystem::moveWindow(GUIWindow *window, bool toFront)
{
    const auto count = std::count(m_windows.begin(), m_windows.end(), window);
    if (count > 0) {
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
        if (toFront)
            m_windows.push_back(window);
        else
            m_windows.insert(m_windows.begin(), window);
        for (auto i = count; i > 1; --i)
            window->release();
    }
    sortWindowsByLayer();
}

void GUISystem::bringToFront(GUIWindow *window) { moveWindow(window, true); }
void GUISystem::sendToBack(GUIWindow *window) { moveWindow(window, false); }

void GUISystem::sortWindowsByLayer()
{
    std::stable_sort(m_windows.begin(), m_windows.end(), [](const GUIWindow *a, const GUIWindow *b) {
        return static_cast<std::uint32_t>(a->getDrawOptions().EBENE) <
               static_cast<std::uint32_t>(b->getDrawOptions().EBENE);
    });
}

} // namespace Vel3D
