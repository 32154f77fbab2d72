/*
 * Builds the catalogue from its root element, answers lookups by name and gives back the
 * references the manager holds when it goes. load makes two passes over the root's children, texts
 * first and categories second, then fills the category panel, which can set off the first
 * selection. setLanguageManager has to be called before load, since readTextFile skips its file
 * without one. findNamedVariant resolves category, game and variant in turn and reports a failure
 * once, so its callers only test for null.
 */
#include "game/progress/catalogue/SolitaireManager.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolVariant.h"

#include <memory>

namespace Solitaire {

namespace {

// Stays empty until getInstance fills it and is empty again after destroyInstance; an instance
// still there at program exit is destroyed with the static.
std::unique_ptr<SolitaireManager> &solitaireManagerSlot()
{
    static std::unique_ptr<SolitaireManager> instance;
    return instance;
}

void releaseAll(std::vector<Vel3D::GUIWindow *> &buttons)
{
    // The list is emptied before the first release, so code reached from a release never finds a
    // button in it that is already given up.
    std::vector<Vel3D::GUIWindow *> list;
    list.swap(buttons);
    for (Vel3D::GUIWindow *button : list)
        button->release();
}

} // namespace

SolitaireManager &SolitaireManager::getInstance()
{
    // The constructor is private, which std::make_unique could not call, hence reset with a plain
    // new.
    if (!solitaireManagerSlot())
        solitaireManagerSlot().reset(new SolitaireManager());
    return *solitaireManagerSlot();
}

void SolitaireManager::destroyInstance() { solitaireManagerSlot().reset(); }

SolitaireManager::~SolitaireManager()
{
    // These six are borrowed from the category tree and get no release; they are cleared before
    // the tree goes.
    m_currentCategorie = m_shownCategorie = nullptr;
    m_currentGame = m_shownGame = nullptr;
    m_currentVariant = m_shownVariant = nullptr;
    for (Statistik *running : {m_runningGame, m_runningVariant})
        if (running)
            running->release();
    std::vector<SolCategorie *> categories;
    categories.swap(m_categories);
    for (SolCategorie *categorie : categories)
        categorie->release();
    releaseAll(m_categorieButtons);
    releaseAll(m_gameButtons);
    releaseAll(m_variantButtons);
    // A null texture is a remembered result of previewOfGroup, not a reference, so it is skipped.
    for (auto &[file, texture] : m_groupPreviews)
        if (texture)
            texture->release();
}

void SolitaireManager::load(const Vel3D::XMLNode &root)
{
    Vel3D::checkNames(root, {}, {L"TEXT_FILE", L"KATEGORIE"});
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"TEXT_FILE")
            readTextFile(*child);
    // The second pass makes the order of TEXT_FILE and KATEGORIE elements in the file irrelevant.
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KATEGORIE")
            m_categories.push_back(new SolCategorie(*child));
    fillCategoriePanel();
}

void SolitaireManager::readTextFile(const Vel3D::XMLNode &element)
{
    Vel3D::checkNames(element, {L"FILE"}, {});
    if (!Vel3D::findAttribute(element, L"FILE")) {
        Vel3D::warnAt(element, L"TEXT_FILE without FILE; skipped");
        return;
    }
    if (!m_languages) {
        Vel3D::warnAt(element, L"no language manager to read the file into; skipped");
        return;
    }
    Vel3D::XMLNode texts;
    if (Vel3D::parseDataFile(element, L"FILE", texts))
        m_languages->load(texts);
}

SolCategorie *SolitaireManager::findCategorie(const std::wstring &name) const
{
    return Vel3D::findNamedObject(m_categories, name);
}

std::vector<SolVariant *> SolitaireManager::getAllVariants() const
{
    std::vector<SolVariant *> all;
    for (const SolCategorie *categorie : m_categories)
        for (const SolSolitaire *game : categorie->getSolitaires())
            all.insert(all.end(), game->getVariants().begin(), game->getVariants().end());
    return all;
}

SolVariant *SolitaireManager::findNamedVariant(const Vel3D::XMLNode &element) const
{
    std::wstring names[3];
    const wchar_t *const keys[3] = {L"CAT_NAME", L"GAME_NAME", L"VAR_NAME"};
    // Stops at the first missing key: an element with only CAT_NAME is reported as "no GAME_NAME;
    // skipped".
    for (int i = 0; i < 3; ++i)
        if (!Vel3D::readText(element, keys[i], names[i])) {
            std::wstring what = L"no ";
            what += keys[i];
            what += L"; skipped";
            Vel3D::warnAt(element, what);
            return nullptr;
        }
    // A failed step hands null to the next, so one warning with all three names covers each case.
    const SolCategorie *categorie = findCategorie(names[0]);
    const SolSolitaire *game = categorie ? categorie->findSolitaire(names[1]) : nullptr;
    SolVariant *variant = game ? game->findVariant(names[2]) : nullptr;
    if (!variant) {
        std::wstring what = L"the catalogue has no variant ";
        what += names[0];
        what += L" / ";
        what += names[1];
        what += L" / ";
        what += names[2];
        what += L"; skipped";
        Vel3D::warnAt(element, what);
    }
    return variant;
}

bool SolitaireManager::isStory() const { return m_currentCategorie && m_currentCategorie->isStory; }

std::wstring SolitaireManager::getPreviewFile() const
{
    // A current variant decides alone: its file name is returned even when empty, without a look
    // at the game.
    if (m_currentVariant)
        return m_currentVariant->previewFile;
    if (m_currentGame)
        return m_currentGame->previewFile;
    return L"Preview.png";
}

} // namespace Solitaire
