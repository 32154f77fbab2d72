// The engine of the game benchmarks: the off-screen device at 1024 x 768
// over the shipped data, the players' files in a folder of the
// benchmark's own, the picture readers installed. False without a device.
#pragma once

#include "engine/core/file/FilePaths.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/profile/ProfileManager.h"

#include <cstdlib>
#include <filesystem>

inline bool startShippedEngine(const char *folderName)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    Vel3D::setAppFolder(folder.wstring());
    Vel3D::addSearchFolder(std::filesystem::path(SOL_GAMEDATA).wstring());
    Solitaire::ProfileManager::getInstance().setFilePath((folder / "profile.prf").wstring());
    Vel3D::Vel3DEngine &engine = Vel3D::Vel3DEngine::getInstance();
    Vel3D::D3DInitParams &d3d = engine.getParams().d3d;
    d3d.desiredMode.Width = 1024;
    d3d.desiredMode.Height = 768;
    d3d.presentParams.Windowed = true;
    if (!engine.init())
        return false;
    Solitaire::installPictureReaders();
    return true;
}
