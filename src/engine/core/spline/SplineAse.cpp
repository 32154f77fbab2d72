#include "engine/core/spline/SplineAse.h"

#include "engine/core/file/File.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/spline/Spline.h"
#include "engine/core/text/TextConvert.h"

#include <cmath>
#include <cstddef>

namespace Vel3D {

namespace {

// The leading decimal number of a coordinate token ('.' as decimal point,
// whatever the locale); 0 when there is none or it does not fit a float.
float coordinate(const std::wstring &token)
{
    const float value = static_cast<float>(textToDouble(token));
    return std::isfinite(value) ? value : 0.0f;
}

// The shape object named `name`, or the whole text when none is.
std::wstring selectShape(const std::wstring &text, const std::wstring &name)
{
    static const std::wstring kObject = L"*SHAPEOBJECT";
    const std::wstring wanted = L"*NODE_NAME \"" + name + L"\"";
    std::size_t at = text.find(kObject);
    while (at != std::wstring::npos) {
        const std::size_t next = text.find(kObject, at + kObject.size());
        const std::wstring piece = text.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at);
        if (piece.find(wanted) != std::wstring::npos)
            return piece;
        at = next;
    }
    return text;
}

} // namespace

void importAseShape(const std::wstring &fullText, const AseShapeImport &options, const SplineControlPoint &defaultPoint,
                    std::vector<SplineControlPoint> &points)
{
    const std::wstring text = options.shape ? selectShape(fullText, *options.shape) : fullText;
    const std::wstring keyword = options.interpolationVerticesToo ? L"*SHAPE_VERTEX_" : L"*SHAPE_VERTEX_KNOT";
    const bool existing = !points.empty();

    std::size_t at = text.find(keyword);
    while (at != std::wstring::npos) {
        std::size_t lineEnd = text.find(L'\n', at);
        const std::wstring line = text.substr(at, lineEnd == std::wstring::npos ? std::wstring::npos : lineEnd - at);
        at = lineEnd == std::wstring::npos ? lineEnd : text.find(keyword, lineEnd);

        const std::vector<std::wstring> tokens = splitWords(line, L" \t");
        SplineControlPoint fresh = defaultPoint;
        SplineControlPoint *target = &fresh;
        if (existing) {
            const int index = tokens.size() > 1 ? textToInt(tokens[1]) : 0;
            if (index < 0 || static_cast<std::size_t>(index) >= points.size())
                continue;
            target = &points[static_cast<std::size_t>(index)];
        } else if (points.size() >= Spline::kMaxPoints) {
            break;
        }
        // Token 2 is x, token 3 goes to z, token 4 to y.
        float *const axis[3] = {&target->position.x, &target->position.z, &target->position.y};
        for (std::size_t c = 0; c < 3; ++c)
            if (tokens.size() > c + 2)
                *axis[c] = coordinate(tokens[c + 2]) * options.factor[c] + options.displace[c];
        if (!existing)
            points.push_back(fresh);
    }
}

bool importAseShapeFile(const std::wstring &fileName, const AseShapeImport &options,
                        const SplineControlPoint &defaultPoint, std::vector<SplineControlPoint> &points)
{
    File file(L"ASE Spline Data");
    if (!file.openData(fileName, ArchiveManager::getInstance().getDefaultOrder()))
        return false;
    importAseShape(file.getContentAsString(), options, defaultPoint, points);
    return true;
}

} // namespace Vel3D
