/*
 * Builds drawers and movers from short XML elements through their factories, advances them by
 * chosen time steps and checks the colour, angle or offset they reach. Where both ends of a range
 * are equal the exact value is compared; where a target is drawn at random, the tests check its
 * bounds or reset the generators to repeat a sequence. Copies made with clone are compared with
 * their source to show which state they take over and which they choose anew.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/gui/core/GUIWindowDrawer.h"
#include "engine/gui/core/GUIWindowMover.h"

#include <cmath>
#include <vector>

using namespace guitest;

namespace {

// Compares all four channels. The default tolerance absorbs rounding from blending; a tolerance of
// 0 demands equal values, because the comparison includes the limit.
bool sameColor(const D3DXCOLOR &a, const D3DXCOLOR &b, float tolerance = 1e-5f)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// The attributes are pasted into the element as they are, so callers supply the quotes. An empty
// string gives a drawer with its defaults.
std::unique_ptr<GUIWindowDrawer> drawerFrom(const std::wstring &attributes)
{
    return createWindowDrawer(parse(L"<DRAWER " + attributes + L"/>"));
}

std::unique_ptr<GUIWindowMover> moverFrom(const std::wstring &attributes)
{
    return createWindowMover(parse(L"<GUI_MOVER " + attributes + L"/>"));
}

} // namespace

// Uses the same attributes for all kinds, so a kind that skipped the common keys would show up.
TEST_F(GUITest, DrawerFactoryReadsTheCommonKeysForEveryKind)
{
    struct Case {
        const wchar_t *attributes;
        D3DXVECTOR2 centre;
    };
    // No number gives the middle and one number sets both axes. A third divides both, so 1 3 2
    // gives 0.5 and 1.5; with four, each axis has its own divisor, so 1 2 4 8 gives 1/4 and 2/8.
    const Case centres[] = {
        {L"", {0.5f, 0.5f}},       {L"ROT_CENTER_REL=\"0\"", {0, 0}},  {L"ROT_CENTER_REL=\"0.25 0.75\"", {0.25f, 0.75f}},
        {L"ROT_CENTER_REL=\"1 3 2\"", {0.5f, 1.5f}}, {L"ROT_CENTER_REL=\"1 2 4 8\"", {0.25f, 0.25f}},
    };
    for (const Case &c : centres)
        EXPECT_EQ(drawerFrom(c.attributes)->rotationCentre, c.centre) << testing::PrintToString(std::wstring(c.attributes));

    // The last entry is in lower case: type names are matched exactly, and an unknown one yields
    // the plain drawer. It needs typeid, because a dynamic_cast to the base would accept the
    // derived kinds too.
    const struct {
        const wchar_t *type;
        bool (*isKind)(const GUIWindowDrawer *);
    } kinds[] = {
        {L"COLOR", [](const GUIWindowDrawer *d) { return dynamic_cast<const GUIWindowDrawerColor *>(d) != nullptr; }},
        {L"COLOR_CATMULL",
         [](const GUIWindowDrawer *d) { return dynamic_cast<const GUIWindowDrawerColorCatmull *>(d) != nullptr; }},
        {L"ROTATION",
         [](const GUIWindowDrawer *d) { return dynamic_cast<const GUIWindowDrawerRotation *>(d) != nullptr; }},
        {L"ROTATION_CATMULL",
         [](const GUIWindowDrawer *d) { return dynamic_cast<const GUIWindowDrawerRotationCatmull *>(d) != nullptr; }},
        {L"rotation", [](const GUIWindowDrawer *d) { return typeid(*d) == typeid(GUIWindowDrawer); }},
    };
    for (const auto &k : kinds) {
        const auto drawer = drawerFrom(std::wstring(L"TYPE=\"") + k.type +
                                       L"\" ROTATION=\"15\" COLOR=\"80102030\" ROT_CENTER_REL=\"0\"");
        EXPECT_TRUE(k.isKind(drawer.get())) << testing::PrintToString(std::wstring(k.type));
        EXPECT_EQ(drawer->rotationCentre, D3DXVECTOR2(0, 0));
        D3DXCOLOR color;
        drawer->getColor(color);
        EXPECT_TRUE(sameColor(color, D3DXCOLOR(0x80102030u))) << testing::PrintToString(std::wstring(k.type));
        // The caller owns the clone. Comparing the dynamic types catches a kind that would copy
        // itself as its base.
        const std::unique_ptr<GUIWindowDrawer> copy(drawer->clone());
        EXPECT_EQ(typeid(*copy), typeid(*drawer));
    }
}

// With single colours as ranges nothing is random, so the whole course can be computed.
TEST_F(GUITest, ColourDrawerAlternatesBetweenItsRangesFirstTowardsTheHighOne)
{
    const auto still = drawerFrom(L"TYPE=\"COLOR\" COLOR=\"FF336699\" COLOR_MIN=\"FF000000\" COLOR_MAX=\"FFFF0000\" SPEED=\"0\"");
    for (int i = 0; i < 100; ++i)
        still->update(0.1f);
    EXPECT_TRUE(sameColor(still->color, D3DXCOLOR(0xFF336699u))) << "SPEED 0 never leaves COLOR";

    // At SPEED 2 a leg lasts half a second. The first runs from COLOR to the high colour, and from
    // then on the drawer swings between high and low.
    const auto drawer = drawerFrom(L"TYPE=\"COLOR\" COLOR=\"FFFFFFFF\" COLOR_MIN=\"FF000000\" COLOR_MAX=\"FFFF0000\" SPEED=\"2\"");
    const D3DXCOLOR black(0, 0, 0, 1), red(1, 0, 0, 1);
    // At 0.25 s the colour is half-way from white to red, so green and blue are 0.5; at 0.75 s it
    // is half-way from red to black.
    const struct {
        float at;
        D3DXCOLOR expected;
    } steps[] = {{0.25f, D3DXCOLOR(1, 0.5f, 0.5f, 1)}, {0.5f, red}, {0.75f, D3DXCOLOR(0.5f, 0, 0, 1)},
                 {1.0f, black}, {1.5f, red}, {2.0f, black}};
    float now = 0;
    for (const auto &s : steps) {
        // 0.125 is exact in binary, so now meets the listed times without drift, and four steps
        // end exactly on a leg.
        while (now < s.at) {
            drawer->update(0.125f);
            now += 0.125f;
        }
        EXPECT_TRUE(sameColor(drawer->color, s.expected)) << "at " << s.at << " s";
    }
}

// The high range runs from black to white. One shared fraction gives a grey with equal channels;
// separate fractions would give a tint.
TEST_F(GUITest, WanderingColourRangesDrawOneFractionForAllChannels)
{
    const auto drawer =
        drawerFrom(L"TYPE=\"COLOR\" COLOR=\"FF000000\" COLOR_MIN=\"00000000 00000000\" COLOR_MAX=\"FF000000 FFFFFFFF\"");
    drawer->update(1.0f);
    const D3DXCOLOR c = drawer->color;
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, c.g);
    EXPECT_FLOAT_EQ(c.g, c.b);
    EXPECT_GT(c.r, 0.0f) << "somewhere between the two high colours";
    EXPECT_LT(c.r, 1.0f);
}

// The opposite order to the colour drawer: the low range comes first, so even legs end between 10
// and 20 and odd ones between 100 and 110.
TEST_F(GUITest, RotationDrawerStartsTowardsTheLowRange)
{
    const auto drawer =
        drawerFrom(L"TYPE=\"ROTATION\" ROTATION=\"45\" ROTATION_MIN=\"10 20\" ROTATION_MAX=\"100 110\" ROTATION_SPEED=\"4\"");
    EXPECT_FLOAT_EQ(drawer->rotation, 45.0f);
    for (int leg = 0; leg < 6; ++leg) {
        // Four steps of 0.0625 s at speed 4 add up to exactly one leg.
        for (int i = 0; i < 4; ++i)
            drawer->update(0.0625f);
        const bool low = leg % 2 == 0;
        EXPECT_GE(drawer->rotation, low ? 10.0f : 100.0f) << "leg " << leg;
        EXPECT_LE(drawer->rotation, low ? 20.0f : 110.0f) << "leg " << leg;
    }
    // With one number per range the targets are fixed. No speed is given, and one second completes
    // a leg.
    const auto fixed = drawerFrom(L"TYPE=\"ROTATION\" ROTATION_MIN=\"-5\" ROTATION_MAX=\"5\"");
    fixed->update(1.0f);
    EXPECT_FLOAT_EQ(fixed->rotation, -5.0f) << "a single number sets both ends";
    fixed->update(1.0f);
    EXPECT_FLOAT_EQ(fixed->rotation, 5.0f);
}

TEST_F(GUITest, CatmullDrawersPassThroughTheirControlValues)
{
    // Made directly instead of through the factory, to reach the control points of the concrete
    // type.
    auto *curve = new GUIWindowDrawerRotationCatmull(
        parse(L"<DRAWER ROTATION=\"0\" ROTATION_MIN=\"0\" ROTATION_MAX=\"90\" ROTATION_SPEED=\"2\"/>"));
    // Takes over the deletion; curve stays usable as long as owner lives.
    std::unique_ptr<GUIWindowDrawer> owner(curve);
    EXPECT_FLOAT_EQ(curve->points[1], 0.0f);
    EXPECT_FLOAT_EQ(curve->points[2], 90.0f);
    EXPECT_FLOAT_EQ(curve->points[3], 0.0f);
    // 0.25 s at speed 2 is t = 0.5. The formula below gives 0.5 x (45 + 90 - 33.75) = 50.625, not
    // the 45 of a straight line.
    curve->update(0.25f);
    // Half-way between P1 = 0 and P2 = 90 with P0 = 0 and P3 = 0.
    EXPECT_FLOAT_EQ(curve->rotation, 0.5f * (90 * 0.5f + (4 * 90) * 0.25f + (-3 * 90) * 0.125f));
    curve->update(0.25f);
    EXPECT_FLOAT_EQ(curve->rotation, 90.0f) << "the end of a segment is the next point";
    EXPECT_FLOAT_EQ(curve->points[3], 90.0f) << "the points moved on and a high angle was drawn";

    const auto speedRange = drawerFrom(L"TYPE=\"COLOR_CATMULL\" SPEED=\"1 3\"");
    // The speed is drawn from the range, so only its bounds can be checked.
    const float speed = static_cast<GUIWindowDrawerColorCatmull &>(*speedRange).speed;
    EXPECT_GE(speed, 1.0f);
    EXPECT_LE(speed, 3.0f);
}

TEST_F(GUITest, CopiedDrawersContinueOrRepeat)
{
    {
        SCOPED_TRACE("a copied Catmull colour drawer repeats its source exactly");
        const auto source =
            drawerFrom(L"TYPE=\"COLOR_CATMULL\" COLOR_MIN=\"FF000000 FF0000FF\" COLOR_MAX=\"FFFF0000 FFFFFF00\" SPEED=\"1 3\"");
        // Brings the source into the middle of its movement, so that the copy must take over
        // progress and points and not just the settings.
        for (int i = 0; i < 7; ++i)
            source->update(0.1f);
        const std::unique_ptr<GUIWindowDrawer> copy(source->clone());
        std::vector<D3DXCOLOR> fromSource, fromCopy;
        // Both runs must draw the same random numbers. They go one after the other, since
        // alternating steps would share a single sequence between them.
        resetRandomGenerators();
        for (int i = 0; i < 40; ++i) {
            source->update(0.1f);
            fromSource.push_back(source->color);
        }
        resetRandomGenerators();
        for (int i = 0; i < 40; ++i) {
            copy->update(0.1f);
            fromCopy.push_back(copy->color);
        }
        // Tolerance 0: the copy has to compute the very same values.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(sameColor(fromSource[i], fromCopy[i], 0.0f)) << "step " << i;
    }
    {
        SCOPED_TRACE("a copied rotation drawer continues from its angle towards a new target");
        const auto source = drawerFrom(L"TYPE=\"ROTATION\" ROTATION_MIN=\"0 360\" ROTATION_MAX=\"0 360\" ROTATION_SPEED=\"2\"");
        // 0.2 s at speed 2 puts the source at 0.4 of its leg, so its current angle differs from
        // the start of the leg.
        source->update(0.2f);
        const std::unique_ptr<GUIWindowDrawer> copy(source->clone());
        auto &a = static_cast<GUIWindowDrawerRotation &>(*source);
        auto &b = static_cast<GUIWindowDrawerRotation &>(*copy);
        EXPECT_EQ(b.rotation, a.rotation);
        // The current angle becomes the start of a new leg with progress 0, which keeps the angle
        // from jumping.
        EXPECT_EQ(b.blend.start, a.rotation);
        EXPECT_EQ(b.blend.progress, 0.0f);
        EXPECT_NE(b.blend.end, a.blend.end);
        EXPECT_NE(b.nextFromHigh, a.nextFromHigh) << "the copy chose a target of its own";
    }
}

// The start angle 0 points down, so the first target is 10 below the window's place and is fully
// predictable.
TEST_F(GUITest, MoverDriftsDownFirstAndTurnsBack)
{
    WindowPtr w = makeWindow(L"W", 100, 100, 10, 10);
    w->addMover(moverFrom(L"DISTANCE=\"10\" WINKEL_START=\"0\""));
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(100, 105, 110, 115)) << "half of the first leg: 5 px down";
    w->update(0.5);
    EXPECT_EQ(w->getScreenRect(), FRect(100, 110, 110, 120));
    // A copy of the rectangle, because the next update moves the window.
    const FRect legStart = w->getScreenRect();
    w->update(1.0);
    const float dx = w->getScreenRect().left - legStart.left;
    const float dy = w->getScreenRect().top - legStart.top;
    EXPECT_LT(dy, 0.0f) << "the second leg heads up";
    // The start (0, 10) and the target both lie on a circle of radius 10. A target at (10, 0) is
    // the limit, with dx 10 and dy -10.
    EXPECT_LE(std::fabs(dx), -dy + 1e-4f) << "within 45 degrees of vertical";
    EXPECT_NEAR(std::hypot(w->getScreenRect().left - 100, w->getScreenRect().top - 100), 10.0f, 1e-4f)
        << "every target lies DISTANCE from the place";
}

TEST_F(GUITest, RelativeMoverOffsetsFollowTheParent)
{
    // Width and height differ, so using the wrong one would show: a tenth of 200 would give -20.
    WindowPtr parent = makeWindow(L"P", 0, 0, 400, 200);
    WindowPtr child = makeWindow(L"C", 0, 0, 10, 10);
    // TIME_FAKTOR 2 makes the update of 0.5 a whole leg, so the full offset is reached.
    child->addMover(moverFrom(L"DISTANCE_REL=\"0.1\" WINKEL_START=\"90\" TIME_FAKTOR=\"2\""));
    parent->addChild(child.get(), false, true);
    child->update(0.5);
    // At 90 degrees the offset points along -x: a tenth of 400 to the left.
    EXPECT_NEAR(child->getScreenRect().left, -40.0f, 1e-3f);
    EXPECT_NEAR(child->getScreenRect().top, 0.0f, 1e-3f);
}

TEST_F(GUITest, CatmullMoverStartsNearItsSecondPointAndCopiesKeepThePoints)
{
    const auto mover = moverFrom(L"TYPE=\"CATMULL\" DISTANCE=\"20\" WINKEL_START=\"0\"");
    // The cast to a reference throws for any other type, so a wrong kind ends the test here.
    auto &curve = dynamic_cast<GUIWindowMoverCatmull &>(*mover);
    // A segment runs from the second point to the third, so the mover begins at the second.
    EXPECT_EQ(curve.getOffset(), curve.points[1]);
    EXPECT_NE(curve.points[1], D3DXVECTOR4(0, 0, 0, 0)) << "not the window's own place";
    EXPECT_FLOAT_EQ(curve.points[0].y, 20.0f) << "P0 lies at the start angle";
    // Moves away from the first point, so that equal offsets below mean that the progress was
    // copied too.
    curve.update(0.5f);
    const std::unique_ptr<GUIWindowMover> copy(mover->clone());
    auto &copied = dynamic_cast<GUIWindowMoverCatmull &>(*copy);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copied.points[i], curve.points[i]);
    EXPECT_EQ(copied.getOffset(), curve.getOffset());
    EXPECT_EQ(copied.speed, curve.speed);

    // Type names are case-sensitive here as well; the lower-case one gives a mover that is not a
    // Catmull mover.
    const auto plain = moverFrom(L"TYPE=\"catmull\"");
    EXPECT_EQ(dynamic_cast<GUIWindowMoverCatmull *>(plain.get()), nullptr);
}

// Unlike the Catmull mover, this copy takes over the start of the leg but neither the progress nor
// the target.
TEST_F(GUITest, CopiedMoverStartsANewLegFromTheSameStart)
{
    const auto mover = moverFrom(L"DISTANCE=\"5 15\" WINKEL_START=\"0 360\" TIME_FAKTOR=\"0.5 2\"");
    mover->update(0.3f);
    mover->update(0.9f);
    const std::unique_ptr<GUIWindowMover> copy(mover->clone());
    EXPECT_EQ(copy->blend.start, mover->blend.start);
    // The copy goes back to where the leg began and not to the source's current offset; the
    // rotation drawer above continues from its current angle instead.
    EXPECT_EQ(copy->getOffset(), mover->blend.start) << "the value becomes the copied start";
    EXPECT_EQ(copy->blend.progress, 0.0f);
    EXPECT_TRUE(copy->blend.running);
    // The new target is drawn from the copied ranges, so it differs from the source's.
    EXPECT_NE(copy->blend.end, mover->blend.end);
    EXPECT_EQ(copy->distanceMax, 15.0f);
}
