/*
 * Owns the list of achievements behind a single instance and connects it to the definition file
 * and the player's profile. Definitions have to be loaded first, since profile entries are matched
 * by name to achievements already in the list and create none. The free function at the end is the
 * shortcut for raising a counter.
 */
#include "game/progress/AchivementManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

namespace Solitaire {

namespace {

std::unique_ptr<AchivementManager> &achivementManagerSlot()
{
    static std::unique_ptr<AchivementManager> instance;
    return instance;
}

} // namespace

AchivementManager &AchivementManager::getInstance()
{
    // Created on first use; after resetInstance the next call makes a new, empty manager, and
    // references to the old one are no longer valid.
    if (!achivementManagerSlot())
        achivementManagerSlot().reset(new AchivementManager());
    return *achivementManagerSlot();
}

void AchivementManager::resetInstance() { achivementManagerSlot().reset(); }

AchivementManager::~AchivementManager()
{
    for (Achivement *achievement : m_achievements)
        achievement->release();
}

void AchivementManager::load(const Vel3D::XMLNode &root)
{
    // Reported in file order, each entry with what it holds.
    for (const Vel3D::XMLAttribute *attribute : root.getAttributes())
        Vel3D::warnAt(root, *attribute, L"unknown attribute " + attribute->getName());
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        // Appended to what is there, so loading a second time adds to the list instead of
        // replacing it.
        if (child->getName() == L"ACHIVEMENT")
            m_achievements.push_back(new Achivement(*child));
        else
            Vel3D::warnAt(*child, L"unknown element " + child->getName());
    }
}

Achivement *AchivementManager::find(const std::wstring &name) const
{
    if (Achivement *achievement = Vel3D::findNamedObject(m_achievements, name))
        return achievement;
    // Aliases are tried only after all names have failed, so a name wins over another
    // achievement's alias. Among equal aliases the one loaded first wins.
    for (Achivement *achievement : m_achievements)
        if (achievement->answersTo(name))
            return achievement;
    return nullptr;
}

std::vector<Achivement *> AchivementManager::getAll() const { return m_achievements; }

void AchivementManager::reset()
{
    for (Achivement *achievement : m_achievements)
        achievement->reset();
}

void AchivementManager::loadProfileData(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {}, {L"ACHIVEMENT"});
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ACHIVEMENT")
            continue;
        std::wstring name;
        if (!Vel3D::readText(*child, L"NAME", name))
            continue;
        // As find also accepts aliases, an entry stored under one is still loaded, and saving
        // writes it under the achievement's own name. Achievements without an entry keep their
        // present state.
        if (Achivement *achievement = find(name))
            achievement->load(*child);
    }
}

void AchivementManager::saveProfileData(Vel3D::XMLNode &node) const
{
    for (Achivement *achievement : m_achievements) {
        auto *entry = new Vel3D::XMLNode(L"ACHIVEMENT");
        entry->addAttribute(new Vel3D::XMLAttribute(L"NAME", achievement->getName()));
        achievement->save(*entry);
        node.addChild(entry);
    }
}

void raiseAchivement(const std::wstring &name, float amount)
{
    // Goes through setValue so that a medal reached this way is signalled: 9 raised by 1 meets a
    // first goal of 10. An unknown name does nothing.
    if (Achivement *achievement = AchivementManager::getInstance().find(name))
        achievement->setValue(achievement->getValue() + amount);
}

} // namespace Solitaire
