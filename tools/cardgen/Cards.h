// The pictures of the Standard card set, by texture name.
//
// Faces, backs and every layer laid over a card are 160 x 224 (5 : 7, the
// ratio of a 100 x 140 card); pile pictures and accept icons 80 x 112. Each
// picture is computed from its name alone, so the output is the same on
// every run.
#pragma once

#include "Drawing.h"
#include "Glyphs.h"

#include <string>
#include <vector>

namespace cardgen {

inline constexpr int kCardWidth = 160, kCardHeight = 224;
inline constexpr int kPileWidth = 80, kPileHeight = 112;

// Which deck is drawn: Standard (red and black, the court letters J, Q, K
// and blue-red-green-violet backs), Vierfarben (four suit colours, backs in
// other colours) or Deutsch (Standard with the German letters B, D, K).
struct DeckLook {
    bool fourColour = false;
    bool germanLetters = false;
    bool otherBacks = false;
};
void setDeckLook(const DeckLook &look);

// Every texture name of the card set, in the order the file lists them.
std::vector<std::string> pictureNames();

// Draws the picture of that name (an unknown name gives an empty canvas).
Canvas drawPicture(const std::string &name, const Glyphs &glyphs);

} // namespace cardgen
