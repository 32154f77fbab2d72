// Spline points from the shape section of an ASE (ASCII Scene Export) text.
//
// Each vertex line ("*SHAPE_VERTEX_KNOT" index x y z, and with
// interpolation vertices also "*SHAPE_VERTEX_INTERP") gives one point:
// x = file x * factor[0] + displace[0], z = file y * factor[1] + displace[1],
// y = file z * factor[2] + displace[2] (the file's second coordinate goes to
// z, its third to y). Numbers are read with '.' as the decimal point whatever
// the locale. When the spline has points already, a vertex updates the point
// of its index instead (indices out of range change nothing); otherwise the
// vertices are appended, up to maxNewPoints. Damaged lines read their
// missing or unreadable numbers as 0 or leave coordinates as they were, and
// are reported as data warnings with their line.
#pragma once

#include "engine/core/spline/Spline.h"
#include "engine/core/spline/SplineControlPoint.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {

struct AseShapeImport {
    std::array<float, 3> factor{1.0f, 1.0f, 1.0f};
    std::array<float, 3> displace{0.0f, 0.0f, 0.0f};
    // Import only the "*SHAPEOBJECT" whose *NODE_NAME is this (when no shape
    // object carries the name, the whole text is used).
    std::optional<std::wstring> shape;
    // Interpolation vertices as well as knots.
    bool interpolationVerticesToo = false;
    // The most vertices appended (the rest of the text is not read).
    std::size_t maxNewPoints = Spline::kMaxPoints;
};

// Reads the vertices of `text` into `points`; each new point starts as a copy
// of `defaultPoint`. A coordinate that is not a number (read as its leading
// number, or 0) and a vertex number with no point are reported as data
// warnings naming `sourceName` and the line.
void importAseShape(const std::wstring &text, const AseShapeImport &options, const SplineControlPoint &defaultPoint,
                    std::vector<SplineControlPoint> &points, const std::wstring &sourceName = {});

// Opens the file along the DEFAULT search order (as the file object "ASE
// Spline Data") and imports it; false, with the points unchanged, when it
// cannot be opened.
bool importAseShapeFile(const std::wstring &fileName, const AseShapeImport &options,
                        const SplineControlPoint &defaultPoint, std::vector<SplineControlPoint> &points);

} // namespace Vel3D
