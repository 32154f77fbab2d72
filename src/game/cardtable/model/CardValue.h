// An animated value of a card: Vel3D::Interpolation's easing and members
// without its three signals, which no card listens to. A table holds
// thousands of cards with nine such values each, so the signals were most of
// a card's size.
#pragma once

#include "engine/core/math/Interpolation.h"

namespace Solitaire {

template <class T>
class CardValue : public Vel3D::detail::ProgressCore<CardValue<T>, T, float> {
    using Core = Vel3D::detail::ProgressCore<CardValue<T>, T, float>;
    friend Core;

public:
    CardValue() = default;

private:
    // What the shared core emits goes nowhere.
    struct Silence {
        void emit(CardValue *) {}
    };
    [[no_unique_address]] Silence signalReachedEnd;
    [[no_unique_address]] Silence signalReachedStart;
    [[no_unique_address]] Silence signalChanged;

    void evaluate(float factor, bool limit)
    {
        const float f = limit ? Vel3D::detail::clampUnit(factor) : factor;
        this->value = this->start + (this->end - this->start) * f;
    }
};

} // namespace Solitaire
