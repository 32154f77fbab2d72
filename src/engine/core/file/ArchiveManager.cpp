/*
 * Keeps the archives and the named orders in which they are searched, and owns one reference to
 * each, released in the destructor. The default order is computed from the archives' priorities by
 * rebuildDefaultOrder(), which must be called again after addArchive() for a new archive to appear
 * in it. getOrder() falls back to that default order.
 */
#include "engine/core/file/ArchiveManager.h"

#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<ArchiveManager> &archiveManagerSlot()
{
    // Held by pointer so that resetInstance() can destroy the manager and the next getInstance()
    // make a new one; references obtained earlier are then invalid.
    static std::unique_ptr<ArchiveManager> instance;
    return instance;
}

} // namespace

// Starts with a single null entry, the place of the file system, and no archive.
GOBOrder::GOBOrder(const std::wstring &name) : NamedObject(name), entries{nullptr} {}

ArchiveManager &ArchiveManager::getInstance()
{
    std::unique_ptr<ArchiveManager> &slot = archiveManagerSlot();
    if (!slot)
        slot = std::make_unique<ArchiveManager>();
    return *slot;
}

void ArchiveManager::resetInstance() { archiveManagerSlot().reset(); }

ArchiveManager::ArchiveManager() = default;

ArchiveManager::~ArchiveManager()
{
    m_defaultOrder.entries.clear();
    for (GOBOrder *order : m_orders)
        order->release();
    for (GOBFile *archive : m_archives)
        archive->release();
}

void ArchiveManager::addArchive(GOBFile *archive)
{
    if (archive)
        m_archives.push_back(archive);
}

void ArchiveManager::addOrder(GOBOrder *order)
{
    if (order)
        m_orders.push_back(order);
}

void ArchiveManager::rebuildDefaultOrder(std::uint32_t threshold)
{
    std::vector<GOBFile *> sorted;
    for (GOBFile *archive : m_archives) {
        auto at = sorted.begin();
        // Passing equal priorities keeps the order of adding: 5, 0, 5 becomes 0, first 5, second
        // 5.
        while (at != sorted.end() && (*at)->getPriority() <= archive->getPriority())
            ++at;
        sorted.insert(at, archive);
    }
    // The null entry goes before the first archive that reaches the threshold: priorities 0, 5, 10
    // with threshold 5 give 0, null, 5, 10.
    auto fileSystemAt = sorted.begin();
    while (fileSystemAt != sorted.end() && static_cast<std::uint32_t>((*fileSystemAt)->getPriority()) < threshold)
        ++fileSystemAt;
    sorted.insert(fileSystemAt, nullptr);
    m_defaultOrder.entries = std::move(sorted);
}

const GOBOrder &ArchiveManager::getOrder(const std::wstring &name) const
{
    for (const GOBOrder *order : m_orders) {
        if (order->getName() == name)
            return *order;
    }
    return m_defaultOrder;
}

GOBFile *ArchiveManager::findArchive(const std::wstring &name) const
{
    for (GOBFile *archive : m_archives) {
        if (archive->getName() == name)
            return archive;
    }
    return nullptr;
}

void registerBaseArchive()
{
    ArchiveManager &manager = ArchiveManager::getInstance();
    manager.addArchive(new GOBFile(L"BASEGOB", L"quarn.gob", 0));
    // No unsigned value is below 0, so the null entry comes first, ahead of the archive.
    manager.rebuildDefaultOrder(0);
}

} // namespace Vel3D
