/*
 * Fixes the rules of a value blended between start and end by progress raised to the exponent, and
 * of the signals sent on the way. Methods that move the progress limit it to 0 to 1, while
 * setState stores what it is given. They also differ in when they signal: advance and setProgress
 * on a change, set on each call, setState on request. The arrival signal comes before changed.
 * InterpolationUser leaves the blending itself to a connected slot, which must be in place before
 * the first evaluation.
 */
#include "engine/core/math/Interpolation.h"

#include "platform/base/D3DXMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interpolationtest {

namespace {

using FloatInterp = Vel3D::Interpolation<float, float>;

// Writes every signal of an interpolation into one event list.
class Recorder : public sigslot::has_slots<> {
public:
    std::vector<std::string> events;

    // The signals pass a pointer to the sender's own type, so the slots are templates and one
    // recorder can watch Interpolation as well as InterpolationUser.
    template <class I>
    void watch(I &i)
    {
        i.signalReachedEnd.connect(this, &Recorder::onEnd<I>);
        i.signalReachedStart.connect(this, &Recorder::onStart<I>);
        i.signalChanged.connect(this, &Recorder::onChanged<I>);
    }

    template <class I>
    void onEnd(I *)
    {
        events.push_back("end");
    }
    template <class I>
    void onStart(I *)
    {
        events.push_back("start");
    }
    template <class I>
    void onChanged(I *)
    {
        events.push_back("changed");
    }

    // Swapping empties the list, so the next check sees just what was sent since this call.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

using Events = std::vector<std::string>;

// The fields are plain data and do not recompute anything, so end and exponent are set before
// setProgress works out the value. No recorder is connected yet, which keeps this setup out of the
// event lists.
FloatInterp zeroToTen(float progress, float exponent = 1.0f)
{
    FloatInterp i(0.0f);
    i.end = 10.0f;
    i.exponent = exponent;
    i.setProgress(progress);
    return i;
}

} // namespace

TEST(Interpolation, ConstructionDefaults)
{
    const FloatInterp i(4.0f);
    EXPECT_EQ(i.start, 4.0f);
    EXPECT_EQ(i.end, 4.0f);
    EXPECT_EQ(i.value, 4.0f);
    EXPECT_EQ(i.progress, 0.0f);
    EXPECT_EQ(i.exponent, 1.0f);
    EXPECT_FALSE(i.running);
    EXPECT_EQ(i.speed, 1.0f);
    const FloatInterp d;
    EXPECT_EQ(d.value, 0.0f);
    EXPECT_EQ(d.exponent, 1.0f);
}

TEST(Interpolation, AdvanceStopsAtTheEndAndSignalsOnce)
{
    FloatInterp i = zeroToTen(0.5f);
    Recorder rec;
    rec.watch(i);

    EXPECT_EQ(i.advance(0.0f), 0u);
    EXPECT_TRUE(rec.take().empty()) << "a zero step does nothing";

    struct Step {
        float value;
        unsigned result;
        Events events;
    };
    // In the result, 1 stands for a change and 2 for an arrival, so 3 is both. From 0.5, steps of
    // 0.3 give 0.8, then 1.1 limited to 1.0, and the third step finds nothing left to move.
    const Step steps[] = {
        {8.0f, 1u, {"changed"}},
        {10.0f, 3u, {"end", "changed"}},
        {10.0f, 0u, {}},
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE("advance #" + std::to_string(++n));
        EXPECT_EQ(i.advance(0.3f), s.result);
        EXPECT_FLOAT_EQ(i.value, s.value);
        EXPECT_EQ(rec.take(), s.events);
    }
    EXPECT_EQ(i.progress, 1.0f);

    // Back down to the start: reached-start fires on arrival only.
    EXPECT_EQ(i.advance(-2.0f), 3u);
    EXPECT_EQ(i.value, 0.0f);
    EXPECT_EQ(rec.take(), (Events{"start", "changed"}));
    EXPECT_EQ(i.advance(-1.0f), 0u);
}

TEST(Interpolation, ValueFollowsTheEasedProgress)
{
    struct Case {
        float exponent, progress, value;
    };
    // The factor is progress to the power of exponent: 0.5 squared is 0.25, so 2.5 out of 10, and
    // the root of 0.25 is 0.5, so 5.
    const Case cases[] = {{2.0f, 0.5f, 2.5f}, {1.0f, 0.25f, 2.5f}, {0.5f, 0.25f, 5.0f}, {3.0f, 1.0f, 10.0f}};
    for (const Case &c : cases) {
        const FloatInterp i = zeroToTen(c.progress, c.exponent);
        EXPECT_FLOAT_EQ(i.value, c.value) << "exponent " << c.exponent << " progress " << c.progress;
    }
}

TEST(Interpolation, UpdateMovesOnlyWhileRunning)
{
    FloatInterp i = zeroToTen(0.0f);
    EXPECT_EQ(i.update(1.0f), 0u);
    EXPECT_EQ(i.progress, 0.0f);

    i.running = true;
    // The step is speed times elapsed time: 2 * 0.25 moves the progress to 0.5, and the speed of
    // -1 below takes it back to 0.25.
    i.speed = 2.0f;
    EXPECT_EQ(i.update(0.25f), 1u);
    EXPECT_FLOAT_EQ(i.progress, 0.5f);
    i.speed = -1.0f;
    EXPECT_EQ(i.update(0.25f), 1u);
    EXPECT_FLOAT_EQ(i.value, 2.5f);
    EXPECT_EQ(i.update(1.0f), 3u);
    EXPECT_TRUE(i.running) << "arriving never stops the interpolation";
    EXPECT_EQ(i.update(1.0f), 0u);
}

TEST(Interpolation, SetEmitsWhateverTheProgressWas)
{
    struct Case {
        const char *name;
        float t;
        float progress, value;
        Events events;
    };
    // The repeated row at 0 still sends start and changed, where advance would stay silent because
    // nothing moved.
    const Case cases[] = {
        {"beyond the end", 1.5f, 1.0f, 20.0f, {"end", "changed"}},
        {"at the start", 0.0f, 0.0f, 10.0f, {"start", "changed"}},
        {"at the start again", 0.0f, 0.0f, 10.0f, {"start", "changed"}},
        {"below the start", -1.0f, 0.0f, 10.0f, {"start", "changed"}},
        {"inside", 0.25f, 0.25f, 12.5f, {"changed"}},
    };
    FloatInterp i(0.0f);
    Recorder rec;
    rec.watch(i);
    for (const Case &c : cases) {
        i.set(10.0f, 20.0f, c.t);
        EXPECT_EQ(i.progress, c.progress) << c.name;
        EXPECT_FLOAT_EQ(i.value, c.value) << c.name;
        EXPECT_EQ(rec.take(), c.events) << c.name;
    }

    // The factor of set is not limited: an exponent below 0 extrapolates.
    i.exponent = -1.0f;
    // 0.5 to the power of -1 is 2, so the value becomes 0 + 10 * 2, past the end value.
    i.set(0.0f, 10.0f, 0.5f);
    EXPECT_FLOAT_EQ(i.value, 20.0f);
}

TEST(Interpolation, SetProgressJumpsAndSignalsLikeAdvance)
{
    FloatInterp i = zeroToTen(0.2f);
    Recorder rec;
    rec.watch(i);

    // Writing end leaves the old value standing until the next evaluation, here 20 * 0.2 = 4.
    i.end = 20.0f;
    i.setProgress(0.2f);
    EXPECT_FLOAT_EQ(i.value, 4.0f) << "same progress still recomputes the value";
    EXPECT_TRUE(rec.take().empty()) << "but emits nothing";

    i.setProgress(1.0f);
    EXPECT_EQ(rec.take(), (Events{"end", "changed"}));
    // The request of 1.7 differs from the stored 1.0, so changed is sent although the limit puts
    // the progress back where it was; end is left out because it is no arrival.
    i.setProgress(1.7f);
    EXPECT_EQ(i.progress, 1.0f);
    EXPECT_FLOAT_EQ(i.value, 20.0f);
    EXPECT_EQ(rec.take(), (Events{"changed"})) << "already at the end";

    // Below 0 with a fractional exponent the power is undefined: the factor
    // is taken as 0 rather than poisoning the value.
    i.exponent = 1.5f;
    i.setProgress(-0.5f);
    EXPECT_EQ(i.progress, 0.0f);
    EXPECT_EQ(i.value, 0.0f);
    EXPECT_EQ(rec.take(), (Events{"start", "changed"}));
}

TEST(Interpolation, SetStateRestoresWithoutLimits)
{
    struct Case {
        const char *name;
        float t;
        bool emit;
        Events events;
    };
    const Case cases[] = {
        {"quiet", 1.0f, false, {}},
        {"at the end", 1.0f, true, {"end", "changed"}},
        {"past the end", 1.5f, true, {"end", "changed"}},
        {"at the start", 0.0f, true, {"start", "changed"}},
        {"inside", 0.4f, true, {"changed"}},
    };
    FloatInterp i(0.0f);
    Recorder rec;
    rec.watch(i);
    for (const Case &c : cases) {
        // A blend of 1 and 2 at these positions could not give 7, so finding 7 afterwards shows
        // that the value was stored and not computed.
        i.setState(1.0f, 2.0f, 7.0f, c.t, c.emit);
        EXPECT_EQ(i.start, 1.0f) << c.name;
        EXPECT_EQ(i.end, 2.0f) << c.name;
        EXPECT_EQ(i.value, 7.0f) << c.name << ": the value is taken as given";
        EXPECT_EQ(i.progress, c.t) << c.name << ": the progress is not limited";
        EXPECT_EQ(rec.take(), c.events) << c.name;
    }
}

TEST(Interpolation, CopyKeepsConnectionsAssignmentKeepsTargets)
{
    Recorder a, b;
    FloatInterp source = zeroToTen(0.0f);
    a.watch(source);

    FloatInterp copy(source);
    EXPECT_EQ(copy.end, 10.0f);
    copy.advance(0.5f);
    EXPECT_EQ(a.take(), (Events{"changed"})) << "a copy notifies the source's slots";

    FloatInterp target(3.0f);
    b.watch(target);
    source.advance(0.5f);
    // The step on the source has notified a; this drops that event so that the last check sees
    // only what the target causes.
    a.take();
    target = source;
    EXPECT_EQ(target.progress, 0.5f);
    EXPECT_EQ(target.value, 5.0f);
    target.advance(0.5f);
    EXPECT_EQ(b.take(), (Events{"end", "changed"})) << "assignment keeps the target's own connections";
    EXPECT_TRUE(a.take().empty()) << "and does not take over the source's";
}

TEST(Interpolation, ValueTypesOfTheEngine)
{
    Vel3D::Interpolation<D3DXVECTOR2, float> v2(D3DXVECTOR2(0, 0));
    v2.set(D3DXVECTOR2(0, 0), D3DXVECTOR2(4, 8), 0.25f);
    EXPECT_EQ(v2.value, D3DXVECTOR2(1, 2));

    Vel3D::Interpolation<D3DXVECTOR4, float> v4;
    v4.set(D3DXVECTOR4(0, 0, 0, 0), D3DXVECTOR4(4, 8, 12, 16), 0.5f);
    EXPECT_EQ(v4.value, D3DXVECTOR4(2, 4, 6, 8));

    Vel3D::Interpolation<D3DXCOLOR, float> c(D3DXCOLOR(0, 0, 0, 0));
    c.end = D3DXCOLOR(1, 1, 1, 1);
    c.advance(0.5f);
    EXPECT_EQ(c.value, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));

    // The value and the progress may have different types: here a double position of 0.5 * 1.0
    // drives a float value.
    Vel3D::Interpolation<float, double> music(0.0f);
    music.end = 100.0f;
    music.running = true;
    music.speed = 0.5;
    music.update(1.0);
    EXPECT_FLOAT_EQ(music.value, 50.0f);
}

namespace {

// A value without arithmetic, standing in for a window goal.
struct Goal {
    std::string name;
    float x = 0;
};

class GoalBlender : public sigslot::has_slots<> {
public:
    std::vector<float> factors;

    void onBlend(Vel3D::InterpolationUser<Goal, float> *, const Goal &from, const Goal &to, const float &f,
                 Goal &result)
    {
        // The factor arrives with the exponent already applied, so the slot blends linearly and
        // must not ease again.
        factors.push_back(f);
        result.x = from.x + (to.x - from.x) * f;
        result.name = f < 0.5f ? from.name : to.name;
    }
};

} // namespace

TEST(InterpolationUser, BlendIsDelegatedBeforeTheOtherSignals)
{
    Vel3D::InterpolationUser<Goal, float> i;
    GoalBlender blender;
    Recorder rec;
    i.signalBlend.connect(&blender, &GoalBlender::onBlend);
    rec.watch(i);
    // The blended value is final when changed fires.
    struct Check : sigslot::has_slots<> {
        float seen = -1;
        void onChanged(Vel3D::InterpolationUser<Goal, float> *s) { seen = s->value.x; }
    } check;
    i.signalChanged.connect(&check, &Check::onChanged);

    i.set(Goal{"a", 0}, Goal{"b", 10}, 0.0f);
    EXPECT_EQ(i.value.name, "a");
    EXPECT_EQ(rec.take(), (Events{"start", "changed"}));

    i.exponent = 2.0f;
    EXPECT_EQ(i.advance(0.5f), 1u);
    EXPECT_FLOAT_EQ(i.value.x, 2.5f);
    EXPECT_EQ(check.seen, 2.5f);
    EXPECT_EQ(i.advance(1.0f), 3u);
    EXPECT_EQ(i.value.name, "b");
    EXPECT_EQ(rec.take(), (Events{"changed", "end", "changed"}));
    // One blend per call: 0 from set, 0.5 squared from the first advance, and 1 after the limit
    // from the second.
    EXPECT_EQ(blender.factors, (std::vector<float>{0.0f, 0.25f, 1.0f}));

    // A copy keeps the blend connection (the value type cannot blend itself).
    Vel3D::InterpolationUser<Goal, float> copy(i);
    // The copy also takes over the progress of 1 and the exponent of 2: going back by 0.5 gives
    // the factor 0.25, hence 2.5, and the name of the first goal.
    copy.advance(-0.5f);
    EXPECT_FLOAT_EQ(copy.value.x, 2.5f);
    EXPECT_EQ(copy.value.name, "a");
}

} // namespace interpolationtest
