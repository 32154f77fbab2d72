// The check of the game's data, shared by `solcli --check` and the suite:
// each file read as the game reads it, by its kind, after the styles file
// "data\Styles.sty" the tables are read with.
//
// Kinds: game definitions (".def", with the checks of the loaded table),
// the catalogue (".dat", with its language files and previews), the
// achievements (".acv"), language files (".lng"), render configurations
// (".rp"), particle files (".par"), the story (".str"), the styles file
// (".sty", with every card set and background it names), card sets
// (".kst"), backgrounds (".bg"), flight paths (".fsp"), the sound
// definition (".snd", with every file it names), texture lists (".tex"),
// font lists (".fnt"), keyboard layouts (".lay"), archives (".gob"),
// pictures (".png", ".jpg"), waves, MP3 files, fonts, effect sources
// (".glfx") and effect and animation files (".fxf", ".ani"); GUI, menu and
// tutorial files last, on the off-screen device (see ScreenCheck.h). A file
// of any other kind is reported: a kind the game reads needs its check here.
//
// Everything the checks build is let go before they return, except the
// style manager, which keeps the styles file's looks.
#pragma once

#include <string>
#include <vector>

namespace solcli {

struct DataCheckResult {
    // Every warning ("file:line: element: what"), each once, in the order
    // reported; a line for a file that cannot be read or fails its check.
    std::vector<std::wstring> warnings;
    // No "data\Styles.sty" could be read: the tables were read with plain
    // looks.
    bool plainLooks = false;
};

// Every file below the working folder the game may read (all but its log
// folder "logs" and its effect cache "FXCache"), as the game names them
// ('\'-separated), in byte order of their names.
std::vector<std::wstring> listDataFiles();

// The styles file, then each file in the order given (screens last).
DataCheckResult checkDataFiles(const std::vector<std::wstring> &names);

// One file of a kind other than the screens', read after the styles file;
// its warnings.
std::vector<std::wstring> checkDataFile(const std::wstring &name);

} // namespace solcli
