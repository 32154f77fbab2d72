// Animated values: a value of type T eased from `start` to `end` while a
// progress of type U runs from 0 to 1.
//
// Vel3D::Interpolation computes the value itself (T needs +, - and * by a U);
// Vel3D::InterpolationUser is the same for value types without arithmetic:
// every evaluation emits signalBlend (object, from, to, eased factor, result)
// and the connected slot writes the blended value into the result.
//
// Nothing is ticked centrally. The owner sets `running`, calls `update` with
// the elapsed time every frame (or `advance` with a progress step) and listens
// to signalReachedEnd, signalReachedStart and signalChanged, which all fire
// synchronously inside the call, after the value is final. Slots may call back
// into the object. The owner reads `value` and `progress` and writes `start`,
// `end`, `exponent`, `running` and `speed` directly.
//
// Copying copies the data and each signal with its connections, so a copy
// notifies the same slots; assigning an Interpolation copies only the data and
// leaves the target's connections alone. Nothing here fails or allocates
// beyond the signals.
#pragma once

#include "signals/sigslot.h"

#include <cmath>

namespace Vel3D {

namespace detail {

// x limited to [0, 1]; NaN counts as 0.
template <class U>
U clampUnit(U x)
{
    return x >= U(1) ? U(1) : (x > U(0) ? x : U(0));
}

// The progress, exponent and algorithms shared by Interpolation and
// InterpolationUser. Self provides the three signals and evaluate(factor,
// limit), which turns an eased factor into `value`.
template <class Self, class T, class U>
class ProgressCore {
public:
    T start{};
    T end{};
    T value{};
    U progress = U(0);
    U exponent = U(1);
    bool running = false;
    U speed = U(1);

    ProgressCore() = default;
    explicit ProgressCore(const T &v) : start(v), end(v), value(v) {}
    ProgressCore(const ProgressCore &) = default;
    ProgressCore &operator=(const ProgressCore &) = default;
    virtual ~ProgressCore() = default;

    // Advances by speed * dt while running. Result as for advance.
    virtual unsigned update(const U &dt)
    {
        if (!running)
            return 0;
        return advance(speed * dt);
    }

    // Moves the progress by step, kept in [0, 1]. Returns 0 when nothing
    // changed, 1 when the value changed, 3 when it also arrived at an end.
    unsigned advance(const U &stepIn)
    {
        const U step = stepIn;
        if (step == U(0))
            return 0;
        const U old = progress;
        const U now = clampUnit(static_cast<U>(old + step));
        progress = now;
        if (now == old)
            return 0;
        self().evaluate(ease(now), true);
        bool reached = false;
        if (now <= U(0) && old > U(0)) {
            reached = true;
            self().signalReachedStart.emit(&self());
        }
        if (now >= U(1) && old < U(1)) {
            reached = true;
            self().signalReachedEnd.emit(&self());
        }
        self().signalChanged.emit(&self());
        return reached ? 3u : 1u;
    }

    // Sets both ends and the progress (limited to [0, 1]) at once. Always
    // emits signalChanged, after signalReachedEnd when t >= 1 and
    // signalReachedStart when t <= 0, whatever the progress was before.
    void set(const T &from, const T &to, const U &tIn)
    {
        const U t = tIn;
        start = from;
        end = to;
        progress = clampUnit(t);
        self().evaluate(ease(progress), false);
        if (t >= U(1))
            self().signalReachedEnd.emit(&self());
        if (t <= U(0))
            self().signalReachedStart.emit(&self());
        self().signalChanged.emit(&self());
    }

protected:
    // t raised to the exponent, in double precision.
    U ease(U t) const { return static_cast<U>(std::pow(static_cast<double>(t), static_cast<double>(exponent))); }

private:
    Self &self() { return static_cast<Self &>(*this); }
};

} // namespace detail

template <class T, class U>
class Interpolation : public detail::ProgressCore<Interpolation<T, U>, T, U> {
    using Core = detail::ProgressCore<Interpolation<T, U>, T, U>;
    friend Core;

public:
    sigslot::signal1<Interpolation *> signalReachedEnd;
    sigslot::signal1<Interpolation *> signalReachedStart;
    sigslot::signal1<Interpolation *> signalChanged;

    // start, end and value are T's value-initialised state until set.
    Interpolation() = default;
    // start = end = value = v, at progress 0, stopped.
    explicit Interpolation(const T &v) : Core(v) {}
    Interpolation(const Interpolation &) = default;
    // Copies the data only; the signals keep their own connections.
    Interpolation &operator=(const Interpolation &other)
    {
        Core::operator=(other);
        return *this;
    }

    // Jumps to progress t. The value is computed from t itself (eased, the
    // factor limited to [0, 1]); the stored progress is t limited to [0, 1].
    // When t equals the previous progress only the value is refreshed;
    // otherwise the reached signals fire as in advance, then signalChanged.
    void setProgress(const U &tIn)
    {
        const U t = tIn;
        const U old = this->progress;
        this->progress = t;
        evaluate(this->ease(t), true);
        if (t == old)
            return;
        this->progress = detail::clampUnit(t);
        if (this->progress <= U(0) && old > U(0))
            signalReachedStart.emit(this);
        if (this->progress >= U(1) && old < U(1))
            signalReachedEnd.emit(this);
        signalChanged.emit(this);
    }

    // Restores a saved state exactly as given (nothing limited or computed).
    // With emitSignals: signalReachedEnd when t >= 1, signalReachedStart when
    // t <= 0, then signalChanged.
    void setState(const T &from, const T &to, const T &current, const U &tIn, bool emitSignals)
    {
        const U t = tIn;
        this->start = from;
        this->end = to;
        this->value = current;
        this->progress = t;
        if (!emitSignals)
            return;
        if (t >= U(1))
            signalReachedEnd.emit(this);
        if (t <= U(0))
            signalReachedStart.emit(this);
        signalChanged.emit(this);
    }

private:
    void evaluate(U factor, bool limit)
    {
        const U f = limit ? detail::clampUnit(factor) : factor;
        this->value = this->start + (this->end - this->start) * f;
    }
};

template <class T, class U>
class InterpolationUser : public detail::ProgressCore<InterpolationUser<T, U>, T, U> {
    using Core = detail::ProgressCore<InterpolationUser<T, U>, T, U>;
    friend Core;

public:
    sigslot::signal1<InterpolationUser *> signalReachedEnd;
    sigslot::signal1<InterpolationUser *> signalReachedStart;
    sigslot::signal1<InterpolationUser *> signalChanged;
    // (object, from, to, eased factor, result): the slot writes the blend of
    // from and to at the factor into result (which is `value`). The factor is
    // not limited to [0, 1].
    sigslot::signal5<InterpolationUser *, const T &, const T &, const U &, T &> signalBlend;

    InterpolationUser() = default;
    InterpolationUser(const InterpolationUser &) = default;
    InterpolationUser &operator=(const InterpolationUser &) = delete;

private:
    void evaluate(U factor, bool)
    {
        const U f = factor;
        signalBlend.emit(this, this->start, this->end, f, this->value);
    }
};

} // namespace Vel3D
