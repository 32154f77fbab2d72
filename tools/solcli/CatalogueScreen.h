// solcli --catalogue: the catalogue "data\Level\Level.dat" on the free-game
// screen of "data\GUI\Demo\freegame.gui" (its texts in
// "data\GUI\Demo\freegame.lng"), the panels filled and a choice made as a
// player's clicks would make it, drawn off-screen to a PNG.
#pragma once

#include <string>

namespace solcli {

struct CatalogueScreen {
    // "CATEGORY[/GAME[/VARIANT]]", names as in the catalogue; empty keeps the
    // first entry of each panel.
    std::string choose;
    // "GER" or "ENG" (empty: the language the files name first).
    std::string language;
    std::string png; // absolute
    int width = 1024;
    int height = 768;
};

// Prints the choice with its counters and preview file, and every warning
// of the data on stderr; 0, or 1 when a name of the choice, the language or
// the picture cannot be had.
int showCatalogue(const CatalogueScreen &screen);

} // namespace solcli
