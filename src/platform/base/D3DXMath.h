// The D3DX-shaped math value types of the engine: vectors, colours and 4x4
// matrices, plus the free functions that work on them.
//
// Conventions (as D3DX): vectors are row vectors multiplied on the left of a
// matrix (v' = v * M), so D3DXMatrixMultiply(out, A, B) = A * B applies A
// first and B second, and a translation sits in the fourth row (_41, _42,
// _43). Coordinate systems are left-handed: the *LH view and projection
// functions look along +z, and a positive rotation angle turns clockwise when
// looking from the positive end of the axis towards the origin.
//
// All types are plain values of 32-bit floats without virtual operations;
// default construction gives zeros (the identity for D3DXMATRIX). The
// D3DX-style functions take an output pointer that may equal an input pointer
// and return it; none of them allocates or fails, except D3DXMatrixInverse
// which returns null for a singular matrix. Normalising a zero vector gives
// the zero vector (never NaN).
#pragma once

#include <cstdint>

inline constexpr float D3DX_PI = 3.141592654f;
inline constexpr float D3DXToRadian(float degree) { return degree * (D3DX_PI / 180.0f); }
inline constexpr float D3DXToDegree(float radian) { return radian * (180.0f / D3DX_PI); }

struct D3DXVECTOR2 {
    float x = 0, y = 0;

    constexpr D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
    explicit D3DXVECTOR2(const float *f) : x(f[0]), y(f[1]) {}

    constexpr D3DXVECTOR2 &operator+=(const D3DXVECTOR2 &v) { x += v.x; y += v.y; return *this; }
    constexpr D3DXVECTOR2 &operator-=(const D3DXVECTOR2 &v) { x -= v.x; y -= v.y; return *this; }
    constexpr D3DXVECTOR2 &operator*=(float f) { x *= f; y *= f; return *this; }
    constexpr D3DXVECTOR2 &operator/=(float f) { x /= f; y /= f; return *this; }

    constexpr D3DXVECTOR2 operator+() const { return *this; }
    constexpr D3DXVECTOR2 operator-() const { return {-x, -y}; }
    constexpr D3DXVECTOR2 operator+(const D3DXVECTOR2 &v) const { return {x + v.x, y + v.y}; }
    constexpr D3DXVECTOR2 operator-(const D3DXVECTOR2 &v) const { return {x - v.x, y - v.y}; }
    constexpr D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
    constexpr D3DXVECTOR2 operator/(float f) const { return {x / f, y / f}; }
    friend constexpr D3DXVECTOR2 operator*(float f, const D3DXVECTOR2 &v) { return v * f; }

    constexpr bool operator==(const D3DXVECTOR2 &) const = default;
};

struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;

    constexpr D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    explicit D3DXVECTOR3(const float *f) : x(f[0]), y(f[1]), z(f[2]) {}

    constexpr D3DXVECTOR3 &operator+=(const D3DXVECTOR3 &v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr D3DXVECTOR3 &operator-=(const D3DXVECTOR3 &v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr D3DXVECTOR3 &operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    constexpr D3DXVECTOR3 &operator/=(float f) { x /= f; y /= f; z /= f; return *this; }

    constexpr D3DXVECTOR3 operator+() const { return *this; }
    constexpr D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    constexpr D3DXVECTOR3 operator+(const D3DXVECTOR3 &v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr D3DXVECTOR3 operator-(const D3DXVECTOR3 &v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr D3DXVECTOR3 operator/(float f) const { return {x / f, y / f, z / f}; }
    friend constexpr D3DXVECTOR3 operator*(float f, const D3DXVECTOR3 &v) { return v * f; }

    constexpr bool operator==(const D3DXVECTOR3 &) const = default;
};

struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    constexpr D3DXVECTOR4(const D3DXVECTOR3 &v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}
    explicit D3DXVECTOR4(const float *f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}

    constexpr D3DXVECTOR4 &operator+=(const D3DXVECTOR4 &v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    constexpr D3DXVECTOR4 &operator-=(const D3DXVECTOR4 &v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    constexpr D3DXVECTOR4 &operator*=(float f) { x *= f; y *= f; z *= f; w *= f; return *this; }
    constexpr D3DXVECTOR4 &operator/=(float f) { x /= f; y /= f; z /= f; w /= f; return *this; }

    constexpr D3DXVECTOR4 operator+() const { return *this; }
    constexpr D3DXVECTOR4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr D3DXVECTOR4 operator+(const D3DXVECTOR4 &v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr D3DXVECTOR4 operator-(const D3DXVECTOR4 &v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr D3DXVECTOR4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    constexpr D3DXVECTOR4 operator/(float f) const { return {x / f, y / f, z / f, w / f}; }
    friend constexpr D3DXVECTOR4 operator*(float f, const D3DXVECTOR4 &v) { return v * f; }

    constexpr bool operator==(const D3DXVECTOR4 &) const = default;
};

// A colour of four float channels, nominally in [0, 1].
struct D3DXCOLOR {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr D3DXCOLOR() = default;
    constexpr D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
    // From a packed 0xAARRGGBB value; each channel becomes byte / 255.
    explicit constexpr D3DXCOLOR(std::uint32_t argb)
        : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
          b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
    {
    }

    // Packed 0xAARRGGBB: a channel c gives 255 when c >= 1, 0 when c <= 0,
    // else c * 255 + 0.5 cut to an integer.
    constexpr std::uint32_t toARGB() const
    {
        return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
    }
    explicit constexpr operator std::uint32_t() const { return toARGB(); }

    constexpr D3DXCOLOR &operator+=(const D3DXCOLOR &c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    constexpr D3DXCOLOR &operator-=(const D3DXCOLOR &c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    constexpr D3DXCOLOR &operator*=(float f) { r *= f; g *= f; b *= f; a *= f; return *this; }
    constexpr D3DXCOLOR &operator/=(float f) { r /= f; g /= f; b /= f; a /= f; return *this; }

    constexpr D3DXCOLOR operator+() const { return *this; }
    constexpr D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
    constexpr D3DXCOLOR operator+(const D3DXCOLOR &c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr D3DXCOLOR operator-(const D3DXCOLOR &c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr D3DXCOLOR operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    constexpr D3DXCOLOR operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
    friend constexpr D3DXCOLOR operator*(float f, const D3DXCOLOR &c) { return c * f; }

    constexpr bool operator==(const D3DXCOLOR &) const = default;

    static constexpr std::uint32_t channelByte(float c)
    {
        return c >= 1.0f ? 0xFFu : c <= 0.0f ? 0u : static_cast<std::uint32_t>(c * 255.0f + 0.5f);
    }
};

// A 4x4 matrix of rows; m[row][col] and _RC (1-based) name the same cells.
struct D3DXMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    // The identity.
    constexpr D3DXMATRIX() : _11(1), _12(0), _13(0), _14(0), _21(0), _22(1), _23(0), _24(0), _31(0), _32(0), _33(1),
                             _34(0), _41(0), _42(0), _43(0), _44(1)
    {
    }
    constexpr D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                         float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
        : _11(f11), _12(f12), _13(f13), _14(f14), _21(f21), _22(f22), _23(f23), _24(f24), _31(f31), _32(f32),
          _33(f33), _34(f34), _41(f41), _42(f42), _43(f43), _44(f44)
    {
    }
    explicit D3DXMATRIX(const float *f);

    float &operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }

    D3DXMATRIX operator*(const D3DXMATRIX &other) const;
    D3DXMATRIX &operator*=(const D3DXMATRIX &other) { return *this = *this * other; }
    D3DXMATRIX operator+(const D3DXMATRIX &other) const;
    D3DXMATRIX operator-(const D3DXMATRIX &other) const;
    D3DXMATRIX operator*(float f) const;
    friend D3DXMATRIX operator*(float f, const D3DXMATRIX &mat) { return mat * f; }

    bool operator==(const D3DXMATRIX &other) const;
};

// A rotation quaternion (x, y, z) * sin(angle / 2), w = cos(angle / 2).
// Default construction gives zeros; the identity rotation is (0, 0, 0, 1).
struct D3DXQUATERNION {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr D3DXQUATERNION() = default;
    constexpr D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}

    constexpr bool operator==(const D3DXQUATERNION &) const = default;
};

// The plane a x + b y + c z + d = 0.
struct D3DXPLANE {
    float a = 0, b = 0, c = 0, d = 0;

    constexpr D3DXPLANE() = default;
    constexpr D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}

    constexpr bool operator==(const D3DXPLANE &) const = default;
};

// --- 2-vectors -------------------------------------------------------------
float D3DXVec2Length(const D3DXVECTOR2 *v);
inline float D3DXVec2LengthSq(const D3DXVECTOR2 *v) { return v->x * v->x + v->y * v->y; }
inline float D3DXVec2Dot(const D3DXVECTOR2 *a, const D3DXVECTOR2 *b) { return a->x * b->x + a->y * b->y; }
// The z component of the 3D cross product of (a, 0) and (b, 0).
inline float D3DXVec2CCW(const D3DXVECTOR2 *a, const D3DXVECTOR2 *b) { return a->x * b->y - a->y * b->x; }
D3DXVECTOR2 *D3DXVec2Normalize(D3DXVECTOR2 *out, const D3DXVECTOR2 *v);
D3DXVECTOR2 *D3DXVec2Lerp(D3DXVECTOR2 *out, const D3DXVECTOR2 *a, const D3DXVECTOR2 *b, float s);
D3DXVECTOR2 *D3DXVec2CatmullRom(D3DXVECTOR2 *out, const D3DXVECTOR2 *v0, const D3DXVECTOR2 *v1,
                                const D3DXVECTOR2 *v2, const D3DXVECTOR2 *v3, float s);
// (x, y, 0, 1) * m, divided by the resulting w.
D3DXVECTOR2 *D3DXVec2TransformCoord(D3DXVECTOR2 *out, const D3DXVECTOR2 *v, const D3DXMATRIX *m);
// (x, y, 0, 0) * m: directions ignore the translation.
D3DXVECTOR2 *D3DXVec2TransformNormal(D3DXVECTOR2 *out, const D3DXVECTOR2 *v, const D3DXMATRIX *m);
// D3DXVec2TransformNormal over n vectors; the strides are the byte distances
// between consecutive vectors, so the vectors may sit inside larger records.
D3DXVECTOR2 *D3DXVec2TransformNormalArray(D3DXVECTOR2 *out, unsigned outStride, const D3DXVECTOR2 *v,
                                          unsigned vStride, const D3DXMATRIX *m, unsigned n);

// --- 3-vectors -------------------------------------------------------------
float D3DXVec3Length(const D3DXVECTOR3 *v);
inline float D3DXVec3LengthSq(const D3DXVECTOR3 *v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
inline float D3DXVec3Dot(const D3DXVECTOR3 *a, const D3DXVECTOR3 *b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
D3DXVECTOR3 *D3DXVec3Cross(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v);
D3DXVECTOR3 *D3DXVec3Lerp(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b, float s);
D3DXVECTOR3 *D3DXVec3Minimize(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
D3DXVECTOR3 *D3DXVec3Maximize(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
// The uniform Catmull-Rom curve through v0..v3 at s: v1 at s = 0, v2 at s = 1.
D3DXVECTOR3 *D3DXVec3CatmullRom(D3DXVECTOR3 *out, const D3DXVECTOR3 *v0, const D3DXVECTOR3 *v1,
                                const D3DXVECTOR3 *v2, const D3DXVECTOR3 *v3, float s);
// (x, y, z, 1) * m, the full 4-vector.
D3DXVECTOR4 *D3DXVec3Transform(D3DXVECTOR4 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m);
// (x, y, z, 1) * m, divided by the resulting w.
D3DXVECTOR3 *D3DXVec3TransformCoord(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m);
// (x, y, z, 0) * m: directions ignore the translation.
D3DXVECTOR3 *D3DXVec3TransformNormal(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m);

// --- 4-vectors -------------------------------------------------------------
float D3DXVec4Length(const D3DXVECTOR4 *v);
inline float D3DXVec4Dot(const D3DXVECTOR4 *a, const D3DXVECTOR4 *b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
D3DXVECTOR4 *D3DXVec4Normalize(D3DXVECTOR4 *out, const D3DXVECTOR4 *v);
D3DXVECTOR4 *D3DXVec4Lerp(D3DXVECTOR4 *out, const D3DXVECTOR4 *a, const D3DXVECTOR4 *b, float s);
D3DXVECTOR4 *D3DXVec4CatmullRom(D3DXVECTOR4 *out, const D3DXVECTOR4 *v0, const D3DXVECTOR4 *v1,
                                const D3DXVECTOR4 *v2, const D3DXVECTOR4 *v3, float s);
D3DXVECTOR4 *D3DXVec4Transform(D3DXVECTOR4 *out, const D3DXVECTOR4 *v, const D3DXMATRIX *m);

// --- colours ---------------------------------------------------------------
D3DXCOLOR *D3DXColorLerp(D3DXCOLOR *out, const D3DXCOLOR *a, const D3DXCOLOR *b, float s);
// Channel by channel product.
D3DXCOLOR *D3DXColorModulate(D3DXCOLOR *out, const D3DXCOLOR *a, const D3DXCOLOR *b);
D3DXCOLOR *D3DXColorScale(D3DXCOLOR *out, const D3DXCOLOR *c, float s);

// --- matrices ----------------------------------------------------------------
D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out);
bool D3DXMatrixIsIdentity(const D3DXMATRIX *m);
// out = a * b (a applied first).
D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b);
D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m);
// Null (and out untouched) when m is singular; determinant may be null.
D3DXMATRIX *D3DXMatrixInverse(D3DXMATRIX *out, float *determinant, const D3DXMATRIX *m);
float D3DXMatrixDeterminant(const D3DXMATRIX *m);
D3DXMATRIX *D3DXMatrixTranslation(D3DXMATRIX *out, float x, float y, float z);
D3DXMATRIX *D3DXMatrixScaling(D3DXMATRIX *out, float sx, float sy, float sz);
D3DXMATRIX *D3DXMatrixRotationX(D3DXMATRIX *out, float angle);
D3DXMATRIX *D3DXMatrixRotationY(D3DXMATRIX *out, float angle);
D3DXMATRIX *D3DXMatrixRotationZ(D3DXMATRIX *out, float angle);
// Rotation about an arbitrary axis (normalised here; a zero axis gives the identity).
D3DXMATRIX *D3DXMatrixRotationAxis(D3DXMATRIX *out, const D3DXVECTOR3 *axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX *D3DXMatrixRotationYawPitchRoll(D3DXMATRIX *out, float yaw, float pitch, float roll);
// View matrix looking from eye at at, left-handed.
D3DXMATRIX *D3DXMatrixLookAtLH(D3DXMATRIX *out, const D3DXVECTOR3 *eye, const D3DXVECTOR3 *at,
                               const D3DXVECTOR3 *up);
// Projections to depth 0 at zn and 1 at zf, left-handed.
D3DXMATRIX *D3DXMatrixPerspectiveFovLH(D3DXMATRIX *out, float fovy, float aspect, float zn, float zf);
D3DXMATRIX *D3DXMatrixOrthoLH(D3DXMATRIX *out, float w, float h, float zn, float zf);
D3DXMATRIX *D3DXMatrixOrthoOffCenterLH(D3DXMATRIX *out, float l, float r, float b, float t, float zn, float zf);
// The 2D transformation: about the scaling centre, scale along axes turned
// by scalingRotation, then rotate by `rotation` about the rotation centre,
// then translate:
//   Msc^-1 * Msr^-1 * Ms * Msr * Msc * Mrc^-1 * Mr * Mrc * Mt.
// A null centre or translation is (0, 0), a null scaling (1, 1); angles are
// radians about z.
D3DXMATRIX *D3DXMatrixTransformation2D(D3DXMATRIX *out, const D3DXVECTOR2 *scalingCentre, float scalingRotation,
                                       const D3DXVECTOR2 *scaling, const D3DXVECTOR2 *rotationCentre,
                                       float rotation, const D3DXVECTOR2 *translation);
// The same in 3D with quaternion rotations; a null rotation is none.
D3DXMATRIX *D3DXMatrixTransformation(D3DXMATRIX *out, const D3DXVECTOR3 *scalingCentre,
                                     const D3DXQUATERNION *scalingRotation, const D3DXVECTOR3 *scaling,
                                     const D3DXVECTOR3 *rotationCentre, const D3DXQUATERNION *rotation,
                                     const D3DXVECTOR3 *translation);
// The rotation of a unit quaternion.
D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q);
// The reflection about a plane (normalised here; a zero normal gives the
// identity).
D3DXMATRIX *D3DXMatrixReflect(D3DXMATRIX *out, const D3DXPLANE *plane);

// --- quaternions -------------------------------------------------------------
// The rotation of D3DXMatrixRotationYawPitchRoll: roll about z, then pitch
// about x, then yaw about y.
D3DXQUATERNION *D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION *out, float yaw, float pitch, float roll);
// q / |q|; the zero quaternion stays zero.
D3DXQUATERNION *D3DXQuaternionNormalize(D3DXQUATERNION *out, const D3DXQUATERNION *q);

// --- planes ------------------------------------------------------------------
// The plane scaled so that its normal (a, b, c) has length 1; a zero normal
// gives the zero plane.
D3DXPLANE *D3DXPlaneNormalize(D3DXPLANE *out, const D3DXPLANE *plane);
