// A table style: animation speeds, pile offsets, card shading and marks.
//
// Reference-counted named object; the style manager holds one reference, and
// every card and pile that uses the current style one more. A STYLE element
// of the styles file fills it (load); the defaults below are those a style
// starts with. Eight values are adjustable: each has a base and a maximum,
// and the value in use (the plain member the card table reads) lies between
// them at the style parameter (applyStyleParam: 0 the base, 1 the maximum,
// not clamped). What the reader does not understand it reports as a data
// warning and leaves at its present value.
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

    // Reads a STYLE element (NAME included), then applies the style's own
    // PARAM.
    void load(const Vel3D::XMLNode &node) override;
    // NAME and the base and maximum of the spreads, the mark and hint values
    // (STAPEL, KARTEN, TIP); nothing else.
    void save(Vel3D::XMLNode &node) override;
    // Every value in use = base + (maximum - base) x p.
    void applyStyleParam(const float &p);

    // STAPEL: the pile displacement (a factor on the pile's card offsets),
    // the random displacement and rotation of its cards; in use, base and
    // maximum.
    D3DXVECTOR2 offsetFactor{1.0f, 1.0f};
    D3DXVECTOR2 offsetFactorBase{1.0f, 1.0f};
    D3DXVECTOR2 offsetFactorMax{1.0f, 1.0f};
    D3DXVECTOR2 randomOffset{0.0f, 0.0f};
    D3DXVECTOR2 randomOffsetBase{0.0f, 0.0f};
    D3DXVECTOR2 randomOffsetMax{0.0f, 0.0f};
    float randomRotation = 0.0f;
    float randomRotationBase = 0.0f;
    float randomRotationMax = 0.0f;
    bool hideExtraCards = true;
    bool useAutoCheckAutoFinish = false;

    // KARTEN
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
    // USE_STYLE_BACKGROUND: new cards take the style manager's chosen back,
    // and the card-back signal turns every card to it.
    bool useStyleBackground = false;

    // TIP: how a hinted card is lifted (in use, base, maximum) and how long.
    D3DXVECTOR2 tipOffset{2.0f, 2.0f};
    D3DXVECTOR2 tipOffsetBase{2.0f, 2.0f};
    D3DXVECTOR2 tipOffsetMax{2.0f, 2.0f};
    float tipRotation = 0.0f;
    float tipRotationBase = 0.0f;
    float tipRotationMax = 0.0f;
    float tipDauer = 1.25f;

    // SPEEDS
    float anordnenSpeed = 1.0f;
    float anordnenSpeedAufdecken = 1.0f;
    float anordnenSpeedMove = 0.0f;
    float anordnenSpeedAuto = 2.0f;
    float anordnenSpeedUndo = 2.0f;
    float anordnenSpeedMult = 100.0f;
    float anordnenMaxLinDist = 100.0f;
    float aufdeckenWaitTimer = 0.75f;
    float aufdeckenWaitTimer2 = 0.0f;
    float makeInvisibleSpeed = 4.0f;
    float makeVisibleSpeed = 2.0f;
    float undoVisibilitySpeed = 4.0f;
    float makeAlpha0Speed = 1.0f;
    float makeAlpha1Speed = 1.0f;
    float undoAlphaSpeed = 4.0f;
    float fadeoutRotation = 450.0f;
    float fadeoutScale = 10.0f;
    float fadeoutSpeed = 1.0f;

    // Names of the fly splines of the cards after a won and a lost game
    // (attributes of SELECT_HASGOALMOVE, with the style's own PARAM).
    std::wstring flyWin = L"KARTEN_FLY_WIN";
    std::wstring flyLose = L"KARTEN_FLY_LOSE";
    float param = 0.0f;

    // The wobble of a marked card by mark kind: 1 SELECT_ERROR, 2
    // SELECT_MOVEABLE, 4 SELECT_ACCEPT, 8 SELECT_NACCEPT, 16
    // SELECT_HASLEGALMOVE, 32 SELECT_HASGOALMOVE, and the hint (64 and 128)
    // from the TIP values. A kind without an entry has no wobble; the SELECT_*
    // groups start at 0 (no wobble).
    struct MarkMotion {
        float amplitudeX = 0.0f, amplitudeY = 0.0f;
        float speed = 4.0f;
        float rotation = 0.0f;
    };
    std::map<int, MarkMotion> markMotions;
};

} // namespace Solitaire
