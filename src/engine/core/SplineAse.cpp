/*
 * Reads spline control points from the text of an ASE export by searching for vertex keywords
 * instead of parsing the whole format. importAseShapeFile loads the text, selectShape can narrow
 * it to one named object, and importAseShape turns each matching line into a position. An empty
 * point list is filled from the default point; a list that already has points is updated in place
 * by the index on each line. Numbers are scaled and then displaced per axis.
 */
#include "engine/core/SplineAse.h"

#include "engine/core/File.h"
#include "engine/core/Spline.h"

#include <charconv>
#include <cstddef>

namespace Vel3D {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Runs of spaces and tabs count as one separator, so no token is empty. A carriage return stays on
// the last token, where leadingNumber stops reading.
std::vector<std::wstring> splitTokens(const std::wstring &line)
{
    std::vector<std::wstring> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// The longest leading number of the token, '.' as decimal point; 0 when
// there is none.
template <class Number>
Number leadingNumber(const std::wstring &token)
{
    // Copying stops at the first non-ASCII character, since from_chars works on narrow text.
    // "12.5abc" gives 12.5 as a float and 12 as an int; a value out of range gives 0.
    std::string narrow;
    for (wchar_t c : token) {
        if (c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    std::size_t start = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (!narrow.empty() && narrow[0] == '+')
        start = 1;
    Number value{};
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    return result.ec == std::errc() ? value : Number{};
}

// The shape object named `name`, or the whole text when none is.
std::wstring selectShape(const std::wstring &text, const std::wstring &name)
{
    static const std::wstring kObject = L"*SHAPEOBJECT";
    // The closing quote is part of the search, so the name "Path" does not match an object called
    // "Path01".
    const std::wstring wanted = L"*NODE_NAME \"" + name + L"\"";
    std::size_t at = text.find(kObject);
    while (at != std::wstring::npos) {
        const std::size_t next = text.find(kObject, at + kObject.size());
        // A piece runs from one object keyword up to the next, or to the end of the text for the
        // last object.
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
    // The shorter keyword is a prefix of the knot keyword, so it matches knots as well as the
    // other vertex lines.
    const std::wstring keyword = options.interpolationVerticesToo ? L"*SHAPE_VERTEX_" : L"*SHAPE_VERTEX_KNOT";
    // Must be decided before the loop: once the first point is appended, the list is no longer
    // empty and would look like one to update.
    const bool existing = !points.empty();

    std::size_t at = text.find(keyword);
    while (at != std::wstring::npos) {
        std::size_t lineEnd = text.find(L'\n', at);
        const std::wstring line = text.substr(at, lineEnd == std::wstring::npos ? std::wstring::npos : lineEnd - at);
        // The next position is found before the line is handled, so the continue below moves on
        // instead of repeating the same line.
        at = lineEnd == std::wstring::npos ? lineEnd : text.find(keyword, lineEnd);

        const std::vector<std::wstring> tokens = splitTokens(line);
        SplineControlPoint fresh = defaultPoint;
        SplineControlPoint *target = &fresh;
        if (existing) {
            const int index = tokens.size() > 1 ? leadingNumber<int>(tokens[1]) : 0;
            if (index < 0 || static_cast<std::size_t>(index) >= points.size())
                continue;
            target = &points[static_cast<std::size_t>(index)];
        } else if (points.size() >= Spline::kMaxPoints) {
            break;
        }
        // Token 2 is x, token 3 goes to z, token 4 to y.
        float *const coordinate[3] = {&target->position.x, &target->position.z, &target->position.y};
        // With factors 1 and displacements 0, the values 1 2 3 after the index give x 1, z 2, y 3.
        // Factors and displacements follow the file's order, so entry 1 belongs to z. A missing
        // value leaves that coordinate as it was.
        for (std::size_t c = 0; c < 3; ++c)
            if (tokens.size() > c + 2)
                *coordinate[c] = leadingNumber<float>(tokens[c + 2]) * options.factor[c] + options.displace[c];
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
