// The table looks the rule and replay tests, the fuzz targets and the
// benchmarks play with: the styles file tests/support/styles/Plain.sty and
// its card set, read through the style manager as the game reads
// "data\Styles.sty". Every change of the table happens at once, so a card
// stands where it belongs the moment it moves; the cards are 100 x 140 units
// and have no pictures.
//
// The card-set file is found beside the styles file: the working folder is
// that folder while the manager loads and is given back after. A table that
// has a game style keeps it; without one, the manager's default scoring
// becomes current. False when the file cannot be read (the manager then keeps
// what it held) or reads with a warning.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/StyleManager.h"
#include "support/BuildPaths.h"

#include <filesystem>

namespace testsupport {

inline bool loadPlainTableStyles()
{
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    if (error)
        return false;
    std::filesystem::current_path(tableStylesDir(), error);
    Vel3D::DataWarningLog log;
    Vel3D::XMLNode root;
    const bool read = !error && Vel3D::parseXMLNode(root, L"Plain.sty");
    if (read)
        Solitaire::StyleManager::getInstance().load(root);
    std::filesystem::current_path(previous, error);
    return read && !error && log.empty();
}

} // namespace testsupport
