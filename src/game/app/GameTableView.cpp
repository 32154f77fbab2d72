// Where the table is drawn: the game screen's table window, its background
// and particle windows, and the table view that follows the window's size.
#include "game/app/SolitaireGame2.h"

#include "engine/graphics/sprites/FRect.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

namespace {

// The table camera's view inside the table window: a margin on the left and
// on the right, a strip at the top and room for the head-up display at the
// bottom, each as a share of the window's size.
constexpr double kSideMargin = 0.0341796875;
constexpr double kTopMargin = 0.05859375;
constexpr double kBottomMargin = 0.1787109375;

} // namespace

void SolitaireGame2::attachTableWindows(Vel3D::GUIWindow *table, Vel3D::GUIWindow *background,
                                        Vel3D::GUIWindow *overlay)
{
    decorations.tableWindow = table;
    decorations.tableBackgroundWindow = background;
    decorations.particleWindow = overlay;
}

void SolitaireGame2::onBackBufferResized(const unsigned &width, const unsigned &height)
{
    // The table window's rectangle; without one the back buffer's.
    Vel3D::FRect r(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    if (decorations.tableWindow)
        r = decorations.tableWindow->getScreenRect();
    const platform::RECT whole{static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                               static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
    tableWindowRect = whole;
    tableVirtualRect = whole;
    const double w = static_cast<double>(r.right) - static_cast<double>(r.left);
    const double h = static_cast<double>(r.bottom) - static_cast<double>(r.top);
    const platform::RECT view{static_cast<std::int32_t>(r.left + w * kSideMargin),
                              static_cast<std::int32_t>(r.top + h * kTopMargin),
                              static_cast<std::int32_t>(r.right - w * kSideMargin),
                              static_cast<std::int32_t>(r.bottom - h * kBottomMargin)};
    tableCamera.setViewRect(view);
    tableCamera.setVirtualRect(whole);
    // Cards are sized for a table 1024 pixels high; drawn straight into the
    // window, the piles scale with its height.
    StyleManager::setCardSizeFactor(r.bottom * 0.0009765625f);
    StyleManager::setTableScaleFactor(r.bottom / 768.0f);
    StyleManager::getInstance().setScaleParam(StyleManager::getScaleParam());
}

} // namespace Solitaire
