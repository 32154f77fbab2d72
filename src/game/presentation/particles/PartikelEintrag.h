// One entry of an emitter: which template it spawns, in which part of the
// emitter's life, how often, how likely, with which sound, on a circle or
// along a wave path.
//
// A plain value owned by its emitter and copied with it. Read from a
// VORLAGE child of an EMITTER_VORLAGE element (NAME, START, ENDE, MAX_ANZ,
// SOUND, CIRCLE, REMOVE_OTHERS, PROP and a SPLINE child with START, END,
// AMP, FREQ, MODE), or made from a name alone with the defaults.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class PartikelEintrag {
public:
    PartikelEintrag() = default;
    explicit PartikelEintrag(const std::wstring &templateName) : name(templateName) {}
    // Reads the entry keys; what it does not understand is reported.
    explicit PartikelEintrag(const Vel3D::XMLNode &node);
    PartikelEintrag(const PartikelEintrag &) = default;
    PartikelEintrag &operator=(const PartikelEintrag &) = default;

    std::wstring name;
    float start = 0.0f;
    float end = 1.0f;
    // -1 (all bits set, compared unsigned): unlimited.
    std::int32_t maxCount = -1;
    std::uint32_t count = 0;
    std::wstring sound;
    bool circle = false;
    bool removeOthers = false;
    bool hasPath = false;
    // Rectangles (width, height, left, top) the wave path starts and ends in.
    D3DXVECTOR4 pathStart{0, 0, 0, 0};
    D3DXVECTOR4 pathEnd{0, 0, 0, 0};
    float amplitude = 1.0f;
    std::int32_t halfWaves = 1;
    std::int32_t pathMode = 0;
    float cumulativeShare = 1.0f;
    float weight = 1.0f;

    // Whether another slot may still use the entry.
    bool belowMaximum() const { return count < static_cast<std::uint32_t>(maxCount); }
    // A point of the rectangle, u and v in 0..1 (1 - u of the width from the
    // corner).
    static D3DXVECTOR2 pointIn(const D3DXVECTOR4 &rect, float u, float v);
};

} // namespace Solitaire
