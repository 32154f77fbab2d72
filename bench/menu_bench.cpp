// GUI menus: routing one click through 100 links in force across 10 active
// menus (every link is tested, the click's link is the last one sorted and
// acts: it calls an event without receivers).
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Vel3D;

namespace {

// Ten menus of MENU_ID 0, all active, each with ten own links on clicks of
// ten other windows; the link of BUTTON has the lowest priority.
std::wstring menuFile()
{
    std::wstring text = L"<M><GUIMENUS><GUIEVENT NAME=\"E\"/>";
    for (int m = 0; m < 10; ++m) {
        text += L"<GUIMENU NAME=\"M" + std::to_wstring(m) + L"\" ACTIVE=\"1\">";
        for (int l = 0; l < 10; ++l) {
            const bool last = m == 9 && l == 9;
            text += L"<GUIMENULINK NAME=\"L" + std::to_wstring(m * 10 + l) + L"\" PRIORITY=\"" +
                    std::to_wstring(last ? 0 : 1 + l) + L"\"><TRIGGER_WINDOW_LCLICK> \"|" +
                    (last ? std::wstring(L"BUTTON") : L"W" + std::to_wstring(l)) +
                    L" OTHER|\" </TRIGGER_WINDOW_LCLICK><CAN_TRIGGER_IF_ACTIVE> \"|M" + std::to_wstring(m) +
                    L"|\" </CAN_TRIGGER_IF_ACTIVE><CALL_EVENTS> \"|E|\" </CALL_EVENTS></GUIMENULINK>";
        }
        text += L"</GUIMENU>";
    }
    return text + L"</GUIMENUS></M>";
}

void BM_RouteOneClick(benchmark::State &state)
{
    D3DInitParams screen(nullptr);
    screen.desiredMode.Width = 1024;
    screen.desiredMode.Height = 768;
    D3DInterface::getInstance().setInitParams(&screen);
    auto *button = new GUIWindow(std::wstring(L"BUTTON"));
    GUISystem::getInstance().addWindow(button);
    XMLNode root;
    parseXMLNode(root, menuFile(), XML_SOURCE_TEXT);
    GUIMenuManagerN &menus = GUIMenuManagerN::getInstance();
    menus.load(root);
    if (menus.collectActiveLinks().size() != 100)
        state.SkipWithError("the menus did not load");
    for (auto _ : state)
        menus.onWindowLeftClick(*button);
    GUIMenuManagerN::destroyInstance();
    GUISystem::destroyInstance();
    D3DInterface::destroyInstance();
}
BENCHMARK(BM_RouteOneClick)->Unit(benchmark::kMicrosecond);

} // namespace
