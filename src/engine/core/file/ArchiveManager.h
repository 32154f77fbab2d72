// Search orders and the process-wide registry of archives.
//
// A GOBOrder is a named, ordered list of places a file is looked up in: a null
// entry stands for the plain file system, any other entry for an archive. An
// order does not hold references; the archives it names belong to the
// ArchiveManager, which keeps them until it is reset or the process ends.
//
// The "DEFAULT" order, which every loader uses, is rebuilt from the
// registered archives by rebuildDefaultOrder: at start-up the program
// registers "quarn.gob" as "BASEGOB" with priority 0 and rebuilds with the
// threshold 0, giving [file system, BASEGOB], so loose files win.
#pragma once

#include "engine/core/file/GOBFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {

class GOBOrder : public NamedObject {
public:
    // A new order holds the file system only.
    explicit GOBOrder(const std::wstring &name = L"DEFAULT");

    std::vector<GOBFile *> entries; // null = the plain file system; not owned
};

class ArchiveManager {
public:
    static ArchiveManager &getInstance();
    // Releases every archive and order and starts over (for tests).
    static void resetInstance();

    ArchiveManager();
    ~ArchiveManager();
    ArchiveManager(const ArchiveManager &) = delete;
    ArchiveManager &operator=(const ArchiveManager &) = delete;

    // Registers an archive; the creator's reference passes to the manager.
    // Null is ignored. The DEFAULT order changes only on the next rebuild.
    void addArchive(GOBFile *archive);

    // Rebuilds the DEFAULT order: the archives sorted by ascending priority
    // (registration order among equals), the file system placed before the
    // first archive whose priority, as an unsigned number, is not below the
    // threshold, or last when there is none.
    void rebuildDefaultOrder(std::uint32_t threshold);

    // Registers a further named order; the creator's reference passes to
    // the manager.
    void addOrder(GOBOrder *order);

    // The order whose name equals `name` exactly, else the DEFAULT order.
    const GOBOrder &getOrder(const std::wstring &name) const;
    const GOBOrder &getDefaultOrder() const { return m_defaultOrder; }
    // The registered archive of that name, or null.
    GOBFile *findArchive(const std::wstring &name) const;

private:
    std::vector<GOBFile *> m_archives;
    std::vector<GOBOrder *> m_orders;
    GOBOrder m_defaultOrder;
};

// Registers "quarn.gob" (relative to the working folder) as "BASEGOB" with
// priority 0 and rebuilds the DEFAULT order with threshold 0.
void registerBaseArchive();

} // namespace Vel3D
