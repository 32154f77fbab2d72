/*
 * Feeds ASE shape text to the importer and checks the control points that result. The list handed
 * in decides the mode: an empty one is filled with a new point per vertex, while a filled one
 * keeps its size and has coordinates overwritten by vertex index. Expected positions have y and z
 * swapped against the text. Damaged text still yields points, with what could not be read reported
 * through a DataWarningLog. The file test depends on the process's current folder and the shared
 * ArchiveManager, and puts the folder back at its end.
 */
#include "engine/core/spline/SplineAse.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/spline/Spline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Vel3D::AseShapeImport;
using Vel3D::SplineControlPoint;

namespace {

// Two shape objects, Windows line ends, knots and interpolation vertices.
const wchar_t *const kTwoShapes =
    L"*3DSMAX_ASCIIEXPORT\t200\r\n"
    L"*SHAPEOBJECT {\r\n"
    L"\t*NODE_NAME \"Road\"\r\n"
    L"\t*SHAPE_LINE 0 {\r\n"
    L"\t\t*SHAPE_VERTEX_KNOT\t0\t1.0\t2.0\t3.0\r\n"
    L"\t\t*SHAPE_VERTEX_INTERP\t1\t1.5\t2.5\t3.5\r\n"
    L"\t\t*SHAPE_VERTEX_KNOT\t2\t-4.25\t0.5\t1e1\r\n"
    L"\t}\r\n"
    L"}\r\n"
    L"*SHAPEOBJECT {\r\n"
    L"\t*NODE_NAME \"River\"\r\n"
    L"\t\t*SHAPE_VERTEX_KNOT\t0\t100\t200\t300\r\n"
    L"}";

// Takes points by value, so the caller's list stays as it was and the changed copy can be
// returned. Leaving it out selects the mode that adds points.
std::vector<SplineControlPoint> import(const std::wstring &text, const AseShapeImport &options,
                                       std::vector<SplineControlPoint> points = {})
{
    Vel3D::importAseShape(text, options, SplineControlPoint(), points);
    return points;
}

void expectPosition(const SplineControlPoint &p, const D3DXVECTOR3 &expected, const std::string &what)
{
    EXPECT_FLOAT_EQ(p.position.x, expected.x) << what;
    EXPECT_FLOAT_EQ(p.position.y, expected.y) << what;
    EXPECT_FLOAT_EQ(p.position.z, expected.z) << what;
}

} // namespace

TEST(SplineAse, KnotsBecomePointsWithSwappedAxes)
{
    AseShapeImport options;
    options.factor = {2, 2, 2};
    const auto points = import(L"*SHAPE_VERTEX_KNOT 0 1.0 2.0 3.0", options);
    ASSERT_EQ(points.size(), 1u);
    expectPosition(points[0], {2, 6, 4}, "factor 2 on every axis");

    struct Case {
        const char *name;
        bool interpolationToo;
        // Empty takes the vertices of all shapes; a name restricts the import to that shape, if it
        // exists.
        std::optional<std::wstring> shape;
        std::vector<D3DXVECTOR3> positions;
    };
    // When points are added, the index in the text plays no part: the knots numbered 0, 2 and
    // again 0 become points 0, 1 and 2 in text order. The knot -4.25 0.5 1e1 turns into (-4.25,
    // 10, 0.5) after the swap.
    const Case cases[] = {
        {"knots of all shapes", false, std::nullopt, {{1, 3, 2}, {-4.25f, 10, 0.5f}, {100, 300, 200}}},
        {"with interpolation vertices", true, std::nullopt,
         {{1, 3, 2}, {1.5f, 3.5f, 2.5f}, {-4.25f, 10, 0.5f}, {100, 300, 200}}},
        {"one shape", false, L"River", {{100, 300, 200}}},
        {"an unknown shape keeps the whole text", false, L"Lake", {{1, 3, 2}, {-4.25f, 10, 0.5f}, {100, 300, 200}}},
    };
    for (const Case &c : cases) {
        AseShapeImport o;
        o.interpolationVerticesToo = c.interpolationToo;
        o.shape = c.shape;
        const auto got = import(kTwoShapes, o);
        ASSERT_EQ(got.size(), c.positions.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            expectPosition(got[i], c.positions[i], std::string(c.name) + " #" + std::to_string(i));
    }
}

TEST(SplineAse, FactorsDisplacementAndTheDefaultPoint)
{
    AseShapeImport options;
    // Factor and displacement act on the axes of the text, before the swap. For the knot 1 2 3, x
    // is 1 * 1 + 0.5 = 1.5, y is 2 * 10 - 1 = 19 and z is 3 * 100 + 2 = 302, which gives (1.5,
    // 302, 19).
    options.factor = {1, 10, 100};
    options.displace = {0.5f, -1, 2};
    options.shape = L"Road";
    SplineControlPoint def;
    // New points start as copies of def and only their position is replaced, so the user data must
    // show up in the results.
    def.userData = D3DXVECTOR3(7, 7, 7);
    std::vector<SplineControlPoint> points;
    Vel3D::importAseShape(kTwoShapes, options, def, points);
    ASSERT_EQ(points.size(), 2u);
    expectPosition(points[0], {1.5f, 302, 19}, "scaled and moved");
    EXPECT_EQ(points[1].userData, D3DXVECTOR3(7, 7, 7));
}

TEST(SplineAse, ExistingPointsAreUpdatedByIndex)
{
    std::vector<SplineControlPoint> points(2);
    points[0].userData = D3DXVECTOR3(5, 5, 5);
    points[1].position = D3DXVECTOR3(9, 9, 9);
    // Only indexes 0 and 1 have a point here; 7 and -1 are passed over. The last line gives x
    // alone, so y and z of that point keep their 9 instead of becoming 0.
    const auto got = import(L"*SHAPE_VERTEX_KNOT 0 1 2 3\n"
                            L"*SHAPE_VERTEX_KNOT 7 4 4 4\n"
                            L"*SHAPE_VERTEX_KNOT -1 4 4 4\n"
                            L"*SHAPE_VERTEX_KNOT 1 8\n",
                            AseShapeImport(), points);
    ASSERT_EQ(got.size(), 2u) << "out-of-range indices add nothing";
    expectPosition(got[0], {1, 3, 2}, "updated");
    EXPECT_EQ(got[0].userData, D3DXVECTOR3(5, 5, 5)) << "only the coordinates change";
    expectPosition(got[1], {8, 9, 9}, "a short line changes only what it has");
}

TEST(SplineAse, DamagedTextNeverFails)
{
    struct Case {
        const char *name;
        std::wstring text;
        std::size_t count;
        D3DXVECTOR3 first;
    };
    // A number is read as far as it goes: 1,5 gives 1, and text that does not start as a number
    // gives 0, as does 1e999. In "x abc 1,5 +2.5" the x is the index, so the coordinates are 0, 1
    // and 2.5, swapped to (0, 2.5, 1).
    const Case cases[] = {
        {"empty", L"", 0, {}},
        {"keyword alone at the end", L"*SHAPE_VERTEX_KNOT", 1, {0, 0, 0}},
        {"garbage numbers", L"*SHAPE_VERTEX_KNOT x abc 1,5 +2.5\n", 1, {0, 2.5f, 1}},
        {"decimal comma is not a decimal point", L"*SHAPE_VERTEX_KNOT 0 3,75 0 0", 1, {3, 0, 0}},
        {"huge exponent", L"*SHAPE_VERTEX_KNOT 0 1e999 2 3", 1, {0, 3, 2}},
        {"non-ASCII", L"*SHAPE_VERTEX_KNOT 0 \u00e41 2\u20ac 3", 1, {0, 3, 2}},
    };
    for (const Case &c : cases) {
        const auto got = import(c.text, AseShapeImport());
        ASSERT_EQ(got.size(), c.count) << c.name;
        if (c.count)
            expectPosition(got[0], c.first, c.name);
    }

    std::wstring many;
    // Ten vertices more than the limit; the surplus is ignored and the points before it are kept.
    for (std::size_t i = 0; i < Vel3D::Spline::kMaxPoints + 10; ++i)
        many += L"*SHAPE_VERTEX_KNOT 0 1 2 3\n";
    EXPECT_EQ(import(many, AseShapeImport()).size(), Vel3D::Spline::kMaxPoints) << "point count is capped";
}

TEST(SplineAse, FileIsFoundAlongTheDefaultOrder)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The file names below are relative, so the temporary folder must be current before the
    // lookup. The manager is reset here and again at the end, so that no instance is carried from
    // one folder to another.
    std::filesystem::current_path(dir.path());
    Vel3D::ArchiveManager::resetInstance();
    dir.write("data/Shapes/road.ase", "*SHAPE_VERTEX_KNOT\t0\t1.0\t2.0\t3.0\r\n");

    std::vector<SplineControlPoint> points;
    // The name differs from the file on disk in letter case and in its separators, and must be
    // found all the same, even where the file system tells case apart.
    EXPECT_TRUE(Vel3D::importAseShapeFile(L"data\\shapes\\ROAD.ase", AseShapeImport(), SplineControlPoint(), points));
    ASSERT_EQ(points.size(), 1u);
    expectPosition(points[0], {1, 3, 2}, "from the file");
    EXPECT_FALSE(Vel3D::importAseShapeFile(L"data\\missing.ase", AseShapeImport(), SplineControlPoint(), points));
    EXPECT_FALSE(Vel3D::importAseShapeFile(L"..\\road.ase", AseShapeImport(), SplineControlPoint(), points));
    // The two failed calls neither emptied nor extended the list.
    EXPECT_EQ(points.size(), 1u);

    Vel3D::ArchiveManager::resetInstance();
    // Leaves the temporary folder before dir goes out of scope, as Windows does not delete a
    // folder that is current.
    std::filesystem::current_path(previous);
}

TEST(SplineAse, ReportsCoordinatesThatAreNoNumbersByLine)
{
    const std::wstring text = L"*SHAPEOBJECT {\r\n"
                              L"\t*SHAPE_VERTEX_KNOT\t0\t1.0\t2,5\t3.0\r\n"
                              L"\t*SHAPE_VERTEX_KNOT\t1\t4.0\t5.0\t6.0\r\n"
                              L"}";
    Vel3D::DataWarningLog log;
    std::vector<SplineControlPoint> points;
    Vel3D::importAseShape(text, AseShapeImport(), SplineControlPoint(), points, L"road.ase");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].position.z, 2.0f) << "the leading number is taken";
    // With one point already there, the second import updates instead of adding. Vertex 0 is
    // found, vertex 1 is not.
    std::vector<SplineControlPoint> existing(1);
    Vel3D::importAseShape(text, AseShapeImport(), SplineControlPoint(), existing, L"road.ase");
    // The log spans both imports: the first entry comes from the adding one, the other two from
    // the updating one. Only the latter looks at vertex indexes. The quoted line comes without its
    // leading tab and its carriage return.
    EXPECT_EQ(log.texts(),
              (std::vector<std::wstring>{
                  L"road.ase:2: *SHAPE_VERTEX_KNOT: a coordinate is not a number: \"*SHAPE_VERTEX_KNOT\t0\t1.0\t2,5\t3.0\"",
                  L"road.ase:2: *SHAPE_VERTEX_KNOT: a coordinate is not a number: \"*SHAPE_VERTEX_KNOT\t0\t1.0\t2,5\t3.0\"",
                  L"road.ase:3: *SHAPE_VERTEX_KNOT: vertex 1 has no control point; skipped",
              }));
}
