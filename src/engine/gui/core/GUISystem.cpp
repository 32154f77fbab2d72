/*
 * Keeps the top-level windows, templates and tooltips as counted references and drives them. A
 * file's root is read section by section into these lists; afterwards the tooltips are gathered
 * anew from the window tree and the windows are sorted by layer, which is the order draw renders
 * them in. Windows are built by makers registered per TYPE in a table that outlives the system,
 * within limits on nesting and number. Hover and focus are counted slots whose changes go out as
 * signals, the hover also to the tooltips.
 */
#include "engine/gui/core/GUISystem.h"

#include "engine/core/file/File.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIKeys.h"
#include "engine/gui/core/GUITooltipBase.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<GUISystem> &guiSystemSlot()
{
    static std::unique_ptr<GUISystem> instance;
    return instance;
}

struct WindowKind {
    GUIWindowMaker make = nullptr;
    // The elements of its WINDOW node the kind reads besides the window's.
    std::vector<std::wstring_view> elements;
};

// The window kinds by TYPE; they outlive every instance of the system.
std::map<std::wstring, WindowKind> &windowKinds()
{
    // Built on the first call, so a kind can be registered even from another file's static
    // initialiser, before any system exists.
    static std::map<std::wstring, WindowKind> kinds;
    return kinds;
}

// Reading a GUI file's root, in the order of its sections.
struct GUIFileReading {
    GUISystem &system;
    std::vector<GUIWindow *> &windows; // the system's top-level windows
};

const TextureSizeLimits &guiTextureLimits()
{
    static const TextureSizeLimits limits(0, 0xFFFFFFFFu, true, true);
    return limits;
}

// Every child `key` whose attribute `fileKey` names a property file that
// can be read: the file handed to `use`.
template <class Use>
void forEachFile(const XMLNode &parent, std::wstring_view key, std::wstring_view fileKey, Use use)
{
    for (const XMLNode *entry : parent.getChildren()) {
        if (entry->getName() != key)
            continue;
        checkNames(*entry, {fileKey}, {});
        XMLNode file;
        if (parseDataFile(*entry, fileKey, file))
            use(file);
    }
}

void loadDeviceTextures(const XMLNode &file)
{
    if (TextureManager *textures = D3DInterface::getInstance().getTextureManager())
        textures->loadTextures(file, guiTextureLimits());
}

// Templates stand ahead of the windows because windows copy parts from them, and the texture and
// animation files ahead of both.
const GUIKeys<GUIFileReading> &guiFileKeys()
{
    using R = GUIFileReading;
    static const GUIKeys<R> keys = {
        guiElement<R>(L"TEXTURE_2DFILES",
                      [](const XMLNode &root, std::wstring_view key, R &) {
                          const XMLNode *files = root.getChild(std::wstring(key));
                          if (!files)
                              return false;
                          checkNames(*files, {}, {L"TEXTURE_2D_FILE"});
                          forEachFile(*files, L"TEXTURE_2D_FILE", L"FILENAME", loadDeviceTextures);
                          return true;
                      }),
        guiElement<R>(L"ANIMATION",
                      [](const XMLNode &root, std::wstring_view key, R &) {
                          forEachFile(root, key, L"FILE",
                                      [](const XMLNode &file) { TextureManager::getInstance().loadResources(file); });
                          return true;
                      }),
        guiElement<R>(L"TEXTURES",
                      [](const XMLNode &root, std::wstring_view key, R &) {
                          forEachFile(root, key, L"FILE", loadDeviceTextures);
                          return true;
                      }),
        guiElement<R>(L"VORLAGEN",
                      [](const XMLNode &root, std::wstring_view key, R &reading) {
                          const XMLNode *templates = root.getChild(std::wstring(key));
                          if (!templates)
                              return false;
                          checkNames(*templates, {}, {L"WINDOW"});
                          for (const XMLNode *entry : templates->getChildren())
                              if (entry->getName() == L"WINDOW")
                                  if (GUIWindow *window = reading.system.createGuiWindow(*entry)) {
                                      // The template joins the list only after this step, so a
                                      // findTemplate made meanwhile sees the templates before it
                                      // but not the template itself.
                                      window->applyPostTemplates();
                                      reading.system.addTemplate(window);
                                  }
                          return true;
                      }),
        guiElement<R>(L"WINDOW",
                      [](const XMLNode &root, std::wstring_view key, R &reading) {
                          for (const XMLNode *entry : root.getChildren())
                              if (entry->getName() == key)
                                  if (GUIWindow *window = reading.system.createGuiWindow(*entry)) {
                                      // Takes over the reference createGuiWindow returned. The
                                      // list stays unsorted here; loadGuiFile sorts it once after
                                      // the last window instead of once per window.
                                      reading.windows.push_back(window);
                                      window->applyPostTemplates();
                                      window->updateLayout();
                                  }
                          return true;
                      }),
        guiOwn<R>(L"USE_QUALITY_STENCIL",
                  [](const XMLNode &root, std::wstring_view key, R &) {
                      bool stencil = false;
                      if (!readBool(root, key, stencil))
                          return false;
                      GUISystem::setUseQualityStencil(stencil);
                      return true;
                  }),
    };
    return keys;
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
    std::unique_ptr<GUISystem> &slot = guiSystemSlot();
    // The constructor is private, so make_unique could not call it; hence the plain new.
    if (!slot)
        slot.reset(new GUISystem());
    return *slot;
}

void GUISystem::destroyInstance() { guiSystemSlot().reset(); }


GUINameFilter::GUINameFilter(const std::wstring &part, const std::wstring &without) : contain{part}
{
    // An empty text is found at position 0 of every name, so as an exclusion it would reject
    // everything; it is left out instead.
    if (!without.empty())
        exclude.push_back(without);
}

// Every part of contain must occur and no part of exclude may. With contain {"BTN"} and exclude
// {"OLD"}, "BTN_OK" passes, "BTN_OLD" fails on the second loop and "LABEL" on the first.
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
    // The has_slots base ends this connection when the system is destroyed, so no disconnect is
    // needed in the destructor.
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
    // The window budget and its warning start afresh for each file, whereas m_depthReported stays
    // set for the life of the system.
    m_windowsLeft = GUI_MAX_FILE_WINDOWS;
    m_windowsReported = false;
    GUIFileReading reading{*this, m_windows};
    loadGUIKeys(root, guiFileKeys(), reading);
    // Outside a file load the budget is practically endless, so windows created directly by code
    // are not held to the file's limit.
    m_windowsLeft = SIZE_MAX;
    // Has to follow the reading, since it walks the finished window tree; templates are not part
    // of that walk.
    collectTooltips();
    sortWindowsByLayer();
}

void GUISystem::releaseTooltips()
{
    std::vector<GUITooltipBase *> tooltips;
    // The member list is emptied before the first release, so code that a release sets off cannot
    // meet a pointer that was already let go.
    tooltips.swap(m_tooltips);
    for (GUITooltipBase *tooltip : tooltips)
        tooltip->release();
}

void GUISystem::collectTooltips()
{
    // Rebuilding from nothing keeps a second file from listing the first file's tooltips twice.
    releaseTooltips();
    std::vector<GUIWindow *> all;
    getAllWindows(all);
    for (GUIWindow *window : all)
        if (auto *tooltip = dynamic_cast<GUITooltipBase *>(window)) {
            tooltip->addRef();
            m_tooltips.push_back(tooltip);
        }
}

// The pointers appended are borrowed: no reference is added, so a caller that keeps them beyond
// the windows' life must hold them itself.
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
    // The first call finds the flag false and returns true; later calls return false until the
    // destructor clears the flag.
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
    // References are dropped only after the last render, so a window that another one's rendering
    // takes off the list is still alive when its turn comes.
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
    // These are static and would otherwise carry over into the next instance, which would then
    // keep a drawer its owner may have deleted.
    s_sprite = nullptr;
    s_stencilOverflowReported = false;
    // The slots are emptied through hold rather than the setters, so no signal goes out during
    // destruction.
    hold(m_hover, nullptr);
    hold(m_focus, nullptr);
    hold(m_pressed, nullptr);
    std::vector<GUIWindow *> windows;
    // As with the tooltips, the lists are emptied first, so lookups made while windows are being
    // destroyed find nothing instead of released windows.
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
    // m_depth counts the windows under construction around this call: 0 for a top-level one, 255
    // for the deepest allowed. The next level is refused before it uses up any of the window
    // budget.
    if (m_depth >= GUI_MAX_WINDOW_DEPTH) {
        if (!m_depthReported) {
            m_depthReported = true;
            warnAt(node, L"windows nested too deeply are skipped");
        }
        return nullptr;
    }
    // The last window allowed takes the count from 1 to 0, and the call after it ends here.
    // Callers must be ready for null.
    if (m_windowsLeft == 0) {
        if (!m_windowsReported) {
            m_windowsReported = true;
            warnAt(node, L"the GUI file makes more than " +
                             unsignedToText(static_cast<std::uint32_t>(GUI_MAX_FILE_WINDOWS)) +
                             L" windows; this one and those after it are skipped");
        }
        return nullptr;
    }
    --m_windowsLeft;
    // The class by exact TYPE; "WINDOW" and no TYPE are plain windows, and
    // so is a TYPE no kind has, said.
    std::wstring type;
    readText(node, L"TYPE", type);
    const auto kind = windowKinds().find(type);
    const bool known = kind != windowKinds().end();
    if (!known && !type.empty() && type != L"WINDOW")
        warnAt(node, L"TYPE \"" + type + L"\" is no window kind; a plain window");
    std::vector<std::wstring_view> attributes, elements;
    // Sorts the window's own keys into attributes and elements, so that checkNames can report
    // names in neither list. A kind can add elements only, not attributes.
    for (const GUIKey<GUIWindow> &key : GUIWindow::nodeKeys())
        (key.element ? elements : attributes).push_back(key.name);
    if (known)
        elements.insert(elements.end(), kind->second.elements.begin(), kind->second.elements.end());
    checkNames(node, attributes, elements);
    // Raised only while the constructor runs, because child windows created from inside it come
    // back through this function and must count as one level deeper.
    ++m_depth;
    GUIWindow *window = known ? kind->second.make(node) : new GUIWindow(node);
    --m_depth;
    return window;
}

void GUISystem::registerWindowKind(const std::wstring &type, GUIWindowMaker make,
                                   std::vector<std::wstring_view> elements)
{
    // The table stores string_views, not copies of the text, so the element names must outlive it;
    // string literals do.
    windowKinds()[type] = WindowKind{make, std::move(elements)};
}

bool GUISystem::isWindowKind(const std::wstring &type) { return windowKinds().count(type) != 0; }

GUIWindow *GUISystem::findWindow(const std::wstring &name) const { return findIn(m_windows, name); }

GUIWindow *GUISystem::findTemplate(const std::wstring &name) const { return findIn(m_templates, name); }

void GUISystem::addWindow(GUIWindow *window)
{
    if (!window)
        return;
    // Being appended before a stable sort, the window lands behind those of its own layer: layers
    // 0, 1, 2 plus a new 1 give 0, 1, new 1, 2, and the new one is drawn over the old 1.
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
    // The new window is counted before the old one is released. If both are the same window with a
    // count of 1, it goes to 2 and back to 1; the other order would destroy it. The slot is also
    // updated before the release, so code run by that release already sees the new window.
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
    // list is the system's own m_tooltips, which a callback may cause to be rebuilt; the copy
    // keeps the loops valid and makes the releases match the addRefs exactly.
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
    // A callback may set another hover window and so drop the system's reference to this one while
    // later tooltips still have to receive it.
    KeepAlive keep(hover);
    eachHeld(m_tooltips, [hover](GUITooltipBase &tooltip) { tooltip.onHoverWindowChanged(hover); });
}

void GUISystem::tellTooltipsMove(const MouseState &state)
{
    eachHeld(m_tooltips, [&state](GUITooltipBase &tooltip) { tooltip.onMouseMove(state); });
}

void GUISystem::setHoverWindow(GUIWindow *window)
{
    // Compared before hold overwrites m_hover. The slot is then changed before the signal, so
    // listeners asking getHoverWindow get the new window.
    const bool changed = window != m_hover;
    hold(m_hover, window);
    if (changed)
        signalHoverWindowChanged.emit(window);
    // Passes m_hover, not the argument: if a listener of the signal for A sets the hover to B, the
    // tooltips hear B here and not the outdated A.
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
    // A window added twice has two entries, each with a reference. From A, W, B, W both W are
    // erased and one is put back, so count is 2 and one release follows, leaving one reference for
    // the one entry.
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
    // The move counts only within a layer. With A and W in layer 0 and B in layer 1, bringing W to
    // the front gives A, B, W, and the sort turns that into A, W, B.
    sortWindowsByLayer();
}

void GUISystem::bringToFront(GUIWindow *window) { moveWindow(window, true); }
void GUISystem::sendToBack(GUIWindow *window) { moveWindow(window, false); }

void GUISystem::sortWindowsByLayer()
{
    // The sort must be stable, or windows of equal layer would lose the order set by adding and
    // moving them.
    std::stable_sort(m_windows.begin(), m_windows.end(), [](const GUIWindow *a, const GUIWindow *b) {
        // Compared as unsigned, so a negative layer sorts last and is drawn on top: -1 becomes
        // 4294967295 and comes after layer 5.
        return static_cast<std::uint32_t>(a->getDrawOptions().EBENE) <
               static_cast<std::uint32_t>(b->getDrawOptions().EBENE);
    });
}

} // namespace Vel3D
