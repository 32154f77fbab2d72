// The headless screen the GUI fuzz targets share: the device interface
// answers a display of the given size without making a device (windows lay
// out against it), and a fixed GUI text can be read into the GUI system.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"

#include <cstdint>

namespace fuzzsupport {

// The display becomes width x height; the parameters live for the process.
inline Vel3D::D3DInterface &useHeadlessScreen(std::uint32_t width = 1024, std::uint32_t height = 768)
{
    static Vel3D::D3DInitParams screen(nullptr);
    screen.desiredMode.Width = width;
    screen.desiredMode.Height = height;
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    device.setInitParams(&screen);
    return device;
}

// A display of 1024 x 768 and the GUI text read into the GUI system, whose
// factory knows the widgets.
inline Vel3D::GUISystem &loadHeadlessGui(const wchar_t *guiText)
{
    useHeadlessScreen();
    Vel3D::registerGUIWidgets();
    Vel3D::XMLNode gui;
    Vel3D::parseXMLNode(gui, guiText, Vel3D::XML_SOURCE_TEXT);
    Vel3D::GUISystem &system = Vel3D::GUISystem::getInstance();
    system.loadGuiFile(gui);
    return system;
}

} // namespace fuzzsupport
