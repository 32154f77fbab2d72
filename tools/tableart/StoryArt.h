// The pictures of the campaign's story, in one sheet of 1024 x 512 pixels
// (flat colours and silhouettes; gamedata/data/Story/story.ani names the
// places, a few pixels apart so that no picture's edge samples another's):
// a night sky with a moon (0 0 512 256), rolling hills
// (0 260 512 388), a castle (512 0 768 256), the card wizard
// (768 0 896 256), a card's face and back (896 0 960 96, 960 0 1024 96),
// the four gods' emblems (heart, club, spade, diamond; 896 100 1024 228), a
// crown (768 260 896 356), a twinkling star in four frames (0 392 256 456),
// white so that the story tints it, and the text frame (264 400 776 488).
#pragma once

#include "Canvas.h"

namespace tableart {

toolcanvas::Canvas storySheet();

} // namespace tableart
