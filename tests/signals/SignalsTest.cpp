/*
 * Pins down how sigslot signals keep their connections and call them: the order of the slots, what
 * connects, disconnects, nested emissions, exceptions and destruction do to an emission under way,
 * and how copies of signals and slot objects behave. Most tests connect Recorder objects, emit,
 * and compare the shared log with the expected order of calls. A Recorder logs first and then runs
 * its action, and through that action a test changes the signal from inside a slot. Both ends are
 * checked: the signal through its log and connection count, the slot object through its list of
 * connected signals.
 */
#include "signals/sigslot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A slot object that records its calls and can run an action from inside a slot.
class Recorder : public sigslot::has_slots<> {
public:
    Recorder(Log &log, std::string name) : m_log(&log), m_name(std::move(name)) {}
    // Copies the log pointer, the name and the action, so a copy writes to the same log under the
    // same name.
    Recorder(const Recorder &) = default;

    void onSignal() { record(""); }
    void onInt(int value) { record(":" + std::to_string(value)); }
    // Logs the value as it came in and only then raises it, so the log shows what each slot
    // received from the one before.
    void onRef(int &value)
    {
        record(":" + std::to_string(value));
        ++value;
    }
    void other() { record("/other"); }

    // Empty by default. It runs after the call has been logged, so the name is in the log even
    // when the action throws or destroys the object.
    std::function<void()> action;

private:
    void record(const std::string &suffix)
    {
        m_log->push_back(m_name + suffix);
        if (action) {
            auto run = action; // the action may destroy this object
            // No member may be touched after this call, as the object may be gone by then.
            run();
        }
    }

    // Not owned: the log has to outlive the recorder, so the tests declare it first.
    Log *m_log;
    std::string m_name;
};

TEST(Signals, EmitWithoutConnectionsCallsNothing)
{
    sigslot::signal0<> sig;
    sig.emit();
    EXPECT_TRUE(sig.empty());
}

TEST(Signals, SlotsRunInConnectionOrderAndTwiceWhenConnectedTwice)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal0<> sig;
    sig.connect(&a, &Recorder::onSignal);
    sig.connect(&b, &Recorder::onSignal);
    sig.connect(&a, &Recorder::other);
    sig.emit();
    EXPECT_EQ(log, (Log{"a", "b", "a/other"}));
    // Three connections, two of them to a: the signal counts connections, while the object's set
    // names the signal once.
    EXPECT_EQ(a.connected_signals().size(), 1u) << "a signal is listed once per slot object";

    log.clear();
    sig.disconnect(&a);
    sig.emit();
    EXPECT_EQ(log, (Log{"b"})) << "one disconnect removes every connection of the object";
    EXPECT_TRUE(a.connected_signals().empty());
    EXPECT_EQ(b.connected_signals().size(), 1u);
}

TEST(Signals, ReferenceArgumentsReachLaterSlotsAndTheEmitter)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal1<int &> sig;
    sig.connect(&a, &Recorder::onRef);
    sig.connect(&b, &Recorder::onRef);
    int value = 5;
    // One int travels through both slots: a sees 5 and leaves 6, b sees 6 and leaves 7, which the
    // emitter then reads.
    sig.emit(value);
    EXPECT_EQ(log, (Log{"a:5", "b:6"}));
    EXPECT_EQ(value, 7);
}

// Changes made by a slot while the signal is emitting: each case connects
// a, b, c in that order; a's slot does something; the log shows which slots ran
// in the running emission and in the one after it.
struct DuringEmitCase {
    const char *name;
    // Called with the signal and then a, b, c and d. The first three are connected beforehand; d
    // is not and serves as the newcomer.
    std::function<void(sigslot::signal0<> &, Recorder &, Recorder &, Recorder &, Recorder &)> actionOfA;
    Log first;
    Log second;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const DuringEmitCase &tc, std::ostream *os) { *os << tc.name; }

class SignalsDuringEmit : public ::testing::TestWithParam<DuringEmitCase> {};

TEST_P(SignalsDuringEmit, HonoursChangesAsSpecified)
{
    const DuringEmitCase &tc = GetParam();
    // Alone, and behind enough other slots that the emission's snapshot no
    // longer fits on the stack.
    for (const int others : {0, 9}) {
        // The other slots write to a log of their own, so the same expected logs hold with none or
        // nine of them in front.
        Log log, othersLog;
        std::vector<std::unique_ptr<Recorder>> before;
        Recorder a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
        sigslot::signal0<> sig;
        for (int i = 0; i < others; ++i) {
            before.push_back(std::make_unique<Recorder>(othersLog, "other"));
            sig.connect(before.back().get(), &Recorder::onSignal);
        }
        sig.connect(&a, &Recorder::onSignal);
        sig.connect(&b, &Recorder::onSignal);
        sig.connect(&c, &Recorder::onSignal);
        // Limits the action to a's first call. A nested emission calls a's slot again, which would
        // otherwise recurse without end, and the second emission has to show the result of one
        // change only.
        bool once = false;
        a.action = [&] {
            if (once)
                return;
            // Set before the action runs, because a nested emission comes back here while the
            // action is still under way.
            once = true;
            tc.actionOfA(sig, a, b, c, d);
        };
        sig.emit();
        EXPECT_EQ(log, tc.first) << tc.name << " behind " << others;
        log.clear();
        sig.emit();
        EXPECT_EQ(log, tc.second) << tc.name << " behind " << others;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalsDuringEmit,
    ::testing::Values(
        DuringEmitCase{"disconnect self",
                       [](auto &sig, auto &a, auto &, auto &, auto &) { sig.disconnect(&a); },
                       {"a", "b", "c"},
                       {"b", "c"}},
        DuringEmitCase{"disconnect a later slot",
                       [](auto &sig, auto &, auto &b, auto &, auto &) { sig.disconnect(&b); },
                       {"a", "c"},
                       {"a", "c"}},
        DuringEmitCase{"connect a new slot",
                       [](auto &sig, auto &, auto &, auto &, auto &d) { sig.connect(&d, &Recorder::onSignal); },
                       {"a", "b", "c"},
                       {"a", "b", "c", "d"}},
        DuringEmitCase{"disconnect and reconnect a later slot",
                       [](auto &sig, auto &, auto &b, auto &, auto &) {
                           sig.disconnect(&b);
                           // The new connection goes to the end and waits for the next emission,
                           // and the old one is gone before its turn: b is missing from the first
                           // log and comes after c in the second.
                           sig.connect(&b, &Recorder::onSignal);
                       },
                       {"a", "c"},
                       {"a", "c", "b"}},
        DuringEmitCase{"nested emission",
                       [](auto &sig, auto &, auto &b, auto &, auto &) {
                           // The outer a is logged, the nested emission logs a, b, c, and then b
                           // is disconnected, so the outer one goes on with c alone: a, a, b, c,
                           // c.
                           sig.emit();
                           sig.disconnect(&b);
                       },
                       {"a", "a", "b", "c", "c"},
                       {"a", "c"}},
        DuringEmitCase{"nested emission that removes an entry",
                       [](auto &sig, auto &, auto &, auto &c, auto &) {
                           // c leaves during the nested emission, after its slot was logged there.
                           // The outer emission still has b and c ahead of it, runs b and skips c:
                           // a, a, b, c, b.
                           c.action = [&sig, &c] { sig.disconnect(&c); };
                           sig.emit();
                       },
                       {"a", "a", "b", "c", "b"},
                       {"a", "b"}}),
    [](const auto &info) {
        // gtest takes only letters, digits and underscores in a test name, so "disconnect self"
        // becomes "disconnect_self". Two case names must not become equal this way.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Signals, SlotObjectDestroyedDuringEmissionIsSkippedOrLeftBehind)
{
    Log log;
    auto a = std::make_unique<Recorder>(log, "a");
    auto b = std::make_unique<Recorder>(log, "b");
    auto c = std::make_unique<Recorder>(log, "c");
    sigslot::signal0<> sig, other;
    sig.connect(a.get(), &Recorder::onSignal);
    sig.connect(b.get(), &Recorder::onSignal);
    sig.connect(c.get(), &Recorder::onSignal);
    other.connect(b.get(), &Recorder::onSignal);
    // a destroys b before b's turn; b then destroys itself after its own slot.
    a->action = [&] { b.reset(); };
    sig.emit();
    EXPECT_EQ(log, (Log{"a", "c"}));
    EXPECT_EQ(other.connection_count(), 0u) << "the destroyed object left every signal";

    log.clear();
    // c goes away while its own action runs, which works because record() calls a copy of the
    // action. a's action runs again as well, but resetting the empty b does nothing.
    c->action = [&] { c.reset(); };
    sig.emit();
    EXPECT_EQ(log, (Log{"a", "c"}));
    log.clear();
    sig.emit();
    EXPECT_EQ(log, (Log{"a"}));
}

// A signal of many slot objects, most of which leave (some while it emits,
// some between emissions): those that stay keep their order and run once
// per connection, whatever the signal does with the gaps the others leave.
TEST(Signals, ManyObjectsLeavingKeepTheOrderOfTheRest)
{
    Log log;
    std::vector<std::unique_ptr<Recorder>> objects;
    sigslot::signal0<> sig;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(std::make_unique<Recorder>(log, std::to_string(i)));
        sig.connect(objects.back().get(), &Recorder::onSignal);
    }
    // A second connection for 99, at the end of the list: 100 objects now have 101 connections.
    sig.connect(objects[99].get(), &Recorder::other);
    // Both ends of a range count: {0, 50} with step 10 gives 0, 10, 20, 30, 40, 50.
    auto names = [](std::initializer_list<std::pair<int, int>> ranges, int step = 1) {
        Log out;
        for (auto [from, to] : ranges)
            for (int i = from; i <= to; i += step)
                out.push_back(std::to_string(i));
        return out;
    };

    for (int i = 0; i < 60; ++i)
        if (i % 10 != 0)
            objects[static_cast<std::size_t>(i)].reset();
    sig.emit();
    Log expected = names({{0, 50}}, 10);
    for (const std::string &name : names({{60, 99}}))
        expected.push_back(name);
    expected.push_back("99/other");
    EXPECT_EQ(log, expected);
    // Six of the first sixty stay, and with 60 to 99 that makes 46 objects; the second connection
    // of 99 is the 47th.
    EXPECT_EQ(sig.connection_count(), 47u);

    // While emitting, 0 destroys 60 to 89, drops both connections of 99 and
    // connects a newcomer, which runs from the next emission on.
    Recorder newcomer(log, "new");
    objects[0]->action = [&] {
        // Makes the action run once. Clearing it here is possible because record() is running a
        // copy.
        objects[0]->action = nullptr;
        for (int i = 60; i < 90; ++i)
            objects[static_cast<std::size_t>(i)].reset();
        sig.disconnect(objects[99].get());
        sig.connect(&newcomer, &Recorder::onSignal);
    };
    log.clear();
    sig.emit();
    Log during = names({{0, 50}}, 10);
    for (const std::string &name : names({{90, 98}}))
        during.push_back(name);
    EXPECT_EQ(log, during);
    log.clear();
    sig.emit();
    during.push_back("new");
    EXPECT_EQ(log, during);
    // 47 less the 30 destroyed and the two of 99, plus the newcomer: 16, one for each name in the
    // log.
    EXPECT_EQ(sig.connection_count(), during.size());
    EXPECT_TRUE(objects[99]->connected_signals().empty());
}

// The owner of a signal deleted by one of the signal's own slots.
struct Owner {
    sigslot::signal0<> changed;
};

TEST(Signals, SignalDestroyedByItsOwnSlotStopsTheEmission)
{
    Log log;
    auto owner = std::make_unique<Owner>();
    Recorder a(log, "a"), b(log, "b");
    owner->changed.connect(&a, &Recorder::onSignal);
    owner->changed.connect(&b, &Recorder::onSignal);
    // Destroys the signal while its emit() is still on the call stack. b's turn never comes, and
    // both recorders must drop the signal from their sets.
    a.action = [&] { owner.reset(); };
    owner->changed.emit(); // must not touch the freed signal (ASan watches)
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_TRUE(a.connected_signals().empty());
    EXPECT_TRUE(b.connected_signals().empty());
}

TEST(Signals, SignalDestroyedInsideANestedEmissionStopsBothLevels)
{
    Log log;
    auto owner = std::make_unique<Owner>();
    Recorder a(log, "a"), b(log, "b");
    owner->changed.connect(&a, &Recorder::onSignal);
    owner->changed.connect(&b, &Recorder::onSignal);
    int depth = 0;
    a.action = [&] {
        // Only a's first call nests, and the call inside the nested emission finds depth at 1. Had
        // the outer level gone on after b destroyed the signal, a second "b" would follow in the
        // log.
        if (depth++ == 0)
            owner->changed.emit();
    };
    b.action = [&] { owner.reset(); };
    owner->changed.emit();
    EXPECT_EQ(log, (Log{"a", "a", "b"}));
}

TEST(Signals, ExceptionFromASlotLeavesTheEmissionAtOnce)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal0<> sig;
    sig.connect(&a, &Recorder::onSignal);
    sig.connect(&b, &Recorder::onSignal);
    a.action = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(sig.emit(), std::runtime_error);
    EXPECT_EQ(log, (Log{"a"}));
    // Without this the next emission would throw again before reaching b.
    a.action = nullptr;
    log.clear();
    sig.emit();
    EXPECT_EQ(log, (Log{"a", "b"})) << "the signal is usable after the exception";
}

// A signal emptied from inside its own emission goes on safely and takes new
// connections; those wait for the next emission.
TEST(Signals, SignalEmptiedDuringItsEmissionTakesNewConnections)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal0<> sig;
    sig.connect(&a, &Recorder::onSignal);
    sig.connect(&b, &Recorder::onSignal);
    a.action = [&] {
        // Removes b's entry before its turn, so b's new connection is the only one left, and it is
        // not part of the running emission.
        sig.disconnect_all();
        sig.connect(&b, &Recorder::other);
    };
    sig.emit();
    EXPECT_EQ(log, (Log{"a"})) << "b's first connection went before its turn";
    a.action = nullptr;
    log.clear();
    sig.emit();
    EXPECT_EQ(log, (Log{"b/other"}));
    EXPECT_TRUE(a.connected_signals().empty());
    EXPECT_EQ(b.connected_signals().size(), 1u);
    EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(Signals, CopiedSignalSharesSlotsButNotLaterChanges)
{
    Log log;
    auto a = std::make_unique<Recorder>(log, "a");
    Recorder b(log, "b");
    sigslot::signal1<int> source;
    source.connect(a.get(), &Recorder::onInt);
    source.connect(&b, &Recorder::onInt);
    sigslot::signal1<int> copy(source);
    // Copying the signal also registers the copy with each slot object, which lets a's destruction
    // further down reach both signals.
    EXPECT_EQ(a->connected_signals().size(), 2u);

    copy.emit(1);
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));

    log.clear();
    // Changes the copy alone: the source still calls b with 2, while the copy calls only a with 3.
    copy.disconnect(&b);
    source.emit(2);
    copy.emit(3);
    EXPECT_EQ(log, (Log{"a:2", "b:2", "a:3"}));

    log.clear();
    a.reset();
    source.emit(4);
    // Logs nothing: b was disconnected from the copy earlier, and a is destroyed.
    copy.emit(5);
    EXPECT_EQ(log, (Log{"b:4"})) << "a destroyed slot object leaves both signals";
}

TEST(Signals, CopiedSlotObjectStartsUnconnected)
{
    Log log;
    Recorder a(log, "a");
    sigslot::signal0<> sig;
    sig.connect(&a, &Recorder::onSignal);
    Recorder copy(a);
    EXPECT_TRUE(copy.connected_signals().empty());
    // Had the copy taken over the connection, "a" would be logged twice, since both recorders
    // share name and log.
    sig.emit();
    EXPECT_EQ(log, (Log{"a"}));
}

TEST(Signals, DestroyedSignalLeavesItsSlotObjects)
{
    Log log;
    Recorder a(log, "a");
    sigslot::signal0<> keep;
    keep.connect(&a, &Recorder::onSignal);
    {
        sigslot::signal0<> gone;
        gone.connect(&a, &Recorder::onSignal);
        EXPECT_EQ(a.connected_signals().size(), 2u);
    }
    EXPECT_EQ(a.connected_signals().size(), 1u);
    // Clearing from the signal's side has to update the slot object's set too.
    keep.disconnect_all();
    EXPECT_TRUE(a.connected_signals().empty());
}

TEST(Signals, DisconnectOfAnObjectNotOnThisSignalChangesNothing)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal0<> one, two;
    one.connect(&a, &Recorder::onSignal);
    two.connect(&b, &Recorder::onSignal);
    one.disconnect(&b);
    EXPECT_EQ(b.connected_signals().size(), 1u);
    EXPECT_EQ(one.connection_count(), 1u);
}

// has_slots as a later base: the object and its has_slots part differ in address.
struct FirstBase {
    virtual ~FirstBase() = default;
    // Gives the first base a size, which moves the has_slots part away from the start of the
    // object. The last value is also added in Multi::onInt, so a call through a wrongly adjusted
    // pointer would most likely give a wrong sum.
    long padding[3] = {1, 2, 3};
};

class Multi : public FirstBase, public sigslot::has_slots<> {
public:
    // An argument of 10 gives 13, and 20 gives 23.
    void onInt(int v) { seen = v + static_cast<int>(padding[2]); }
    int seen = 0;
};

TEST(Signals, SlotObjectWithHasSlotsAsLaterBase)
{
    Multi m;
    sigslot::signal1<int> sig;
    sig.connect(&m, &Multi::onInt);
    sig.emit(10);
    EXPECT_EQ(m.seen, 13);

    sigslot::_connection1<Multi, int> conn(&m, &Multi::onInt);
    // The connection has to hand out the address of the has_slots part, not the start of the
    // object.
    sigslot::has_slots<> *part = conn.slot_object();
    EXPECT_EQ(part, static_cast<sigslot::has_slots<> *>(&m));
    EXPECT_NE(static_cast<void *>(part), static_cast<void *>(&m));
    // The copy is given the has_slots part and has to find its way back to the whole Multi to call
    // the slot. The caller owns the returned connection.
    std::unique_ptr<sigslot::_connection_base1<int>> copy(conn.make_copy_for(part));
    copy->invoke(20);
    EXPECT_EQ(m.seen, 23);

    sigslot::_connection1<Multi, int> null(nullptr, &Multi::onInt);
    // A null object must stay null through the conversion to the later base, not become a small
    // offset.
    EXPECT_EQ(null.slot_object(), nullptr);
    std::unique_ptr<sigslot::_connection_base1<int>> nullCopy(conn.make_copy_for(nullptr));
    EXPECT_EQ(nullCopy->slot_object(), nullptr);

    sig.disconnect(&m);
    EXPECT_TRUE(m.connected_signals().empty());
}

TEST(Signals, CopyConnectionsDuplicatesOnlyExistingEntries)
{
    Log log;
    Recorder a(log, "a"), b(log, "b");
    sigslot::signal0<> sig;
    sig.connect(&a, &Recorder::onSignal);
    sig.connect(&a, &Recorder::other);
    // Adds an entry for b for each of a's two, with the same slots and in the same order, behind
    // the existing ones.
    sig.copy_connections(&a, &b);
    sig.emit();
    EXPECT_EQ(log, (Log{"a", "a/other", "b", "b/other"}));
    EXPECT_TRUE(b.connected_signals().empty()) << "copy_connections does not touch the sets";
    sig.forget_slot_object(&b); // b must not be left listed on a dangling connection
}

TEST(Signals, SixArgumentsPassThrough)
{
    struct Six : sigslot::has_slots<> {
        void on(const bool &w, const float &a, const float &b, const unsigned long &c, const unsigned long &d,
                const float &e)
        {
            sum = (w ? 1.0f : 0.0f) + a + b + static_cast<float>(c + d) + e;
        }
        float sum = 0;
    } six;
    sigslot::signal6<const bool &, const float &, const float &, const unsigned long &, const unsigned long &,
                     const float &>
        sig;
    sig.connect(&six, &Six::on);
    sig.emit(true, 1.5f, 2.0f, 3, 4, 0.5f);
    // 1 for the true, then 1.5 + 2, then 3 + 4 as integers, then 0.5: 12 in all.
    EXPECT_FLOAT_EQ(six.sum, 12.0f);
}

} // namespace
