// The engine of the game benchmarks: the off-screen device (1024 x 768
// unless asked otherwise) over the shipped data, the players' files in a folder of the
// benchmark's own, the picture readers installed. False without a device.
#pragma once

#include "engine/core/file/FilePaths.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/profile/ProfileManager.h"
#include "support/BuildPaths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

inline bool startShippedEngine(const char *folderName, std::uint32_t width = 1024, std::uint32_t height = 768)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    Vel3D::setAppFolder(folder.wstring());
    Vel3D::addSearchFolder(testsupport::gamedataDir().wstring());
    Solitaire::ProfileManager::getInstance().setFilePath((folder / "profile.prf").wstring());
    Vel3D::Vel3DEngine &engine = Vel3D::Vel3DEngine::getInstance();
    Vel3D::D3DInitParams &d3d = engine.getParams().d3d;
    d3d.desiredMode.Width = width;
    d3d.desiredMode.Height = height;
    d3d.presentParams.Windowed = true;
    if (!engine.init())
        return false;
    Solitaire::installPictureReaders();
    return true;
}
