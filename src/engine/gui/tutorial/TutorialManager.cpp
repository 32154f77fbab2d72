/*
 * Loads a tutorial node tree into lists of strips and templates, finds entries by name and passes
 * each time step to the strips' current pages. The one instance sits in a slot that is filled on
 * first use, which matters during loading too: pages under construction look up their templates
 * through getInstance. Templates are therefore listed before the strips that copy them. The lists
 * hold counted references, while the running strip is a plain pointer into the strip list.
 */
#include "engine/gui/tutorial/TutorialManager.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"

#include <memory>

namespace Vel3D {

namespace {

std::unique_ptr<TutorialManager> &tutorialManagerSlot()
{
    // A function-local static is built on the first call, so callers do not depend on the order in
    // which source files are initialised.
    static std::unique_ptr<TutorialManager> instance;
    return instance;
}

} // namespace

TutorialManager &TutorialManager::getInstance()
{
    std::unique_ptr<TutorialManager> &slot = tutorialManagerSlot();
    if (!slot)
        slot.reset(new TutorialManager());
    return *slot;
}

// The slot is already empty when the destructor runs, so a getInstance call made during teardown
// would build a second manager.
void TutorialManager::destroyInstance() { tutorialManagerSlot().reset(); }

TutorialManager::~TutorialManager()
{
    // The pointer holds no reference, so it is cleared before the strips it may point at are
    // released.
    m_running = nullptr;
    m_strips.clear();
    m_stripTemplates.clear();
    m_pageTemplates.clear();
    m_pointTemplates.clear();
}

bool TutorialManager::loadFile(const std::wstring &fileName)
{
    XMLNode root;
    const bool ok = parseXMLNode(root, fileName, XML_SOURCE_FILE);
    // Runs whatever the parser returned; the result only tells the caller about it. Nothing is
    // cleared first, so a second file adds to the lists of the first.
    load(root);
    return ok;
}

void TutorialManager::load(const XMLNode &root)
{
    for (const XMLNode *child : root.getChildren()) {
        if (child->getName() != L"ANIMATIONEN")
            continue;
        XMLNode resources;
        // A node whose file gives no tree is passed over and the next one is still tried.
        if (parseDataFile(*child, L"FILE", resources))
            TextureManager::getInstance().loadResources(resources);
    }
    if (const XMLNode *templates = root.getChild(L"VORLAGEN")) {
        checkNames(*templates, {}, {L"STRIP_VORLAGE", L"PAGE_VORLAGE", L"PTS_VORLAGE"});
        for (const XMLNode *child : templates->getChildren())
            if (child->getName() == L"STRIP_VORLAGE")
                m_stripTemplates.adopt(new TutorialStrip(*child));
        // Each template is listed only after its constructor has run, so its VORLAGE can name a
        // page template standing earlier in the file, but not a later one or itself.
        for (const XMLNode *child : templates->getChildren())
            if (child->getName() == L"PAGE_VORLAGE")
                m_pageTemplates.adopt(new TutorialPage(*child, nullptr));
        for (const XMLNode *child : templates->getChildren())
            if (child->getName() == L"PTS_VORLAGE")
                m_pointTemplates.adopt(new TutPoint(*child));
    }
    for (const XMLNode *child : root.getChildren())
        if (child->getName() == L"STRIP")
            m_strips.adopt(new TutorialStrip(*child));
}

void TutorialManager::addStrip(TutorialStrip *strip)
{
    // Unlike adopt in the loader, which takes over the creator's reference, this leaves the
    // caller's own reference for the caller to release.
    if (strip)
        m_strips.push_back(strip);
}

TutorialStrip *TutorialManager::findStrip(const std::wstring &name) const { return findNamedObject(m_strips, name); }

TutorialStrip *TutorialManager::findStripTemplate(const std::wstring &name) const
{
    return findNamedObject(m_stripTemplates, name);
}

TutorialPage *TutorialManager::findPageTemplate(const std::wstring &name) const
{
    return findNamedObject(m_pageTemplates, name);
}

TutPoint *TutorialManager::findPointTemplate(const std::wstring &name) const
{
    return findNamedObject(m_pointTemplates, name);
}

TutorialStrip *TutorialManager::startStrip(const std::wstring &name)
{
    TutorialStrip *strip = findStrip(name);
    if (!strip)
        return nullptr;
    // While start runs, getActiveStrip still gives the previous strip. That strip is not stopped,
    // and stopStrip no longer reaches it afterwards.
    strip->start();
    m_running = strip;
    return strip;
}

void TutorialManager::stopStrip()
{
    TutorialStrip *strip = m_running;
    // Cleared before stop, so that a strip started from within stop stays the running one instead
    // of being wiped here.
    m_running = nullptr;
    if (strip)
        strip->stop();
}

// Steps every listed strip that has a current page, not just the running one. The size is read
// again on each turn, so a strip added during the pass is reached in the same pass.
void TutorialManager::update(double dt)
{
    // By index: a page's receivers may add strips meanwhile.
    for (std::size_t i = 0; i < m_strips.size(); ++i)
        if (TutorialStrip *strip = m_strips[i])
            if (TutorialPage *page = strip->getCurrentPage())
                page->update(dt);
}

} // namespace Vel3D
