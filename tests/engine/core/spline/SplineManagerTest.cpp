/*
 * Checks name lookup in SplineManager and the SPL_reload console command that works while a
 * manager exists. Each test fills its own manager with named splines. The command tests then talk
 * only to the ConsoleCommandBus singleton and never pass it the manager, so the manager must still
 * be alive when a line is run or completed. Answers and offers are compared as whole strings, and
 * the offers also by their order.
 */
#include "engine/core/spline/SplineManager.h"

#include "engine/core/spline/Spline.h"

#include <gtest/gtest.h>

namespace {

using Vel3D::ConsoleCommandBus;
using Vel3D::Spline;
using Vel3D::SplineManager;
using Vel3D::TypedConsoleCommand;

Spline *named(const std::wstring &name)
{
    auto *s = new Spline;
    s->setName(name);
    return s;
}

// A new command object for each call keeps an earlier answer out of the result, which is empty
// when the named spline is not found.
std::wstring run(const std::wstring &text)
{
    TypedConsoleCommand line(text);
    ConsoleCommandBus::getInstance().run(line);
    return line.result;
}

} // namespace

TEST(SplineManager, FindsSplinesByExactName)
{
    SplineManager manager;
    manager.addSpline(named(L"Road"));
    manager.addSpline(named(L"road"));
    manager.addSpline(named(L"Road"));
    // A null pointer is not stored, so four calls leave three splines.
    manager.addSpline(nullptr);
    ASSERT_EQ(manager.getSplines().size(), 3u);
    EXPECT_EQ(manager.getSpline(L"Road"), manager.getSplines()[0]) << "the first of equal names";
    EXPECT_EQ(manager.getSpline(L"road"), manager.getSplines()[1]);
    EXPECT_EQ(manager.getSpline(L"ROAD"), nullptr);
    EXPECT_EQ(manager.getSpline(L""), nullptr);
}

TEST(SplineManager, ReloadCommandAnswers)
{
    SplineManager manager;
    manager.addSpline(named(L"Road"));
    struct Case {
        const wchar_t *line;
        std::wstring answer;
    };
    // Case is ignored in the command name but not in the spline name: "spl_RELOAD Road" works,
    // "SPL_reload road" gets an empty answer. Without a name the usage text comes back.
    const Case cases[] = {
        {L"SPL_reload Road", L"Spline reloaded!"},
        {L"spl_RELOAD Road", L"Spline reloaded!"},
        {L"SPL_reload Lake", L""},
        {L"SPL_reload road", L""},
        {L"SPL_reload", L"SPL_reload Name; l\u00e4dt das Objekt erneut"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.answer) << testing::PrintToString(std::wstring(c.line).size()) << " characters";
}

TEST(SplineManager, CompletesSplineNames)
{
    SplineManager manager;
    for (const wchar_t *n : {L"Road", L"River", L"rail", L"Rampe"})
        manager.addSpline(named(n));
    struct Case {
        const wchar_t *line;
        std::vector<std::wstring> offers;
    };
    // Offers are whole lines in the order the splines were added. The prefix R leaves out "rail"
    // because case counts here too.
    const Case cases[] = {
        {L"SPL_reload R", {L"SPL_reload Road", L"SPL_reload River", L"SPL_reload Rampe"}},
        {L"SPL_reload Ra", {L"SPL_reload Rampe"}},
        {L"SPL_reload x", {}},
        {L"SPL_re", {L"SPL_reload"}},
    };
    for (const Case &c : cases) {
        std::vector<std::wstring> offers;
        ConsoleCommandBus::getInstance().complete(TypedConsoleCommand(c.line), offers);
        EXPECT_EQ(offers, c.offers) << testing::PrintToString(std::wstring(c.line).size()) << " characters";
    }
}
