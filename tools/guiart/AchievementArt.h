// The achievements' pictures: per achievement one sheet of its four medals
// side by side (none, bronze, silver, gold; 64 x 64 each), every medal
// carrying the achievement's own sign where the plain medal has its star.
#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

namespace guiart {

using toolcanvas::Canvas;

// The achievements guiart draws signs for, by their names in
// data\achivement.acv; a name it does not know gets the plain star.
const std::vector<std::string> &achievementNames();
// 256 x 64: the four medals of the achievement.
Canvas achievementSheet(const std::string &name);

} // namespace guiart
