#include "DataCheck.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/story/StoryManager.h"

#include <cwctype>

namespace solcli {

namespace {

bool endsWith(const std::wstring &name, const wchar_t *extension)
{
    const std::wstring end(extension);
    if (name.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(name[name.size() - end.size() + i]))) != end[i])
            return false;
    return true;
}

} // namespace

std::vector<std::wstring> checkDataFile(const std::wstring &name)
{
    const bool catalogue = endsWith(name, L".dat"), achievements = endsWith(name, L".acv");
    const bool texts = endsWith(name, L".lng"), renderConfig = endsWith(name, L".rp");
    const bool particles = endsWith(name, L".par"), story = endsWith(name, L".str");
    if (!catalogue && !achievements && !texts && !renderConfig && !particles && !story)
        return Solitaire::checkGameDefinitionFile(name);
    Vel3D::DataWarningLog log;
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, name))
        return {name + L": cannot be read"};
    Vel3D::LanguageManager languages;
    if (catalogue) {
        Solitaire::SolitaireManager &manager = Solitaire::SolitaireManager::getInstance();
        manager.setLanguageManager(&languages);
        manager.load(root);
        Solitaire::SolitaireManager::destroyInstance();
        Vel3D::D3DInterface::destroyInstance();
    } else if (renderConfig) {
        Vel3D::RenderManager(-1, -1).load(root);
        Vel3D::D3DInterface::destroyInstance();
    } else if (particles) {
        // Read as the game reads it, after the files it reads before.
        Solitaire::PartikelManager &manager = Solitaire::PartikelManager::getInstance();
        manager.load(root);
        Solitaire::PartikelManager::destroyInstance();
    } else if (story) {
        Solitaire::StoryManager::getInstance().load(root);
        Solitaire::StoryManager::destroyInstance();
    } else if (achievements) {
        Solitaire::AchivementManager::getInstance().load(root);
        Solitaire::AchivementManager::resetInstance();
    } else {
        languages.load(root);
    }
    return log.texts();
}

} // namespace solcli
