/*
 * Fills the list of keyboard layouts from an XML tree and switches the active one. loadFile parses
 * into a local root and hands it to load, which adopts one layout per matching child and then lets
 * the root's attribute choose another. Both choices go through activate, so listeners can hear two
 * changes in one load.
 */
#include "engine/core/input/TastaturLayoutManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<TastaturLayoutManager> &tastaturLayoutManagerSlot()
{
    static std::unique_ptr<TastaturLayoutManager> instance;
    return instance;
}

} // namespace

TastaturLayoutManager &TastaturLayoutManager::getInstance()
{
    std::unique_ptr<TastaturLayoutManager> &slot = tastaturLayoutManagerSlot();
    if (!slot)
        slot.reset(new TastaturLayoutManager());
    return *slot;
}

void TastaturLayoutManager::destroyInstance() { tastaturLayoutManagerSlot().reset(); }

void TastaturLayoutManager::activate(TastaturLayout *layout)
{
    // The pointer is replaced before the signal fires, so a slot that calls getActiveLayout
    // already gets the new layout.
    TastaturLayout *previous = m_active;
    m_active = layout;
    activeLayoutChanged.emit(previous, layout);
}

void TastaturLayoutManager::load(const XMLNode &root)
{
    checkNames(root, {L"ACTIVE_LAYOUT"}, {L"TASTATUR_LAYOUT"});
    bool first = true;
    for (const XMLNode *child : root.getChildren()) {
        if (child->getName() != L"TASTATUR_LAYOUT")
            continue;
        m_layouts.adopt(new TastaturLayout(*child));
        if (first) {
            first = false;
            activate(m_layouts[0]);
        }
    }
    std::wstring name;
    if (readText(root, L"ACTIVE_LAYOUT", name)) {
        if (TastaturLayout *found = findLayout(name))
            activate(found);
        else
            warnAt(root, L"ACTIVE_LAYOUT: no layout " + name);
    }
}

bool TastaturLayoutManager::loadFile(const std::wstring &fileName)
{
    XMLNode root;
    const bool ok = parseXMLNode(root, fileName, XML_SOURCE_FILE);
    load(root);
    return ok;
}

TastaturLayout *TastaturLayoutManager::findLayout(const std::wstring &name) const
{
    // Runs backwards so that a later layout hides an earlier one of the same name; testing before
    // the decrement keeps the unsigned index from wrapping.
    for (std::size_t i = m_layouts.size(); i-- > 0;)
        if (m_layouts[i] && m_layouts[i]->getName() == name)
            return m_layouts[i];
    return nullptr;
}

} // namespace Vel3D
