// A fresh engine for each test, on the off-screen device, a silent sound
// device and (when asked) a fake clock.
#pragma once

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/diagnostics/Measures.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/Inputmanager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "platform/base/TickSource.h"
#include "platform/window/Display.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

namespace runtimetest {

// Tears every process-wide object of the engine down, in the order that
// keeps each one's references valid.
inline void destroyEngine()
{
    Vel3D::GUISystem::destroyInstance();
    Vel3D::D3DInterface::destroyInstance();
    Vel3D::Vel3DEngine::destroyInstance();
    Vel3D::DirectInputInterface::destroyInstance();
    Vel3D::Inputmanager::destroyInstance();
    Vel3DNew::OALSound::destroyInstance();
    Vel3D::AppInfo::resetInstance();
    Vel3D::ArchiveManager::resetInstance();
    Vel3D::MeasureManager::getInstance().reset();
    Vel3D::VelLogger_buff::getInstance().reset();
    Vel3D::clearSearchFolders();
    platform::clearMessageQueue();
    platform::resetCursorCounter();
}

// A desktop of 1024 x 768 whose adapter offers the tests' small 64 x 48
// mode beside its own.
class SmallDisplay {
public:
    SmallDisplay() { display.setModes({{64, 48}, {1024, 768}}, {60}, {platform::D3DFMT_X8R8G8B8}); }
    platform::ScriptedDisplay display{1024, 768, 1024, 768};

private:
    platform::ScopedDisplay m_installed{display};
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        destroyEngine();
        engine = &Vel3D::Vel3DEngine::getInstance();
        Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode.Width = 64;
        d3d.desiredMode.Height = 48;
        d3d.presentParams.Windowed = true;
    }
    void TearDown() override { destroyEngine(); }

    // Window, device and sound, then an empty message queue.
    void initEngine()
    {
        ASSERT_TRUE(engine->init()) << "off-screen device and null sound device";
        platform::clearMessageQueue();
    }

    SmallDisplay smallDisplay;
    Vel3D::Vel3DEngine *engine = nullptr;
};

} // namespace runtimetest
