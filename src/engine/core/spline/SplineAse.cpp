/*
 * Reads vertices out of an ASE text by searching for keywords, without parsing the format as a
 * whole. importAseShapeFile loads a file and passes its text to importAseShape, which can narrow
 * it to one shape, then goes from vertex line to vertex line and turns each into point
 * coordinates. Whether the point list is empty on entry decides, for the whole call, if vertices
 * are appended or written over existing points. Bad lines are reported and the import goes on.
 */
#include "engine/core/spline/SplineAse.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

#include <cmath>
#include <cstddef>
#include <string_view>

namespace Vel3D {

namespace {

// The leading decimal number of a coordinate token ('.' as decimal point,
// whatever the locale); 0 when there is none or it does not fit a float.
// `understood` is cleared when the token is anything but a number.
float coordinate(const std::wstring &token, bool &understood)
{
    double number = 0.0;
    const NumberRead read = readDouble(token, number);
    const auto value = static_cast<float>(number);
    // The flag is cleared here and never set, so one variable can cover the three coordinates of a
    // line.
    if (read.fit != NumberRead::Whole || !std::isfinite(value))
        understood = false;
    return std::isfinite(value) ? value : 0.0f;
}

// The shape object named `name`, or the whole text when none is.
std::wstring_view selectShape(std::wstring_view text, const std::wstring &name)
{
    static constexpr std::wstring_view kObject = L"*SHAPEOBJECT";
    // Both quotes belong to the search text, so "road" does not match "road2".
    const std::wstring wanted = L"*NODE_NAME \"" + name + L"\"";
    std::size_t at = text.find(kObject);
    while (at != std::wstring_view::npos) {
        // Searching from behind the keyword keeps find from returning the same object again. Each
        // piece ends where the next object starts, so a name is not matched across objects.
        const std::size_t next = text.find(kObject, at + kObject.size());
        const std::wstring_view piece =
            text.substr(at, next == std::wstring_view::npos ? std::wstring_view::npos : next - at);
        if (piece.find(wanted) != std::wstring_view::npos)
            return piece;
        at = next;
    }
    return text;
}

} // namespace

void importAseShape(const std::wstring &fullText, const AseShapeImport &options, const SplineControlPoint &defaultPoint,
                    std::vector<SplineControlPoint> &points, const std::wstring &sourceName)
{
    // This is a view into fullText, not a copy; the pointer difference below relies on that.
    const std::wstring_view text = options.shape ? selectShape(fullText, *options.shape) : fullText;
    const std::wstring_view keyword =
        options.interpolationVerticesToo ? L"*SHAPE_VERTEX_" : L"*SHAPE_VERTEX_KNOT";
    // Fixed before the loop, since the first appended point would otherwise turn the second vertex
    // into an update.
    const bool existing = !points.empty();
    std::size_t added = 0;

    // Lines are counted in the whole text, also when one shape is read.
    const auto offset = static_cast<std::size_t>(text.data() - fullText.data());
    std::size_t counted = 0;
    int lineNumber = 1;
    // The newline count resumes where the last warning stopped, so many warnings cost one pass
    // over the text together. That needs warnings in rising text order.
    auto warn = [&](std::size_t at, const std::wstring &line, const std::wstring &what) {
        const std::size_t upTo = offset + at;
        for (; counted < upTo && counted < fullText.size(); ++counted)
            if (fullText[counted] == L'\n')
                ++lineNumber;
        reportDataWarning({sourceName, lineNumber, line.substr(0, line.find_first_of(L" \t"))}, what);
    };

    std::size_t at = text.find(keyword);
    while (at != std::wstring_view::npos) {
        const std::size_t lineStart = at;
        std::size_t lineEnd = text.find(L'\n', at);
        std::wstring line(
            text.substr(at, lineEnd == std::wstring_view::npos ? std::wstring_view::npos : lineEnd - at));
        // With CRLF line ends the CR would stay attached to the last coordinate.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // Moves on before the line is handled, so that the continue below reaches the next vertex
        // and does not repeat this one.
        at = lineEnd == std::wstring_view::npos ? lineEnd : text.find(keyword, lineEnd);

        const std::vector<std::wstring> tokens = splitWords(line, L" \t");
        SplineControlPoint fresh = defaultPoint;
        SplineControlPoint *target = &fresh;
        if (existing) {
            const int index = tokens.size() > 1 ? textToInt(tokens[1]) : 0;
            if (index < 0 || static_cast<std::size_t>(index) >= points.size()) {
                warn(lineStart, line, L"vertex " + intToText(index) + L" has no control point; skipped");
                continue;
            }
            target = &points[static_cast<std::size_t>(index)];
        } else if (added >= options.maxNewPoints) {
            break;
        }
        // Token 2 is x, token 3 goes to z, token 4 to y.
        float *const axis[3] = {&target->position.x, &target->position.z, &target->position.y};
        bool understood = true;
        // Factor and displacement go by file order, not by target axis: "5 1 2 3" with displace 0
        // 0 10 gives x = 1, z = 2, y = 13. A missing token leaves the target's coordinate alone,
        // while an unreadable one counts as 0 and still gets the displacement.
        for (std::size_t c = 0; c < 3; ++c)
            if (tokens.size() > c + 2)
                *axis[c] = coordinate(tokens[c + 2], understood) * options.factor[c] + options.displace[c];
        if (!understood)
            warn(lineStart, line, L"a coordinate is not a number: \"" + line + L"\"");
        if (!existing) {
            points.push_back(fresh);
            ++added;
        }
    }
}

bool importAseShapeFile(const std::wstring &fileName, const AseShapeImport &options,
                        const SplineControlPoint &defaultPoint, std::vector<SplineControlPoint> &points)
{
    File file(L"ASE Spline Data");
    if (!file.openData(fileName, ArchiveManager::getInstance().getDefaultOrder()))
        return false;
    // True means that the file was opened, even when it held no vertices.
    importAseShape(file.getContentAsString(), options, defaultPoint, points, fileName);
    return true;
}

} // namespace Vel3D
