// A table style: animation speeds, pile offsets, card shading and marks.
//
// Reference-counted named object; the style manager holds one reference, and
// every card and pile that uses the current style one more. The styles loader
// fills the values; the defaults below are those a style starts with.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <map>
#include <string>

namespace Solitaire {

class Style : public Vel3D::NamedObject {
public:
    Style() = default;
    explicit Style(const std::wstring &name) : Vel3D::NamedObject(name) {}

    // SPEEDS
    float anordnenSpeed = 1.0f;
    float anordnenSpeedAufdecken = 1.0f;
    float anordnenSpeedMove = 0.0f;
    float anordnenSpeedAuto = 2.0f;
    float anordnenSpeedUndo = 2.0f;
    float anordnenSpeedMult = 1.0f;
    float anordnenMaxLinDist = 0.0f;
    float aufdeckenWaitTimer = 0.75f;
    float aufdeckenWaitTimer2 = 0.0f;
    float makeInvisibleSpeed = 4.0f;
    float makeVisibleSpeed = 2.0f;
    float undoVisibilitySpeed = 4.0f;
    float makeAlpha0Speed = 1.0f;
    float undoAlphaSpeed = 4.0f;
    float fadeoutRotation = 450.0f;
    float fadeoutScale = 10.0f;
    float fadeoutSpeed = 1.0f;

    // STAPEL: effective card offset factors, random offsets and rotation.
    D3DXVECTOR2 offsetFactor{0.25f, 0.25f};
    D3DXVECTOR2 randomOffset{4.0f, 4.0f};
    float randomRotation = 5.0f;
    bool hideExtraCards = false;
    bool useAutoCheckAutoFinish = false;

    // KARTEN
    bool useStyleBackground = false;
    // The held-run highlight fades over MARK_FALLOFF cards down to MARK_MIN.
    std::int32_t markFalloff = 3;
    float markMin = 0.2f;
    // The soft shadow of a card: [0] resting, [1] held.
    D3DXVECTOR2 shadowDist[2] = {{3.0f, 3.0f}, {3.0f, 3.0f}};
    D3DXCOLOR shadowColor[2] = {{0.0f, 0.0f, 0.0f, 64.0f / 255.0f}, {0.0f, 0.0f, 0.0f, 64.0f / 255.0f}};
    float shadowBlur[2] = {2.0f, 2.0f};
    std::int32_t shadowRings[2] = {1, 1};
    std::int32_t shadowSamples[2] = {8, 8};
    // ABSCHATTUNG: the tint of a face by its pile's shading index 0 or 1.
    D3DXCOLOR abschattung[2] = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}};

    // TIP
    float tipDauer = 0.0f;

    // Names of the fly splines of the cards after a won and a lost game.
    std::wstring flyWin;
    std::wstring flyLose;

    // All new cards take the chosen back.
    bool oneBack = false;
    // The wobble of a marked card: the SELECT_* blocks by mark kind (1
    // SELECT_ERROR, 2 SELECT_MOVEABLE, 4 SELECT_ACCEPT, 8 SELECT_NACCEPT, 16
    // SELECT_HASLEGALMOVE, 32 SELECT_HASGOALMOVE) and the TIP block (64 and
    // 128). A kind without a block has no wobble.
    struct MarkMotion {
        float amplitudeX = 0.0f, amplitudeY = 0.0f;
        float speed = 4.0f;
        float rotation = 0.0f;
    };
    std::map<int, MarkMotion> markMotions;
};

} // namespace Solitaire
