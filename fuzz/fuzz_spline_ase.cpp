// Feeds arbitrary text to the ASE shape import and evaluates the spline it
// gives: nothing may crash, hang or read out of bounds.
#include "SplineExercise.h"
#include "engine/core/file/File.h"
#include "engine/core/spline/Spline.h"
#include "engine/core/spline/SplineAse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick the options, the rest is the file as the
    // import reads it (UTF-16LE after FF FE, else one character per byte).
    const std::uint8_t mode = data[0];
    const std::uint8_t existing = data[1];
    const std::wstring text =
        Vel3D::decodeFileText(std::string_view(reinterpret_cast<const char *>(data + 2), size - 2));

    Vel3D::AseShapeImport options;
    options.interpolationVerticesToo = mode & 1;
    if (mode & 2)
        options.shape = L"A";
    options.factor = {mode & 4 ? -2.5f : 1.0f, 1.0f, mode & 8 ? 0.0f : 3.0f};
    if (mode & 32)
        options.maxNewPoints = existing;

    Vel3D::Spline spline;
    spline.setLooped(mode & 16);
    spline.getControlPoints().resize(existing % 8);
    Vel3D::importAseShape(text, options, Vel3D::SplineControlPoint(), spline.getControlPoints());
    spline.update();
    exerciseSpline(spline);
    return 0;
}
