// The achievements' pictures: per achievement one sheet of its four medals
// side by side (none, bronze, silver, gold), every medal
// carrying the achievement's own sign where the plain medal has its star.
#pragma once

#include "Canvas.h"

#include <string>

namespace guiart {

using toolcanvas::Canvas;

// The four medals of the achievement (by its name in data\achivement.acv)
// side by side, size x size each (drawn at 64 and made smaller by area); a
// name without a sign of its own gets the plain star.
Canvas achievementSheet(const std::string &name, int size);

} // namespace guiart
