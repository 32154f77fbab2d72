/*
 * Keeps an owned list of snapshots and an index into it; saving or truncating deletes the tail,
 * stepping restores from it.
 */
#include "game/cardtable/model/UndoObjekt.h"

namespace Solitaire {

// In a destructor the virtual call runs this class's own version, not a derived one.
UndoObjekt::~UndoObjekt() { truncateHistory(0); }

void UndoObjekt::saveState()
{
    // With five snapshots and the index at 2, snapshots 0 to 2 stay and the index becomes 3, the
    // place of the next append.
    const std::size_t keep = historyIndex < 0 ? 0 : static_cast<std::size_t>(historyIndex) + 1;
    while (history.size() > keep) {
        delete history.back();
        history.pop_back();
    }
    historyIndex = static_cast<std::int32_t>(keep);
}

void UndoObjekt::truncateHistory(std::int32_t n)
{
    // n beyond the history keeps everything (the index never points past it).
    std::size_t keep = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (keep > history.size())
        keep = history.size();
    while (history.size() > keep) {
        delete history.back();
        history.pop_back();
    }
    historyIndex = static_cast<std::int32_t>(keep) - 1;
}

std::int32_t UndoObjekt::stepHistory(std::int32_t delta)
{
    const std::int32_t old = historyIndex;
    const std::int64_t count = static_cast<std::int64_t>(history.size());
    // The sum is taken in 64 bits so that a large delta cannot overflow before it is clamped.
    std::int64_t next = static_cast<std::int64_t>(old) + delta;
    if (count == 0)
        next = 0;
    else if (next < 0)
        next = 0;
    else if (next > count - 1)
        next = count - 1;
    historyIndex = static_cast<std::int32_t>(next);
    if (count > 0)
        history[static_cast<std::size_t>(next)]->restore();
    return historyIndex - old;
}

void UndoObjekt::appendSnapshot(UndoData *snapshot)
{
    if (snapshot)
        history.push_back(snapshot);
}

} // namespace Solitaire
