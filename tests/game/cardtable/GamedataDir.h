// Runs a test inside the shipped gamedata folder, or another data folder (so
// definitions resolve through the DEFAULT search order), with a fresh archive
// manager, and restores the previous folder and a fresh manager when it ends.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "support/TestSupport.h"

#include <filesystem>

class GamedataDir {
public:
    GamedataDir() : GamedataDir(testsupport::sourceDir() / "gamedata") {}
    explicit GamedataDir(const std::filesystem::path &folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
        Vel3D::ArchiveManager::resetInstance();
    }
    ~GamedataDir()
    {
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
    }
    GamedataDir(const GamedataDir &) = delete;
    GamedataDir &operator=(const GamedataDir &) = delete;

private:
    std::filesystem::path m_previous;
};
