// Key-frame timelines: a list of keys (value, duration to the next key), a
// position in time along them and an inner interpolation (`segment`) that
// evaluates the current segment; its `value` is the timeline's value.
//
// Vel3D::MultiInterpolation works over an Interpolation (T with arithmetic);
// Vel3D::MultiInterpolationUser over an InterpolationUser, re-emitting the
// segment's blend requests as its own signalBlend with itself as sender.
//
// Segment i runs from key i to key i + 1 and lasts key i's duration; `total`
// is the sum of all durations but the last. The owner calls `advance` with
// speed * elapsed time while `running` is set; signals fire synchronously
// (reached signals before the segment is evaluated, signalChanged last) and
// slots may call back into the timeline. Keys may be added at any time; the
// position is evaluated again only by the next setPosition or advance.
//
// A copied timeline starts with its own signals unconnected. Nothing fails:
// with fewer than two keys a timeline only moves its position.
#pragma once

#include "engine/core/math/Interpolation.h"

#include <vector>

namespace Vel3D {

template <class T, class U>
struct InterpolationKey {
    T value{};
    // Time from this key to the next one (unused on the last key).
    U duration{};
};

namespace detail {

// position limited to at most hi and then to at least lo; NaN gives hi.
template <class U>
U limitPosition(U x, U lo, U hi)
{
    x = x <= hi ? x : hi;
    return x >= lo ? x : lo;
}

// The keys, position and algorithms shared by both timelines. Self provides
// the five signals; Segment provides `set(from, to, t)` and `value`.
template <class Self, class Segment, class T, class U>
class TimelineCore {
public:
    using Key = InterpolationKey<T, U>;

    U total = U(0);
    U position = U(0);
    std::vector<Key> keys;
    Segment segment;
    bool running = false;
    U speed = U(1);
    // Set after construction and by setPosition: the next advance evaluates
    // even when the position does not move.
    bool dirty = true;

    TimelineCore() = default;
    explicit TimelineCore(const T &from) : segment(from) {}
    TimelineCore(const TimelineCore &) = default;
    TimelineCore &operator=(const TimelineCore &) = default;
    virtual ~TimelineCore() = default;

    // Appends {value, 0} and gives `duration` to the key before it (dropped
    // on an empty timeline), or without append inserts {value, duration} at
    // the front. Recomputes `total`; evaluates nothing.
    void addKey(const T &value, const U &duration, const bool &append)
    {
        if (append) {
            const U d = duration;
            keys.push_back(Key{value, U(0)});
            if (keys.size() >= 2)
                keys[keys.size() - 2].duration = d;
        } else {
            keys.insert(keys.begin(), Key{value, duration});
        }
        computeTotalDuration();
    }

    void computeTotalDuration()
    {
        U sum = U(0);
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
            sum += keys[i].duration;
        total = sum;
    }

    // The segment holding `at` and the fraction within it. Segments are
    // half-open, so a key boundary belongs to the later segment and a segment
    // of zero or negative duration is never found; at or past the end the
    // result is the last segment at fraction 1; fewer than two keys give 0, 0.
    int findSegment(U &fraction, const U &at) const
    {
        const int count = keyCount();
        if (count < 2) {
            fraction = U(0);
            return 0;
        }
        U sum = U(0);
        for (int i = 0; i <= count - 2; ++i) {
            const U d = keys[static_cast<std::size_t>(i)].duration;
            if (sum <= at && at < sum + d) {
                fraction = (at - sum) / d;
                return i;
            }
            sum += d;
        }
        fraction = U(1);
        return count - 2;
    }

    // Jumps to p (limited to [0, total]) and evaluates the segment there;
    // emits signalChanged when the position moved, never the reached signals.
    void setPosition(const U &p)
    {
        const U old = position;
        position = limitPosition(static_cast<U>(p), U(0), total);
        U f = U(0);
        const int i = findSegment(f, position);
        if (i < keyCount() - 1) {
            setSegment(i, f);
            if (position != old)
                self().signalChanged.emit(&self());
        }
        dirty = true;
    }

    // Moves the position by step (limited to [0, total]) and evaluates it.
    // Arriving at either end emits the overshoot signal (limited position
    // minus unlimited one) and then the reached signal, before the segment is
    // evaluated. Returns 0 when nothing was evaluated, 1 when it was, 3 when
    // an end was reached too.
    unsigned advance(const U &step)
    {
        const U old = position;
        const U raw = static_cast<U>(old + step);
        position = limitPosition(raw, U(0), total);
        if (position == old && !dirty)
            return 0;
        dirty = false;
        U f = U(0);
        const int i = findSegment(f, position);
        if (i >= keyCount() - 1)
            return 0;
        bool reached = false;
        if (position <= U(0)) {
            position = U(0);
            const U overshoot = static_cast<U>(U(0) - raw);
            reached = true;
            self().signalReachedStartOvershoot.emit(&self(), overshoot);
            self().signalReachedStart.emit(&self());
        } else if (position >= total) {
            position = total;
            const U overshoot = static_cast<U>(total - raw);
            reached = true;
            self().signalReachedEndOvershoot.emit(&self(), overshoot);
            self().signalReachedEnd.emit(&self());
        }
        // A reached slot may have repositioned the timeline (then the next
        // advance evaluates anew) or even removed keys: evaluate the segment
        // found above only while it still exists.
        if (i < keyCount() - 1)
            setSegment(i, f);
        self().signalChanged.emit(&self());
        return reached ? 3u : 1u;
    }

    // Sets the position to fraction f of segment n (0 for a negative n or
    // fewer than two keys, `total` past the last segment). Evaluates nothing.
    void setSegmentProgress(const int &n, const U &f)
    {
        const int count = keyCount();
        if (n < 0 || count < 2) {
            position = U(0);
            return;
        }
        if (n > count - 2) {
            position = total;
            return;
        }
        U sum = U(0);
        for (int i = 0; i < n; ++i)
            sum += keys[static_cast<std::size_t>(i)].duration;
        position = sum + keys[static_cast<std::size_t>(n)].duration * f;
    }

    std::vector<Key> getKeys() const { return keys; }

protected:
    int keyCount() const { return static_cast<int>(keys.size()); }

private:
    void setSegment(int i, U f)
    {
        // Copies, since the segment's slots may change the key list.
        const T from = keys[static_cast<std::size_t>(i)].value;
        const T to = keys[static_cast<std::size_t>(i) + 1].value;
        segment.set(from, to, f);
    }

    Self &self() { return static_cast<Self &>(*this); }
};

} // namespace detail

template <class T, class U>
class MultiInterpolation : public detail::TimelineCore<MultiInterpolation<T, U>, Interpolation<T, U>, T, U> {
    using Core = detail::TimelineCore<MultiInterpolation<T, U>, Interpolation<T, U>, T, U>;

public:
    using Key = InterpolationKey<T, U>;

    sigslot::signal1<MultiInterpolation *> signalReachedEnd;
    sigslot::signal1<MultiInterpolation *> signalReachedStart;
    sigslot::signal2<MultiInterpolation *, const U &> signalReachedEndOvershoot;
    sigslot::signal2<MultiInterpolation *, const U &> signalReachedStartOvershoot;
    sigslot::signal1<MultiInterpolation *> signalChanged;

    // No keys, total and position 0.
    MultiInterpolation() = default;
    // Keys {from, duration} and {to, 0} at position 0: shows from, or to
    // when the duration is 0 or less.
    MultiInterpolation(const T &from, const T &to, const U &duration) : Core(from)
    {
        this->keys.push_back(Key{from, duration});
        this->keys.push_back(Key{to, U(0)});
        this->setPosition(U(0));
        this->computeTotalDuration();
    }
    // Copies the data and the segment (with the segment's connections); the
    // copy's own signals start unconnected.
    MultiInterpolation(const MultiInterpolation &other) : Core(other) {}
    MultiInterpolation &operator=(const MultiInterpolation &other)
    {
        Core::operator=(other);
        return *this;
    }
};

template <class T, class U>
class MultiInterpolationUser
    : public sigslot::has_slots<>,
      public detail::TimelineCore<MultiInterpolationUser<T, U>, InterpolationUser<T, U>, T, U> {
    using Core = detail::TimelineCore<MultiInterpolationUser<T, U>, InterpolationUser<T, U>, T, U>;

public:
    using Key = InterpolationKey<T, U>;

    sigslot::signal1<MultiInterpolationUser *> signalReachedEnd;
    sigslot::signal1<MultiInterpolationUser *> signalReachedStart;
    sigslot::signal2<MultiInterpolationUser *, const U &> signalReachedEndOvershoot;
    sigslot::signal2<MultiInterpolationUser *, const U &> signalReachedStartOvershoot;
    sigslot::signal1<MultiInterpolationUser *> signalChanged;
    // (timeline, from, to, eased factor, result): write the blend into result.
    sigslot::signal5<MultiInterpolationUser *, const T &, const T &, const U &, T &> signalBlend;

    MultiInterpolationUser()
    {
        this->segment.signalBlend.connect(this, &MultiInterpolationUser::onSegmentBlend);
        this->setPosition(U(0));
        this->computeTotalDuration();
    }

    // Copies keys, position and state. The segment keeps any outside
    // connections of the source's segment, but blends only through this
    // object: the source's own blend connection is not carried over, so one
    // owner never receives another owner's blend requests.
    MultiInterpolationUser(const MultiInterpolationUser &other) : sigslot::has_slots<>(other), Core(other)
    {
        this->segment.signalBlend.disconnect(const_cast<MultiInterpolationUser *>(&other));
        this->segment.signalBlend.connect(this, &MultiInterpolationUser::onSegmentBlend);
    }
    MultiInterpolationUser &operator=(const MultiInterpolationUser &) = delete;

    // Re-emits the segment's blend request with this timeline as sender.
    void onSegmentBlend(InterpolationUser<T, U> *, const T &from, const T &to, const U &factor, T &result)
    {
        signalBlend.emit(this, from, to, factor, result);
    }
};

} // namespace Vel3D
