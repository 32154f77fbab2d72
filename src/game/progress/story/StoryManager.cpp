/*
 * Builds the story's templates and parts from a parsed XML tree and picks the part a profile sees
 * next. load walks the root's children three times, resource files first, then templates, then
 * parts, because a part copies from templates while it is being constructed and looks them up
 * through the shared manager. startNextPart then hands control to StoryPart::nextSwitch, whose
 * result tells whether the part is showing or already over. The single instance lives in a static
 * slot, which getInstance fills on demand and destroyInstance empties.
 */
#include "game/progress/story/StoryManager.h"

#include "game/progress/story/StoryLimits.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/progress/profile/Profil.h"

#include <memory>

namespace Solitaire {

namespace {

std::unique_ptr<StoryManager> &storyManagerSlot()
{
    static std::unique_ptr<StoryManager> slot;
    return slot;
}

void readResourceFile(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"FILE"}, {});
    std::wstring file;
    if (!Vel3D::readText(node, L"FILE", file)) {
        Vel3D::warnAt(node, L"ANIMATIONEN_FILE without FILE");
        return;
    }
    if (!Vel3D::checkDataName(node, L"FILE", file))
        return;
    Vel3D::XMLNode resources;
    if (Vel3D::parseXMLNode(resources, file))
        Vel3D::TextureManager::getInstance().loadResources(resources);
    else
        Vel3D::warnAt(node, L"resource file \"" + file + L"\" cannot be read; its animations are missing");
}

} // namespace

StoryManager &StoryManager::getInstance()
{
    std::unique_ptr<StoryManager> &slot = storyManagerSlot();
    if (!slot)
        slot = std::make_unique<StoryManager>();
    return *slot;
}

void StoryManager::destroyInstance() { storyManagerSlot().reset(); }

StoryManager::~StoryManager()
{
    std::vector<StoryPart *> parts;
    // The list is emptied before the first release, so code reached from a part's destructor finds
    // no half-released entries in the manager.
    parts.swap(m_parts);
    for (StoryPart *part : parts)
        part->release();
    std::vector<StoryPartPart *> templates;
    templates.swap(m_templates);
    for (StoryPartPart *element : templates)
        element->release();
}

void StoryManager::load(const Vel3D::XMLNode &root)
{
    Vel3D::checkNames(root, {}, {L"ANIMATIONEN_FILE", L"VORLAGEN", L"STORY_PART"});
    std::size_t files = 0;
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"ANIMATIONEN_FILE")
            continue;
        // The counter rises with each matching element, readable or not: 256 are tried, and the
        // 257th gives one warning and ends the loop.
        if (files++ >= kMaxStoryResourceFiles) {
            Vel3D::warnAt(*child, L"too many ANIMATIONEN_FILE (the rest is ignored)");
            break;
        }
        readResourceFile(*child);
    }
    const Vel3D::XMLNode *templates = nullptr;
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"VORLAGEN")
            continue;
        if (templates)
            Vel3D::warnAt(*child, L"only the first VORLAGEN is read");
        else
            templates = child;
    }
    if (templates) {
        Vel3D::checkNames(*templates, {}, {L"PART_PART"});
        for (const Vel3D::XMLNode *child : templates->getChildren()) {
            if (child->getName() != L"PART_PART")
                continue;
            if (m_templates.size() >= kMaxStoryTemplates) {
                Vel3D::warnAt(*child, L"too many templates (the rest is ignored)");
                break;
            }
            // The template joins the list only once its constructor is done, so a VORLAGE inside
            // it can find earlier templates but not itself or later ones.
            m_templates.push_back(new StoryPartPart(*child));
        }
    }
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != L"STORY_PART")
            continue;
        if (m_parts.size() >= kMaxStoryParts) {
            Vel3D::warnAt(*child, L"too many STORY_PART (the rest is ignored)");
            break;
        }
        m_parts.push_back(new StoryPart(*child));
    }
}

bool StoryManager::loadFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName)) {
        Vel3D::DataPlace place;
        place.file = fileName;
        Vel3D::reportDataWarning(place, L"story file cannot be read; the campaign has no story");
        return false;
    }
    load(root);
    return true;
}

StoryPartPart *StoryManager::findTemplate(const std::wstring &name) const
{
    return Vel3D::findNamedObject(m_templates, name);
}

StoryPart *StoryManager::findPart(const std::wstring &name) const { return Vel3D::findNamedObject(m_parts, name); }

StoryPart *StoryManager::startNextPart(Profil *profile)
{
    if (!profile)
        return nullptr;
    for (StoryPart *part : m_parts) {
        if (profile->isUnlocked(part->getName()))
            continue;
        bool ready = true;
        for (const std::wstring &name : part->getNeededUnlocks())
            ready = ready && profile->isUnlocked(name);
        if (!ready)
            continue;
        // nextSwitch counts up before it enters a step, so -1 makes step 0 the first, also when
        // the part has been played before.
        part->currentSwitch = -1;
        profile->addUnlock(part->getName(), part->unlockTmp);
        part->applyPreUnlocks(*profile);
        // A false result means a step was entered. A part with no steps gives true and the loop
        // goes on behind it: its unlocks may make a later part ready, while earlier parts are not
        // looked at again in this call.
        if (!part->nextSwitch(0.0f))
            return part;
    }
    return nullptr;
}

} // namespace Solitaire
