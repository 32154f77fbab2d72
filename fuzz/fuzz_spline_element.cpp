// Reads arbitrary property text as a spline element and evaluates the
// spline: damaged elements must never crash, hang or read out of bounds.
// Run with the key dictionary: fuzz_spline_element -dict=fuzz/fuzz_spline_element.dict corpus/
#include "SplineExercise.h"
#include "engine/core/spline/Spline.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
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
