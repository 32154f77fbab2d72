// Players who have played every shipped variant: the active player's data
// in the catalogue (each variant a statistic, a dealt game saved before its
// first move and five highscores), and players holding the same variant
// data while inactive. For the benchmarks; the shipped
// catalogue must be loaded and the profile manager's links be the
// catalogue's.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"

#include <string>

namespace cataloguetest {

// Starts, deals and saves every variant and adds five games to its
// highscores; the first player must be active.
inline void playEveryVariant(Solitaire::SolitaireManager &catalogue)
{
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    for (Solitaire::SolCategorie *categorie : catalogue.getCategories())
        for (Solitaire::SolSolitaire *game : categorie->getSolitaires())
            for (Solitaire::SolVariant *variant : game->getVariants()) {
                if (!catalogue.select(categorie->getName(), game->getName(), variant->getName()) ||
                    !catalogue.startVariant())
                    continue;
                table.startGame(nullptr, std::to_wstring(variant->getID() * 7919u % 100000u), true, {}, {}, 0.0f);
                catalogue.saveQuickSave();
                for (int place = 0; place < 5; ++place) {
                    table.setScore(1000.0f + 250.0f * static_cast<float>(place), -7.0f * static_cast<float>(place));
                    catalogue.addHighscore();
                }
            }
}

// Adds players "Player 1" ... until the manager holds `count`, each with
// the catalogue's variant data as their stored PROFILE_DATA.
inline void addPlayersLikeTheActiveOne(Solitaire::ProfileManager &profiles, std::size_t count)
{
    Vel3D::XMLNode data(L"PROFILE_DATA");
    Solitaire::SolitaireManager::getInstance().saveVariantData(data);
    for (std::size_t i = profiles.getProfilCount(); i < count; ++i) {
        Vel3D::XMLNode node(L"PROFIL");
        std::wstring name = L"Player ";
        name += std::to_wstring(i);
        node.addAttribute(new Vel3D::XMLAttribute(L"NAME", name));
        node.addChild(new Vel3D::XMLNode(data));
        profiles.addProfil(new Solitaire::Profil(node));
    }
}

} // namespace cataloguetest
