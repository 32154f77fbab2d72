// The campaign map's pictures, in the screens' look: a landscape the
// chapters' buildings stand on, one building per chapter, the chapters'
// flags and the levels' markers in every state, and the sheets of the
// map's looping objects. Each function draws one picture from nothing but
// its arguments, so every run gives the same bytes.
//
// The landscape follows the map's layout of tools/screens/make_screens.py
// (kept in step by hand, the numbers below): a map 928 x 352 in four
// columns of 232, a building at the top of each, the six level markers of
// a column below it on a winding road.
#pragma once

#include "Canvas.h"

namespace guiart {

using toolcanvas::Canvas;

namespace map {
constexpr int kWidth = 928, kHeight = 352, kColumns = 4, kColumnWidth = 232, kLevels = 6;
// The level markers' centres in a column: across from the column's middle,
// and down the map.
constexpr int kMarkerAcross[kLevels] = {-40, 20, 50, 10, -45, 5};
constexpr int kMarkerTop = 122, kMarkerStep = 40, kMarkerSize = 44;
// The building windows: 150 x 92, 41 pixels into their column.
constexpr int kBuildingLeft = 41, kBuildingWidth = 150, kBuildingHeight = 92;
} // namespace map

// The landscape under the map, opaque, kWidth x kHeight.
Canvas mapLandscape();
// The building of the chapter (0 to 3: cottage, windmill, castle,
// lighthouse) on its mound, with a dark ribbon along the
// bottom for the chapter's name; kBuildingWidth x kBuildingHeight.
Canvas mapBuilding(int chapter);
// A chapter's flag, 28 x 36: 0 open (cream), 1 bronze, 2 silver, 3 gold.
Canvas mapFlag(int medal);
// A level's marker, kMarkerSize square: 0 locked (grey stone with a lock
// ring), 1 open (a green ring), 2 bronze, 3 silver, 4 gold (a ring of the
// metal with a star).
Canvas mapLevelMarker(int state);
// The looping map objects, frames side by side: a sailing boat rocking on
// the sea (four of 40 x 34), two birds beating their wings (four of 40 x 24)
// and the glitter of waves (four of 40 x 12).
Canvas mapShipSheet();
Canvas mapBirdsSheet();
Canvas mapWavesSheet();

} // namespace guiart
