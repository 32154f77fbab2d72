// Reading a game definition into the card table (Kartenmanager::load): the
// records of the definition (definition/GameDefinition.h) become the
// table's keys, templates, piles and poses.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

bool Kartenmanager::loadFile(const std::wstring &fileName)
{
    Vel3D::DataWarningLog faults;
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return false;
    std::vector<std::wstring> stack{includeKey(fileName)};
    loadFrom(root, stack);
    checkUnlessFaulty(root, faults);
    return true;
}

void Kartenmanager::load(const Vel3D::XMLNode &root)
{
    Vel3D::DataWarningLog faults;
    std::vector<std::wstring> stack;
    loadFrom(root, stack);
    checkUnlessFaulty(root, faults);
}

void Kartenmanager::loadFrom(const Vel3D::XMLNode &root, std::vector<std::wstring> &includeStack)
{
    GameDefinition definition;
    definition.keys = m_keys;
    definition.templatesBefore = templates.size();
    definition.pilesBefore = piles.size();
    const TemplateLookup earlier = [this](const std::wstring &name) -> std::optional<PileDefinition> {
        const Kartenstapel *found = findTemplate(name);
        return found ? std::optional<PileDefinition>(found->getDefinition()) : std::nullopt;
    };
    readGameDefinition(root, definition, earlier, includeStack);
    buildPiles(definition.templates, templates);
    buildPiles(definition.piles, piles);
    if (definition.poses)
        m_deal.poses = *definition.poses;
    m_keys = definition.keys;
    if (definition.scoreStart)
        m_score.startAt(*definition.scoreStart);
    for (const std::wstring &name : definition.gameStyleNames)
        StyleManager::getInstance().selectGameStyle(name);
}

void Kartenmanager::buildPiles(const std::vector<PileDefinition> &definitions, std::vector<Kartenstapel *> &list)
{
    for (const PileDefinition &definition : definitions) {
        auto *pile = new Kartenstapel(static_cast<std::int32_t>(list.size()));
        pile->setTable(this);
        pile->define(definition);
        list.push_back(pile);
    }
}

void Kartenmanager::checkUnlessFaulty(const Vel3D::XMLNode &root, const Vel3D::DataWarningLog &faults) const
{
    // The checks of the whole table run once its text reads clean: a fault
    // of the text (a lost element, a misread count or keyword) would show
    // again in them, once for every name and number it touches.
    if (!faults.empty())
        return;
    std::vector<NamedPile> records;
    for (const Kartenstapel *pile : piles)
        records.push_back(NamedPile{pile->getName(), pile->getDefinition()});
    checkGameDefinition(records, m_keys, root);
}

std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName)
{
    Kartenmanager &table = Kartenmanager::getInstance();
    table.reset();
    Vel3D::DataWarningLog log;
    if (!table.loadFile(fileName))
        Vel3D::reportDataWarning({fileName, 0, {}}, L"cannot be read");
    return log.texts();
}

} // namespace Solitaire
