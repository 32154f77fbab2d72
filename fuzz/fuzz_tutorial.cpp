// Loads arbitrary text as a tutorial file after a small fixed GUI file (a
// page window with a label and the goals AN, AUS, OBEN and UNTEN, a frame
// holding a button, a target and an animation window), then starts every
// strip, pages through it while updating and drawing the GUI through a
// recording drawer, places and draws every page and template by hand,
// stops the running strip and lets the manager go. The darken texture
// "Co_White", the texture "ARROW_TEX" and the animation "ARROW" exist.
//   fuzz_tutorial -dict=fuzz/fuzz_tutorial.dict corpus/
#include "HeadlessScreen.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "support/RecordingDrawer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tutorialfuzz {

using namespace Vel3D;

// The window names are what the fuzzed tutorial text can refer to. "Page" is also looked up by
// name at the end of the run, so renaming it here would silently skip the page checks. UNTEN has a
// width of 0, which gives placement an empty rectangle to deal with.
const wchar_t *kGuiFile = LR"(<GUI>
  <WINDOW NAME="Page"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="400" Y_OFF="300"/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT>
    <ANIMATION_GOAL NAME="AN"/><ANIMATION_GOAL NAME="AUS"><DRAWOPTIONS ALPHA="0"/></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="OBEN"><GUIRECT><POS_TL X_OFF="400" Y_OFF="20"/><SIZE X_OFF="200" Y_OFF="100"/></GUIRECT></ANIMATION_GOAL>
    <ANIMATION_GOAL NAME="UNTEN"><GUIRECT><POS_TL X_OFF="400" Y_OFF="600"/><SIZE X_OFF="0" Y_OFF="100"/></GUIRECT></ANIMATION_GOAL>
    </WINDOW_PARAMS>
    <WINDOW NAME="Text" TYPE="LABEL"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  </WINDOW>
  <WINDOW NAME="Frame"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="10"/><SIZE X_OFF="300" Y_OFF="200"/></GUIRECT></WINDOW_PARAMS>
    <WINDOW NAME="Button" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="10" Y_OFF="10"/><SIZE X_OFF="80" Y_OFF="20"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  </WINDOW>
  <WINDOW NAME="Target"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="800" Y_OFF="600"/><SIZE X_OFF="50" Y_OFF="50"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="Anim"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="900" Y_OFF="10"/><SIZE X_OFF="64" Y_OFF="64"/></GUIRECT></WINDOW_PARAMS></WINDOW>
</GUI>)";

// Registers a texture that has a name but no picture loaded.
void addTexture(const wchar_t *name)
{
    auto *texture = new Texture2D();
    texture->setName(name);
    D3DInterface::getInstance().getTextureManager()->add(texture, true);
}

// Calls the page's steps directly with fixed values, whatever state its strip is in.
void exercisePage(TutorialPage &page, GUIWindow &window)
{
    // Holds the page through show(false); the release at the end balances it.
    page.addRef();
    page.show(true);
    page.update(0.3);
    page.setTextRect(FRect(0, 0, 120, 40));
    page.placeWindow(window, false);
    page.setWobblePhase(1.5f);
    page.drawArrows(0.5f);
    bool self = true, second = false, children = true;
    page.onBeforeDraw(window, self, second, children);
    page.onSelfDrawn(window, true);
    // Looks each point up again under its own name; the result is not used.
    for (const auto &pair : page.getTutPoints())
        page.findTutPoint(pair.second->getName());
    page.show(false);
    page.release();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Comes before the GUI is loaded, since that file asks for the LABEL and BUTTON kinds.
    Vel3D::registerGUIWidgets();
    // Bytes 41 42 become "AB", while FF FE 41 00 becomes "A".
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    // Leaves before the tutorial manager and the GUI are set up, so there is nothing to tear down.
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;

    fuzzsupport::useHeadlessScreen();
    // Runs once per process, at the first input that parses. The teardown below does not touch
    // these textures or the animation, so later inputs reuse them. ARROW_TEX is added before the
    // animation whose frame names it.
    static const bool textures = [] {
        addTexture(L"Co_White");
        addTexture(L"ARROW_TEX");
        XMLNode arrow;
        parseXMLNode(arrow,
                     L"<ANIMATION_2D NAME=\"ARROW\" ANIMSPEED=\"5\" PLAY=\"1\"><FRAME FRAME_SIZE=\"1 1\"><FRAME_PART "
                     L"TEXTUR=\"ARROW_TEX\" TEX_RECT=\"0 0 64 16\"/></FRAME></ANIMATION_2D>",
                     XML_SOURCE_TEXT);
        Texture2DAnimation *animation = createAnimation(arrow);
        TextureManager::getInstance().addAnimation(animation);
        // Gives up this function's own reference, only after the manager has been handed the
        // animation.
        animation->release();
        return true;
    }();
    (void)textures;

    // Lives on this call's stack, so the GUI that draws through it has to be destroyed before the
    // return.
    graphicstest::RecordingDrawer drawer;
    GUISystem::setSprite(&drawer);
    GUISystem &system = fuzzsupport::loadHeadlessGui(kGuiFile);
    TutorialManager &tutorials = TutorialManager::getInstance();
    tutorials.load(root);

    // Names are copied so that the loops below need not walk the manager's list while strips start
    // and stop. Strips that share a name give repeated entries.
    std::vector<std::wstring> names;
    for (TutorialStrip *strip : tutorials.getStrips())
        names.push_back(strip->getName());
    // Seconds given to each page, from no time at all to a long jump: 7.516 in total.
    const double steps[] = {0.0, 0.016, 0.5, 2.0, 5.0};
    // Every strip at once (their pages draw over one another), then each
    // paged through in turn.
    for (std::size_t i = 0; i < names.size() && i < 16; ++i)
        tutorials.startStrip(names[i]);
    tutorials.update(0.016);
    system.update(0.016);
    system.draw();
    for (std::size_t i = 0; i < names.size() && i < 16; ++i) {
        TutorialStrip *strip = tutorials.startStrip(names[i]);
        // The limit of 8 ends strips that would page on for long; a null strip skips the paging.
        for (int page = 0; strip && page < 8 && !strip->isFinished(); ++page) {
            for (const double step : steps) {
                tutorials.update(step);
                system.update(step);
            }
            system.draw();
            strip->nextPage();
        }
        tutorials.update(0.1);
    }
    system.draw();
    GUIWindow *window = system.findWindow(L"Page");
    // Counts across all strips, not per strip: with two strips of 20 pages, the second gets only
    // 12 exercised.
    std::size_t pages = 0;
    for (TutorialStrip *strip : tutorials.getStrips())
        for (TutorialPage *page : strip->getPages())
            if (window && ++pages <= 32)
                exercisePage(*page, *window);
    // Copies only the first strip still found by name, then runs the copy without handing it to
    // the manager.
    for (const std::wstring &name : names)
        if (TutorialStrip *copy = tutorials.findStrip(name)) {
            auto *strip = new TutorialStrip(*copy);
            strip->start();
            strip->stop();
            strip->release();
            break;
        }
    tutorials.stopStrip();
    // Repeated so that stopping is also tried straight after a stop.
    tutorials.stopStrip();
    // Tutorials go before the GUI whose windows they work on. Destroying both gives the next input
    // fresh ones.
    TutorialManager::destroyInstance();
    GUISystem::destroyInstance();
    return 0;
}

} // namespace tutorialfuzz
