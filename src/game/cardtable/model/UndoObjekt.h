// Objects with a history of snapshots, the base of the card table's undo.
//
// An UndoObjekt owns its snapshots (UndoData) and deletes them when they are
// cut off or when it goes. historyIndex is the snapshot the object stands at,
// -1 while the history is empty. saveState cuts everything after the index
// and advances it; the derived class then appends its own snapshot, which so
// sits at the index. stepHistory moves the index within the history and
// restores the snapshot it lands on. Nothing here fails.
#pragma once

#include <cstdint>
#include <vector>

namespace Solitaire {

class UndoObjekt;

// One snapshot. owner is the object whose state it holds (not owned).
class UndoData {
public:
    explicit UndoData(UndoObjekt *owner = nullptr) : owner(owner) {}
    virtual ~UndoData() = default;
    UndoData(const UndoData &) = delete;
    UndoData &operator=(const UndoData &) = delete;

    // Writes the snapshot back into its owner; nothing in the base.
    virtual void restore() {}

    UndoObjekt *owner;
};

class UndoObjekt {
public:
    UndoObjekt() = default;
    UndoObjekt(const UndoObjekt &) = delete;
    UndoObjekt &operator=(const UndoObjekt &) = delete;
    virtual ~UndoObjekt();

    // Deletes the snapshots after the index and advances the index.
    virtual void saveState();
    // Deletes the snapshots from n on; the index becomes n - 1.
    virtual void truncateHistory(std::int32_t n);
    // Index = clamp(index + delta, 0, count - 1) (0 when empty); restores the
    // snapshot there when there is one; gives the new index minus the old.
    virtual std::int32_t stepHistory(std::int32_t delta);
    virtual std::int32_t getHistoryIndex() const { return historyIndex; }

    std::size_t getHistorySize() const { return history.size(); }
    const UndoData *getSnapshot(std::size_t index) const { return index < history.size() ? history[index] : nullptr; }

protected:
    // Takes ownership; used by derived saveState after the base step.
    void appendSnapshot(UndoData *snapshot);

    std::vector<UndoData *> history;
    std::int32_t historyIndex = -1;
};

} // namespace Solitaire
