/*
 * Checks the statistics registry and the single statistic: counting, maxima, replacing and
 * releasing by name, and the way through XML and back. Counting calls go to the registry, which
 * passes them to the statistics it holds, and the tests then read the public counters or the text
 * that save writes. The registry is a singleton shared by the tests, so the fixture resets it
 * around each one. Several tests also follow reference counts, because the registry owns one
 * reference to each statistic in its list.
 */
#include "ParseText.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/progress/StatistikManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace statistiktest {

using namespace Solitaire;

namespace {

// The file name given here is the one that the expected warning text begins with.
Vel3D::XMLNode parse(const std::wstring &text) { return progresstest::parse(text, L"stats.prf"); }

// Saves into a bare STATISTIK element and returns its text, so that one string comparison covers
// key names, their order and the number format.
std::wstring written(Statistik &statistik)
{
    Vel3D::XMLNode node(L"STATISTIK");
    statistik.save(node);
    std::wstring text;
    node.writeText(text);
    return text;
}

// Resets the registry on both sides of a test, so that a test starts with a list holding just the
// default statistic.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override { StatistikManager::resetInstance(); }
    void TearDown() override { StatistikManager::resetInstance(); }
    StatistikManager &registry() { return StatistikManager::getInstance(); }
};

// Counts how often an object is destroyed.
struct Deaths : sigslot::has_slots<> {
    void on(Vel3D::NamedObject *) { ++count; }
    int count = 0;
};

} // namespace

// Runs one table row per counting call and looks for its effect in three statistics at once: the
// default one and two created by name. The list keeps them in order of creation, default first.
TEST_F(Statistics, EveryCountReachesEveryRegisteredStatistic)
{
    Statistik *player = registry().getDefault();
    Statistik *game = registry().createStatistik(L"STATS");
    Statistik *variant = registry().createStatistik(L"VAR_STATS");
    ASSERT_EQ(registry().getStatistiks(), (std::vector<Statistik *>{player, game, variant}));

    // read returns double so that unsigned and float counters fit one column. The float inputs 1.5
    // and 1.75 are exact in binary, which is why a plain equality check is enough.
    struct Case {
        const char *operation;
        std::function<void()> count;
        std::function<double(const Statistik &)> read;
        double expected;
    };
    StatistikManager &r = registry();
    const Case cases[] = {
        {"addMouseKm", [&] { r.addMouseKm(120); }, [](const Statistik &s) { return s.mouseKm; }, 120},
        {"incClick", [&] { r.incClick(); }, [](const Statistik &s) { return s.clicks; }, 1},
        {"incDblClick", [&] { r.incDblClick(); }, [](const Statistik &s) { return s.dblClicks; }, 1},
        {"incFailDblClick", [&] { r.incFailDblClick(); }, [](const Statistik &s) { return s.failDblClicks; }, 1},
        {"incStarted", [&] { r.incStarted(); }, [](const Statistik &s) { return s.started; }, 1},
        {"incWon", [&] { r.incWon(); }, [](const Statistik &s) { return s.won; }, 1},
        {"incEnd", [&] { r.incEnd(); }, [](const Statistik &s) { return s.ended; }, 1},
        {"addUndos", [&] { r.addUndos(3); }, [](const Statistik &s) { return s.undos; }, 3},
        {"addTime", [&] { r.addTime(1.5f); }, [](const Statistik &s) { return s.time; }, 1.5},
        {"incTipps", [&] { r.incTipps(); }, [](const Statistik &s) { return s.tipps; }, 1},
        {"incMix", [&] { r.incMix(); }, [](const Statistik &s) { return s.mixes; }, 1},
        {"addMoved", [&] { r.addMoved(4); }, [](const Statistik &s) { return s.moved; }, 4},
        {"incAnzCombos", [&] { r.incAnzCombos(); }, [](const Statistik &s) { return s.anzCombos; }, 1},
        {"incCombos", [&] { r.incCombos(); }, [](const Statistik &s) { return s.combos; }, 1},
        {"updateMaxCombo", [&] { r.updateMaxCombo(6); }, [](const Statistik &s) { return s.maxCombo; }, 6},
        {"updateMaxMultiplier", [&] { r.updateMaxMultiplier(1.75f); },
         [](const Statistik &s) { return s.maxMultiplier; }, 1.75},
    };
    // The counters are not reset between rows, so an expected value holds just as long as no other
    // row touches the same counter. A second row for incClick, for example, would read 2.
    for (const Case &c : cases) {
        c.count();
        for (const Statistik *s : {player, game, variant})
            EXPECT_EQ(c.read(*s), c.expected) << c.operation << " into statistic " << s->getID();
    }
}

TEST_F(Statistics, MaximaOnlyRise)
{
    Statistik *s = registry().getDefault();
    EXPECT_EQ(s->maxMultiplier, 1.0f) << "a game starts at the plain multiplier";
    registry().updateMaxCombo(5);
    registry().updateMaxCombo(3);
    EXPECT_EQ(s->maxCombo, 5u) << "a shorter combo keeps the longest";
    // As a signed int this value is negative: a signed comparison would keep the 5 here and let
    // the 7 below win.
    registry().updateMaxCombo(0x80000000u);
    EXPECT_EQ(s->maxCombo, 0x80000000u) << "compared unsigned";
    registry().updateMaxCombo(7);
    EXPECT_EQ(s->maxCombo, 0x80000000u);
    registry().updateMaxMultiplier(1.4f);
    // A comparison with NaN is false, so 1.4 stays. The call with 1.2 that follows would not
    // repair a stored NaN, as 1.2 > NaN is false too.
    registry().updateMaxMultiplier(std::numeric_limits<float>::quiet_NaN());
    registry().updateMaxMultiplier(1.2f);
    EXPECT_EQ(s->maxMultiplier, 1.4f) << "NaN and a smaller multiplier change nothing";
}

TEST_F(Statistics, RegisteringANameAgainReplacesAndReleasesTheFirst)
{
    Deaths deaths;
    Statistik *first = registry().createStatistik(L"STATS");
    // The destruction is watched through the signal because first must not be touched once the
    // registry has let it go.
    first->signalDestroyed.connect(&deaths, &Deaths::on);
    Statistik *second = registry().createStatistik(L"STATS");
    EXPECT_EQ(deaths.count, 1) << "the registry held the first one's only reference";
    EXPECT_EQ(registry().getStatistiks(), (std::vector<Statistik *>{registry().getDefault(), second}));

    // addStatistik takes the caller's word for the registry's reference.
    auto *variant = new Statistik(L"VAR_STATS");
    // A new object starts with one reference, and adding it raises nothing. Until the addRef
    // below, the test and the registry share that single reference.
    registry().addStatistik(variant);
    EXPECT_EQ(variant->getRefCount(), 1) << "the count is left alone";
    variant->addRef(); // the registry's, as the catalogue adds it
    // The same object is both the old entry and the new one. Its old entry is released, taking the
    // count from 2 to 1, and the addRef after the check pays for the new entry.
    registry().addStatistik(variant);
    EXPECT_EQ(variant->getRefCount(), 1) << "registering it again released the registry's reference";
    variant->addRef();
    // Null is ignored: the list still holds the default, the second STATS and VAR_STATS.
    registry().addStatistik(nullptr);
    EXPECT_EQ(registry().getStatistiks().size(), 3u);

    registry().removeStatistik(L"var_stats");
    EXPECT_EQ(registry().getStatistiks().size(), 3u) << "names compare exactly";
    registry().removeStatistik(L"VAR_STATS");
    // Removing released the registry's reference, 2 to 1. The one left is the test's own and is
    // given back at the end.
    EXPECT_EQ(variant->getRefCount(), 1);
    EXPECT_EQ(Vel3D::findNamedObject(registry().getStatistiks(), L"VAR_STATS"), nullptr);
    variant->release();
}

TEST_F(Statistics, ResetLeavesOneEmptyDefault)
{
    Statistik *old = registry().getDefault();
    // The extra reference keeps the old default alive through the reset. Without it the new object
    // could get the same address, and comparing the pointers would prove nothing.
    old->addRef();
    registry().incClick();
    registry().createStatistik(L"STATS");
    registry().reset();
    ASSERT_EQ(registry().getStatistiks().size(), 1u);
    Statistik *fresh = registry().getStatistiks().front();
    EXPECT_EQ(fresh, registry().getDefault());
    EXPECT_NE(fresh, old) << "a new object";
    EXPECT_EQ(fresh->getName(), L"DEFAULT");
    EXPECT_EQ(fresh->clicks, 0u);
    EXPECT_EQ(old->getRefCount(), 1) << "the registry let the old one go";
    old->release();

    // Creating a statistic under the default's name replaces it like any other, and getDefault
    // must then return the new object and not a pointer remembered from before.
    Statistik *replaced = registry().createStatistik(L"DEFAULT");
    EXPECT_EQ(registry().getDefault(), replaced) << "DEFAULT follows its name";
}

TEST_F(Statistics, AnElementReadsOnlyWhatItHolds)
{
    Vel3D::DataWarningLog log;
    Statistik s(parse(LR"(<STATISTIK NAME="VAR_STATS" CLICK="5"/>)"));
    EXPECT_EQ(s.getName(), L"VAR_STATS");
    EXPECT_EQ(s.clicks, 5u);
    // All of these are unsigned and start at 0, so one counter with a stray value would show in
    // the sum.
    EXPECT_EQ(s.mouseKm + s.dblClicks + s.failDblClicks + s.started + s.won + s.ended + s.undos + s.tipps +
                  s.moved + s.mixes + s.maxCombo + s.anzCombos + s.combos,
              0u);
    EXPECT_EQ(s.time, 0.0f);
    EXPECT_EQ(s.maxMultiplier, 1.0f);
    EXPECT_TRUE(log.empty());

    // The NAME differs on purpose: the constructor takes the name from the element, load does not.
    // CLICK is absent, so the 5 read earlier has to survive.
    s.load(parse(LR"(<STATISTIK NAME="OTHER" WON="2"/>)"));
    EXPECT_EQ(s.getName(), L"VAR_STATS") << "load reads only the counters";
    EXPECT_EQ(s.clicks, 5u) << "a missing key leaves its counter";
    EXPECT_EQ(s.won, 2u);
}

TEST_F(Statistics, WritesInOrderAndReadsBackExactly)
{
    Statistik s(L"DEFAULT");
    // Larger than the greatest signed 32-bit value, 2147483647, so writing or reading it as signed
    // would show.
    s.mouseKm = 4000000000u;
    s.clicks = 1;
    s.dblClicks = 2;
    s.failDblClicks = 3;
    s.started = 4;
    s.won = 5;
    s.ended = 6;
    s.undos = 7;
    // The value needs 22 significant bits and fits a float exactly, but printing it with the usual
    // six digits would lose both the half and more.
    s.time = 2000000.5f;
    s.tipps = 8;
    s.moved = 9;
    s.mixes = 10;
    s.maxCombo = 11;
    s.anzCombos = 12;
    s.combos = 13;
    // Set to something other than its default so that its absence from the text, and the 1.0 after
    // reading back, can be seen.
    s.maxMultiplier = 1.5f;
    EXPECT_EQ(written(s), L"<STATISTIK NAME=\"DEFAULT\" MOUSE_KM=\"4000000000\" CLICK=\"1\" DBL_CLICK=\"2\" "
                          L"FAIL_DBL_CLICK=\"3\" STARTED=\"4\" WON=\"5\" END=\"6\" UNDOS=\"7\" TIME=\"2000000.5\" "
                          L"TIPPS=\"8\" MOVED=\"9\" MIX=\"10\" MAX_COMBO=\"11\" ANZ_COMBOS=\"12\" COMBOS=\"13\"/>");

    Vel3D::XMLNode node(L"STATISTIK");
    s.save(node);
    Statistik back(node);
    EXPECT_EQ(written(back), written(s));
    EXPECT_EQ(back.time, 2000000.5f) << "half a second of two million survives";
    EXPECT_EQ(back.maxMultiplier, 1.0f) << "the highest multiplier is not stored";

    // Reset clears the counters and keeps the name. A float of zero is written as "0.", with the
    // point and no digit after it.
    back.reset();
    EXPECT_EQ(written(back), L"<STATISTIK NAME=\"DEFAULT\" MOUSE_KM=\"0\" CLICK=\"0\" DBL_CLICK=\"0\" "
                             L"FAIL_DBL_CLICK=\"0\" STARTED=\"0\" WON=\"0\" END=\"0\" UNDOS=\"0\" TIME=\"0.\" "
                             L"TIPPS=\"0\" MOVED=\"0\" MIX=\"0\" MAX_COMBO=\"0\" ANZ_COMBOS=\"0\" COMBOS=\"0\"/>");
}

TEST_F(Statistics, TheProfilesElementHoldsTheDefaultStatistic)
{
    // Counted without asking for the default first: a registry just reset already has one to count
    // into.
    registry().incWon();
    Vel3D::XMLNode profile(L"STATISTIK");
    // The registry adds a child STATISTIK to the element it is given, and does not write the
    // counters on that element itself. Its load looks for the same child.
    registry().save(profile);
    ASSERT_EQ(profile.countChildren(L"STATISTIK"), 1u);

    registry().reset();
    registry().load(Vel3D::XMLNode(L"STATISTIK"));
    EXPECT_EQ(registry().getDefault()->won, 0u) << "no child: nothing changes";
    registry().load(profile);
    EXPECT_EQ(registry().getDefault()->won, 1u);
    EXPECT_EQ(registry().getDefault()->getName(), L"DEFAULT");
}

TEST_F(Statistics, WhatAnElementCannotSayIsReportedOnce)
{
    const Vel3D::XMLNode root = parse(L"<PROFILE>\n<STATISTIK NAME=\"DEFAULT\" CLIKC=\"5\" WON=\"x\"/>\n</PROFILE>");
    Vel3D::DataWarningLog log;
    registry().load(root);
    // One warning is for the unknown key CLIKC, the other for WON, whose "x" is no number and
    // leaves the counter at 0.
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_EQ(log.texts()[0], L"stats.prf:2: PROFILE/STATISTIK[DEFAULT]: unknown attribute CLIKC");
    EXPECT_EQ(log.warnings()[1].place.line, 2);
    EXPECT_EQ(registry().getDefault()->won, 0u);
}

} // namespace statistiktest
