// Loads a shipped game definition into the card table singleton for a
// benchmark, from the gamedata folder beside the sources (its includes
// resolve there), and returns to the previous working folder. The folder
// comes from the build (testsupport::gamedataDir()), so the benchmark runs from anywhere.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "support/BuildPaths.h"

#include <filesystem>

inline bool loadShippedDefinition(const wchar_t *definition)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::gamedataDir());
    Vel3D::ArchiveManager::resetInstance();
    const bool loaded = Solitaire::Kartenmanager::getInstance().loadFile(definition);
    std::filesystem::current_path(previous);
    return loaded;
}
