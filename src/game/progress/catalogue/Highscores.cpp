// The five best games of every variant and the HIGHSCORES element of the
// profile file that keeps them, with the saved slots of the player's style
// choices.
#include "game/progress/catalogue/SolitaireManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/HighscoreEintrag.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/profile/ProfileManager.h"

namespace Solitaire {

namespace {

// The saved scale range and style parameter keep every float exactly.
constexpr int kChoiceDigits = 9;

// The attribute starts with its key alone so that setValue can write the number with an explicit
// digit count; a shorter text could read back as a slightly different float.
void addFloat(Vel3D::XMLNode &node, const wchar_t *key, float value)
{
    node.addAttribute(new Vel3D::XMLAttribute(key))->setValue(value, kChoiceDigits);
}

} // namespace

// Works on the current variant's list and returns how many entries it holds afterwards, not the
// rank of the new one. Without a current variant the result is 0; without an active profile
// nothing is added and the present size comes back.
unsigned SolitaireManager::addHighscore()
{
    if (!m_currentVariant)
        return 0;
    HighscoreList &list = m_currentVariant->getHighscores();
    const Profil *player = ProfileManager::getInstance().getActiveProfil();
    if (!player)
        return static_cast<unsigned>(list.size());
    const Kartenmanager &table = Kartenmanager::getInstance();
    list.adopt(new HighscoreEintrag(player->getName(), table.getScorePlus() + table.getScoreMinus(),
                                    table.getGameName(), m_runningGame));
    // Sort before cutting: with five games kept, the new one briefly makes six, and the cut drops
    // whichever sorts last. Cutting first would go by an order in which the new entry has no
    // proper place yet.
    list.sort();
    list.cut(HighscoreList::kKept);
    return static_cast<unsigned>(list.size());
}

// Restores the style choices first, then rebuilds the variants' lists from the child elements. A
// choice that can be read is marked as saved, which makes saveHighscores write it again, and is
// passed to the StyleManager at once.
void SolitaireManager::loadHighscores(const Vel3D::XMLNode &highscores)
{
    Vel3D::checkNames(highscores, {L"SAVED_BG", L"SAVED_KS", L"SAVED_GS", L"SAVED_S", L"SAVED_SP"},
                      {L"VARIANT_HIGHSCORES"});
    StyleManager &styles = StyleManager::getInstance();
    if (Vel3D::readText(highscores, L"SAVED_BG", m_saved.background.value)) {
        m_saved.background.saved = true;
        styles.selectBackground(m_saved.background.value);
    }
    if (Vel3D::readText(highscores, L"SAVED_GS", m_saved.gameStyle.value)) {
        m_saved.gameStyle.saved = true;
        styles.selectGameStyle(m_saved.gameStyle.value);
    }
    if (Vel3D::readText(highscores, L"SAVED_KS", m_saved.kartenset.value)) {
        m_saved.kartenset.saved = true;
        styles.selectKartenset(m_saved.kartenset.value);
    }
    if (Vel3D::readFloat(highscores, L"SAVED_S", m_saved.scaleRange.value)) {
        m_saved.scaleRange.saved = true;
        // The range goes in first; the current scale parameter is then set again, unchanged, so
        // that setScaleParam runs with the new range in place.
        StyleManager::setScaleRange(m_saved.scaleRange.value);
        styles.setScaleParam(StyleManager::getScaleParam());
    }
    if (Vel3D::readFloat(highscores, L"SAVED_SP", m_saved.styleParam.value)) {
        m_saved.styleParam.saved = true;
        styles.setStyleParam(m_saved.styleParam.value);
    }

    // All lists are emptied before any child is read. A variant without an element thus ends up
    // with no scores instead of keeping those from before the load.
    for (SolVariant *variant : getAllVariants())
        variant->getHighscores().clear();
    for (const Vel3D::XMLNode *child : highscores.getChildren()) {
        if (child->getName() != L"VARIANT_HIGHSCORES")
            continue;
        Vel3D::checkNames(*child, {L"CAT_NAME", L"GAME_NAME", L"VAR_NAME"}, {L"HIGHSCORE"});
        SolVariant *variant = findNamedVariant(*child);
        // Scores whose names match no variant of the catalogue are skipped, so the next save does
        // not write them back.
        if (!variant)
            continue;
        HighscoreList &list = variant->getHighscores();
        // Two elements that name the same variant fill one list together, since the clearing
        // happened before the loop.
        for (const Vel3D::XMLNode *entry : child->getChildren())
            if (entry->getName() == L"HIGHSCORE")
                list.adopt(new HighscoreEintrag(*entry));
        list.sort();
    }
}

// Counterpart of loadHighscores: writes just the style choices marked as saved, and one
// VARIANT_HIGHSCORES element for each variant that has scores.
void SolitaireManager::saveHighscores(Vel3D::XMLNode &highscores)
{
    if (m_saved.background.saved)
        highscores.addAttribute(new Vel3D::XMLAttribute(L"SAVED_BG", m_saved.background.value));
    if (m_saved.kartenset.saved)
        highscores.addAttribute(new Vel3D::XMLAttribute(L"SAVED_KS", m_saved.kartenset.value));
    if (m_saved.gameStyle.saved)
        highscores.addAttribute(new Vel3D::XMLAttribute(L"SAVED_GS", m_saved.gameStyle.value));
    if (m_saved.scaleRange.saved)
        addFloat(highscores, L"SAVED_S", m_saved.scaleRange.value);
    if (m_saved.styleParam.saved)
        addFloat(highscores, L"SAVED_SP", m_saved.styleParam.value);

    for (const SolCategorie *categorie : m_categories)
        for (const SolSolitaire *game : categorie->getSolitaires())
            for (const SolVariant *variant : game->getVariants()) {
                const HighscoreList &list = variant->getHighscores();
                if (list.empty())
                    continue;
                auto *element = highscores.addChild(new Vel3D::XMLNode(L"VARIANT_HIGHSCORES"));
                // The three names together identify the variant on loading, so the scores do not
                // depend on the order of the catalogue.
                element->addAttribute(new Vel3D::XMLAttribute(L"CAT_NAME", categorie->getName()));
                element->addAttribute(new Vel3D::XMLAttribute(L"GAME_NAME", game->getName()));
                element->addAttribute(new Vel3D::XMLAttribute(L"VAR_NAME", variant->getName()));
                for (HighscoreEintrag *entry : list)
                    entry->save(*element->addChild(new Vel3D::XMLNode(L"HIGHSCORE")));
            }
}

} // namespace Solitaire
