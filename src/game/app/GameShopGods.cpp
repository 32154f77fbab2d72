// The campaign's extras: the shop sells a joker or a wildcard of the
// player's choice for the running game's credit, and four god powers charge
// by suit as cards reach the goal piles, call for attention when full and
// are spent as the card table's bonus click modes.
//
// Both act only in a campaign level; a missing window, bar, achievement or
// profile skips the step that needs it, and too little credit buys nothing.
#include "game/app/SolitaireGame2.h"

#include "engine/core/math/Random.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/SolTutorialManager.h"

#include <string>

namespace Solitaire {

namespace {

// The god each suit charges: KREUZ, KARO, PIK, HERZ.
constexpr int kGodOfSuit[4] = {1, 3, 2, 0};
// The click mode each god sets, and the god each click mode spends.
constexpr ClickMode kModeOfGod[4] = {CLICK_MAKE_VISIBLE, CLICK_FREE_UNDO, CLICK_SHUFFLE, CLICK_REMOVE};
// Indexed by the click mode's number; -1 marks a mode without a god. onClickModeChanged checks the
// range of the mode before it reads this table, since the entry is then cast to an unsigned index.
constexpr int kGodOfMode[5] = {-1, 0, 3, 2, 1};

// Joins the number and suffix without a separator: god 2 with "_USED" gives "GOD2_USED". The names
// in onGodBarFull have an underscore before the number, so they are built there instead.
std::wstring godName(std::size_t god, const wchar_t *suffix)
{
    std::wstring name = L"GOD";
    name += std::to_wstring(god);
    name += suffix;
    return name;
}

// The midpoint in screen coordinates, where the particle effects start: edges at 100 and 300 give
// 200.
D3DXVECTOR2 windowCentre(const Vel3D::GUIWindow &window)
{
    const Vel3D::FRect r = window.getScreenRect();
    return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

// A card picture of the current card set stretched over the window.
void drawCardPicture(const Vel3D::GUIWindow &window, Vel3D::BaseTexture *picture)
{
    // A missing picture, one that is no Texture2D, or a call while no sprite is current draws
    // nothing.
    auto *texture = dynamic_cast<Vel3D::Texture2D *>(picture);
    Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite();
    if (texture && sprite)
        sprite->drawTextureInRect(texture, nullptr, window.getScreenRect(), Vel3D::SDP_STRETCH, Vel3D::SDP_STRETCH,
                                  0xFFFFFFFFu);
}

} // namespace

// Steps like an odometer: the value runs through 0 to 12 and its wrap moves the suit on through 0
// to 3. From suit 1, value 12 comes suit 2, value 0; after suit 3, value 12 it starts again at
// suit 0, value 0.
void SolitaireGame2::onWildcardNextClicked(Vel3D::GUIWindow &)
{
    if (++shop.wildcardValue > 12) {
        shop.wildcardValue = 0;
        if (++shop.wildcardSuit > 3)
            shop.wildcardSuit = 0;
    }
}

// The exact reverse of the next button, so one press of each returns to the same card: suit 2,
// value 0 goes back to suit 1, value 12, and suit 0, value 0 to suit 3, value 12.
void SolitaireGame2::onWildcardPrevClicked(Vel3D::GUIWindow &)
{
    if (--shop.wildcardValue < 0) {
        shop.wildcardValue = 12;
        if (--shop.wildcardSuit < 0)
            shop.wildcardSuit = 3;
    }
}

void SolitaireGame2::onWildcardButtonDrawn(Vel3D::GUIWindow &window, const bool &drawn)
{
    const Kartenset *cards = StyleManager::getInstance().getKartenset();
    if (!drawn || !cards)
        return;
    // The face comes first and the wildcard slot picture second over the same rectangle, so the
    // order decides which lies on top.
    drawCardPicture(window, cards->getFaceTexture(shop.wildcardSuit, shop.wildcardValue));
    drawCardPicture(window, cards->getSlotTexture(Kartenset::SLOT_WILDCARD));
}

void SolitaireGame2::onJokerButtonDrawn(Vel3D::GUIWindow &window, const bool &drawn)
{
    const Kartenset *cards = StyleManager::getInstance().getKartenset();
    if (drawn && cards)
        drawCardPicture(window, cards->getSlotTexture(Kartenset::SLOT_JOKER));
}

bool SolitaireGame2::payFromCredit(long price)
{
    // The credit must exceed the price; equal is not enough.
    const float credit = cardTable->getCredit();
    // Written as a negated comparison so that a NaN credit is refused too. With a price of 500, a
    // credit of 500 buys nothing and 501 leaves 1.
    if (!(credit > static_cast<float>(price)))
        return false;
    cardTable->setCredit(credit - static_cast<float>(price), false);
    return true;
}

void SolitaireGame2::onBuyJokerClicked(Vel3D::GUIWindow &)
{
    const GameStyle *style = StyleManager::getInstance().getGameStyle();
    // The style is tested before payFromCredit runs, so nothing is charged when there is no style
    // to give a price.
    if (!style || !payFromCredit(style->getJokerPrice()))
        return;
    Karte *joker = cardTable->addJoker(3, 0);
    menuManager->activateMenu(L"INGAMEMENU", -1.0);
    if (joker)
        onJokerFound(*joker);
    playSound(L"BUY_JOKER");
}

void SolitaireGame2::onBuyWildcardClicked(Vel3D::GUIWindow &)
{
    const GameStyle *style = StyleManager::getInstance().getGameStyle();
    if (!style || !payFromCredit(style->getWildcardPrice()))
        return;
    // The step buttons wrap below 0 before they return, so they leave no negative suit or value
    // for these unsigned casts.
    Karte *wildcard = cardTable->addWildcard(static_cast<std::uint32_t>(shop.wildcardSuit),
                                             static_cast<std::uint32_t>(shop.wildcardValue));
    menuManager->activateMenu(L"INGAMEMENU", -1.0);
    if (wildcard)
        onWildcardFound(*wildcard);
    playSound(L"BUY_WILDCARDS");
}

// Charges the god of the card's suit by one unit. Suit 1 (KARO), for example, goes to god 3. A
// locked god gathers nothing, so cards found before its unlocking do not count later.
void SolitaireGame2::onGodCardFound(Karte &card)
{
    const int suit = card.getFarbe();
    // The suit indexes kGodOfSuit below, so values outside 0 to 3 must leave here.
    if (!campaignMode || suit < 0 || suit > 3)
        return;
    const auto god = static_cast<std::size_t>(kGodOfSuit[suit]);
    Profil *profile = profileManager->getActiveProfil();
    Vel3D::GUIProgressBar *bar = god < shop.godBars.size() ? shop.godBars[god] : nullptr;
    if (!bar || !profile || !profile->isUnlocked(godName(god, L"")))
        return;
    bar->addValue(1.0f);
    // Stores the bar's progress after the addition, a fraction in which 1.0 is full, not a number
    // out of 100.
    profile->setPercentGods(god, bar->getProgress());
}

// The burst of particles appears for whichever bar is passed in; the reminder, tutorial and sound
// follow only if the bar is one of the gods' and that god is unlocked.
void SolitaireGame2::onGodBarFull(Vel3D::GUIProgressBar &bar)
{
    const D3DXVECTOR2 centre = windowCentre(bar);
    PartikelManager::getInstance().spawnAlongPath(L"GOD_READY_EMITTER", centre, centre, 0.25f, 2);
    Profil *profile = profileManager->getActiveProfil();
    for (std::size_t god = 0; god < shop.godBars.size(); ++god) {
        if (shop.godBars[god] != &bar)
            continue;
        if (!profile || !profile->isUnlocked(godName(god, L"")))
            return;
        // The first reminder waits 5 to 10 seconds. Without a fresh delay, the -1 left by
        // onClickModeChanged would make updateReminders fire at its next call, on top of this
        // effect.
        if (god < shop.godReminderDelay.size())
            shop.godReminderDelay[god] = Vel3D::randomFloat(5.0f, 10.0f);
        // One name, such as "GOD_2_READY", serves as both tutorial id and sound event.
        std::wstring ready = L"GOD_";
        ready += std::to_wstring(god);
        ready += L"_READY";
        SolTutorialManager::getInstance().showTutorial(ready, false);
        playSound(ready);
        return;
    }
}

// Arms or disarms the god whose bar was clicked. The bar keeps its charge here; onClickModeChanged
// is what empties it.
void SolitaireGame2::onGodClicked(Vel3D::GUIWindow &window)
{
    Profil *profile = profileManager->getActiveProfil();
    if (!campaignMode || !profile)
        return;
    // The bound of 4 is the size of kModeOfGod, which the index also reads.
    for (std::size_t god = 0; god < shop.godBars.size() && god < 4; ++god) {
        Vel3D::GUIProgressBar *bar = shop.godBars[god];
        // The pointer comparison must come first: a null entry never equals the clicked window, so
        // its progress is not read.
        if (bar != &window || bar->getProgress() < 1.0f || !profile->isUnlocked(godName(god, L"")))
            continue;
        // A second click on an armed god disarms it; the power stays.
        const ClickMode mode = kModeOfGod[god];
        cardTable->setClickMode(cardTable->getClickMode() == mode ? CLICK_NORMAL : mode);
        return;
    }
}

// Spends a god's charge: the reminder delay, the bar and the stored progress are reset together,
// so that screen and profile agree, and the use is counted as an achievement.
void SolitaireGame2::onClickModeChanged(ClickMode const &mode)
{
    if (mode < CLICK_MAKE_VISIBLE || mode > CLICK_FREE_UNDO)
        return;
    const auto god = static_cast<std::size_t>(kGodOfMode[mode]);
    // The value lies idle while the bar is not full; onGodBarFull draws a new delay once it fills
    // again.
    if (god < shop.godReminderDelay.size())
        shop.godReminderDelay[god] = -1.0f;
    if (god < shop.godBars.size() && shop.godBars[god])
        shop.godBars[god]->setProgress(0.0f);
    if (Profil *profile = profileManager->getActiveProfil())
        profile->setPercentGods(god, 0.0f);
    // The temporary string lives until the call returns; a pointer kept beyond this statement
    // would dangle.
    countAchievement(godName(god, L"_USED").c_str());
}

void SolitaireGame2::updateReminders(float realDt)
{
    // Takes the delay by reference, so the countdown carries over between calls. With 0.01 left
    // and a step of 0.016 it falls to -0.006, the effect plays and a new delay of 5 to 10 seconds
    // is drawn.
    auto remind = [realDt](float &delay, const Vel3D::GUIWindow &window, const wchar_t *effect) {
        delay -= realDt;
        if (delay > 0.0f)
            return;
        delay = Vel3D::randomFloat(5.0f, 10.0f);
        const D3DXVECTOR2 centre = windowCentre(window);
        PartikelManager::getInstance().spawnAlongPath(effect, centre, centre, 0.25f, 2);
    };
    for (std::size_t god = 0; god < shop.godBars.size() && god < shop.godReminderDelay.size(); ++god) {
        const Vel3D::GUIProgressBar *bar = shop.godBars[god];
        // Only a full bar counts down, so a delay stands still while its god is charging.
        if (bar && bar->getProgress() >= 1.0f)
            remind(shop.godReminderDelay[god], *bar, L"GOD_READY_EMITTER_ERINNERN");
    }
    // The tip button follows the same rule with its own delay and effect.
    if (shop.tipButton && shop.tipButton->getProgress() >= 1.0f)
        remind(shop.tipReadyDelay, *shop.tipButton, L"TIPP_READY_EMITTER_ERINNERN");
}

// Puts the charge into the tooltip's own language pattern as a percentage: progress 0.25 is passed
// as 25. On each early return the text stays as the caller gave it.
void SolitaireGame2::onGodsTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text)
{
    const auto *bar = dynamic_cast<const Vel3D::GUIProgressBar *>(window);
    if (!bar || !tooltip)
        return;
    const Vel3D::Text *pattern = languageText(engine->getLanguageManager(), tooltip->getTextId());
    if (!pattern)
        return;
    std::wstring filled;
    pattern->format(filled, 1, static_cast<double>(bar->getProgress() * 100.0f));
    text = filled;
}

} // namespace Solitaire
