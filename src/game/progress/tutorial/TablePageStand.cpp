#include "game/progress/tutorial/TablePageStand.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/core/GUIShown.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/tutorial/SolTutorialManager.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

Vel3D::FRect tableRectOnScreen(const ScreenRect &table)
{
    const ScreenRect r = table.hull();
    D3DXVECTOR2 topLeft(r.left, r.top), bottomRight(r.right, r.bottom);
    SolTutorialManager &manager = SolTutorialManager::getInstance();
    manager.signalPosition(topLeft);
    manager.signalPosition(bottomRight);
    return Vel3D::FRect(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                        std::max(topLeft.x, bottomRight.x), std::max(topLeft.y, bottomRight.y));
}

Vel3D::FRect pileOnScreen(const Kartenstapel &pile, std::vector<Vel3D::FRect> *cards)
{
    Vel3D::FRect extent = tableRectOnScreen(pile.getScreenRect(nullptr));
    for (const Karte *card : pile.getCards(true, true)) {
        const Vel3D::FRect rect = tableRectOnScreen(card->getScreenRect(nullptr, false));
        extent.unite(rect);
        if (cards)
            cards->push_back(rect);
    }
    return extent;
}

namespace {

// The buttons on the screen around the table's felt that the player may
// use (the bars' tools, the gods, the shop): shown, taking input, and not
// the page's own. A window as large as a quarter of the screen is no button
// but a screen's catcher of clicks.
std::vector<Vel3D::FRect> buttonsAround(const Vel3D::GUIWindow &page, const Vel3D::FRect &screen)
{
    std::vector<Vel3D::FRect> buttons;
    const Vel3D::GUIWindow *pageRoot = &page;
    while (pageRoot->getParent())
        pageRoot = pageRoot->getParent();
    std::vector<Vel3D::GUIWindow *> all;
    Vel3D::GUISystem::getInstance().getAllWindows(all);
    const float quarter = (screen.right - screen.left) * (screen.bottom - screen.top) * 0.25f;
    for (const Vel3D::GUIWindow *window : all) {
        if (!dynamic_cast<const Vel3D::GUIButton *>(window) && !dynamic_cast<const Vel3D::GUIProgressBar *>(window))
            continue;
        if (window->getOptions().INPUT_IGNORE != 0 || !Vel3D::isShownWithAncestors(window))
            continue;
        const Vel3D::GUIWindow *root = window;
        while (root->getParent())
            root = root->getParent();
        const Vel3D::FRect r = window->getScreenRect();
        if (root != pageRoot && (r.right - r.left) * (r.bottom - r.top) < quarter)
            buttons.push_back(r);
    }
    return buttons;
}

} // namespace

float widthOnPage(const Vel3D::GUIWindow &page, const Vel3D::GUIWindow &inside, float pageWidth)
{
    std::vector<const Vel3D::GUIWindow *> chain;
    for (const Vel3D::GUIWindow *w = &inside; w && w != &page; w = w->getParent())
        chain.push_back(w);
    Vel3D::FRect rect(0.0f, 0.0f, pageWidth, page.getScreenRect().bottom - page.getScreenRect().top);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Vel3D::FRect parent = rect;
        (*it)->getRect().calcRect(rect, parent);
    }
    return rect.right - rect.left;
}

void startArrowAt(Vel3D::TutPoint &start, const std::wstring &pageWindow, const D3DXVECTOR2 &share)
{
    if (!start.hasWindow || start.windowName != pageWindow || start.hasOffset)
        return;
    start.hasRelative = true;
    start.relative = share;
}

bool standPageBeside(const Vel3D::TutorialPage &page, const std::wstring &text,
                     const std::vector<Vel3D::FRect> &targets, const std::vector<Vel3D::FRect> &keepClear,
                     TablePagePlace &place, const std::vector<std::vector<Vel3D::FRect>> &targetParts)
{
    const Vel3D::TutorialPageSettings &settings = page.settings();
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    Vel3D::GUIWindow *window = gui.findWindow(settings.windowName);
    if (!window || settings.placementGoals.empty() || !window->hasAnimationGoal(settings.placementGoals[0].goalName))
        return false;

    const Vel3D::FRect screen(Vel3D::D3DInterface::getInstance().getScreenRect());
    Vel3D::FRect area = screen;
    SolTutorialManager::getInstance().signalTableArea(area);
    Vel3D::GUIAnimationsGoal &goal = window->getAnimationGoal(settings.placementGoals[0].goalName);
    // The page's own size is the window's as loaded (the goal keeps the
    // size of the page placed last).
    Vel3D::FRect own;
    window->getDefaultGoal().rect.calcRect(own, screen);
    const float ownWidth = own.right - own.left, ownHeight = own.bottom - own.top;
    // The text's view grows with the page: the page is as much taller as
    // the text is taller than the view it has now, and a little more (a
    // list as tall as its content keeps the scroll bar it had).
    auto *label = dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(settings.textLabel));
    // The text's view: the list it scrolls in, else the label itself.
    Vel3D::GUIWindow *viewWindow = label;
    for (Vel3D::GUIWindow *up = label ? label->getParent() : nullptr; up; up = up->getParent())
        if (dynamic_cast<Vel3D::GUIScrollPanel *>(up)) {
            viewWindow = up;
            break;
        }
    if (label)
        label->setText(text);
    const auto heightFor = [&](float width) {
        if (!label)
            return ownHeight;
        // The label as wide as it will be on a page of this width (the
        // window may still have the width of the page placed last),
        // measured beside the list's bar, so that the page is tall enough
        // whether the bar shows or not.
        float labelWidth = widthOnPage(*window, *label, width);
        if (const auto *list = dynamic_cast<const Vel3D::GUIScrollPanel *>(viewWindow);
            list && label->getParent() &&
            widthOnPage(*window, *label->getParent(), width) >= widthOnPage(*window, *list, width) - 0.5f)
            labelWidth -= list->verticalBarWidth();
        const platform::RECT needed = label->getTextRectAtWidth(static_cast<int>(labelWidth));
        const Vel3D::FRect view = viewWindow->getScreenRect();
        const Vel3D::FRect shown = window->getScreenRect();
        const float around = (shown.bottom - shown.top) - (view.bottom - view.top);
        const float fits = static_cast<float>(needed.bottom - needed.top) + around + 2.0f;
        // A wider page may be lower than the page's own height: that is
        // what it is widened for.
        return width > ownWidth ? fits : std::max(ownHeight, fits);
    };

    // What the player needs: the cards no card lies on and the empty piles;
    // the rest of the table is better left uncovered too.
    std::vector<Vel3D::FRect> needed(keepClear), obstacles;
    for (const Kartenstapel *pile : Kartenmanager::getInstance().getPiles()) {
        const std::vector<Karte *> top = pile->getTopCards();
        if (pile->drawPile)
            (pile->countCards() == 0 ? needed : obstacles).push_back(tableRectOnScreen(pile->getScreenRect(nullptr)));
        for (const Karte *card : pile->getCards(true, true))
            (std::find(top.begin(), top.end(), card) != top.end() ? needed : obstacles)
                .push_back(tableRectOnScreen(card->getScreenRect(nullptr, false)));
    }
    // The page at its own width where it finds free felt; else wider and
    // lower, as a strip below or above the cards is: the first shape that
    // finds free felt or, when none does, the one that costs least.
    const float widest = std::max(ownWidth, area.right - area.left - 2.0f * kTablePageMargin);
    const std::vector<Vel3D::FRect> buttons = buttonsAround(*window, screen);
    // The arrows are drawn as thick as this share of the screen's width.
    const float arrowHalfWidth = std::trunc((screen.right - screen.left) * settings.arrowSize);
    bool placed = false;
    for (const float share : {1.0f, 1.5f, 2.0f, 2.5f}) {
        const float width = std::min(ownWidth * share, widest);
        if (share > 1.0f && width <= place.page.right - place.page.left)
            break;
        const TablePagePlace tried =
            placeBesidePiles(area, width, heightFor(width), targets, needed, obstacles, targetParts, &screen, buttons,
                             arrowHalfWidth);
        if (!placed || tried.cost < place.cost)
            place = tried;
        placed = true;
        if (place.clear)
            break;
    }

    Vel3D::GUIRect &rect = goal.rect;
    rect.pos = Vel3D::GUICoord();
    rect.size = Vel3D::GUICoord();
    rect.pos.X_OFF = place.page.left;
    rect.pos.Y_OFF = place.page.top;
    rect.size.X_OFF = place.page.right - place.page.left;
    rect.size.Y_OFF = place.page.bottom - place.page.top;
    rect.setAnchor(Vel3D::POS_TL);
    return true;
}

} // namespace Solitaire
