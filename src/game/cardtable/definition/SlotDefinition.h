// One layout slot of a pile as the game definition gives it: the keys of an
// ANORDNUNG element (where the slot's cards go, how many it takes, which
// slots follow it, the wishes of the deal).
//
// A plain value record; the model's slot (Kartenstapel::Anordnung) is built
// from one and keeps it as its keys. Copies share the spline, which nothing
// changes after reading. Reading never fails: absent keys keep the defaults
// below, and what the element holds that is not understood is reported as a
// data warning at the element.
#pragma once

#include "game/cardtable/definition/Wunsch.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {
class Spline;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

struct SlotDefinition {
    // CENTER_MODE words.
    enum CenterMode : std::int32_t { CENTER_MIN = 0, CENTER_MEDIAN = 1, CENTER_MAX = 2, CENTER_VERH = 3 };

    // NAME; without one the slot is named by its object's number.
    std::optional<std::wstring> definedName;
    std::vector<std::wstring> nextNames;          // NEXT
    std::shared_ptr<const Vel3D::Spline> spline;  // SPLINE
    bool splineStartAtZero = true, splineEndAtEnd = true;
    bool useSplineDirection = false;
    float splineRotationOffset = 0.0f;
    float splineRotationFactor = 1.0f;
    float splinePower = 1.0f;
    D3DXVECTOR2 position{0, 0};
    float rotation = 0.0f;
    D3DXVECTOR3 deltaVisible{0.0f, 0.1f, 0.0f}; // x, y, rotation
    D3DXVECTOR3 deltaHidden{0.0f, 0.1f, 0.0f};
    D3DXVECTOR3 deltaSelected{0.0f, 0.2f, 0.0f};
    // The lengths of the three deltas divided by their sum (0 when all are 0).
    float weightVisible = 0.0f, weightHidden = 0.0f, weightSelected = 0.0f;
    std::int32_t centerModeX = CENTER_VERH, centerModeY = CENTER_MAX;
    float centerRatioX = 0.5f, centerRatioY = 0.5f;
    std::int32_t maxCards = 1024; // MAX_CARDS, -1 no limit
    std::vector<Wunsch> wishes;   // WUENSCHE

    // AUTO_CREATE_EXTRACARD_WISH: true when a new extra-card wish was added
    // at place 0 (the others move up one place, and so does a limited
    // MAX_CARDS), false when the wish at place 0 only became an extra-card
    // wish.
    bool addExtraCardWish();
    void computeWeights();
};

// Reads an ANORDNUNG element.
SlotDefinition readSlotDefinition(const Vel3D::XMLNode &node);

} // namespace Solitaire
