// The pictures of the campaign's story, in one sheet of 1024 x 512 pixels
// (flat colours and silhouettes; gamedata/data/Story/story.ani names the
// places): a night sky with a moon (0 0 512 256), rolling hills
// (0 256 512 384), a castle (512 0 768 256), the card wizard
// (768 0 896 256), a card's face and back (896 0 960 96, 960 0 1024 96),
// the four gods' emblems (heart, club, spade, diamond; 896 96 1024 224), the
// text frame (512 256 768 384), a crown (768 256 896 352) and a twinkling
// star in four frames (0 384 256 448), white so that the story tints it.
#pragma once

#include "Canvas.h"

namespace tableart {

toolcanvas::Canvas storySheet();

} // namespace tableart
