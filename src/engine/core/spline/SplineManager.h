// The engine's registry of named splines and its console command.
//
// The manager holds one reference to each spline in `splines` (handed over by
// addSpline) and releases them when it is destroyed. getSpline finds a spline
// by its exact, case-sensitive name. The command "SPL_reload Name" rebuilds
// that spline from the element it was read from and answers "Spline
// reloaded!"; a name no spline bears gets no answer. Completion offers every
// spline name that begins with the typed argument (case-sensitive).
//
// The engine object creates the one manager and hands it out; it is not a
// singleton. Nothing here fails.
#pragma once

#include "engine/core/console/ConsoleCommand.h"

#include <string>
#include <vector>

namespace Vel3D {

class Spline;

class SplineManager : public ConsoleCommandReceiver {
public:
    SplineManager();
    ~SplineManager() override;

    // Takes over the caller's reference, which the manager releases when it
    // goes (null is ignored).
    void addSpline(Spline *spline);
    // The first spline with exactly that name, or null.
    Spline *getSpline(const std::wstring &name) const;
    const std::vector<Spline *> &getSplines() const { return splines; }

    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions) override;

private:
    std::vector<Spline *> splines;
};

} // namespace Vel3D
