// The canvas the card pictures are drawn on, by its names in the generator.
#pragma once

#include "Canvas.h"

namespace cardgen {

using toolcanvas::Box;
using toolcanvas::Canvas;
using toolcanvas::circle;
using toolcanvas::Colour;
using toolcanvas::Inside;
using toolcanvas::Pixel;
using toolcanvas::polygon;
using toolcanvas::rgb;
using toolcanvas::roundedRect;
using toolcanvas::subtract;
using toolcanvas::unite;

} // namespace cardgen
