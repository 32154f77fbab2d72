/*
 * Carries out the arithmetic on vectors, colours, matrices, quaternions and planes, keeping no
 * state between calls. The vector transforms go through one row-times-matrix helper and differ in
 * the fourth component they feed it and in what they do with the resulting w. Composite matrices
 * are products of simpler builders, and operator* leads to D3DXMatrixMultiply, so the factors read
 * left to right in the order they act. Determinant and inverse share one cofactor helper. A result
 * is complete in a temporary or local before it is stored wherever the output could be one of the
 * inputs.
 */
#include "platform/base/D3DXMath.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// 0.5 * (2 v1 + (v2 - v0) s + (2 v0 - 5 v1 + 4 v2 - v3) s^2 + (3 v1 - v0 - 3 v2 + v3) s^3)
template <class V>
V catmullRom(const V &v0, const V &v1, const V &v2, const V &v3, float s)
{
    // At s = 0 the sum is 2 v1 and at s = 1 it is 2 v2, which the final half turns into v1 and v2.
    // v0 and v3 only shape the tangents: the slope at v1 is (v2 - v0) / 2. s is not clamped. For
    // values 0, 1, 2, 3 at s = 0.5 the sum is 2 + 1 + 0 + 0, giving 1.5.
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (v1 * 2.0f + (v2 - v0) * s + (v0 * 2.0f - v1 * 5.0f + v2 * 4.0f - v3) * s2 +
            (v1 * 3.0f - v0 - v2 * 3.0f + v3) * s3) *
           0.5f;
}

template <class V>
V normalized(const V &v, float length)
{
    // The comparison is false for a zero length and also for NaN, so both give the zero vector
    // instead of a division.
    return length > 0.0f ? v / length : V();
}

// (x, y, z, w) * m
D3DXVECTOR4 transform4(float x, float y, float z, float w, const D3DXMATRIX &m)
{
    // Each result component is the dot product of the row vector with one column of m. With w = 1
    // the fourth row is added in full, which applies a translation; with w = 0 it drops out.
    return {x * m._11 + y * m._21 + z * m._31 + w * m._41, x * m._12 + y * m._22 + z * m._32 + w * m._42,
            x * m._13 + y * m._23 + z * m._33 + w * m._43, x * m._14 + y * m._24 + z * m._34 + w * m._44};
}

float det3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    // Expansion along the first row, with a to i given row by row.
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// The cofactor of cell (row, col) of m.
float cofactor(const D3DXMATRIX &m, int row, int col)
{
    // Leaving out one row and one column of the 4x4 leaves exactly nine cells, collected row by
    // row in the order det3 expects. row and col must be in 0..3; otherwise nothing is skipped and
    // the array overflows.
    float minor[9];
    int k = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row)
            continue;
        for (int c = 0; c < 4; ++c)
            if (c != col)
                minor[k++] = m.m[r][c];
    }
    const float d = det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    // The signs form a chequerboard: cell (0, 0) keeps its minor, cell (0, 1) has it negated.
    return ((row + col) % 2 == 0) ? d : -d;
}

} // namespace

D3DXMATRIX::D3DXMATRIX(const float *f)
{
    // Reads 16 floats row by row: f[6] lands in m[1][2], which is _23.
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = f[i];
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX &other) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX &other) const
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][c] + other.m[r][c];
    return out;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX &other) const
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][c] - other.m[r][c];
    return out;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][c] * f;
    return out;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX &other) const
{
    // Exact comparison without tolerance: matrices that differ only by rounding are unequal, and a
    // NaN cell makes a matrix unequal even to itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}

// --- 2-vectors -------------------------------------------------------------

float D3DXVec2Length(const D3DXVECTOR2 *v) { return std::sqrt(D3DXVec2LengthSq(v)); }

D3DXVECTOR2 *D3DXVec2Normalize(D3DXVECTOR2 *out, const D3DXVECTOR2 *v)
{
    *out = normalized(*v, D3DXVec2Length(v));
    return out;
}

// s is not clamped, so values outside 0..1 extrapolate: from 2 to 6 at s = 1.5 gives 8.
D3DXVECTOR2 *D3DXVec2Lerp(D3DXVECTOR2 *out, const D3DXVECTOR2 *a, const D3DXVECTOR2 *b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

D3DXVECTOR2 *D3DXVec2CatmullRom(D3DXVECTOR2 *out, const D3DXVECTOR2 *v0, const D3DXVECTOR2 *v1,
                                const D3DXVECTOR2 *v2, const D3DXVECTOR2 *v3, float s)
{
    *out = catmullRom(*v0, *v1, *v2, *v3, s);
    return out;
}

D3DXVECTOR2 *D3DXVec2TransformCoord(D3DXVECTOR2 *out, const D3DXVECTOR2 *v, const D3DXMATRIX *m)
{
    // z = 0 and w = 1 treat v as a point in the z = 0 plane, so the translation applies. A
    // resulting w of 0 has no finite point and gives (0, 0).
    const D3DXVECTOR4 t = transform4(v->x, v->y, 0.0f, 1.0f, *m);
    *out = t.w != 0.0f ? D3DXVECTOR2(t.x / t.w, t.y / t.w) : D3DXVECTOR2();
    return out;
}

D3DXVECTOR2 *D3DXVec2TransformNormal(D3DXVECTOR2 *out, const D3DXVECTOR2 *v, const D3DXMATRIX *m)
{
    const D3DXVECTOR4 t = transform4(v->x, v->y, 0.0f, 0.0f, *m);
    *out = {t.x, t.y};
    return out;
}

D3DXVECTOR2 *D3DXVec2TransformNormalArray(D3DXVECTOR2 *out, unsigned outStride, const D3DXVECTOR2 *v,
                                          unsigned vStride, const D3DXMATRIX *m, unsigned n)
{
    // Strides count bytes, so the addresses are stepped through byte pointers. Only the vector's
    // own bytes are written in each output record; the bytes between them stay as they were.
    auto *to = reinterpret_cast<unsigned char *>(out);
    const auto *from = reinterpret_cast<const unsigned char *>(v);
    for (unsigned i = 0; i < n; ++i) {
        D3DXVECTOR2 in, result;
        // Copying through locals avoids any alignment demand on the records, and lets a call with
        // the same pointer and stride for both sides work in place. Widening i before the
        // multiplication keeps the offset from wrapping at 32 bits where size_t is wider.
        std::memcpy(&in, from + static_cast<std::size_t>(i) * vStride, sizeof in);
        D3DXVec2TransformNormal(&result, &in, m);
        std::memcpy(to + static_cast<std::size_t>(i) * outStride, &result, sizeof result);
    }
    return out;
}

// --- 3-vectors -------------------------------------------------------------

float D3DXVec3Length(const D3DXVECTOR3 *v) { return std::sqrt(D3DXVec3LengthSq(v)); }

// The order of the operands sets the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1). The
// result is perpendicular to both inputs and is zero when they are parallel.
D3DXVECTOR3 *D3DXVec3Cross(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b)
{
    *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v)
{
    *out = normalized(*v, D3DXVec3Length(v));
    return out;
}

D3DXVECTOR3 *D3DXVec3Lerp(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

// Works per component, so the result may equal neither input: (1, 5, 3) and (4, 2, 6) give (1, 2,
// 3). fmin returns the other operand when one is NaN.
D3DXVECTOR3 *D3DXVec3Minimize(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b)
{
    *out = {std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z)};
    return out;
}

D3DXVECTOR3 *D3DXVec3Maximize(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b)
{
    *out = {std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z)};
    return out;
}

D3DXVECTOR3 *D3DXVec3CatmullRom(D3DXVECTOR3 *out, const D3DXVECTOR3 *v0, const D3DXVECTOR3 *v1,
                                const D3DXVECTOR3 *v2, const D3DXVECTOR3 *v3, float s)
{
    *out = catmullRom(*v0, *v1, *v2, *v3, s);
    return out;
}

// Keeps w undivided, unlike D3DXVec3TransformCoord, so the caller can still see it after a
// projection.
D3DXVECTOR4 *D3DXVec3Transform(D3DXVECTOR4 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m)
{
    *out = transform4(v->x, v->y, v->z, 1.0f, *m);
    return out;
}

D3DXVECTOR3 *D3DXVec3TransformCoord(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m)
{
    // With an affine matrix w stays 1 and the division changes nothing; with a perspective matrix
    // it performs the projection. A w of 0 gives the zero vector.
    const D3DXVECTOR4 t = transform4(v->x, v->y, v->z, 1.0f, *m);
    *out = t.w != 0.0f ? D3DXVECTOR3(t.x / t.w, t.y / t.w, t.z / t.w) : D3DXVECTOR3();
    return out;
}

// Only the upper 3x3 part takes effect and the result is not renormalised, so a scaling matrix
// changes its length. Under non-uniform scaling a surface normal needs the inverse transpose to
// stay perpendicular.
D3DXVECTOR3 *D3DXVec3TransformNormal(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m)
{
    const D3DXVECTOR4 t = transform4(v->x, v->y, v->z, 0.0f, *m);
    *out = {t.x, t.y, t.z};
    return out;
}

// --- 4-vectors -------------------------------------------------------------

float D3DXVec4Length(const D3DXVECTOR4 *v) { return std::sqrt(D3DXVec4Dot(v, v)); }

// The length includes w, so this is not the division by w that turns a homogeneous vector into a
// point.
D3DXVECTOR4 *D3DXVec4Normalize(D3DXVECTOR4 *out, const D3DXVECTOR4 *v)
{
    *out = normalized(*v, D3DXVec4Length(v));
    return out;
}

D3DXVECTOR4 *D3DXVec4Lerp(D3DXVECTOR4 *out, const D3DXVECTOR4 *a, const D3DXVECTOR4 *b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

D3DXVECTOR4 *D3DXVec4CatmullRom(D3DXVECTOR4 *out, const D3DXVECTOR4 *v0, const D3DXVECTOR4 *v1,
                                const D3DXVECTOR4 *v2, const D3DXVECTOR4 *v3, float s)
{
    *out = catmullRom(*v0, *v1, *v2, *v3, s);
    return out;
}

D3DXVECTOR4 *D3DXVec4Transform(D3DXVECTOR4 *out, const D3DXVECTOR4 *v, const D3DXMATRIX *m)
{
    *out = transform4(v->x, v->y, v->z, v->w, *m);
    return out;
}

// --- colours ---------------------------------------------------------------

D3DXCOLOR *D3DXColorLerp(D3DXCOLOR *out, const D3DXCOLOR *a, const D3DXCOLOR *b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

D3DXCOLOR *D3DXColorModulate(D3DXCOLOR *out, const D3DXCOLOR *a, const D3DXCOLOR *b)
{
    *out = {a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a};
    return out;
}

D3DXCOLOR *D3DXColorScale(D3DXCOLOR *out, const D3DXCOLOR *c, float s)
{
    *out = *c * s;
    return out;
}

// --- matrices ----------------------------------------------------------------

D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out)
{
    *out = D3DXMATRIX();
    return out;
}

// The test is exact, so a matrix multiplied by its own inverse can fail it through rounding alone.
bool D3DXMatrixIsIdentity(const D3DXMATRIX *m) { return *m == D3DXMATRIX(); }

D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b)
{
    // Built in a local because out may be a or b; writing straight into out would overwrite cells
    // that later sums still read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

float D3DXMatrixDeterminant(const D3DXMATRIX *m)
{
    // Expansion along the first row. For a scaling by (2, 3, 4) only the first term is non-zero: 2
    // * 12 = 24.
    float det = 0.0f;
    for (int c = 0; c < 4; ++c)
        det += m->m[0][c] * cofactor(*m, 0, c);
    return det;
}

D3DXMATRIX *D3DXMatrixInverse(D3DXMATRIX *out, float *determinant, const D3DXMATRIX *m)
{
    const float det = D3DXMatrixDeterminant(m);
    // Stored before the singularity test, so the caller gets the value even when the function
    // returns null.
    if (determinant)
        *determinant = det;
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
    // inverted and gives very large cells.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;
    D3DXMATRIX r;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j][i] = cofactor(*m, i, j) / det;
    *out = r;
    return out;
}

D3DXMATRIX *D3DXMatrixTranslation(D3DXMATRIX *out, float x, float y, float z)
{
    *out = D3DXMATRIX();
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX *D3DXMatrixScaling(D3DXMATRIX *out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX();
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// At a quarter turn y goes to z. The Y rotation takes z to x and the Z rotation takes x to y,
// which is why the minus sign sits in a different corner for Y.
D3DXMATRIX *D3DXMatrixRotationX(D3DXMATRIX *out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX *D3DXMatrixRotationY(D3DXMATRIX *out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX *D3DXMatrixRotationZ(D3DXMATRIX *out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX *D3DXMatrixRotationAxis(D3DXMATRIX *out, const D3DXVECTOR3 *axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    // Relies on D3DXVec3Normalize returning exactly zero for a zero axis.
    if (v == D3DXVECTOR3())
        return D3DXMatrixIdentity(out);
    // Rodrigues' formula laid out for row vectors. With the axis (0, 0, 1) the terms in t leave
    // only the 1 in _33, and the cells equal those of D3DXMatrixRotationZ.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                      t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                      t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX *D3DXMatrixRotationYawPitchRoll(D3DXMATRIX *out, float yaw, float pitch, float roll)
{
    // The parameters come as yaw, pitch, roll but act in the reverse order, since the leftmost
    // factor reaches a row vector first.
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

D3DXMATRIX *D3DXMatrixLookAtLH(D3DXMATRIX *out, const D3DXVECTOR3 *eye, const D3DXVECTOR3 *at,
                               const D3DXVECTOR3 *up)
{
    D3DXVECTOR3 zaxis, xaxis, yaxis;
    const D3DXVECTOR3 forward = *at - *eye;
    D3DXVec3Normalize(&zaxis, &forward);
    // up need be neither unit length nor perpendicular to the view direction, but it must not be
    // parallel to it: the cross product would be zero and the x and y columns would vanish. The
    // same happens to all three axes when eye equals at.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // zaxis and xaxis are already perpendicular unit vectors, so their product has length 1
    // without normalising. The axes then form the columns of the matrix, and the fourth row moves
    // eye to the origin.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

D3DXMATRIX *D3DXMatrixPerspectiveFovLH(D3DXMATRIX *out, float fovy, float aspect, float zn, float zf)
{
    // fovy is the full vertical angle in radians and aspect is width over height. At a right angle
    // yScale is 1, and an aspect of 2 makes xScale 0.5.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    // The 1 in _34 copies view z into w, and dividing by it yields the depth. With zn = 1 and zf =
    // 101, q is 1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. zn and zf must differ.
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Maps a box of w by h centred on the z axis to -1..1, with w left at 1 so no divide is needed.
// With zn = 1 and zf = 5, depth is 0.25 z - 0.25.
D3DXMATRIX *D3DXMatrixOrthoLH(D3DXMATRIX *out, float w, float h, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// The fourth row shifts the box's centre to the origin. l = 0 and r = 800 map x = 0 to -1 and x =
// 800 to 1; b = 600 and t = 0 put y = 0 at the top, at 1.
D3DXMATRIX *D3DXMatrixOrthoOffCenterLH(D3DXMATRIX *out, float l, float r, float b, float t, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0, (l + r) / (l - r),
                      (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX *D3DXMatrixTransformation2D(D3DXMATRIX *out, const D3DXVECTOR2 *scalingCentre, float scalingRotation,
                                       const D3DXVECTOR2 *scaling, const D3DXVECTOR2 *rotationCentre,
                                       float rotation, const D3DXVECTOR2 *translation)
{
    const D3DXVECTOR2 sc = scalingCentre ? *scalingCentre : D3DXVECTOR2();
    const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2(1.0f, 1.0f);
    const D3DXVECTOR2 rc = rotationCentre ? *rotationCentre : D3DXVECTOR2();
    const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2();
    // The first five matrices scale about sc. With sc = (1, 0) and scaling (2, 1), the point (3,
    // 0) goes to (2, 0), then (4, 0), then back to (5, 0). The two turns cancel when the scaling
    // is uniform.
    D3DXMATRIX toScalingCentre, scalingTurnBack, scale, scalingTurn, fromScalingCentre;
    D3DXMatrixTranslation(&toScalingCentre, -sc.x, -sc.y, 0.0f);
    D3DXMatrixRotationZ(&scalingTurnBack, -scalingRotation);
    D3DXMatrixScaling(&scale, s.x, s.y, 1.0f);
    D3DXMatrixRotationZ(&scalingTurn, scalingRotation);
    D3DXMatrixTranslation(&fromScalingCentre, sc.x, sc.y, 0.0f);
    // The rotation centre applies to points that are already scaled; it is not scaled itself.
    D3DXMATRIX toRotationCentre, turn, fromRotationCentre, move;
    D3DXMatrixTranslation(&toRotationCentre, -rc.x, -rc.y, 0.0f);
    D3DXMatrixRotationZ(&turn, rotation);
    D3DXMatrixTranslation(&fromRotationCentre, rc.x, rc.y, 0.0f);
    D3DXMatrixTranslation(&move, t.x, t.y, 0.0f);
    *out = toScalingCentre * scalingTurnBack * scale * scalingTurn * fromScalingCentre * toRotationCentre * turn *
           fromRotationCentre * move;
    return out;
}

D3DXMATRIX *D3DXMatrixTransformation(D3DXMATRIX *out, const D3DXVECTOR3 *scalingCentre,
                                     const D3DXQUATERNION *scalingRotation, const D3DXVECTOR3 *scaling,
                                     const D3DXVECTOR3 *rotationCentre, const D3DXQUATERNION *rotation,
                                     const D3DXVECTOR3 *translation)
{
    const D3DXVECTOR3 sc = scalingCentre ? *scalingCentre : D3DXVECTOR3();
    const D3DXVECTOR3 s = scaling ? *scaling : D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    const D3DXVECTOR3 rc = rotationCentre ? *rotationCentre : D3DXVECTOR3();
    const D3DXVECTOR3 t = translation ? *translation : D3DXVECTOR3();
    // Default construction makes these identities, so a turn that is not filled in below has no
    // effect in the product.
    D3DXMATRIX toScalingCentre, scalingTurnBack, scale, scalingTurn, fromScalingCentre;
    D3DXMatrixTranslation(&toScalingCentre, -sc.x, -sc.y, -sc.z);
    if (scalingRotation) {
        // scalingTurn has to be filled first because the turn back is derived from it. The
        // transpose is the inverse only if the quaternion has unit length.
        D3DXMatrixRotationQuaternion(&scalingTurn, scalingRotation);
        // A rotation's inverse is its transpose.
        D3DXMatrixTranspose(&scalingTurnBack, &scalingTurn);
    }
    D3DXMatrixScaling(&scale, s.x, s.y, s.z);
    D3DXMatrixTranslation(&fromScalingCentre, sc.x, sc.y, sc.z);
    D3DXMATRIX toRotationCentre, turn, fromRotationCentre, move;
    D3DXMatrixTranslation(&toRotationCentre, -rc.x, -rc.y, -rc.z);
    if (rotation)
        D3DXMatrixRotationQuaternion(&turn, rotation);
    D3DXMatrixTranslation(&fromRotationCentre, rc.x, rc.y, rc.z);
    D3DXMatrixTranslation(&move, t.x, t.y, t.z);
    *out = toScalingCentre * scalingTurnBack * scale * scalingTurn * fromScalingCentre * toRotationCentre * turn *
           fromRotationCentre * move;
    return out;
}

// q is used as it is, so it must have unit length or the matrix will also scale and skew. Each
// term multiplies two components, so q and -q give the same matrix, and the zero quaternion gives
// the identity.
D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX *D3DXMatrixReflect(D3DXMATRIX *out, const D3DXPLANE *plane)
{
    D3DXPLANE p;
    // The cells assume a unit normal. The plane z = 5, as (0, 0, 1, -5), gives _33 = -1 and _43 =
    // 10, so z = 3 goes to 7. A reflection also reverses the winding of triangles.
    D3DXPlaneNormalize(&p, plane);
    // A point moves by -2 (n . x + d) n.
    *out = D3DXMATRIX(1.0f - 2.0f * p.a * p.a, -2.0f * p.b * p.a, -2.0f * p.c * p.a, 0, //
                      -2.0f * p.a * p.b, 1.0f - 2.0f * p.b * p.b, -2.0f * p.c * p.b, 0, //
                      -2.0f * p.a * p.c, -2.0f * p.b * p.c, 1.0f - 2.0f * p.c * p.c, 0, //
                      -2.0f * p.a * p.d, -2.0f * p.b * p.d, -2.0f * p.c * p.d, 1);
    return out;
}

// --- quaternions -------------------------------------------------------------

namespace {

// The rotation a followed by the rotation b (the Hamilton product b a).
D3DXQUATERNION followedBy(const D3DXQUATERNION &a, const D3DXQUATERNION &b)
{
    // The vector part is b.w * a + a.w * b + b x a. The cross product makes the order matter, and
    // followedBy(a, b) matches the matrix product A * B.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

} // namespace

D3DXQUATERNION *D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION *out, float yaw, float pitch, float roll)
{
    // Quaternions hold half angles: a roll of 180 degrees gives (0, 0, 1, 0) up to rounding.
    const D3DXQUATERNION aboutZ(0.0f, 0.0f, std::sin(roll * 0.5f), std::cos(roll * 0.5f));
    const D3DXQUATERNION aboutX(std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f));
    const D3DXQUATERNION aboutY(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    *out = followedBy(followedBy(aboutZ, aboutX), aboutY);
    return out;
}

// The zero quaternion does not become the identity rotation (0, 0, 0, 1), though
// D3DXMatrixRotationQuaternion turns both into the identity matrix.
D3DXQUATERNION *D3DXQuaternionNormalize(D3DXQUATERNION *out, const D3DXQUATERNION *q)
{
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    *out = length > 0.0f ? D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length)
                         : D3DXQUATERNION();
    return out;
}

// --- planes ------------------------------------------------------------------

D3DXPLANE *D3DXPlaneNormalize(D3DXPLANE *out, const D3DXPLANE *plane)
{
    // d is left out of the length but divided by it, so the plane keeps the same points: (0, 0, 2,
    // -10) becomes (0, 0, 1, -5). Afterwards a x + b y + c z + d is the signed distance of a
    // point.
    const float length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
    *out = length > 0.0f ? D3DXPLANE(plane->a / length, plane->b / length, plane->c / length, plane->d / length)
                         : D3DXPLANE();
    return out;
}
