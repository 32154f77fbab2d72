/*
 * Pins the results of the D3DX-style vector, colour, matrix and quaternion functions against
 * values worked by hand or built a second way from simpler calls. Most tests transform a known
 * point through a freshly built matrix and compare the result, so they fix the conventions rather
 * than the cell layout: row vectors, the left factor applied first, left-handed views, depth from
 * 0 to 1. The tests share no state, only the comparison helpers and the tolerance. Exact
 * comparison is kept for results that involve no rounding or must be left untouched; the rest
 * allow a small error.
 */
#include "platform/base/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Absolute, not relative, so it suits values of about unit size; matrix cells and chained
// transforms use a looser 1e-4.
constexpr float kEps = 1e-5f;

// The text names the case in a failure message, since the reported line lies in this helper and
// not in the calling test.
void expectNear(const D3DXVECTOR3 &actual, const D3DXVECTOR3 &expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// Compares cell by cell through the row and column operator, so a failure tells which cell is off.
// The tolerance is wider because these matrices come from chained products whose rounding adds up.
void expectNear(const D3DXMATRIX &actual, const D3DXMATRIX &expected, const char *what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-4f) << what << " cell " << r << "," << c;
}

// Returns the point by value so that a check fits in one expression. The coordinate form divides
// by the resulting w, which the perspective checks in ViewAndProjection depend on.
D3DXVECTOR3 transformCoord(const D3DXVECTOR3 &v, const D3DXMATRIX &m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

} // namespace

TEST(D3DXMath, VectorArithmeticIsComponentWise)
{
    constexpr D3DXVECTOR4 a(1, 2, 3, 4), b(10, 20, 30, 40);
    // These run at compile time, so the operators must stay constexpr or this file no longer
    // builds. Exact equality holds because all the values are exactly representable.
    static_assert(a + b == D3DXVECTOR4(11, 22, 33, 44));
    static_assert(b - a == D3DXVECTOR4(9, 18, 27, 36));
    static_assert(a * 2.0f == 2.0f * a && a * 2.0f == D3DXVECTOR4(2, 4, 6, 8));
    static_assert(-a == D3DXVECTOR4(-1, -2, -3, -4));
    static_assert(D3DXVECTOR2(4, 8) / 4.0f == D3DXVECTOR2(1, 2));
    static_assert(D3DXCOLOR(0.5f, 0.25f, 0, 1) + D3DXCOLOR(0.5f, 0.25f, 1, 0) == D3DXCOLOR(1, 0.5f, 1, 1));

    // The interpolation formula start + (end - start) * f on every value type.
    const D3DXVECTOR2 v2 = D3DXVECTOR2(0, 10) + (D3DXVECTOR2(10, 0) - D3DXVECTOR2(0, 10)) * 0.25f;
    // 0 + (10 - 0) * 0.25 = 2.5 and 10 + (0 - 10) * 0.25 = 7.5.
    EXPECT_EQ(v2, D3DXVECTOR2(2.5f, 7.5f));
    D3DXCOLOR c;
    const D3DXCOLOR black(0, 0, 0, 0), white(1, 1, 1, 1);
    D3DXColorLerp(&c, &black, &white, 0.5f);
    EXPECT_EQ(c, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(D3DXMath, DotCrossLengthNormalize)
{
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    D3DXVECTOR3 out;
    // The function returns its output pointer, so the result can be dereferenced in the same
    // expression. Swapping the operands would flip the sign.
    expectNear(*D3DXVec3Cross(&out, &x, &y), z, "x cross y");
    expectNear(*D3DXVec3Cross(&out, &y, &z), x, "y cross z");
    expectNear(*D3DXVec3Cross(&out, &z, &x), y, "z cross x");

    const D3DXVECTOR3 v(3, 4, 12);
    // 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 13.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &v), 169.0f);
    expectNear(*D3DXVec3Normalize(&out, &v), D3DXVECTOR3(3.0f / 13, 4.0f / 13, 12.0f / 13), "normalised");

    // In place (out aliases the input) as D3DX allows.
    D3DXVECTOR3 w(0, 0, -2);
    D3DXVec3Normalize(&w, &w);
    expectNear(w, D3DXVECTOR3(0, 0, -1), "in place");

    // A zero vector stays zero instead of becoming NaN.
    const D3DXVECTOR3 zero;
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out, zero);
    const D3DXVECTOR2 zero2;
    // Starts away from zero, so the check proves that the zero result is written and not merely
    // left over.
    D3DXVECTOR2 out2(5, 5);
    D3DXVec2Normalize(&out2, &zero2);
    EXPECT_EQ(out2, zero2);
}

TEST(D3DXMath, CatmullRomPassesThroughInnerPoints)
{
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, 5);
    D3DXVECTOR3 out;
    expectNear(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 0.0f), p1, "s = 0");
    expectNear(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 1.0f), p2, "s = 1");
    // Evenly spaced collinear points give plain linear motion.
    const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
    // The curve runs from b to c, the two inner points, so a quarter of the way is 1 + 0.25.
    expectNear(*D3DXVec3CatmullRom(&out, &a, &b, &c, &d, 0.25f), D3DXVECTOR3(1.25f, 0, 0), "collinear");
    // The midpoint of the general formula: (-p0 + 9 p1 + 9 p2 - p3) / 16.
    expectNear(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 0.5f),
               (p1 * 9.0f + p2 * 9.0f - p0 - p3) / 16.0f, "midpoint");
    D3DXVECTOR4 o4;
    const D3DXVECTOR4 q0(0, 0, 0, 0), q1(1, 1, 1, 1), q2(2, 2, 2, 2), q3(3, 3, 3, 3);
    D3DXVec4CatmullRom(&o4, &q0, &q1, &q2, &q3, 0.5f);
    // The w component is the one a routine copied from the three-component form would miss;
    // halfway between 1 and 2 it is 1.5.
    EXPECT_NEAR(o4.w, 1.5f, kEps);
}

TEST(D3DXMath, ColourPacksLikeTheSpriteBatch)
{
    struct Case {
        float channel;
        std::uint32_t byte;
    };
    // Channels are clamped to 0..1 and then rounded, not cut off: 0.5 * 255 = 127.5 gives 128 and
    // 0.999 * 255 = 254.7 gives 255, where truncation would give 127 and 254.
    const Case cases[] = {{1.0f, 255}, {1.5f, 255}, {0.0f, 0}, {-0.2f, 0}, {0.5f, 128}, {0.2f, 51}, {0.999f, 255}};
    // Only blue is set, and it is the lowest byte, so the whole packed value equals that channel's
    // byte.
    for (const Case &c : cases)
        EXPECT_EQ(D3DXCOLOR(0, 0, c.channel, 0).toARGB(), c.byte) << "channel " << c.channel;

    EXPECT_EQ(D3DXCOLOR(0xff808040u).toARGB(), 0xff808040u) << "round trip";
    const D3DXCOLOR c(0x80ff0000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(D3DXCOLOR(1, 0, 0, 1)), 0xffff0000u);

    D3DXCOLOR m;
    const D3DXCOLOR half(0.5f, 0.5f, 0.5f, 1), tint(1, 0.5f, 0, 0.5f);
    // Each channel is the product of the two inputs, alpha included: 1 * 0.5 = 0.5.
    EXPECT_EQ(*D3DXColorModulate(&m, &half, &tint), D3DXCOLOR(0.5f, 0.25f, 0, 0.5f));
}

TEST(D3DXMath, RowVectorsAndMultiplyOrder)
{
    D3DXMATRIX t, s, ts, st;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    EXPECT_EQ(t._41, 1.0f) << "translation sits in the fourth row";
    D3DXMatrixMultiply(&ts, &t, &s);
    D3DXMatrixMultiply(&st, &s, &t);
    const D3DXVECTOR3 one(1, 1, 1);
    // With row vectors the left factor acts first: (1 + 1) * 2 = 4 along x here, against 1 * 2 + 1
    // = 3 for the opposite order below.
    expectNear(transformCoord(one, ts), D3DXVECTOR3(4, 6, 8), "translate first, then scale");
    expectNear(transformCoord(one, st), D3DXVECTOR3(3, 4, 5), "scale first, then translate");
    expectNear(t * s, ts, "operator* equals D3DXMatrixMultiply");

    // Directions ignore the translation.
    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &one, &t);
    EXPECT_EQ(n, one);
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, &one, &t);
    // The full transform takes the input as (x, y, z, 1) and keeps w, with no divide.
    EXPECT_EQ(h, D3DXVECTOR4(2, 3, 4, 1));
    D3DXVECTOR2 p2;
    const D3DXVECTOR2 origin2;
    D3DXVec2TransformCoord(&p2, &origin2, &t);
    EXPECT_EQ(p2, D3DXVECTOR2(1, 2));

    // Multiplying into one of the inputs is allowed.
    D3DXMatrixMultiply(&t, &t, &s);
    // From here t holds the product and is no longer the plain translation. Writing cells before
    // both inputs were fully read would spoil the later ones.
    expectNear(t, ts, "aliasing output");
}

TEST(D3DXMath, RotationsAreLeftHanded)
{
    const float q = D3DX_PI / 2;
    struct Case {
        const char *name;
        D3DXMATRIX *(*rotate)(D3DXMATRIX *, float);
        D3DXVECTOR3 in, out;
    };
    // Both directions about y are listed because its signs are the easiest to get wrong: x goes to
    // -z while z goes to x.
    const Case cases[] = {
        {"about x", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"about y", D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}},
        {"about y, z axis", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {"about z", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        D3DXMATRIX m;
        c.rotate(&m, q);
        expectNear(transformCoord(c.in, m), c.out, c.name);
    }

    // The axis form agrees with the fixed axes.
    D3DXMATRIX a, b;
    // Length 5 on purpose: the axis has to be normalised before use, or the result would not match
    // the plain rotation about y.
    const D3DXVECTOR3 yAxis(0, 5, 0);
    D3DXMatrixRotationAxis(&a, &yAxis, 0.7f);
    D3DXMatrixRotationY(&b, 0.7f);
    expectNear(a, b, "axis y");
    const D3DXVECTOR3 zeroAxis;
    // An axis without direction yields the identity, not NaN cells.
    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixRotationAxis(&a, &zeroAxis, 1.0f)));

    // Yaw-pitch-roll applies roll, then pitch, then yaw.
    D3DXMATRIX ypr, rz, rx, ry;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, 0.5f, 0.7f);
    D3DXMatrixRotationZ(&rz, 0.7f);
    D3DXMatrixRotationX(&rx, 0.5f);
    D3DXMatrixRotationY(&ry, 0.3f);
    // The product reads left to right in the order of application, so roll stands first.
    expectNear(ypr, rz * rx * ry, "yaw pitch roll");
}

TEST(D3DXMath, InverseAndTranspose)
{
    D3DXMATRIX r, t, m, inv, back;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, -1.1f, 2.0f);
    D3DXMatrixTranslation(&t, 5, -3, 8);
    m = r * t;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    // A rotation has determinant 1 and a translation does not change it.
    EXPECT_NEAR(det, 1.0f, 1e-4f) << "rigid motion";
    expectNear(m * inv, D3DXMATRIX(), "m * inverse");

    D3DXMATRIX singular;
    // A zero y scale flattens space, so the determinant is 0 and no inverse exists.
    D3DXMatrixScaling(&singular, 1, 0, 1);
    // Twice the identity, so that writing either an identity or zeros on failure would show up.
    D3DXMATRIX untouched(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    const D3DXMATRIX before = untouched;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    // The determinant is written even on failure; it held about 1 from the successful call before.
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(untouched, before);

    D3DXMatrixTranspose(&back, &t);
    // The translation's x moves from the fourth row to the fourth column, and the 0 that was there
    // takes its place.
    EXPECT_EQ(back._14, 5.0f);
    EXPECT_EQ(back._41, 0.0f);
}

TEST(D3DXMath, ViewAndProjection)
{
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye sits at z = -5 looking along +z, so the origin lies 5 units ahead, on the positive
    // side in a left-handed view.
    expectNear(transformCoord(at, view), D3DXVECTOR3(0, 0, 5), "target in front");
    expectNear(transformCoord(D3DXVECTOR3(1, 0, 0), view), D3DXVECTOR3(1, 0, 5), "x stays right");

    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(transformCoord(D3DXVECTOR3(0, 0, 1), proj).z, 0.0f, kEps) << "near plane";
    EXPECT_NEAR(transformCoord(D3DXVECTOR3(0, 0, 101), proj).z, 1.0f, kEps) << "far plane";
    // The vertical field of view is 90 degrees, so at distance 1 the half height is tan 45° = 1,
    // and the aspect ratio of 2 makes the half width 2.
    expectNear(transformCoord(D3DXVECTOR3(2, 1, 1), proj), D3DXVECTOR3(1, 1, 0), "frustum corner");

    D3DXMATRIX ortho;
    // Bottom is 768 and top is 0, giving pixel-style coordinates with y growing downwards; y = 0
    // therefore maps to +1.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 1024, 768, 0, 0, 1);
    expectNear(transformCoord(D3DXVECTOR3(0, 0, 0), ortho), D3DXVECTOR3(-1, 1, 0), "top left");
    expectNear(transformCoord(D3DXVECTOR3(1024, 768, 1), ortho), D3DXVECTOR3(1, -1, 1), "bottom right");
    D3DXMatrixOrthoLH(&ortho, 4, 2, 0, 10);
    // Width 4 and height 2 are centred on the axis, so the corner lies at half of each, (2, 1).
    expectNear(transformCoord(D3DXVECTOR3(2, 1, 10), ortho), D3DXVECTOR3(1, 1, 1), "centred ortho");
}

TEST(D3DXMath, Transformation2DScalesAboutItsCentreThenTurnsAboutItsOwn)
{
    const float q = D3DX_PI / 2;
    const D3DXVECTOR2 scalingCentre(1, 1), scaling(2, 3), rotationCentre(3, 0), translation(5, 5);
    struct Case {
        const char *name;
        float scalingRotation;
        D3DXVECTOR2 in, out;
    };
    // Worked by hand: minus the scaling centre, scale (along axes turned by
    // the scaling rotation), plus the centre; minus the rotation centre,
    // turn, plus the centre; plus the translation.
    const Case cases[] = {
        {"x offset from the scaling centre", 0.0f, {2, 1}, {7, 5}},
        {"y offset from the scaling centre", 0.0f, {1, 2}, {4, 3}},
        {"scaling axes turned a quarter", q, {2, 1}, {7, 6}},
    };
    // First case: (2, 1) is (1, 0) from the scaling centre, doubled and put back to (3, 1); that
    // is (0, 1) from the rotation centre, turned to (-1, 0) and put back to (2, 0); the
    // translation gives (7, 5). In the third case the same offset falls on the axis scaled by 3,
    // so it reaches (4, 1), turns to (2, 1) and ends at (7, 6).
    for (const Case &c : cases) {
        D3DXMATRIX m;
        D3DXMatrixTransformation2D(&m, &scalingCentre, c.scalingRotation, &scaling, &rotationCentre, q, &translation);
        D3DXVECTOR2 out;
        D3DXVec2TransformCoord(&out, &c.in, &m);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f) << c.name;
        EXPECT_NEAR(out.y, c.out.y, 1e-4f) << c.name;
    }

    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0.7f, nullptr, nullptr, 0.0f, nullptr);
    expectNear(m, D3DXMATRIX(), "no arguments: identity (the scaling rotation alone changes nothing)");
}

TEST(D3DXMath, TransformationWithCentreAndQuaternion)
{
    // A quaternion holds the sine and cosine of half the angle; for a quarter turn both are the
    // root of one half.
    const float s = std::sqrt(0.5f);
    const D3DXQUATERNION quarterAboutY(0, s, 0, s);
    const D3DXVECTOR3 centre(1, 0, 0), scaling(2, 2, 2), translation(0, 0, 10);
    D3DXMATRIX m;
    D3DXMatrixTransformation(&m, &centre, nullptr, &scaling, &centre, &quarterAboutY, &translation);
    // (2, 0, 0): 1 from the centre, scaled to 2, turned from +x to -z.
    expectNear(transformCoord(D3DXVECTOR3(2, 0, 0), m), D3DXVECTOR3(1, 0, 8), "along x");
    // This offset lies along the turning axis, so it is only doubled to y = 2 and moved to z = 10.
    expectNear(transformCoord(D3DXVECTOR3(1, 1, 0), m), D3DXVECTOR3(1, 2, 10), "along the axis");

    // Scaling along turned axes: with x turned onto z, the x scale acts on z.
    const D3DXVECTOR3 stretchX(2, 1, 1);
    // A null argument drops its step: no centre means the origin, and no rotation or translation
    // means none is applied.
    D3DXMatrixTransformation(&m, nullptr, &quarterAboutY, &stretchX, nullptr, nullptr, nullptr);
    expectNear(transformCoord(D3DXVECTOR3(0, 0, 1), m), D3DXVECTOR3(0, 0, 2), "scaling rotation");
    expectNear(transformCoord(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(1, 0, 0), "scaling rotation, x");

    D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
}

TEST(D3DXMath, QuaternionsFromYawPitchRoll)
{
    const float q = D3DX_PI / 2, s = std::sqrt(0.5f);
    struct Case {
        float yaw, pitch, roll;
        D3DXQUATERNION out;
    };
    const Case cases[] = {
        {q, 0, 0, {0, s, 0, s}},
        {0, q, 0, {s, 0, 0, s}},
        {0, 0, q, {0, 0, s, s}},
        {0, 0, 0, {0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        D3DXQUATERNION out;
        D3DXQuaternionRotationYawPitchRoll(&out, c.yaw, c.pitch, c.roll);
        // A quaternion and its negative describe the same turn, so comparing components also pins
        // the sign that is returned.
        EXPECT_NEAR(out.x, c.out.x, kEps) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(out.y, c.out.y, kEps) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(out.z, c.out.z, kEps) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(out.w, c.out.w, kEps) << c.yaw << " " << c.pitch << " " << c.roll;
    }

    // All three at once turn like the matrix of the same angles (roll, then
    // pitch, then yaw).
    D3DXQUATERNION mixed;
    D3DXQuaternionRotationYawPitchRoll(&mixed, 0.3f, -0.7f, 1.1f);
    D3DXMATRIX fromQuaternion, direct;
    D3DXMatrixRotationQuaternion(&fromQuaternion, &mixed);
    D3DXMatrixRotationYawPitchRoll(&direct, 0.3f, -0.7f, 1.1f);
    expectNear(fromQuaternion, direct, "quaternion and matrix agree");

    D3DXQUATERNION n(0, 0, 3, 4);
    D3DXQuaternionNormalize(&n, &n);
    // The length is 5, so 3 / 5 and 4 / 5.
    EXPECT_EQ(n, D3DXQUATERNION(0, 0, 0.6f, 0.8f));
    const D3DXQUATERNION zero;
    EXPECT_EQ(*D3DXQuaternionNormalize(&n, &zero), zero) << "no NaN from a zero quaternion";
}

TEST(D3DXMath, ReflectionAboutAPlane)
{
    struct Case {
        const char *name;
        D3DXPLANE plane;
        D3DXVECTOR3 in, out;
    };
    // The plane has to be normalised, constant included: (0, 2, 0, -4) becomes y - 2 = 0, so y = 5
    // is 3 above it and lands 3 below, at -1. A zero normal leaves the point where it is.
    const Case cases[] = {
        {"y = 0", {0, 1, 0, 0}, {1, 2, 3}, {1, -2, 3}},
        {"y = 2, normal not unit", {0, 2, 0, -4}, {1, 5, 3}, {1, -1, 3}},
        {"x = y", {1, -1, 0, 0}, {3, 1, 0}, {1, 3, 0}},
        {"zero normal", {0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        D3DXMATRIX m;
        D3DXMatrixReflect(&m, &c.plane);
        expectNear(transformCoord(c.in, m), c.out, c.name);
    }
}

TEST(D3DXMath, TransformNormalArrayWalksByStride)
{
    // The extra field makes the input stride larger than the vector, so a loop that ignored the
    // stride would read tags as normals.
    struct Vertex {
        D3DXVECTOR2 normal;
        float tag;
    };
    Vertex in[3] = {{{1, 0}, 7}, {{0, 1}, 8}, {{2, 2}, 9}};
    D3DXMATRIX m, turn, move;
    D3DXMatrixRotationZ(&turn, D3DX_PI / 2);
    // A large move that normals must ignore; if it leaked in, every result would be off by 100.
    D3DXMatrixTranslation(&move, 100, 100, 0);
    m = turn * move;

    D3DXVECTOR2 packed[3];
    // Reads with the record stride and writes tightly packed. The return value is the output
    // pointer.
    EXPECT_EQ(D3DXVec2TransformNormalArray(packed, sizeof(D3DXVECTOR2), &in[0].normal, sizeof(Vertex), &m, 3), packed);
    const D3DXVECTOR2 expected[3] = {{0, 1}, {-1, 0}, {-2, 2}};
    for (int i = 0; i < 3; ++i) {
        // A quarter turn sends (x, y) to (-y, x), so (2, 2) becomes (-2, 2) with its length kept.
        EXPECT_NEAR(packed[i].x, expected[i].x, kEps) << i;
        EXPECT_NEAR(packed[i].y, expected[i].y, kEps) << i;
    }

    // In place inside the records: the fields between stay as they are.
    D3DXVec2TransformNormalArray(&in[0].normal, sizeof(Vertex), &in[0].normal, sizeof(Vertex), &m, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(in[i].normal.x, expected[i].x, kEps) << i;
        EXPECT_NEAR(in[i].normal.y, expected[i].y, kEps) << i;
        EXPECT_EQ(in[i].tag, static_cast<float>(7 + i));
    }
}
