// The game screen's decorations: the tip button refilling and sparkling
// when ready, the tooltips of cards and points, the medal stars, the soft
// frames behind the game name, help and statistics labels, and the border
// strips around the table. Every slot skips what a missing window, texture
// or text would need.
#include "game/app/SolitaireGame2.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"

#include <cmath>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

// An alpha (or any channel) as a byte: 1 or more 255, 0 or less 0.
std::uint32_t alphaToByte(double alpha)
{
    // Written as a negated comparison so that a NaN alpha also ends here as 0, rather than
    // reaching the cast below, where converting it would be undefined.
    if (!(alpha > 0.0))
        return 0;
    if (alpha >= 1.0)
        return 255;
    // The added 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128 and 0.75
    // becomes 191. Values just under 1 reach at most 255, so the result fits eight bits.
    return static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
}

D3DXVECTOR2 centreOf(const Vel3D::FRect &r) { return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f); }

// The label's text rectangle grown by `by` pixels on every side.
platform::RECT grownTextRect(Vel3D::GUILabel &label, int by)
{
    platform::RECT r = label.getTextRect();
    // Width and height each grow by twice the margin: a text from 100 to 200 with a margin of 10
    // gives 90 to 210.
    return platform::RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// A white and a black of the window's effective alpha times the factors.
platform::D3DCOLOR white(double alpha) { return static_cast<platform::D3DCOLOR>(alphaToByte(alpha)) << 24 | 0xFFFFFFu; }
platform::D3DCOLOR black(double alpha) { return static_cast<platform::D3DCOLOR>(alphaToByte(alpha)) << 24; }

} // namespace

// Mirrors the progress of the timer passed in on the tip button's bar and, once that is full,
// starts the sparkle. It does not make the button usable; onTipTimerFinished does that.
void SolitaireGame2::onTipTimerChanged(Vel3D::Interpolation<float, float> *timer)
{
    if (!shop.tipButton || !timer)
        return;
    shop.tipButton->setProgress(timer->progress);
    if (timer->progress < 1.0f)
        return;
    const D3DXVECTOR2 centre = centreOf(shop.tipButton->getScreenRect());
    // Start and end of the path are the same point, so the effect stays at the button's centre as
    // it lies on the screen now.
    PartikelManager::getInstance().spawnAlongPath(L"TIPP_READY_EMITTER", centre, centre, 0.25f, 2);
    // Each call with a full timer draws a new delay between 5 and 10, replacing what was left of
    // the old one.
    shop.tipReadyDelay = Vel3D::randomFloat(5.0f, 10.0f);
}

void SolitaireGame2::onTipTimerFinished(Vel3D::Interpolation<float, float> *)
{
    if (shop.tipButton)
        shop.tipButton->getOptions().ENABLED = true;
}

void SolitaireGame2::onCardTooltipText(Vel3D::GUIWindow *, Vel3D::GUITooltipParam *, std::wstring &text)
{
    // Replaces whatever the caller passed in, even with an empty string when no card text is set.
    text = cardTooltip.text;
}

// Lists the current variant's medal thresholds, in campaign mode only. On each early return the
// caller's text stays as it was.
void SolitaireGame2::onPointsTooltipText(Vel3D::GUIWindow *, Vel3D::GUITooltipParam *, std::wstring &text)
{
    const SolVariant *variant = SolitaireManager::getInstance().getCurrentVariant();
    if (!campaignMode || !variant)
        return;
    const Vel3D::Text *pattern = languageText(engine->getLanguageManager(), L"INGAME_POINTS_TIPP_STORY");
    if (!pattern)
        return;
    const auto &points = variant->thresholds.points;
    std::wstring filled;
    // The 3 counts the values that follow. They go in as gold, silver, bronze, so the language
    // text's placeholders must expect that order.
    pattern->format(filled, 3, points[MEDAL_GOLD], points[MEDAL_SILVER], points[MEDAL_BRONZE]);
    text = filled;
}

// Shows the animation's current frame without advancing it. update() advances it once per frame by
// real time, so windows sharing this slot stay in step however many are drawn.
void SolitaireGame2::onMedalStarPreDraw(GUIWindow &window, bool &, bool &, bool &)
{
    if (!popups.medalStarAnimation)
        return;
    const Vel3D::AnimationFrame &frame = popups.medalStarAnimation->getCurrentFrame();
    Vel3D::GUIDrawOptions &options = window.getDrawOptions();
    options.setBackgroundTexture(frame.getTexture());
    // The part belongs to the frame's own texture, so both are set together.
    options.setBackgroundPart(Vel3D::FRect(frame.getTextureRect()));
}

void SolitaireGame2::onGameNamePreDraw(GUIWindow &window, bool &, bool &, bool &)
{
    Vel3D::GUILabel *label = labelOf(&window);
    if (!label || !settings)
        return;
    const double alpha = window.getEffectiveAlpha();
    // The frame fades with its window: an effective alpha of 1 gives a white of alpha 128, and 0.5
    // gives 64.
    settings->drawFrame(grownTextRect(*label, 10), 40, white(alpha * 0.5), 0, 0, 0, 0, 0, 0);
}

void SolitaireGame2::onHelpButtonPreDraw(GUIWindow &window, bool &, bool &, bool &)
{
    Vel3D::GUILabel *label = labelOf(&window);
    if (!label || !settings)
        return;
    const double alpha = window.getEffectiveAlpha();
    // Here a black at the window's full alpha joins the white: at alpha 1 they carry 255 and 191.
    settings->drawFrame(grownTextRect(*label, 20), 10, white(alpha * 0.75), 0, black(alpha), 0, 0, 0, 0);
}

void SolitaireGame2::onStatisticsButtonPreDraw(GUIWindow &window, bool &, bool &, bool &)
{
    Vel3D::GUILabel *label = labelOf(&window);
    if (!label)
        return;
    // The label tells the running game's counters.
    if (const Statistik *s = SolitaireManager::getInstance().getVariantStatistik())
        fillLabelPattern(engine->getLanguageManager(), *label,
                         {mouseTravelMetres(s->mouseKm), s->clicks, s->dblClicks, s->failDblClicks, s->undos,
                          s->time, s->tipps, s->moved});
    // Tested only after the label is filled, so the counters stay current even when no frame can
    // be drawn.
    if (!settings)
        return;
    const double alpha = window.getEffectiveAlpha();
    // The text rectangle has to be measured after the fill above, or the frame would fit the
    // previous numbers.
    settings->drawFrame(grownTextRect(*label, 20), 10, white(alpha * 0.75), 0, black(alpha), 0, 0, 0, 0);
}

// Leaves its flags untouched and draws nothing.
void SolitaireGame2::onTooltipPreDraw(GUIWindow &, bool &, bool &, bool &) {}

// Draws the four border strips in the window's effective colour, so they fade and tint with it. A
// window that was not drawn gets none.
void SolitaireGame2::onBorderMenuDrawn(GUIWindow &window, const bool &drawn)
{
    GUIWindow *centre = decorations.borderCenter;
    Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite();
    if (!drawn || !centre || !sprite)
        return;
    D3DXCOLOR colour;
    window.getEffectiveColor(colour);
    // Each channel is clamped to a byte before packing, so an overbright one cannot spill into its
    // neighbour. Opaque white gives 0xFFFFFFFF.
    const platform::D3DCOLOR argb = alphaToByte(colour.a) << 24 | alphaToByte(colour.r) << 16 |
                                    alphaToByte(colour.g) << 8 | alphaToByte(colour.b);
    auto whole = [](const Vel3D::FRect &r) {
        // The casts cut off fractions, putting the strips' edges on whole pixels: 100.7 becomes
        // 100.
        return platform::RECT{static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                              static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
    };
    const platform::RECT w = whole(window.getScreenRect());
    const platform::RECT c = whole(centre->getScreenRect());
    // The strips reach far past the screen's edges and overlap the centre
    // by a pixel, so no shape of screen shows a gap.
    constexpr float kReach = 5000.0f;
    // The order must match borderTextures: left, right, top, bottom. With a window from 0 to 1920
    // and a centre from 240 to 1680, the left strip runs from -5000 to 241 and the right one from
    // 1679 to 6920.
    const struct {
        Vel3D::FRect extent;
        std::uint32_t xType, yType;
    } strips[4] = {
        {Vel3D::FRect(static_cast<float>(w.left) - kReach, static_cast<float>(w.top), static_cast<float>(c.left + 1),
                      static_cast<float>(w.bottom)),
         Vel3D::SDP_STRETCH | Vel3D::SDP_ALIGN_BACK, Vel3D::SDP_STRETCH},
        {Vel3D::FRect(static_cast<float>(c.right - 1), static_cast<float>(w.top), static_cast<float>(w.right) + kReach,
                      static_cast<float>(w.bottom)),
         Vel3D::SDP_STRETCH | Vel3D::SDP_ALIGN_FRONT, Vel3D::SDP_STRETCH},
        {Vel3D::FRect(static_cast<float>(w.left), static_cast<float>(w.top) - kReach, static_cast<float>(w.right),
                      static_cast<float>(c.top + 1)),
         Vel3D::SDP_STRETCH, Vel3D::SDP_STRETCH | Vel3D::SDP_ALIGN_BACK},
        {Vel3D::FRect(static_cast<float>(w.left), static_cast<float>(c.bottom - 1), static_cast<float>(w.right),
                      static_cast<float>(w.bottom) + kReach),
         Vel3D::SDP_STRETCH, Vel3D::SDP_STRETCH | Vel3D::SDP_ALIGN_FRONT},
    };
    // One index picks both texture and strip, so the two arrays must keep the same length. A null
    // texture drops only its own side. Top and bottom come last and cover the side strips where
    // they overlap.
    for (std::size_t i = 0; i < decorations.borderTextures.size(); ++i)
        if (Vel3D::Texture2D *texture = decorations.borderTextures[i])
            sprite->drawTextureInRect(texture, nullptr, strips[i].extent, strips[i].xType, strips[i].yType, argb);
}

} // namespace Solitaire
