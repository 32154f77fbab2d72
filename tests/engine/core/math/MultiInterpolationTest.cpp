/*
 * Fixes the rules of a timeline of keys, in which a key's duration is the time to the next key and
 * segment holds the value being shown. setPosition limits and evaluates at once but reports no
 * arrival; advance moves on, reports arrival with the overshoot and clears the dirty flag;
 * setSegmentProgress moves the position and leaves the evaluation to the next advance. Arrival
 * slots run in the middle of advance and may change the timeline. The User variant hands the
 * blending to a connected slot, and copies start without connections.
 */
#include "engine/core/math/MultiInterpolation.h"

#include "platform/base/D3DXMath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Timeline = Vel3D::MultiInterpolation<float, float>;
using Events = std::vector<std::string>;

class TimelineRecorder : public sigslot::has_slots<> {
public:
    Events events;

    template <class M>
    void watch(M &m)
    {
        m.signalReachedEnd.connect(this, &TimelineRecorder::onPlain<M, 'E'>);
        m.signalReachedStart.connect(this, &TimelineRecorder::onPlain<M, 'S'>);
        m.signalReachedEndOvershoot.connect(this, &TimelineRecorder::onOvershoot<M, 'E'>);
        m.signalReachedStartOvershoot.connect(this, &TimelineRecorder::onOvershoot<M, 'S'>);
        m.signalChanged.connect(this, &TimelineRecorder::onPlain<M, 'C'>);
    }

    // Three of the signals share one signature, so the template character tells the slot which of
    // them it was connected to.
    template <class M, char Kind>
    void onPlain(M *)
    {
        events.push_back(Kind == 'E' ? "end" : Kind == 'S' ? "start" : "changed");
    }
    template <class M, char Kind>
    void onOvershoot(M *, const float &overshoot)
    {
        events.push_back(std::string(Kind == 'E' ? "end" : "start") + " overshoot " + std::to_string(overshoot));
    }

    Events take()
    {
        Events out;
        out.swap(events);
        return out;
    }
};

// It formats with std::to_string just as the recorder does, six decimals included, so the texts
// can be compared exactly: -4 becomes -4.000000.
std::string over(const char *kind, float v) { return std::string(kind) + " overshoot " + std::to_string(v); }

// Keys 0 (duration 1), 10 (duration 3) and 20.
Timeline threeKeys()
{
    // A duration passed while appending goes to the key before it, so 1 belongs to key 0 and 3 to
    // key 10, which makes a total of 4.
    Timeline t;
    t.addKey(0.0f, 0.0f, true);
    t.addKey(10.0f, 1.0f, true);
    t.addKey(20.0f, 3.0f, true);
    return t;
}

} // namespace

TEST(MultiInterpolation, AddKeyGivesTheDurationToThePreviousKey)
{
    Timeline t;
    t.addKey(5.0f, 7.0f, true);
    ASSERT_EQ(t.keys.size(), 1u);
    EXPECT_EQ(t.keys[0].duration, 0.0f) << "appending to an empty timeline drops the duration";
    EXPECT_EQ(t.total, 0.0f);

    t.addKey(6.0f, 2.0f, true);
    // With false the key goes to the front and keeps its duration, since the former first key now
    // follows it. The total is 1.5 + 2 = 3.5.
    t.addKey(4.0f, 1.5f, false);
    ASSERT_EQ(t.keys.size(), 3u);
    EXPECT_EQ(t.keys[0].value, 4.0f);
    EXPECT_EQ(t.keys[0].duration, 1.5f);
    EXPECT_EQ(t.keys[1].duration, 2.0f);
    EXPECT_EQ(t.keys[2].duration, 0.0f);
    EXPECT_EQ(t.total, 3.5f);

    const Timeline k = threeKeys();
    EXPECT_EQ(k.total, 4.0f);
    EXPECT_EQ(k.getKeys().size(), 3u);
}

TEST(MultiInterpolation, FindSegmentUsesHalfOpenSegments)
{
    // Keys 0 (1), 5 (0), 10 (2), 20: the middle segment has no length.
    Timeline t;
    t.addKey(0.0f, 0.0f, true);
    t.addKey(5.0f, 1.0f, true);
    t.addKey(10.0f, 0.0f, true);
    t.addKey(20.0f, 2.0f, true);
    struct Case {
        float position;
        int index;
        float fraction;
    };
    // The first segment covers 0 up to but not including 1, and the one from 1 to 1 contains
    // nothing, so position 1 belongs to index 2. Position 2 is halfway through that segment's
    // length of 2. Whatever no segment contains falls to the last one with fraction 1, even -1, so
    // a caller has to limit the position first.
    const Case cases[] = {{0.0f, 0, 0.0f}, {0.5f, 0, 0.5f}, {1.0f, 2, 0.0f}, {2.0f, 2, 0.5f},
                          {3.0f, 2, 1.0f}, {9.0f, 2, 1.0f}, {-1.0f, 2, 1.0f}};
    for (const Case &c : cases) {
        // No case expects -1, so the start value shows up if the search fails to write the
        // fraction.
        float f = -1;
        EXPECT_EQ(t.findSegment(f, c.position), c.index) << "position " << c.position;
        EXPECT_FLOAT_EQ(f, c.fraction) << "position " << c.position;
    }
    // The zero-length key is never shown: position 1 shows 10, not 5.
    t.setPosition(1.0f);
    EXPECT_EQ(t.segment.value, 10.0f);

    Timeline empty;
    float f = -1;
    EXPECT_EQ(empty.findSegment(f, 3.0f), 0);
    EXPECT_EQ(f, 0.0f);
}

TEST(MultiInterpolation, SetPositionEvaluatesWithoutReachedSignals)
{
    Timeline t = threeKeys();
    TimelineRecorder rec;
    rec.watch(t);
    struct Case {
        float asked, position, value;
        Events events;
    };
    // Key 10 starts at 1 and lasts 3, so position 2.5 has the fraction 1.5 / 3 = 0.5 and shows 15.
    // Asking for 2.5 again changes nothing and sends nothing.
    const Case cases[] = {
        {1.0f, 1.0f, 10.0f, {"changed"}}, {2.5f, 2.5f, 15.0f, {"changed"}}, {2.5f, 2.5f, 15.0f, {}},
        {9.0f, 4.0f, 20.0f, {"changed"}}, {-3.0f, 0.0f, 0.0f, {"changed"}},
    };
    for (const Case &c : cases) {
        t.setPosition(c.asked);
        EXPECT_EQ(t.position, c.position) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(t.segment.value, c.value) << "asked " << c.asked;
        EXPECT_EQ(rec.take(), c.events) << "asked " << c.asked;
        // The flag stays set after this evaluation, so that the next advance evaluates and reports
        // even with a step of 0.
        EXPECT_TRUE(t.dirty);
    }
}

TEST(MultiInterpolation, AdvanceReportsOvershootAtBothEnds)
{
    struct Case {
        const char *name;
        float from, step;
        float position, value;
        unsigned result;
        Events events;
    };
    // The overshoot is the limit minus the position before limiting: 3 + 5 = 8 against 4 gives -4
    // at the end, and 1 - 2 = -1 against 0 gives 1 at the start. It is sent before the plain
    // arrival signal, and changed comes last.
    const Case cases[] = {
        {"past the end", 3.0f, 5.0f, 4.0f, 20.0f, 3u, {over("end", -4.0f), "end", "changed"}},
        {"before the start", 1.0f, -2.0f, 0.0f, 0.0f, 3u, {over("start", 1.0f), "start", "changed"}},
        {"exactly onto the end", 3.0f, 1.0f, 4.0f, 20.0f, 3u, {over("end", 0.0f), "end", "changed"}},
        {"inside", 1.0f, 1.5f, 2.5f, 15.0f, 1u, {"changed"}},
        {"resting at the end, step 0", 4.0f, 0.0f, 4.0f, 20.0f, 3u, {over("end", 0.0f), "end", "changed"}},
    };
    for (const Case &c : cases) {
        Timeline t = threeKeys();
        // The position is set before the recorder is connected, so the changed signal of this call
        // stays out of the list.
        t.setPosition(c.from);
        TimelineRecorder rec;
        rec.watch(t);
        EXPECT_EQ(t.advance(c.step), c.result) << c.name;
        EXPECT_EQ(t.position, c.position) << c.name;
        EXPECT_FLOAT_EQ(t.segment.value, c.value) << c.name;
        EXPECT_EQ(rec.take(), c.events) << c.name;
        EXPECT_FALSE(t.dirty) << c.name;
        EXPECT_EQ(t.advance(0.0f), 0u) << c.name << ": nothing moved since";
    }
}

TEST(MultiInterpolation, ZeroDurationTimelineShowsItsTarget)
{
    Timeline t(1.0f, 9.0f, 0.0f);
    EXPECT_EQ(t.segment.value, 9.0f);
    EXPECT_EQ(t.total, 0.0f);
    TimelineRecorder rec;
    rec.watch(t);
    // With a total of 0 both ends coincide, and the arrival is reported as the start: 0 - 0.7
    // gives the overshoot of -0.7. After this one report later steps in either direction do
    // nothing.
    EXPECT_EQ(t.advance(0.7f), 3u);
    EXPECT_EQ(rec.take(), (Events{over("start", -0.7f), "start", "changed"}));
    EXPECT_EQ(t.segment.value, 9.0f);
    EXPECT_EQ(t.advance(0.7f), 0u);
    EXPECT_EQ(t.advance(-0.7f), 0u);
    EXPECT_TRUE(rec.take().empty());

    const Timeline normal(1.0f, 9.0f, 2.0f);
    EXPECT_EQ(normal.segment.value, 1.0f);
    EXPECT_EQ(normal.total, 2.0f);
}

TEST(MultiInterpolation, SetSegmentProgressOnlyMovesThePosition)
{
    Timeline t = threeKeys();
    t.setPosition(0.0f);
    TimelineRecorder rec;
    rec.watch(t);
    // Segment 1 starts at 1 and lasts 3, so half of it is 1 + 0.5 * 3 = 2.5.
    t.setSegmentProgress(1, 0.5f);
    EXPECT_EQ(t.position, 2.5f);
    EXPECT_EQ(t.segment.value, 0.0f) << "shown only at the next evaluation";
    EXPECT_TRUE(rec.take().empty());
    t.advance(0.0f);
    EXPECT_FLOAT_EQ(t.segment.value, 15.0f);

    struct Case {
        int segment;
        float fraction, position;
    };
    // An index below 0 goes to the beginning. The last key has no segment after it, so index 2 and
    // anything beyond go to the total of 4, whatever the fraction.
    const Case cases[] = {{0, 0.5f, 0.5f}, {-1, 0.5f, 0.0f}, {2, 0.5f, 4.0f}, {7, 0.0f, 4.0f}};
    for (const Case &c : cases) {
        t.setSegmentProgress(c.segment, c.fraction);
        EXPECT_EQ(t.position, c.position) << "segment " << c.segment;
    }
    Timeline one;
    one.addKey(3.0f, 1.0f, true);
    one.position = 5.0f;
    one.setSegmentProgress(0, 0.5f);
    EXPECT_EQ(one.position, 0.0f);
}

TEST(MultiInterpolation, ReachedSlotsMayRepositionOrEmptyTheTimeline)
{
    struct Looper : sigslot::has_slots<> {
        bool clear = false;
        void onEnd(Timeline *t)
        {
            if (clear)
                t->keys.clear();
            else
                t->setPosition(0.0f);
        }
    } looper;

    Timeline t = threeKeys();
    t.signalReachedEnd.connect(&looper, &Looper::onEnd);
    t.setPosition(3.0f);
    t.advance(5.0f);
    EXPECT_EQ(t.position, 0.0f) << "the slot looped back";
    // The slot's setPosition had already shown 0, but the running advance then writes the segment
    // it found before the signal. Position and value disagree until the next advance, which finds
    // the position at 0 and reports the start.
    EXPECT_FLOAT_EQ(t.segment.value, 20.0f) << "this call still shows the segment it found";
    EXPECT_EQ(t.advance(0.0f), 3u) << "the next advance evaluates the new position";
    EXPECT_EQ(t.segment.value, 0.0f);

    // A slot that drops the keys must not leave the evaluation reading them.
    looper.clear = true;
    t.setPosition(3.5f);
    // The arrival counts in the result although the slot has removed the keys; on the empty
    // timeline the next advance returns 0.
    EXPECT_EQ(t.advance(1.0f), 3u);
    EXPECT_TRUE(t.keys.empty());
    EXPECT_EQ(t.advance(1.0f), 0u);
}

TEST(MultiInterpolation, CopiesStartUnconnected)
{
    Timeline source = threeKeys();
    TimelineRecorder rec;
    rec.watch(source);
    source.setPosition(2.5f);
    rec.take();

    Timeline copy(source);
    EXPECT_EQ(copy.position, 2.5f);
    EXPECT_EQ(copy.total, 4.0f);
    EXPECT_EQ(copy.segment.value, 15.0f);
    copy.advance(5.0f);
    EXPECT_TRUE(rec.take().empty());

    Timeline assigned;
    rec.watch(assigned);
    assigned = source;
    EXPECT_EQ(assigned.keys.size(), 3u);
    // Assignment copies the keys and the position of 2.5 but leaves the recorder connected to the
    // target: 2.5 - 5 = -2.5 gives the overshoot of 2.5.
    assigned.advance(-5.0f);
    EXPECT_EQ(rec.take(), (Events{over("start", 2.5f), "start", "changed"}));
}

TEST(MultiInterpolation, VectorAndColourTimelines)
{
    Vel3D::MultiInterpolation<D3DXCOLOR, float> fade(D3DXCOLOR(0, 0, 0, 0), D3DXCOLOR(1, 1, 1, 1), 2.0f);
    fade.addKey(D3DXCOLOR(1, 0, 0, 1), 1.0f, true);
    EXPECT_EQ(fade.total, 3.0f);
    fade.advance(1.0f);
    EXPECT_EQ(fade.segment.value, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));
    // The position is now 2.5, half a unit into the added segment of length 1, so the result lies
    // midway between (1, 1, 1, 1) and (1, 0, 0, 1).
    fade.advance(1.5f);
    EXPECT_EQ(fade.segment.value, D3DXCOLOR(1, 0.5f, 0.5f, 1));

    Vel3D::MultiInterpolation<D3DXVECTOR2, float> scale(D3DXVECTOR2(1, 1), D3DXVECTOR2(3, 5), 1.0f);
    scale.setPosition(0.5f);
    EXPECT_EQ(scale.segment.value, D3DXVECTOR2(2, 3));
}

namespace {

struct WindowGoal {
    std::string name;
    float x = 0;
};

using GoalTimeline = Vel3D::MultiInterpolationUser<WindowGoal, float>;

// A window that blends its own goals.
class Window : public sigslot::has_slots<> {
public:
    std::vector<float> factors;

    void attach(GoalTimeline &t) { t.signalBlend.connect(this, &Window::onBlend); }
    void onBlend(GoalTimeline *, const WindowGoal &from, const WindowGoal &to, const float &f, WindowGoal &result)
    {
        factors.push_back(f);
        result.x = from.x + (to.x - from.x) * f;
        // The name changes at the very end of a segment, so a half-blended goal still carries the
        // name it came from.
        result.name = f < 1.0f ? from.name : to.name;
    }
};

} // namespace

TEST(MultiInterpolationUser, BlendsGoalsThroughItsOwner)
{
    GoalTimeline t;
    Window window;
    // The slot has to be attached before the first evaluation, because the goal type has no
    // arithmetic of its own.
    window.attach(t);
    t.addKey(WindowGoal{"hidden", 0}, 0.0f, true);
    t.addKey(WindowGoal{"shown", 100}, 2.0f, true);
    t.setPosition(0.0f);
    EXPECT_EQ(t.segment.value.name, "hidden");
    t.running = true;
    // advance does not apply speed or look at running; the caller multiplies the elapsed time
    // itself. Half a unit of the 2 gives the factor 0.25 and x = 25.
    t.advance(t.speed * 0.5f);
    EXPECT_FLOAT_EQ(t.segment.value.x, 25.0f);
    EXPECT_EQ(t.advance(5.0f), 3u);
    EXPECT_EQ(t.segment.value.name, "shown");
    // The list has no entry for the two addKey calls, so adding keys does not evaluate the
    // timeline.
    EXPECT_EQ(window.factors, (std::vector<float>{0.0f, 0.25f, 1.0f}));

    const std::vector<GoalTimeline::Key> keys = t.getKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].value.name, "shown");
    EXPECT_EQ(keys[0].duration, 2.0f);
}

TEST(MultiInterpolationUser, CopyBlendsThroughItsOwnSlotOnly)
{
    // The source lives on the heap so that it can be destroyed below while the copy is still in
    // use.
    auto source = std::make_unique<GoalTimeline>();
    Window a, b;
    a.attach(*source);
    source->addKey(WindowGoal{"from", 0}, 0.0f, true);
    source->addKey(WindowGoal{"to", 10}, 1.0f, true);

    GoalTimeline copy(*source);
    b.attach(copy);
    copy.setPosition(0.5f);
    EXPECT_TRUE(a.factors.empty()) << "the source's window must not see the copy's blends";
    EXPECT_EQ(b.factors, (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(copy.segment.value.x, 5.0f);

    source->setPosition(0.25f);
    EXPECT_EQ(a.factors, (std::vector<float>{0.25f}));
    EXPECT_EQ(b.factors.size(), 1u) << "nor the other way round";

    // The copy outlives its source.
    source.reset();
    // With the source gone, this blend must still reach b, which it could not do if the copy
    // relied on the source's connections.
    copy.setPosition(1.0f);
    EXPECT_EQ(copy.segment.value.name, "to");
    EXPECT_EQ(b.factors.size(), 2u);
}
