/*
 * Builds a strip from a node or a template and steps through its pages with a single index. An
 * index at or past the page count means finished, so one test covers a strip that is empty, not
 * yet started or ended. Each change of page hides the page at the old index before the index
 * moves, then shows the one at the new index. Windows are kept by name and looked up whenever they
 * are needed, so those not found at that moment are skipped.
 */
#include "engine/gui/tutorial/TutorialStrip.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutorialManager.h"

namespace Vel3D {

namespace {

void blendAll(const std::vector<TutorialBlend> &blends, float speed)
{
    for (const auto &[window, goal] : blends)
        if (GUIWindow *found = GUISystem::getInstance().findWindow(window))
            found->setAnimationGoal(goal, speed, false);
}

} // namespace

TutorialStrip::TutorialStrip(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"VORLAGE", L"BLENDSPEED_SHOW", L"BLENDSPEED_HIDE", L"CAN_RESET"},
               {L"PAGE", L"BLEND_ON_SHOW", L"BLEND_ON_HIDE"});
    std::wstring templateName;
    // The template goes in first, so the node's own pages and windows are appended after the
    // template's.
    if (readText(node, L"VORLAGE", templateName)) {
        if (const TutorialStrip *source = TutorialManager::getInstance().findStripTemplate(templateName))
            copySettings(*source);
        else
            warnAt(node, L"no strip template \"" + templateName + L"\"");
    }
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"PAGE")
            addPage(new TutorialPage(*child, this));
    for (const XMLProperty *value : node.getValues())
        m_windows.push_back(value->getValue());
    if (const XMLNode *blends = node.getChild(L"BLEND_ON_SHOW"))
        readTutorialBlends(*blends, m_showBlends);
    if (const XMLNode *blends = node.getChild(L"BLEND_ON_HIDE"))
        readTutorialBlends(*blends, m_hideBlends);
    readFloat(node, L"BLENDSPEED_SHOW", m_showSpeed);
    readFloat(node, L"BLENDSPEED_HIDE", m_hideSpeed);
    bool canReset = false;
    readBool(node, L"CAN_RESET", canReset);
}

TutorialStrip::TutorialStrip(const TutorialStrip &source) : NamedObject(source.getName()) { copySettings(source); }

// A page can outlive the strip through another reference, so its plain pointer back must be
// cleared. A page that has since been given another owner keeps that link.
TutorialStrip::~TutorialStrip()
{
    for (TutorialPage *page : m_pages)
        if (page && page->getOwnerStrip() == this)
            page->setOwnerStrip(nullptr);
}

// Windows, blends and speeds are replaced, while pages are appended. Each page is a fresh copy
// owned by this strip, so the two strips never show the same page object.
void TutorialStrip::copySettings(const TutorialStrip &source)
{
    m_windows = source.m_windows;
    m_showBlends = source.m_showBlends;
    m_hideBlends = source.m_hideBlends;
    m_showSpeed = source.m_showSpeed;
    m_hideSpeed = source.m_hideSpeed;
    for (TutorialPage *page : source.m_pages)
        if (page)
            addPage(new TutorialPage(*page, this));
}

void TutorialStrip::addPage(TutorialPage *page)
{
    if (!page)
        return;
    page->setOwnerStrip(this);
    m_pages.adopt(page);
}

TutorialPage *TutorialStrip::findPage(const std::wstring &name) const
{
    for (TutorialPage *page : m_pages)
        if (page && page->getName() == name)
            return page;
    return nullptr;
}

TutorialPage *TutorialStrip::getCurrentPage() const { return isFinished() ? nullptr : m_pages[m_current]; }

void TutorialStrip::windowsTo(const wchar_t *goal)
{
    for (const std::wstring &name : m_windows)
        if (GUIWindow *window = GUISystem::getInstance().findWindow(name))
            window->jumpToGoal(goal);
}

// On a running strip the current page must be hidden before the index returns to 0, or it would
// stay shown. With no pages, index 0 already counts as finished: no page appears, but the blends
// and windows still run.
void TutorialStrip::start()
{
    blendAll(m_showBlends, m_showSpeed);
    if (TutorialPage *page = getCurrentPage())
        page->show(false);
    m_current = 0;
    if (TutorialPage *page = getCurrentPage())
        page->show(true);
    windowsTo(L"AN");
}

// With two pages the index goes 0, 1, 2; at 2 no page is found to show, and end() runs in the same
// call. Calling again on a finished strip repeats the closing blends.
void TutorialStrip::nextPage()
{
    // Past the end the index stays there (it never wraps to the first page).
    if (isFinished()) {
        end();
        return;
    }
    if (TutorialPage *page = getCurrentPage())
        page->show(false);
    ++m_current;
    if (TutorialPage *page = getCurrentPage())
        page->show(true);
    if (isFinished())
        end();
}

void TutorialStrip::stop()
{
    // Has to come before the index is reset, since afterwards there is no current page to find.
    if (TutorialPage *page = getCurrentPage())
        page->show(false);
    m_current = kNoPage;
    end();
}

void TutorialStrip::end()
{
    m_current = kNoPage;
    windowsTo(L"AUS");
    blendAll(m_hideBlends, m_hideSpeed);
}

} // namespace Vel3D
