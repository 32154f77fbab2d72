// A post effect's fixed parameters, by index and through its mappings.
#include "engine/render/PostEffect.h"

namespace Vel3D {

namespace {

// Vectors, floats and matrices share the indexes 0 to 4. The check has to come before the casts to
// size_t, where -1 would turn into a huge index.
bool inRange(int index) { return index >= 0 && index < 5; }

D3DXMATRIX filledMatrix(float value)
{
    D3DXMATRIX m;
    // Walks the sixteen floats as one array from _11, which works because D3DXMATRIX lays them out
    // row by row without gaps.
    for (int i = 0; i < 16; ++i)
        (&m._11)[i] = value;
    return m;
}

} // namespace

bool PostEffect::setVector(const D3DXVECTOR4 &value, const int &index)
{
    if (!inRange(index))
        return false;
    m_vectors[static_cast<std::size_t>(index)] = value;
    return true;
}

bool PostEffect::setFloat(const float &value, const int &index)
{
    if (!inRange(index))
        return false;
    m_floats[static_cast<std::size_t>(index)] = value;
    return true;
}

bool PostEffect::setMatrix(const D3DXMATRIX &value, const int &index)
{
    if (!inRange(index))
        return false;
    m_matrices[static_cast<std::size_t>(index)] = value;
    return true;
}

// A bad index answers -1 in all four components. A stored vector may hold the same numbers, so the
// result alone does not prove a failure.
D3DXVECTOR4 PostEffect::getVector(const int &index)
{
    return inRange(index) ? m_vectors[static_cast<std::size_t>(index)] : D3DXVECTOR4(-1, -1, -1, -1);
}

float PostEffect::getFloat(const int &index) { return inRange(index) ? m_floats[static_cast<std::size_t>(index)] : -1; }

D3DXMATRIX PostEffect::getMatrix(const int &index)
{
    return inRange(index) ? m_matrices[static_cast<std::size_t>(index)] : filledMatrix(-1);
}

bool PostEffect::setFloatByName(const std::wstring &name, const float &value)
{
    const auto found = m_mappings.find(name);
    // The slot is checked for every kind, so a scale or enable mapping with paramNr 5 is refused
    // too, although it does not use the slot.
    if (found == m_mappings.end() || !inRange(found->second.paramNr))
        return false;
    const auto n = static_cast<std::size_t>(found->second.paramNr);
    const std::int32_t kind = found->second.kind;
    switch (kind) {
    case kMapFloat: m_floats[n] = value; return true;
    case kMapVectorX:
    case kMapVectorY:
    case kMapVectorZ:
    // The distance between the kinds is the offset from x, so the X, Y, Z and W kinds must stay
    // consecutive in that order: kMapVectorZ gives 2 and writes z.
    case kMapVectorW: (&m_vectors[n].x)[kind - kMapVectorX] = value; return true;
    case kMapScaleX: m_scaleX = value; return true;
    case kMapScaleY: m_scaleY = value; return true;
    case kMapScaleXY: m_scaleX = m_scaleY = value; return true;
    case kMapInvScaleX:
    case kMapInvScaleY:
    case kMapInvScaleXY:
        // A scale of 1 / 0 would make the quad infinite.
        if (value == 0.0f)
            return false;
        // The reciprocal is stored: 4 becomes 0.25. kMapInvScaleXY passes both this test and the
        // next, and so sets both axes.
        if (kind != kMapInvScaleY)
            m_scaleX = 1.0f / value;
        if (kind != kMapInvScaleX)
            m_scaleY = 1.0f / value;
        return true;
    // Zero and negative numbers switch the effect off, anything above zero switches it on.
    case kMapEnable: setEnabled(value > 0); return true;
    default:
        // The element kinds must run row by row without gaps, as their distance from kMapM11 is
        // the offset from _11: kMapM21 gives 4 and writes _21.
        if (kind >= kMapM11 && kind <= kMapM44) {
            (&m_matrices[n]._11)[kind - kMapM11] = value;
            return true;
        }
        return false;
    }
}

bool PostEffect::setVectorByName(const std::wstring &name, const D3DXVECTOR4 &value)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || !inRange(found->second.paramNr))
        return false;
    const std::int32_t kind = found->second.kind;
    // A mapping to one component is accepted as well, and then the whole vector is replaced, not
    // just that component.
    if (kind < kMapVector || kind > kMapVectorW)
        return false;
    m_vectors[static_cast<std::size_t>(found->second.paramNr)] = value;
    return true;
}

bool PostEffect::setMatrixByName(const std::wstring &name, const D3DXMATRIX &value)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || !inRange(found->second.paramNr))
        return false;
    const std::int32_t kind = found->second.kind;
    if (kind < kMapMatrix || kind > kMapM44)
        return false;
    m_matrices[static_cast<std::size_t>(found->second.paramNr)] = value;
    return true;
}

float PostEffect::getFloatByName(const std::wstring &name)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || !inRange(found->second.paramNr))
        return -1;
    const auto n = static_cast<std::size_t>(found->second.paramNr);
    const std::int32_t kind = found->second.kind;
    switch (kind) {
    case kMapFloat: return m_floats[n];
    case kMapVectorX:
    case kMapVectorY:
    case kMapVectorZ:
    case kMapVectorW: return (&m_vectors[n].x)[kind - kMapVectorX];
    case kMapScaleX:
    // X answers for both axes, so a Y scale set separately does not show here.
    case kMapScaleXY: return m_scaleX;
    case kMapScaleY: return m_scaleY;
    case kMapInvScaleX:
    // Turns the stored reciprocal back: 4 was kept as 0.25 and reads as 4 again.
    case kMapInvScaleXY: return 1.0f / m_scaleX;
    case kMapInvScaleY: return 1.0f / m_scaleY;
    case kMapEnable: return m_enabled ? 1.0f : 0.0f;
    default:
        if (kind >= kMapM11 && kind <= kMapM44)
            return (&m_matrices[n]._11)[kind - kMapM11];
        return -1;
    }
}

D3DXVECTOR4 PostEffect::getVectorByName(const std::wstring &name)
{
    const auto found = m_mappings.find(name);
    // Stricter than setVectorByName: a mapping to a single component yields the -1 vector here and
    // is read through getFloatByName instead.
    if (found == m_mappings.end() || found->second.kind != kMapVector || !inRange(found->second.paramNr))
        return D3DXVECTOR4(-1, -1, -1, -1);
    return m_vectors[static_cast<std::size_t>(found->second.paramNr)];
}

D3DXMATRIX PostEffect::getMatrixByName(const std::wstring &name)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || found->second.kind != kMapMatrix || !inRange(found->second.paramNr))
        return filledMatrix(-1);
    return m_matrices[static_cast<std::size_t>(found->second.paramNr)];
}

} // namespace Vel3D
