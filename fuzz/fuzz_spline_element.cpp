// Reads arbitrary property text as a spline element and evaluates the
// spline: damaged elements must never crash, hang or read out of bounds.
// The working folder is a scratch folder of the process's own that holds ASE
// files for CREATE_FROM_ASE: shape.ase (two shape objects, "A" and "B", with
// knots and interpolation vertices) and wide.ase (the same as UTF-16LE).
// Run with the key dictionary: fuzz_spline_element -dict=fuzz/fuzz_spline_element.dict corpus/
#include "SplineExercise.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace splineelementfuzz {

void enterScratchFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_spline_element." + std::to_string(getpid()));
    std::filesystem::create_directories(folder, error);
    const std::string shapes = "*SHAPEOBJECT {\n*NODE_NAME \"A\"\n"
                               "*SHAPE_VERTEX_KNOT 0 1.0 2.0 3.0\n*SHAPE_VERTEX_INTERP 1 1.5 2.5 3.5\n"
                               "*SHAPE_VERTEX_KNOT 2 4.0 -2.0 0.5\n}\n"
                               "*SHAPEOBJECT {\n*NODE_NAME \"B\"\n*SHAPE_VERTEX_KNOT 0 10 20 30\r\n"
                               "*SHAPE_VERTEX_KNOT 1 11 21 31\n*SHAPE_VERTEX_KNOT 7 x 1e39\n}\n";
    std::ofstream(folder / "shape.ase", std::ios::binary) << shapes;
    std::string wide("\xFF\xFE", 2);
    for (const char c : shapes) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    std::ofstream(folder / "wide.ase", std::ios::binary) << wide;
    std::filesystem::current_path(folder, error);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    enterScratchFolder();
    const std::wstring text =
        Vel3D::decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
        return 0;

    Vel3D::Spline spline(root);
    exerciseSpline(spline);
    spline.reload();
    return 0;
}

} // namespace splineelementfuzz
