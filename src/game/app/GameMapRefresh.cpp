// The campaign map follows the player's records: buildings appear as their
// names are unlocked (the first time with their own effect and sound), the
// flags and level windows show the medals, map objects leave once their
// name is unlocked, the fireworks start once, the level to play next
// blinks, and the map's animated objects and particle layer are drawn.
//
// Without an active profile the map stays as it is; every missing window,
// template or animation skips only its own step.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"

#include <cmath>

namespace Solitaire {

namespace {

D3DXVECTOR2 buildingCentre(const Vel3D::GUIWindow &window)
{
    const Vel3D::FRect r = window.getScreenRect();
    return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

// Where the four fireworks rise, as fractions of the 1024 x 768 map (the
// last two beyond its right edge, where a wide screen still shows them).
constexpr float kFireworks[4][2] = {
    {473.0f / 1024.0f, 649.0f / 768.0f},
    {565.0f / 1024.0f, 291.0f / 768.0f},
    {1176.0f / 1024.0f, 444.0f / 768.0f},
    {1685.0f / 1024.0f, 430.0f / 768.0f},
};

} // namespace

void SolitaireGame2::storeChapterResults(Profil &profile)
{
    const SolCategorie *campaign = SolitaireManager::getInstance().findCategorie(L"KAMPAGNE");
    if (!campaign)
        return;
    for (std::size_t k = 0; k < campaign->getSolitaires().size() && k < map.chapterFlags.size(); ++k)
        if (const Profil::Kapitel *record = profile.findKapitel(static_cast<std::int32_t>(k)))
            map.chapterFlags[k].second = record->result;
}

void SolitaireGame2::refreshCampaignWindows()
{
    Profil *profile = profileManager->getActiveProfil();
    if (!profile)
        return;
    PartikelManager &particles = PartikelManager::getInstance();

    // 1. The buildings: an unlocked one shows, at once when it was shown
    // before, else blending in with its own effect and sound.
    if (map.campaignWindowGoals.size() < map.campaignWindows.size())
        map.campaignWindowGoals.resize(map.campaignWindows.size());
    for (std::size_t i = 0; i < map.campaignWindows.size(); ++i) {
        Vel3D::GUIWindow *building = map.campaignWindows[i];
        building->signalGoalReached.disconnect(this);
        const std::wstring &name = building->getName();
        if (!profile->isUnlocked(name)) {
            building->jumpToGoal(L"AUS");
            continue;
        }
        std::wstring shownName = name;
        shownName += L"_SHOWN";
        const bool shown = profile->isUnlocked(shownName);
        if (!shown) {
            building->signalGoalReached.connect(this, &SolitaireGame2::onCampaignGoalReached);
            map.campaignWindowGoals[i] = L"AN";
            if (SolPartikelEmitter *effect = particles.spawnAt(name, buildingCentre(*building)))
                effect->attachToWindow(building);
            playSound(name);
        }
        building->setAnimationGoal(L"AN", shown ? 0.0 : 1.0, false);
        profile->addUnlock(shownName, false);
    }

    // 2. The flags' results as stored.
    storeChapterResults(*profile);

    // 3. A map object leaves once its name is unlocked.
    for (Vel3D::GUIWindow *object : map.mapObjects)
        object->jumpToGoal(profile->isUnlocked(object->getName()) ? L"AUS" : L"AN");

    // 4.
    applyChapterFlagGoals();

    // 5. The fireworks of the finished campaign, once per player.
    if (profile->isUnlocked(L"FIREWORKS") && !profile->isUnlocked(L"FIREWORKS_SHOWN")) {
        profile->addUnlock(L"FIREWORKS_SHOWN", false);
        if (SolPartikelEmitter *previous = particles.findEmitterTemplate(L"FIREWORKS")) {
            for (const auto &point : kFireworks) {
                D3DXVECTOR2 position;
                tableRenderer.normalizedToWindow(position, D3DXVECTOR2(point[0], point[1]));
                auto *firework = static_cast<SolPartikelEmitter *>(previous->clone());
                firework->start(position);
                particles.addRunningEmitter(firework);
                previous = firework;
            }
        }
    }

    // 6. The time spent here is not one frame of the game.
    engine->getTimer().update();
    engine->getTimer().update();
}

void SolitaireGame2::applyChapterFlagGoals()
{
    static constexpr const wchar_t *kGoals[] = {L"AUS", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"};
    for (const auto &[flag, result] : map.chapterFlags)
        if (flag && result >= 0 && result <= 4)
            flag->jumpToGoal(kGoals[result]);
}

void SolitaireGame2::refreshLevelSelect()
{
    Profil *profile = profileManager->getActiveProfil();
    if (!profile)
        return;
    profile->settleStars();
    const SolCategorie *campaign = SolitaireManager::getInstance().findCategorie(L"KAMPAGNE");
    for (std::int32_t k = 0; Profil::Kapitel *record = profile->findKapitel(k); ++k) {
        std::wstring name = L"KAPITEL_";
        name += std::to_wstring(k);
        if (const SolSolitaire *chapter = campaign ? campaign->findSolitaire(name) : nullptr)
            record->result = chapter->rateKapitel(*record);
    }

    static constexpr const wchar_t *kGoals[] = {L"LOCKED", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD", L"GOLD"};
    for (std::size_t c = 0; c < map.chapterLevelWindows.size(); ++c) {
        Profil::Kapitel *record = profile->findKapitel(static_cast<std::int32_t>(c));
        if (!record)
            continue;
        const std::vector<Vel3D::GUIWindow *> &levels = map.chapterLevelWindows[c];
        for (std::size_t l = 0; l < levels.size(); ++l) {
            if (record->result == 0) {
                levels[l]->jumpToGoal(L"AUS");
                continue;
            }
            const Profil::Level *level = record->findLevel(static_cast<std::int32_t>(l));
            if (level && level->result >= 0 && level->result <= 5)
                levels[l]->jumpToGoal(kGoals[level->result]);
        }
    }
    storeChapterResults(*profile);
}

float levelBlinkAlpha(float pulse)
{
    // The quotient in single precision, as the map has always drawn it.
    const float quotient = pulse / -0.8f;
    return std::fabs(0.5f - std::fabs(quotient)) * 2.0f;
}

void SolitaireGame2::onLevelPreDraw(Vel3D::GUIWindow &window, bool &, bool &, bool &)
{
    const bool blinking = &window == screens.selectedLevelWindow && map.selectedLevelPulse < 0.0f;
    window.getDrawOptions().ALPHA = blinking ? levelBlinkAlpha(map.selectedLevelPulse) : 1.0;
}

void SolitaireGame2::onLevelSelectFrameDrawn(Vel3D::GUIWindow &, const bool &drawn)
{
    if (!drawn)
        return;
    for (std::size_t i = 0; i < map.mapObjects.size() && i < map.mapObjectAnimations.size(); ++i) {
        Vel3D::GUIWindow *object = map.mapObjects[i];
        const Vel3D::Texture2DAnimation *animation = map.mapObjectAnimations[i];
        if (!object || !animation)
            continue;
        const Vel3D::AnimationFrame &frame = animation->getCurrentFrame();
        Vel3D::GUIDrawOptions &options = object->getDrawOptions();
        options.setNormalTexture(frame.getTexture());
        options.useNormalPart = true;
        options.normalPart = Vel3D::FRect(frame.getTextureRect());
        object->storeCurrentState();
    }
}

void SolitaireGame2::onLevelParticlesDrawn(Vel3D::GUIWindow &window, const bool &drawn)
{
    if (!drawn)
        return;
    const Vel3D::FRect layer = window.getScreenRect();
    D3DXVECTOR2 shift(layer.left, layer.top);
    if (decorations.borderCenter) {
        const Vel3D::FRect border = decorations.borderCenter->getScreenRect();
        shift -= D3DXVECTOR2(border.left, border.top);
    } else {
        shift = D3DXVECTOR2(0.0f, 0.0f);
    }
    tableRenderer.drawParticles(2, shift);
}

} // namespace Solitaire
