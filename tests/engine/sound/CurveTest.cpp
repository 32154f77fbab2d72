// The mixers' curves and the enumeration texts of the sound definition:
// parameters and evaluations at known values, the points beyond the ends,
// and curves from bad data that must neither hang nor crash.
#include "engine/core/property/XMLNode.h"
#include "engine/sound/Interpol.h"
#include "engine/sound/SoundEnums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Vel3DNew::Interpol;

namespace {

// A curve read from a VARIABLES node whose content is `points`.
Interpol curveOf(const std::wstring &points, const std::wstring &attributes = L"")
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, L"<VARIABLES " + attributes + L">" + points + L"</VARIABLES>",
                                    Vel3D::XML_SOURCE_TEXT));
    Interpol curve;
    curve.load(node);
    return curve;
}

std::wstring point(const wchar_t *position, const wchar_t *data, const wchar_t *type = L"LINEAR")
{
    return std::wstring(L"<CONTROLPOINT POSITION=\"") + position + L"\" DATA=\"" + data + L"\" INTERPOL_TYPE=\"" +
           type + L"\"/>";
}

float outputAt(const Interpol &curve, float value)
{
    float data = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(curve.evaluate(value, data));
    return data;
}

} // namespace

TEST(SoundEnums, NamesNumbersAndTheFallbackToTheLastName)
{
    struct Case {
        const wchar_t *text;
        int interpol, control, operation;
        bool understood; // for the operation
    } cases[] = {
        // Another enumeration's name is no name here and no number: 0.
        {L"PITCH", Vel3DNew::NONE, Vel3DNew::PITCH, Vel3DNew::DEFAULT, false},
        {L"CATMULL_PLUS", Vel3DNew::CATMULL_PLUS, Vel3DNew::VOLUME, Vel3DNew::DEFAULT, false},
        {L"MAXIMIZE", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::MAXIMIZE, true},
        // A number that is no value: the name that sorts last.
        {L"7", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::SET, false},
        {L"-1", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::SET, false},
        // Names compare exactly; a text without a number reads as 0.
        {L"multiply", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::DEFAULT, false},
        {L"abc", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::DEFAULT, false},
        {L"", Vel3DNew::NONE, Vel3DNew::VOLUME, Vel3DNew::DEFAULT, false},
        // Numbers that are values; reading stops at the first other character.
        {L" 3", Vel3DNew::CATMULL, Vel3DNew::VOLUME, Vel3DNew::MINIMIZE, true},
        {L"1", Vel3DNew::LINEAR, Vel3DNew::PITCH, Vel3DNew::ADD, true},
        {L"2x", Vel3DNew::LINEAR_PLUS, Vel3DNew::VOLUME, Vel3DNew::MULTIPLY, false},
    };
    for (const Case &c : cases) {
        const std::string label(c.text, c.text + std::wcslen(c.text));
        EXPECT_EQ(Vel3DNew::parseInterpolType(c.text), c.interpol) << '"' << label << '"';
        EXPECT_EQ(Vel3DNew::parseControls(c.text), c.control) << '"' << label << '"';
        EXPECT_EQ(Vel3DNew::parseOperation(c.text), c.operation) << '"' << label << '"';
        EXPECT_EQ(Vel3DNew::isUnderstood(Vel3DNew::MixerOperationNames(), c.text), c.understood)
            << '"' << label << '"';
    }
}

TEST(SoundCurve, ParametersAndOutputsAtKnownValues)
{
    const std::wstring line = point(L"0", L"0") + point(L"100", L"1");
    struct Case {
        const char *label;
        Interpol curve;
        float value;
        float parameter;
        float output;
    } cases[] = {
        {"linear, inside", curveOf(line), 25.0f, 0.25f, 0.25f},
        {"linear, below the start", curveOf(line), -10.0f, 0.0f, 0.0f},
        {"linear, past the length", curveOf(line), 150.0f, 1.0f, 1.0f},
        {"third point, segment 1 halfway", curveOf(line + point(L"200", L"0.5")), 150.0f, 1.5f, 0.75f},
        // The value is measured from the curve's start, wherever that lies.
        {"first point at 1000", curveOf(point(L"1000", L"0") + point(L"1100", L"1")), 50.0f, 0.5f, 0.5f},
        // Looping through 0, 100, 200 and back: length 400.
        {"loop, past the length", curveOf(line + point(L"200", L"0.5"), L"LOOP=\"1\""), 450.0f, 0.5f, 0.5f},
        {"loop, below the start", curveOf(line + point(L"200", L"0.5"), L"LOOP=\"1\""), -350.0f, 0.5f, 0.5f},
        {"loop, closing segment", curveOf(line + point(L"200", L"0.5"), L"LOOP=\"1\""), 300.0f, 2.5f, 0.25f},
        {"loop, two lengths", curveOf(line + point(L"200", L"0.5"), L"LOOP=\"1\""), 800.0f, 3.0f, 0.0f},
        // A step holds its start value up to the next point.
        {"step", curveOf(point(L"0", L"0.2", L"NONE") + point(L"100", L"1")), 99.0f, 0.99f, 0.2f},
        {"step, at its end", curveOf(point(L"0", L"0.2", L"NONE") + point(L"100", L"1")), 100.0f, 1.0f, 1.0f},
        // Uniform Catmull-Rom with the mirrored points before the start.
        {"cubic, first segment",
         curveOf(point(L"0", L"0", L"CATMULL") + point(L"100", L"1", L"CATMULL") + point(L"200", L"0", L"CATMULL")),
         50.0f, 0.5f, 0.625f},
        {"cubic, second segment",
         curveOf(point(L"0", L"0", L"CATMULL") + point(L"100", L"1", L"CATMULL") + point(L"200", L"0", L"CATMULL")),
         150.0f, 1.5f, 0.625f},
        // Segment sizes from DATA: 0 -> 2 -> 3, length 3.
        {"length by data", curveOf(point(L"0", L"0") + point(L"7", L"2") + point(L"9", L"3"),
                                   L"CALC_LENGTH_BY_POSITION=\"0\""),
         2.5f, 1.5f, 2.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(c.curve.getParameter(c.value), c.parameter);
        EXPECT_FLOAT_EQ(outputAt(c.curve, c.value), c.output);
    }
    EXPECT_FLOAT_EQ(cases[5].curve.getLength(), 400.0f);
    EXPECT_FLOAT_EQ(cases[13].curve.getLength(), 3.0f);
}

TEST(SoundCurve, PointsBeyondTheEnds)
{
    const std::wstring three = point(L"0", L"1") + point(L"100", L"2") + point(L"200", L"4");
    const Interpol open = curveOf(three), loop = curveOf(three, L"LOOP=\"1\"");
    struct Case {
        const char *label;
        const Interpol &curve;
        int index;
        float data;
    } cases[] = {
        // Mirrored continuations of DATA: d = 1 before, e = 2 after.
        {"open, -1", open, -1, 0.0f},     {"open, -2", open, -2, -1.0f}, {"open, far before", open, -50, -1.0f},
        {"open, c", open, 3, 6.0f},       {"open, c + 1", open, 4, 8.0f}, {"open, far after", open, 1000000, 8.0f},
        {"open, inside", open, 1, 2.0f},
        // The other end's points.
        {"loop, -1", loop, -1, 4.0f},     {"loop, -3", loop, -3, 1.0f},  {"loop, far before", loop, -9, 1.0f},
        {"loop, c", loop, 3, 1.0f},       {"loop, c + 2", loop, 5, 4.0f}, {"loop, far after", loop, 99, 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Vel3DNew::InterpolPoint *p = c.curve.getPoint(c.index);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->DATA, c.data);
    }
    EXPECT_FLOAT_EQ(open.getPoint(-1)->POSITION, 0.0f) << "positions come from the end point";
    EXPECT_FLOAT_EQ(open.getPoint(3)->POSITION, 200.0f);
}

TEST(SoundCurve, BadCurvesGiveAnswersAtOnce)
{
    const float huge = 1e30f, inf = std::numeric_limits<float>::infinity(),
                nan = std::numeric_limits<float>::quiet_NaN();
    // No points: no output, no point, parameter 0.
    const Interpol empty = curveOf(L"");
    float data = 7.0f;
    EXPECT_FALSE(empty.evaluate(50.0f, data));
    EXPECT_EQ(data, 7.0f);
    EXPECT_EQ(empty.getPoint(0), nullptr);
    EXPECT_EQ(empty.getParameter(50.0f), 0.0f);
    EXPECT_FALSE(curveOf(L"", L"LOOP=\"1\"").evaluate(50.0f, data));

    // One point: its DATA everywhere.
    const Interpol single = curveOf(point(L"10", L"0.3"), L"LOOP=\"1\"");
    for (float v : {-huge, -1.0f, 0.0f, 10.0f, huge, inf, nan})
        EXPECT_FLOAT_EQ(outputAt(single, v), 0.3f) << v;

    // A loop without length is read as an open curve.
    const Interpol flat = curveOf(point(L"5", L"0.25") + point(L"5", L"0.75"), L"LOOP=\"1\"");
    EXPECT_EQ(flat.getLength(), 0.0f);
    for (float v : {-huge, -1.0f, 0.0f, 3.0f, huge})
        EXPECT_FLOAT_EQ(flat.getParameter(v), 0.0f) << v;

    // Huge values around a tiny loop wrap by a remainder; values that are no
    // number (or infinite, on a loop) read as the start.
    const Interpol tiny = curveOf(point(L"0", L"0") + point(L"5e-7", L"1"), L"LOOP=\"1\"");
    EXPECT_FLOAT_EQ(tiny.getLength(), 1e-6f);
    for (float v : {huge, -huge, -3e38f, 3e38f}) {
        const float t = tiny.getParameter(v);
        EXPECT_GE(t, 0.0f) << v;
        EXPECT_LE(t, 2.0f) << v;
        const float out = outputAt(tiny, v);
        EXPECT_TRUE(out >= 0.0f && out <= 1.0f) << v << " gives " << out;
    }
    for (float v : {inf, -inf, nan})
        EXPECT_EQ(tiny.getParameter(v), 0.0f) << v;
    const Interpol open = curveOf(point(L"0", L"0.5") + point(L"100", L"1"));
    EXPECT_EQ(open.getParameter(nan), 0.0f);
    EXPECT_EQ(open.getParameter(inf), 1.0f) << "an open curve's end";
    EXPECT_EQ(open.getParameter(-inf), 0.0f);

    // Infinite and absurd points keep the parameter within the indices.
    const Interpol wild = curveOf(point(L"0", L"0") + point(L"1e999", L"1") + point(L"-1e999", L"1e999"),
                                  L"CALC_LENGTH_BY_POSITION=\"0\" LOOP=\"1\"");
    for (float v : {-huge, 0.0f, 0.5f, huge, inf, nan}) {
        const float t = wild.getParameter(v);
        EXPECT_FALSE(std::isnan(t)) << v;
        float out = 0.0f;
        wild.evaluate(v, out);
    }
}
