// What the player hears and sees of a change of the card table: a cue of
// the game style's sound events or a particle effect of the card set's
// emitters, each named by its key ("MOVE", "TO_ZIEL"; "MOVED_EMITTER",
// "ADDPOINTS_EMITTER").
//
// The rules and the table name what follows a change; the table emits each
// item through Kartenmanager::signalFeedback at the moment it happens, in
// order; the presentation above the table (game/presentation/table) turns
// the key into the cue or emitter of the current styles and plays it. A
// plain value: it points at the card or pile of an effect without holding
// it, so a listener uses it only while the signal runs.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Solitaire {

class KartenObjekt;

struct Feedback {
    enum Kind : std::uint8_t {
        Cue,             // the sound event `key`
        EffectOn,        // the emitter `key` started on `object`
        EffectAlongPath, // the emitter `key` sent from the screen point `from` to `to`
        DragEffect,      // the emitter `key` following the held card `object` until DragEffectEnd
        DragEffectEnd,   // the drag's effect may finish
    };

    Kind kind = Cue;
    std::wstring key;
    KartenObjekt *object = nullptr;
    D3DXVECTOR2 from{0, 0}, to{0, 0};

    static Feedback cue(std::wstring key) { return Feedback{Cue, std::move(key), nullptr, {0, 0}, {0, 0}}; }
    static Feedback effectOn(std::wstring key, KartenObjekt &object)
    {
        return Feedback{EffectOn, std::move(key), &object, {0, 0}, {0, 0}};
    }
    static Feedback effectAlongPath(std::wstring key, const D3DXVECTOR2 &from, const D3DXVECTOR2 &to)
    {
        return Feedback{EffectAlongPath, std::move(key), nullptr, from, to};
    }
    static Feedback dragEffect(std::wstring key, KartenObjekt &heldCard)
    {
        return Feedback{DragEffect, std::move(key), &heldCard, {0, 0}, {0, 0}};
    }
    static Feedback dragEffectEnd() { return Feedback{DragEffectEnd, std::wstring(), nullptr, {0, 0}, {0, 0}}; }
    // An effect played at a screen point: sent from the point to itself.
    static Feedback effectAt(std::wstring key, const D3DXVECTOR2 &point)
    {
        return effectAlongPath(std::move(key), point, point);
    }
};

} // namespace Solitaire
