// Data warnings held back on a thread of their own.
//
// While a DataWarningHold lives, the warnings its own thread reports
// (reportDataWarning) are kept in it instead of logged and collected: a file
// parsed ahead of its use on another thread hands them to the main thread,
// which reports them (reportDataWarnings) where the file is used. Holds do
// not nest; a hold belongs to the thread that made it.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"

#include <utility>
#include <vector>

namespace Vel3D {

class DataWarningHold {
public:
    DataWarningHold();
    ~DataWarningHold();
    DataWarningHold(const DataWarningHold &) = delete;
    DataWarningHold &operator=(const DataWarningHold &) = delete;

    // What was held back so far, in order; the hold is empty afterwards.
    std::vector<DataWarning> take() { return std::move(m_warnings); }

private:
    friend void reportDataWarning(const DataPlace &place, std::wstring_view what);
    std::vector<DataWarning> m_warnings;
};

// Reports each warning as reportDataWarning does, in order.
void reportDataWarnings(const std::vector<DataWarning> &warnings);

} // namespace Vel3D
