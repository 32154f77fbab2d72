/*
 * Keeps the splines in the order they were added and answers lookup, console reload and name
 * completion by walking that one list.
 */
#include "engine/core/spline/SplineManager.h"

#include "engine/core/spline/Spline.h"

namespace Vel3D {

SplineManager::SplineManager()
{
    registerCommand(new ConsoleCommand(L"SPL_reload", 1, L"SPL_reload Name; lädt das Objekt erneut"));
}

SplineManager::~SplineManager()
{
    for (Spline *spline : splines)
        spline->release();
    splines.clear();
}

void SplineManager::addSpline(Spline *spline)
{
    if (spline)
        splines.push_back(spline);
}

Spline *SplineManager::getSpline(const std::wstring &name) const
{
    // addSpline does not check names, so of two splines with the same name the one added first
    // hides the other.
    for (Spline *spline : splines)
        if (spline->getName() == name)
            return spline;
    return nullptr;
}

void SplineManager::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    if (!command.is(L"SPL_reload"))
        return;
    line.result.clear();
    if (Spline *spline = getSpline(line.getString(0))) {
        spline->reload();
        line.result = L"Spline reloaded!";
    }
}

void SplineManager::complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions)
{
    const std::wstring typed = line.getString(0);
    // compare cuts the count to the name's length, so a name shorter than the typed text is no
    // match; empty typed text matches every spline.
    for (const Spline *spline : splines)
        if (spline->getName().compare(0, typed.size(), typed) == 0)
            suggestions.push_back(spline->getName());
}

} // namespace Vel3D
