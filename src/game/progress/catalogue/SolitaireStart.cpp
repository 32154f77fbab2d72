// Starting the current variant with its style overrides, the running
// statistics, the saved games and the player's variant data.
#include "game/progress/catalogue/SolitaireManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"

#include <memory>

namespace Solitaire {

namespace {

// Registry names of the two running statistics. loadVariantData renames a loaded statistic to the
// second one, so that it runs under the same name as one created by startVariant.
const wchar_t *const kGameStatistik = L"STATS";
const wchar_t *const kVariantStatistik = L"VAR_STATS";

// What the overrides of category, game and variant leave standing, each kind
// with whether any of them set it.
template <class T>
struct Candidate {
    T value{};
    bool overridden = false;
    // An absent override leaves the earlier value standing, so the order of the calls decides.
    // With category 0.8, nothing from the game and 1.2 from the variant, value ends at 1.2.
    void take(bool present, const T &override)
    {
        if (present) {
            value = override;
            overridden = true;
        }
    }
};

// One kind of style choice: save the player's value before the first
// override, put the override in force, or bring the saved value back.
template <class T, class Current, class Apply>
void applyKind(const Candidate<T> &candidate, SavedStyleChoices::Slot<T> &slot, Current current, Apply apply)
{
    if (candidate.overridden) {
        // Only the first override saves. If the player has 1.0, one variant sets 1.5 and the next
        // sets 2.0, the slot still holds 1.0. Without this test it would take 1.5, and the
        // player's value would be lost.
        if (!slot.saved) {
            slot.value = current();
            slot.saved = true;
        }
        apply(candidate.value);
    } else if (slot.saved) {
        // No entry overrides this kind any more, so the player's value returns. Clearing saved
        // lets the next override save afresh, including a change the player makes in between.
        apply(slot.value);
        slot.saved = false;
    }
}

void applyScaleRange(float range)
{
    StyleManager::setScaleRange(range);
    // The param keeps its value but is set again, so that setScaleParam runs with the new range
    // already in place.
    StyleManager::getInstance().setScaleParam(StyleManager::getScaleParam());
}

// Whether a saved-game element holds the card table's content, not only the
// statistic the catalogue added.
bool holdsTableContent(const Vel3D::XMLNode &saved)
{
    // An empty element falls through to false, as does one whose children are all STATISTIK.
    if (!saved.getAttributes().empty() || !saved.getValues().empty())
        return true;
    for (const Vel3D::XMLNode *child : saved.getChildren())
        if (child->getName() != L"STATISTIK")
            return true;
    return false;
}

} // namespace

// Walks category, game and variant in that order, so the most specific entry wins for each kind.
// Returns the right mouse choice: positive for on, negative for off, 0 when no entry has an
// opinion.
int SolitaireManager::applyStyleOverrides()
{
    StyleManager &styles = StyleManager::getInstance();
    // The value in force is only a starting value. overridden stays false, so applyKind does not
    // take it for an override.
    Candidate<float> styleParam{StyleManager::getStyleParam()};
    Candidate<std::wstring> kartenset;
    Candidate<std::wstring> gameStyle;
    Candidate<std::wstring> background;
    Candidate<float> scaleRange{StyleManager::getScaleRange()};
    int rightMouse = 0;
    for (const SolEntry *entry : {static_cast<const SolEntry *>(m_currentCategorie),
                                  static_cast<const SolEntry *>(m_currentGame),
                                  static_cast<const SolEntry *>(m_currentVariant)}) {
        if (!entry)
            continue;
        // 0 means no opinion. startVariant sets the flag to false beforehand, so a choice from the
        // previous variant does not linger.
        if (entry->alternativeBackground != 0)
            m_useAlternativeBackground = entry->alternativeBackground > 0;
        const StyleOverrides &o = entry->overrides;
        styleParam.take(o.hasStyleParam, o.styleParam);
        kartenset.take(o.hasKartenset, o.kartenset);
        gameStyle.take(o.hasGameStyle, o.gameStyle);
        background.take(o.hasBackground, o.background);
        scaleRange.take(o.hasScale, o.scale);
        // The latest entry with an opinion wins.
        if (o.useRightMouse != 0)
            rightMouse = o.useRightMouse;
    }

    applyKind(styleParam, m_saved.styleParam, [] { return StyleManager::getStyleParam(); },
              [&](float value) { styles.setStyleParam(value); });
    // The getter may yield null, so it is tested before the name is read. With no card set
    // selected, an empty name is saved.
    applyKind(kartenset, m_saved.kartenset,
              [&] { return styles.getKartenset() ? styles.getKartensetName() : std::wstring(); },
              [&](const std::wstring &name) { styles.selectKartenset(name); });
    applyKind(gameStyle, m_saved.gameStyle,
              [&] { return styles.getGameStyle() ? styles.getGameStyle()->getName() : std::wstring(); },
              [&](const std::wstring &name) { styles.selectGameStyle(name); });
    applyKind(background, m_saved.background,
              [&] { return styles.getBackground() ? styles.getBackground()->getName() : std::wstring(); },
              [&](const std::wstring &name) { styles.selectBackground(name); });
    applyKind(scaleRange, m_saved.scaleRange, [] { return StyleManager::getScaleRange(); }, applyScaleRange);
    return rightMouse;
}

void SolitaireManager::dropRunningStatistiks()
{
    StatistikManager &registry = StatistikManager::getInstance();
    for (Statistik **running : {&m_runningGame, &m_runningVariant}) {
        if (!*running)
            continue;
        // The name is read for the registry before release, because the manager's own reference
        // keeps the object alive until then.
        registry.removeStatistik((*running)->getName());
        (*running)->release();
        *running = nullptr;
    }
}

bool SolitaireManager::startVariant()
{
    m_useAlternativeBackground = false;
    if (!m_currentVariant)
        return false;
    Vel3D::XMLNode definition;
    // Parsing comes before the styles, statistics and table are touched. A file that cannot be
    // read therefore leaves them as they were, and only the alternative background flag has been
    // reset.
    if (!Vel3D::parseXMLNode(definition, m_currentVariant->file, Vel3D::XML_SOURCE_FILE))
        return false;

    const int rightMouse = applyStyleOverrides();

    StatistikManager &registry = StatistikManager::getInstance();
    // The old pair must leave before the new one arrives. Removal goes by name and both pairs use
    // the same names, so a later call would take out the new statistics.
    dropRunningStatistiks();
    m_runningGame = registry.createStatistik(kGameStatistik);
    m_runningGame->addRef();
    // A variant played before continues its own statistic across games, while the game statistic
    // above is created anew at each start.
    if (Statistik *kept = m_currentVariant->getStatistik()) {
        registry.addStatistik(kept);
        kept->addRef();
        m_runningVariant = kept;
    } else {
        m_runningVariant = registry.createStatistik(kVariantStatistik);
        m_currentVariant->setStatistik(m_runningVariant);
    }
    // This reference belongs to m_runningVariant in both branches, and dropRunningStatistiks gives
    // it back.
    m_runningVariant->addRef();
    registry.incStarted();
    // The flag ties the running game to the variant's saved game. A fresh start has no such tie,
    // so ending it leaves an older save alone.
    m_gameIsSaved = false;

    Kartenmanager &table = Kartenmanager::getInstance();
    table.reset();
    table.load(definition);
    // Comes after reset and load so that neither can replace the override. With 0 the table keeps
    // its own setting.
    if (rightMouse != 0)
        table.setUseRightMouse(rightMouse > 0);

    // The node is reused for the tutorial and must not still carry the table definition. A missing
    // or unreadable tutorial does not fail the start.
    definition.clear();
    if (m_tutorialReader && !m_currentVariant->tutorialFile.empty() &&
        Vel3D::parseXMLNode(definition, m_currentVariant->tutorialFile, Vel3D::XML_SOURCE_FILE))
        m_tutorialReader(definition);

    if (Background *background = StyleManager::getInstance().getBackground())
        background->pickRandomTexture();
    return true;
}

bool SolitaireManager::endGame(bool won)
{
    // The result is counted while both statistics are still registered. With no game running,
    // nothing is counted.
    if (m_runningGame && m_runningVariant) {
        StatistikManager &registry = StatistikManager::getInstance();
        if (won)
            registry.incWon();
        else
            registry.incEnd();
    }
    dropRunningStatistiks();
    // Only a game that was loaded from the save, or written to it, uses the save up. If the player
    // saved, then started afresh without loading, the save survives the end of the new game.
    if (m_gameIsSaved && m_currentVariant)
        m_currentVariant->savedGame.clear();
    m_gameIsSaved = false;
    return true;
}

void SolitaireManager::setTutorialHooks(TutorialReader reader, TutorialShower shower)
{
    // Either hook may be empty, since startVariant and showVariantTutorial test them before
    // calling.
    m_tutorialReader = std::move(reader);
    m_tutorialShower = std::move(shower);
}

bool SolitaireManager::showVariantTutorial(bool force)
{
    if (!m_currentVariant || !m_tutorialShower)
        return false;
    return m_tutorialShower(m_currentVariant->startTutorial, force);
}

bool SolitaireManager::hasQuickSave() const
{
    // A save holding nothing but a STATISTIK child does not count, as there would be no table to
    // restore.
    return m_currentVariant && holdsTableContent(m_currentVariant->savedGame);
}

bool SolitaireManager::loadQuickSave()
{
    if (!hasQuickSave())
        return false;
    Kartenmanager &table = Kartenmanager::getInstance();
    const Vel3D::XMLNode &saved = m_currentVariant->savedGame;
    table.loadQuickSave(saved);
    if (m_runningGame) {
        if (const Vel3D::XMLNode *statistik = saved.getChild(L"STATISTIK")) {
            m_runningGame->load(*statistik);
        } else {
            // Without a stored statistic the counters start over, and only the time is taken from
            // the table. The table must be loaded first for that time to be the saved game's.
            m_runningGame->reset();
            m_runningGame->time = table.getTime();
        }
    }
    // From here endGame will clear the save when this game ends.
    m_gameIsSaved = true;
    return true;
}

// Returns true even when nothing was written, so the result does not tell whether a save exists.
// hasQuickSave does.
bool SolitaireManager::saveQuickSave()
{
    if (!m_currentVariant)
        return true;
    Kartenmanager &table = Kartenmanager::getInstance();
    // A finished game is no game to come back to; an earlier saved game
    // stays.
    if (table.getGameStatus() != 0)
        return true;
    Vel3D::XMLNode &saved = m_currentVariant->savedGame;
    saved.clear();
    saved.setName(L"QUICK_SAVE");
    table.saveQuickSave(saved);
    if (m_runningGame)
        m_runningGame->save(*saved.addChild(new Vel3D::XMLNode(L"STATISTIK")));
    m_gameIsSaved = true;
    return true;
}

void SolitaireManager::loadVariantData(const Vel3D::XMLNode &profileData)
{
    // Every variant is emptied first, since the profile need not have an entry for each. Otherwise
    // a variant without one would keep the previous player's data.
    for (SolVariant *variant : getAllVariants()) {
        variant->savedGame.clear();
        variant->setStatistik(nullptr);
    }
    Vel3D::checkNames(profileData, {}, {L"VARIANT_DATA"});
    for (const Vel3D::XMLNode *entry : profileData.getChildren()) {
        if (entry->getName() != L"VARIANT_DATA")
            continue;
        Vel3D::checkNames(*entry, {L"CAT_NAME", L"GAME_NAME", L"VAR_NAME"}, {L"QUICK_SAVE", L"STATISTIK"});
        // An entry that names no variant of the catalogue is skipped, and its data goes nowhere.
        SolVariant *variant = findNamedVariant(*entry);
        if (!variant)
            continue;
        if (const Vel3D::XMLNode *saved = entry->getChild(L"QUICK_SAVE"))
            variant->savedGame = *saved;
        const Vel3D::XMLNode *stored = entry->getChild(L"STATISTIK");
        if (!stored)
            continue;
        // All statistics were taken away above, so one found here came from an earlier entry for
        // the same variant. It is loaded again instead of being replaced.
        if (Statistik *statistik = variant->getStatistik()) {
            statistik->load(*stored);
            continue;
        }
        auto *statistik = new Statistik(*stored);
        // Registered while the variant runs: under another name it would
        // replace the player's statistic or the running game's.
        if (statistik->getName() != kVariantStatistik) {
            std::wstring what = L"a variant's statistic named \"";
            what += statistik->getName();
            what += L"\" is read as ";
            what += kVariantStatistik;
            Vel3D::warnAt(*stored, what);
            statistik->setName(kVariantStatistik);
        }
        variant->setStatistik(statistik);
        // The variant now holds the statistic, so the reference from new is given back.
        statistik->release();
    }
}

void SolitaireManager::saveVariantData(Vel3D::XMLNode &profileData)
{
    for (const SolCategorie *categorie : m_categories)
        for (const SolSolitaire *game : categorie->getSolitaires())
            for (SolVariant *variant : game->getVariants()) {
                // The entry stays with the unique_ptr until it proves to have content. A variant
                // with neither save nor statistic is dropped at the continue.
                auto entry = std::make_unique<Vel3D::XMLNode>(L"VARIANT_DATA");
                if (!variant->savedGame.isEmpty()) {
                    auto *saved = entry->addChild(new Vel3D::XMLNode(variant->savedGame));
                    saved->setName(L"QUICK_SAVE");
                }
                if (Statistik *statistik = variant->getStatistik())
                    statistik->save(*entry->addChild(new Vel3D::XMLNode(L"STATISTIK")));
                if (entry->getChildren().empty())
                    continue;
                // The three names together are the key by which loadVariantData finds the variant
                // again.
                entry->addAttribute(new Vel3D::XMLAttribute(L"CAT_NAME", categorie->getName()));
                entry->addAttribute(new Vel3D::XMLAttribute(L"GAME_NAME", game->getName()));
                entry->addAttribute(new Vel3D::XMLAttribute(L"VAR_NAME", variant->getName()));
                profileData.addChild(entry.release());
            }
}

} // namespace Solitaire
