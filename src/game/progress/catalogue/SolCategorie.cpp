/*
 * Builds a category from its XML element and keeps its games alive. The constructor creates the
 * games from the GAME children, then reads the category's own attributes through a shared table of
 * keys; the destructor gives back the reference held to each game.
 */
#include "game/progress/catalogue/SolCategorie.h"

#include "game/progress/catalogue/CatalogueKeys.h"
#include "game/progress/catalogue/SolSolitaire.h"

namespace Solitaire {

namespace {

using namespace catalogue;

const std::vector<Key<SolCategorie>> &categoryKeys()
{
    // Built on the first call and shared by all categories afterwards.
    static const std::vector<Key<SolCategorie>> keys = [] {
        std::vector<Key<SolCategorie>> list = {
            textIdKey<SolCategorie>(),
            extraBannerKey<SolCategorie>(),
            shownKey<SolCategorie>(),
            flag<SolCategorie>(L"IS_STORY", &SolCategorie::isStory),
        };
        append(list, overrideKeys<SolCategorie>());
        list.push_back(alternativeBackgroundKey<SolCategorie>());
        return list;
    }();
    return keys;
}

} // namespace

SolCategorie::SolCategorie(const Vel3D::XMLNode &node) : SolEntry(node, L"CAT_")
{
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"GAME")
            m_games.push_back(new SolSolitaire(*child));
    // GAME is named here because the constructor handles those children itself.
    readKeys(node, categoryKeys(), {L"GAME"}, *this);
}

SolCategorie::~SolCategorie()
{
    for (SolSolitaire *game : m_games)
        game->release();
}

SolSolitaire *SolCategorie::findSolitaire(const std::wstring &name) const { return Vel3D::findNamedObject(m_games, name); }

} // namespace Solitaire
