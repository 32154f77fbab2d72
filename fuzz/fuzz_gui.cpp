// Feeds arbitrary text to the GUI window records: every WINDOW element of
// the input (at any depth below the root, nested as children) becomes a
// window whose GUIRECT, OPTIONS, DRAWOPTIONS, MIN_SIZE, MAX_SIZE,
// ANIMATION_GOAL, DRAWER, GUI_MOVER and TOOLTIP children are read (the
// root's first ANIMATION_2D children are listed as global animations, and
// the device interface lists the empty textures T1, T2 and T3); then the
// tree is laid out, blended towards each goal with and without force,
// jumped, re-targeted, moved, copied and updated over uneven steps, with a
// display of 1024 x 768 and then of 1 x 1. Then the same text is read as a
// GUI file by the GUI system (textures, animations, templates, windows),
// updated once, and the mouse is moved, pressed, dragged and released at a
// few points, which runs the hit tests, and it is drawn through a drawer
// that only records (the stencil pass included), with and without quality
// stencils; the system is emptied after each input.
// The root's VORLAGEN and WINDOW children also go through the GUI system's
// window factory (progress bars, sliders, scroll panels and plain windows)
// and are driven: values and ranges, steps, scroll positions and targets, the
// wheel, presses and drags all over the screen, copies, drawing through a
// recording drawer, updates.
// Read once more as a GUI file, with the factory making labels, buttons,
// checkbox buttons, checkboxes and tooltips by TYPE, the mouse is walked over
// it (moves, presses and releases between uneven updates) while every window
// draws itself through a recording drawer and the font manager's "default"
// font and style.
// Run with the keyword dictionary and without libFuzzer's entropic schedule,
// whose bookkeeping over this target's many features otherwise takes most of
// the time:
//   fuzz_gui -entropic=0 -dict=fuzz/fuzz_gui.dict corpus/
#include "HeadlessScreen.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUISlider.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "support/RecordingDrawer.h"
#include "support/RecordingSprite.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace guifuzz {

using namespace Vel3D;

// Bounds that keep one input's work small: windows read, and goals blended
// to (each blend updates the whole tree several times).
constexpr int kMaxWindows = 64;
constexpr std::size_t kMaxGoals = 6;
constexpr int kMaxAnimations = 4;

GUIWindow *readWindow(const XMLNode &node, int &budget)
{
    auto *window = new GUIWindow(node.getName());
    for (const XMLNode *child : node.getChildren()) {
        const std::wstring &name = child->getName();
        if (name == L"GUIRECT")
            window->getRect().load(*child);
        else if (name == L"OPTIONS")
            window->getOptions().load(*child);
        else if (name == L"DRAWOPTIONS")
            window->getDrawOptions().load(*child);
        else if (name == L"MIN_SIZE")
            window->getMinSize() = GUICoord::load(*child);
        else if (name == L"MAX_SIZE")
            window->getMaxSize() = GUICoord::load(*child);
        else if (name == L"DRAWER")
            window->setDrawer(createWindowDrawer(*child));
        else if (name == L"GUI_MOVER")
            window->addMover(createWindowMover(*child));
        else if (name == L"TOOLTIP")
            window->addTooltip(new GUITooltipParam(*child));
    }
    window->storeDefaultGoal();
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() == L"ANIMATION_GOAL")
            window->addAnimationGoal(std::make_unique<GUIAnimationsGoal>(*child, &window->getRect(),
                                                                         &window->getDrawOptions(),
                                                                         &window->getOptions()));
        else if (child->getName() == L"WINDOW" && --budget > 0)
            window->addChild(readWindow(*child, budget), true, true);
    }
    window->updateLayout();
    return window;
}

// The GUI system reads the text as a GUI file; one update, then the mouse
// at a few points, with a drag, a middle press and a right click.
void exerciseSystem(const XMLNode &root)
{
    GUISystem &gui = GUISystem::getInstance();
    gui.loadGuiFile(root);
    gui.update(0.05);
    MouseState mouse;
    const float points[][2] = {{0, 0}, {512, 384}, {100, 100}, {1023, 767}, {-5, 2000}};
    for (const auto &point : points) {
        mouse.x = point[0];
        mouse.y = point[1];
        mouse.raw.rgbButtons[0] = 0;
        gui.onMouseMove(mouse, ACHSE_X);
        mouse.raw.rgbButtons[0] = 0x80;
        gui.onMouseButtonDown(mouse, VMB_LEFT);
        mouse.x += 7;
        mouse.y += 3;
        gui.onMouseMove(mouse, ACHSE_Y);
        gui.update(0.5);
        mouse.raw.rgbButtons[0] = 0;
        gui.onMouseButtonUp(mouse, VMB_LEFT);
        gui.onMouseButtonDown(mouse, VMB_MIDDLE);
        gui.onMouseButtonUp(mouse, VMB_MIDDLE);
        gui.onMouseButtonDown(mouse, VMB_RIGHT);
        gui.update(0.1);
        gui.onMouseButtonUp(mouse, VMB_RIGHT);
    }
    graphicstest::RecordingDrawer drawer;
    GUISystem::setSprite(&drawer);
    GUISystem::setUseQualityStencil(!GUISystem::useQualityStencil());
    gui.draw();
    GUISystem::setUseQualityStencil(!GUISystem::useQualityStencil());
    gui.draw();
    D3DInterface::getInstance().deviceReset.emit();
    GUISystem::destroyInstance();
}

void exercise(GUIWindow &root, const std::vector<std::wstring> &goals)
{
    const double steps[] = {0.0, 0.016, 0.25, 1.0, 3.5, 1e-7};
    bool force = false;
    for (const std::wstring &goal : goals) {
        root.setAnimationGoal(goal, 1.0, force);
        force = !force;
        for (const double step : steps)
            root.update(step);
    }
    for (GUIWindow *child : std::vector<GUIWindow *>(root.getChildList())) {
        child->setAnimationGoal(goals.empty() ? L"" : goals.front(), 2.0, true);
        child->update(0.1);
        child->moveTo(D3DXVECTOR2(3.0f, -7.0f));
        if (!goals.empty())
            child->retargetAnimation(root.getAnimationGoal(goals.back()));
        child->update(0.3);
    }
    if (!goals.empty())
        root.jumpToGoal(goals.back());
    root.setAnimationGoal(L"DEFAULT", 0.0, true);
    root.updateLayout();
}

void driveWidget(GUIWindow &window)
{
    if (auto *bar = dynamic_cast<GUIProgressBar *>(&window)) {
        bar->setValue(-1.0f);
        bar->addValue(bar->getMaxValue() * 0.7f);
        bar->setProgress(1.5f);
        bar->drawSelf();
        bar->drawShape();
        bar->setMaxValue(0.0f);
        bar->addValue(2.0f);
        bar->drawSelf();
    } else if (auto *slider = dynamic_cast<GUISlider *>(&window)) {
        slider->setValue(slider->getMaximum() * 0.5f + 1.0f);
        slider->setRange(slider->getMaximum(), slider->getMinimum());
        slider->setValue(-3.0f);
        slider->setRange(0.0f, 0.0f);
        slider->placeThumb();
    } else if (auto *panel = dynamic_cast<GUIScrollPanel *>(&window)) {
        for (int direction : {GUI_SCROLL_DOWN, GUI_SCROLL_RIGHT, GUI_SCROLL_UP, GUI_SCROLL_LEFT, 0, 15})
            panel->scrollBy(direction, 37.5f);
        panel->setScrollPosition(-13.0f, 29.0f);
        const std::vector<GUIWindow *> &content = panel->getContentPanel()->getChildList();
        panel->scrollToWindow(content.empty() ? nullptr : content.back(), FRect(0.0f, 0.5f, 1.0f, 2.0f));
        MouseState mouse;
        panel->mouseMove(mouse, ACHSE_W_MINUS);
        panel->mouseMove(mouse, ACHSE_W_PLUS);
        for (GUIWindow *part : {panel->getUpButton(), panel->getDownButton(), panel->getLeftButton()})
            panel->onScrollButtonClicked(*part);
        panel->update(0.016);
        panel->update(2.0);
    }
}

// Every window of the GUI system, held while they are driven.
void driveAll(GUISystem &gui)
{
    std::vector<GUIWindow *> all;
    gui.getAllWindows(all);
    for (GUIWindow *w : all)
        w->addRef();
    for (GUIWindow *w : all) {
        driveWidget(*w);
        GUIWindow *copy = w->clone();
        driveWidget(*copy);
        copy->release();
    }
    for (GUIWindow *w : all)
        w->release();
}

void exerciseFactory(const XMLNode &root)
{
    GUISystem &gui = GUISystem::getInstance();
    graphicstest::RecordingSprite drawer;
    GUISystem::setSprite(&drawer);
    int budget = kMaxWindows;
    if (const XMLNode *templates = root.getChild(L"VORLAGEN"))
        for (const XMLNode *entry : templates->getChildren())
            if (entry->getName() == L"WINDOW" && --budget > 0)
                if (GUIWindow *window = gui.createGuiWindow(*entry)) {
                    window->applyPostTemplates();
                    gui.addTemplate(window);
                }
    for (const XMLNode *entry : root.getChildren())
        if (entry->getName() == L"WINDOW" && --budget > 0)
            if (GUIWindow *window = gui.createGuiWindow(*entry)) {
                gui.addWindow(window);
                window->applyPostTemplates();
                window->updateLayout();
            }
    gui.update(0.0);
    driveAll(gui);
    MouseState mouse;
    for (float y = 5.0f; y < 768.0f; y += 96.0f)
        for (float x = 5.0f; x < 1024.0f; x += 128.0f) {
            mouse.x = x;
            mouse.y = y;
            mouse.raw.rgbButtons[0] = 0;
            gui.onMouseMove(mouse, ACHSE_X);
            gui.onMouseMove(mouse, ACHSE_W_MINUS);
            mouse.raw.rgbButtons[0] = 0x80;
            gui.onMouseButtonDown(mouse, VMB_LEFT);
            mouse.x += 37.0f;
            mouse.y -= 23.0f;
            gui.onMouseMove(mouse, ACHSE_X);
            mouse.raw.rgbButtons[0] = 0;
            gui.onMouseButtonUp(mouse, VMB_LEFT);
            gui.onMouseMove(mouse, ACHSE_W_PLUS);
        }
    gui.update(0.016);
    gui.update(0.5);
    GUISystem::destroyInstance();
    GUISystem::setSprite(nullptr);
}

// Every window of the system draws itself; labels also with a cursor and
// their text measured, checkbox buttons after a flip.
void drawAll(GUISystem &gui)
{
    std::vector<GUIWindow *> all;
    gui.getAllWindows(all);
    for (GUIWindow *window : all) {
        window->drawSelf();
        window->drawShape();
        if (auto *label = dynamic_cast<GUILabel *>(window)) {
            label->setCursorVisible(true);
            label->setCursorChar(L'|');
            label->setCursorPosition(2);
            label->drawSelf();
            label->setCursorPosition(-1);
            label->drawSelf();
            label->getTextRect();
        } else if (auto *box = dynamic_cast<GUICheckboxButton *>(window)) {
            box->setChecked(!box->isChecked());
            box->drawSelf();
        }
    }
}

void walkTheMouse(GUISystem &gui)
{
    struct Step {
        float x, y;
        int button; // -1 none, 0 press, 1 release
        double dt;
    };
    const Step steps[] = {
        {0, 0, -1, 0.0},       {100, 100, -1, 0.3},   {103, 101, -1, 1.2},  {103, 101, 0, 0.0},
        {110, 104, -1, 0.016}, {110, 104, 1, 0.5},    {512, 384, -1, 2.0},  {512, 384, 0, 0.1},
        {515, 390, 1, 0.0},    {1000, 700, -1, 1.5},  {20, 740, 0, 0.25},   {20, 740, 1, 3.0},
        {2000, -5, -1, 0.75},  {300, 200, -1, 1e-7},  {300, 200, 0, 0.0},   {300, 200, 1, 1.0},
    };
    MouseState mouse;
    for (const Step &step : steps) {
        mouse.x = step.x;
        mouse.y = step.y;
        mouse.relativeX = step.x / 1024.0f;
        mouse.relativeY = step.y / 768.0f;
        mouse.raw.rgbButtons[0] = step.button == 0 ? 0x80 : 0;
        if (step.button == 0)
            gui.onMouseButtonDown(mouse, VMB_LEFT);
        else if (step.button == 1)
            gui.onMouseButtonUp(mouse, VMB_LEFT);
        else
            gui.onMouseMove(mouse, ACHSE_X);
        gui.update(step.dt);
    }
    drawAll(gui);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Vel3D::registerGUIWidgets();
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;

    fuzzsupport::useHeadlessScreen();
    static const bool textures = [] {
        for (const wchar_t *name : {L"T1", L"T2", L"T3"}) {
            auto *texture = new Texture2D();
            texture->setName(name);
            D3DInterface::getInstance().getTextureManager()->add(texture, true);
        }
        return true;
    }();
    (void)textures;
    int animations = kMaxAnimations;
    for (const XMLNode *child : root.getChildren())
        if (child->getName() == L"ANIMATION_2D" && animations-- > 0) {
            Texture2DAnimation *animation = createAnimation(*child);
            TextureManager::getInstance().addAnimation(animation);
            animation->release();
        }
    {
        int budget = kMaxWindows;
        GUIWindow *window = readWindow(root, budget);
        std::vector<std::wstring> goals;
        for (const auto &goal : window->getAnimationGoals())
            if (goals.size() < kMaxGoals)
                goals.push_back(goal->NAME);
        goals.push_back(L"NO SUCH GOAL");
        exercise(*window, goals);

        GUIWindow *copy = window->clone();
        exercise(*copy, goals);
        copy->release();

        fuzzsupport::useHeadlessScreen(1, 1);
        exercise(*window, goals);
        window->release();
        fuzzsupport::useHeadlessScreen();
    }
    exerciseSystem(root);
    fuzzsupport::useHeadlessScreen();
    exerciseFactory(root);
    {
        static const bool fonts = [] {
            D3DXFontInterface &manager = D3DXFontInterface::getInstance();
            XMLNode node;
            parseXMLNode(node, L"<FONTS><FONTSTYLE NAME=\"default\"/><FONTSTYLE NAME=\"mark\" COLOR_VG=\"FFFF0000\"/>"
                               L"<D3DXFONT NAME=\"default\" HEIGHT=\"12\" SCALE_WITH_SCREEN=\"0\"/></FONTS>",
                         XML_SOURCE_TEXT);
            manager.loadFonts(node);
            manager.initFonts();
            return true;
        }();
        (void)fonts;
        fuzzsupport::useHeadlessScreen();
        static graphicstest::RecordingSprite sprite;
        GUISystem::destroyInstance();
        GUISystem::setSprite(&sprite);
        GUISystem &gui = GUISystem::getInstance();
        gui.loadGuiFile(root);
        walkTheMouse(gui);
        GUISystem::destroyInstance();
        sprite.draws.clear();
    }
    TextureManager::getInstance().releaseAnimations();
    return 0;
}

} // namespace guifuzz
