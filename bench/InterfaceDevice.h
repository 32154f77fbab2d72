// The device interface's device for the benchmarks that draw through the
// engine: on the off-screen driver (unless SDL_VIDEODRIVER names another),
// windowed, at a size that the scripted display offers as its only mode.
// `ready` says whether the device was made.
#pragma once

#include "engine/core/app/AppWindow.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "platform/window/Display.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace bench {

struct InterfaceDevice {
    InterfaceDevice(std::uint32_t width, std::uint32_t height)
        : display(static_cast<int>(width), static_cast<int>(height), static_cast<int>(width),
                  static_cast<int>(height))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        display.setModes({{static_cast<int>(width), static_cast<int>(height)}}, {60}, {platform::D3DFMT_X8R8G8B8});
        params.desiredMode.Width = width;
        params.desiredMode.Height = height;
        params.presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(&params);
        ready = d3d.init(&params);
    }
    platform::ScriptedDisplay display;
    platform::ScopedDisplay useDisplay{display};
    Vel3D::AppWindow window;
    Vel3D::D3DInitParams params{&window};
    bool ready = false;
};

// Searches a game data folder (the one beside the sources) and reads its
// effect list.
inline void loadGameEffects(const std::filesystem::path &gamedata)
{
    Vel3D::addSearchFolder(gamedata.wstring());
    Vel3D::XMLNode list;
    if (Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"))
        Vel3D::EffectManager::getInstance().loadEffectList(list);
}

} // namespace bench
