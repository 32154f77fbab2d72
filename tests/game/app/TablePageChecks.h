// What the table's tutorial page tests measure: rectangles of the table on
// the screen, the cards a page must leave in sight, and how a page and its
// arrows lie against them.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/Segment.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "game/progress/tutorial/TablePageStand.h"
#include "support/Displays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tablepage {

using Vel3D::FRect;

// Before the engine starts: a desktop wide enough for the size, and the
// game asking for it.
inline void askForScreen(Vel3D::Vel3DEngine &engine, platform::ScriptedDisplay &display, int width, int height)
{
    testsupport::makeWideDesktop(display);
    // A size the wide desktop does not offer is a screen of that size (a
    // 5:4 one, say) showing only it and the smallest mode.
    const std::vector<platform::D3DDISPLAYMODE> offered = display.modes(platform::D3DFMT_X8R8G8B8);
    if (std::none_of(offered.begin(), offered.end(), [&](const platform::D3DDISPLAYMODE &mode) {
            return mode.Width == static_cast<std::uint32_t>(width) && mode.Height == static_cast<std::uint32_t>(height);
        })) {
        display.setDesktop(width, height);
        display.setWorkArea(width, height);
        display.setModes({{1024, 768}, {width, height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    }
    Vel3D::D3DInitParams &d3d = engine.getParams().d3d;
    d3d.desiredMode.Width = static_cast<std::uint32_t>(width);
    d3d.desiredMode.Height = static_cast<std::uint32_t>(height);
}

// A rectangle of table units on the screen where the player sees it once
// the camera has come to rest: a new deal moves the camera to its table
// for a while, and a page stands for longer than that.
inline FRect onScreen(const Solitaire::ScreenRect &table, const Solitaire::SolitaireCamera &camera)
{
    const Solitaire::ScreenRect r = table.hull();
    const D3DXVECTOR2 a = camera.tableToScreen(D3DXVECTOR2(r.left, r.top), true);
    const D3DXVECTOR2 b = camera.tableToScreen(D3DXVECTOR2(r.right, r.bottom), true);
    return FRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// The cards no card lies on and the empty piles, which the player needs;
// then every other card and pile.
inline void tableCards(std::vector<FRect> &needed, std::vector<FRect> &others,
                       const Solitaire::SolitaireCamera &camera)
{
    for (const Solitaire::Kartenstapel *pile : Solitaire::Kartenmanager::getInstance().getPiles()) {
        const std::vector<Solitaire::Karte *> top = pile->getTopCards();
        if (pile->drawPile)
            (pile->countCards() == 0 ? needed : others).push_back(onScreen(pile->getScreenRect(nullptr), camera));
        for (const Solitaire::Karte *card : pile->getCards(true, true))
            (std::find(top.begin(), top.end(), card) != top.end() ? needed : others)
                .push_back(onScreen(card->getScreenRect(nullptr, false), camera));
    }
}

inline bool overlaps(const FRect &a, const FRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool within(const FRect &inner, const FRect &outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Strictly under the page, not on its edge.
inline bool under(const D3DXVECTOR2 &p, const FRect &page)
{
    return page.left < p.x && p.x < page.right && page.top < p.y && p.y < page.bottom;
}

// Within `e` pixels of the rectangle's edge.
inline bool onEdge(const D3DXVECTOR2 &p, const FRect &r, float e = 0.5f)
{
    const bool inX = p.x >= r.left - e && p.x <= r.right + e, inY = p.y >= r.top - e && p.y <= r.bottom + e;
    return (inX && (std::fabs(p.y - r.top) <= e || std::fabs(p.y - r.bottom) <= e)) ||
           (inY && (std::fabs(p.x - r.left) <= e || std::fabs(p.x - r.right) <= e));
}

// Whether the line from `a` to `b` passes through the inside of the
// rectangle shrunk by `inset` (running along an edge does not count).
inline bool passesThrough(const D3DXVECTOR2 &a, const D3DXVECTOR2 &b, const FRect &r, float inset = 2.0f)
{
    return Vel3D::segmentPassesThrough(a, b, FRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset));
}

// The part of an arrow from `start` to `end` that shows: the arrows lie
// behind the page, so from where the line leaves the page to its end.
inline D3DXVECTOR2 whereItLeaves(const FRect &page, const D3DXVECTOR2 &start, const D3DXVECTOR2 &end)
{
    if (!under(start, page))
        return start;
    const D3DXVECTOR2 d = end - start;
    float t = 1.0f;
    if (d.x != 0.0f)
        t = std::min(t, ((d.x > 0.0f ? page.right : page.left) - start.x) / d.x);
    if (d.y != 0.0f)
        t = std::min(t, ((d.y > 0.0f ? page.bottom : page.top) - start.y) / d.y);
    return start + d * std::max(t, 0.0f);
}

// The cards and empty piles the shown part of a pile page's arrow crosses,
// other than those of the pile it points at (`pile` of the table's piles).
// With `halfWidth`, half the drawn arrow's thickness, the arrow is its
// drawn picture: a shaft five sixteenths of that thick over the first
// seventeen thirty-seconds of its length, then a head twelve and a half
// sixteenths thick narrowing to its point (a pixel's touch is let pass).
inline std::vector<FRect> cardsCrossed(const FRect &page, const D3DXVECTOR2 &start, const D3DXVECTOR2 &end,
                                       const Solitaire::Kartenstapel &pile, const Solitaire::SolitaireCamera &camera,
                                       float halfWidth = 0.0f)
{
    const D3DXVECTOR2 from = whereItLeaves(page, start, end);
    const D3DXVECTOR2 d = end - start;
    const float length2 = d.x * d.x + d.y * d.y;
    const float shownFrom = length2 > 0.0f ? ((from - start).x * d.x + (from - start).y * d.y) / length2 : 0.0f;
    const auto over = [&](const FRect &rect) {
        if (halfWidth <= 0.0f)
            return passesThrough(from, end, rect);
        // Four pieces of the picture, each as thick as its thickest part.
        const float pieces[4][3] = {{0.0f, 17.0f / 32.0f, 5.0f / 16.0f},
                                    {17.0f / 32.0f, 22.0f / 32.0f, 12.5f / 16.0f},
                                    {22.0f / 32.0f, 27.0f / 32.0f, 12.5f / 16.0f * 10.0f / 15.0f},
                                    {27.0f / 32.0f, 1.0f, 12.5f / 16.0f * 5.0f / 15.0f}};
        for (const auto &piece : pieces) {
            const float a = std::max(piece[0], shownFrom), b = piece[1];
            if (a < b && passesThrough(start + d * a, start + d * b, rect, 1.0f - piece[2] * halfWidth))
                return true;
        }
        return false;
    };
    std::vector<FRect> crossed;
    for (const Solitaire::Kartenstapel *other : Solitaire::Kartenmanager::getInstance().getPiles()) {
        if (other == &pile)
            continue;
        if (other->drawPile && other->countCards() == 0) {
            const FRect rect = onScreen(other->getScreenRect(nullptr), camera);
            if (over(rect))
                crossed.push_back(rect);
        }
        for (const Solitaire::Karte *card : other->getCards(true, true)) {
            const FRect rect = onScreen(card->getScreenRect(nullptr, false), camera);
            if (over(rect))
                crossed.push_back(rect);
        }
    }
    return crossed;
}

// Whether the pictures asked for (SOL_PICTURES_OF: parts of tutorials'
// names between commas; all when unset) take the tutorial of that name.
inline bool picturesOf(const std::string &name)
{
    const char *of = std::getenv("SOL_PICTURES_OF");
    if (!of)
        return true;
    const std::string parts = of;
    for (std::size_t at = 0; at <= parts.size();) {
        const std::size_t comma = std::min(parts.find(',', at), parts.size());
        if (comma > at && name.find(parts.substr(at, comma - at)) != std::string::npos)
            return true;
        at = comma + 1;
    }
    return false;
}

inline std::string describe(const FRect &r)
{
    return std::to_string(static_cast<int>(r.left)) + "," + std::to_string(static_cast<int>(r.top)) + " to " +
           std::to_string(static_cast<int>(r.right)) + "," + std::to_string(static_cast<int>(r.bottom));
}

// The height the tutorial frame needs for the text its label shows on a
// page of the given width (the frame may still stand at another width): the
// text's and the frame's parts around the text's view.
inline float heightTheTextNeeds(const Vel3D::GUIWindow &frame, float pageWidth)
{
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    auto *label = dynamic_cast<Vel3D::GUILabel *>(gui.findWindow(L"T_HELP_TEXT"));
    const Vel3D::GUIWindow *view = gui.findWindow(L"T_HELP_SCROLL");
    if (!label || !view)
        return 1.0e9f;
    const FRect shownPage = frame.getScreenRect(), shownView = view->getScreenRect();
    const platform::RECT text =
        label->getTextRectAtWidth(static_cast<int>(Solitaire::widthOnPage(frame, *label, pageWidth)));
    const float around = (shownPage.bottom - shownPage.top) - (shownView.bottom - shownView.top);
    return static_cast<float>(text.bottom - text.top) + around;
}

} // namespace tablepage
