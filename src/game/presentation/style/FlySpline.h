// A card flight path: how the cards leave the table at the end of a game.
//
// A named, reference-counted object read from one FLY_SPLINE element of
// "data\FlySplines.fsp": USE_MODULO, START_AT_PARAM_LAST and one path
// (segment) per KARTEN_FLY_SPLINE child, each a list of control points in
// screen-relative coordinates with speeds and component flags. All flight
// paths live in one process-wide list (getList; resetList for tests) that
// holds a reference to each; loadList appends and never replaces by name.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {
class Spline;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Kartenstapel;
class SolitaireCamera;

class FlySpline : public Vel3D::NamedObject {
public:
    // Path components (PARAMS).
    static constexpr std::uint32_t USE_POS = 1;
    static constexpr std::uint32_t USE_ROT = 2;
    static constexpr std::uint32_t USE_SCALE = 4;
    static constexpr std::uint32_t ADD_ROT = 0x100;
    static constexpr std::uint32_t MULT_SCALE = 0x200;

    struct ControlPoint {
        float x = 0.0f, y = 0.0f, rotation = 0.0f, scale = 0.0f;
    };
    struct Segment {
        float waitTimerMax = 0.0f;
        bool constantEndTime = false;
        float alongSpeed = 1.0f;
        float toSpeed = 1.0f;
        std::uint32_t params = USE_POS;
        std::vector<ControlPoint> points;
    };

    FlySpline() = default;
    // Reads a FLY_SPLINE element (what it does not understand is logged).
    explicit FlySpline(const Vel3D::XMLNode &node);

    bool useModulo = false;
    float startAtParamLast = 1.0f;
    std::vector<Segment> segments;

    // The timing of a flight of `cardCount` cards, launched in order: each
    // card's path, wait before it starts (seconds) and speed along its path,
    // the flight time, and the times of the KARTEN_FLY_START cues (one per
    // seven cards). Without paths or cards: no launches and time 0 (without
    // cards the paths' time is still the flight time).
    struct Launch {
        int path = 0;
        float wait = 0.0f;
        float speed = 1.0f;
    };
    struct FlightPlan {
        std::vector<Launch> launches;
        float flightTime = 0.0f;
        std::vector<float> cueTimes;
    };
    FlightPlan planFlight(int cardCount) const;

    // A new spline (reference count 1, the caller's) through the path's
    // control points, each at the table point of its screen-relative X and
    // Y through the camera (null: taken as they stand), with ROT and SCALE
    // as its first and second user values, interpolated Catmull-Rom over
    // position and user values.
    static Vel3D::Spline *buildPathSpline(const Segment &path, const SolitaireCamera *camera);

    // Takes every card off the piles and sends it along its path: the piles
    // give up their uncovered cards in turns (one layer per visit, in pile
    // order), each card getting the path, wait and speed of planFlight, and
    // while a game style is current its KARTEN_FLY_START sound is queued on
    // pendingSounds (seconds from now, sound event key) once per seven cards
    // over the flight.
    // Returns the flight time. Defined with the card table
    // (CardFlight.cpp), which knows piles and cards.
    float launchCards(const SolitaireCamera *camera, const std::vector<Kartenstapel *> &piles,
                      std::vector<std::pair<float, std::wstring>> &pendingSounds) const;

    // The process-wide list, and the first entry of a name (null for none).
    static const std::vector<FlySpline *> &getList();
    static FlySpline *find(const std::wstring &name);
    // Appends one flight path per FLY_SPLINE child of the node.
    static void loadList(const Vel3D::XMLNode &root);
    // Tests: releases every entry and empties the list.
    static void resetList();
};

} // namespace Solitaire
