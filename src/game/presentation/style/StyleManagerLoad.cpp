// Reading the styles file and the player's SOLITAIRE element, and writing
// the player's choices back.
#include "game/presentation/style/StyleManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"

namespace Solitaire {

namespace {

// A function-local static, so a reader can be installed before any StyleManager exists, and it
// stays installed across resetInstance.
StyleManager::KartensetReader &kartensetReader()
{
    static StyleManager::KartensetReader reader = nullptr;
    return reader;
}

StyleManager::BackgroundReader &backgroundReader()
{
    static StyleManager::BackgroundReader reader = nullptr;
    return reader;
}

// The file's root; an empty node (and a warning) when it cannot be read.
Vel3D::XMLNode readRoot(const std::wstring &fileName, const wchar_t *what)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        Vel3D::reportDataWarning(Vel3D::DataPlace{fileName, 0, {}},
                                 std::wstring(L"the ") + what + L" file cannot be read; it keeps its defaults");
    return root;
}

// Gives a nameless object its id as name, since lists and groups are searched by name. Objects
// from an installed reader do not pass through here.
template <class T> T *named(T *object)
{
    if (object->getName().empty())
        object->setName(Vel3D::intToText(static_cast<std::int32_t>(object->getID())));
    return object;
}

// The caller receives the reference the new object starts with and must release it. An installed
// reader has to return an object, because fileName is written to it without a check.
Kartenset *readKartenset(const std::wstring &fileName)
{
    StyleManager::KartensetReader reader = kartensetReader();
    Kartenset *set = reader ? reader(fileName) : named(new Kartenset(readRoot(fileName, L"card-set")));
    set->fileName = fileName;
    return set;
}

Background *readBackground(const std::wstring &fileName)
{
    StyleManager::BackgroundReader reader = backgroundReader();
    Background *background = reader ? reader(fileName) : named(new Background(readRoot(fileName, L"background")));
    background->fileName = fileName;
    return background;
}

// The FILE of each child of that name, in document order.
std::vector<std::wstring> childFiles(const Vel3D::XMLNode &node, const wchar_t *childName)
{
    std::vector<std::wstring> files;
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != childName)
            continue;
        Vel3D::checkNames(*child, {L"FILE"}, {});
        std::wstring file;
        if (!Vel3D::readText(*child, L"FILE", file))
            Vel3D::warnAt(*child, L"has no FILE; skipped");
        else if (Vel3D::checkDataName(*child, L"FILE", file))
            files.push_back(file);
    }
    return files;
}

// Keeps only the low eight bits: 300 becomes 44 and -1 becomes 255. When readInt gives no value,
// out stays as it was.
void readByte(const Vel3D::XMLNode &node, const wchar_t *key, std::uint32_t &out)
{
    std::int32_t value = 0;
    if (Vel3D::readInt(node, key, value))
        out = static_cast<std::uint32_t>(value) & 0xFFu;
}

} // namespace

void StyleManager::setKartensetReader(KartensetReader reader) { kartensetReader() = reader; }

void StyleManager::setBackgroundReader(BackgroundReader reader) { backgroundReader() = reader; }

// Works in a fixed order: numbers, then registration of the objects, then selection by name, then
// fallbacks. It can run again on the same instance: keys absent from the later node leave the
// earlier values standing, and the DEFAULT objects are made only while a slot is still empty.
void StyleManager::load(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node,
                      {L"STYLE_PARAM", L"SCALE_PARAM", L"ACTUAL_STYLE", L"ACTUAL_BACKGROUND", L"ACTUAL_GAMESTYLE",
                       L"CARDS_BG", L"CARDS_BG_NR", L"TOOLTIP_TYPE", L"PARTIKEL_SPAWN_MULT", L"ACTUAL_CARDSET_SET",
                       L"ACTUAL_CARDSET"},
                      {L"KARTENSET", L"BACKGROUND", L"STYLE", L"GAMESTYLE"});
    // Both values are read first because choosing a card set further down already sizes it with
    // s_scaleParam.
    Vel3D::readFloat(node, L"STYLE_PARAM", s_styleParam);
    Vel3D::readFloat(node, L"SCALE_PARAM", s_scaleParam);
    for (const std::wstring &file : childFiles(node, L"KARTENSET")) {
        Kartenset *set = readKartenset(file);
        addKartenset(set);
        // Only the current set keeps its textures resumed.
        if (set != m_kartenset)
            set->loadTextures(false);
        // Gives up the creation reference; the group entries made by addKartenset now keep the set
        // alive.
        set->release();
    }
    for (const std::wstring &file : childFiles(node, L"BACKGROUND")) {
        Background *background = readBackground(file);
        addBackground(background);
        background->release();
    }
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"STYLE")
            continue;
        auto *style = new Style(L"");
        style->load(*child);
        addStyle(style);
        // addStyle only appends, so the first style is made current here; addBackground and
        // addGameStyle do this themselves.
        if (!m_style)
            setStyle(style);
        style->release();
    }
    if (!m_style) {
        auto *style = new Style(L"DEFAULT");
        addStyle(style);
        setStyle(style);
        style->release();
    }
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"GAMESTYLE")
            continue;
        auto *gameStyle = new GameStyle(*child);
        addGameStyle(gameStyle);
        gameStyle->release();
    }
    if (!m_gameStyle) {
        auto *gameStyle = new GameStyle(L"DEFAULT");
        // The slot is empty, so this also makes the new game style current and signals it.
        addGameStyle(gameStyle);
        gameStyle->release();
    }
    // Names can be looked up only now that the objects are registered. One that matches nothing
    // leaves the current object in place.
    std::wstring name;
    if (Vel3D::readText(node, L"ACTUAL_STYLE", name))
        selectStyle(name);
    if (Vel3D::readText(node, L"ACTUAL_BACKGROUND", name))
        selectBackground(name);
    if (Vel3D::readText(node, L"ACTUAL_GAMESTYLE", name))
        selectGameStyle(name);
    readByte(node, L"CARDS_BG", m_cardsBg);
    readByte(node, L"CARDS_BG_NR", m_cardsBgNr);
    Vel3D::readInt(node, L"TOOLTIP_TYPE", m_tooltipType);
    Vel3D::readFloat(node, L"PARTIKEL_SPAWN_MULT", m_particleSpawnMultiplier);
    // The group comes before the card set, because selectKartenset searches the current group
    // only. On a first load no card set is current yet, so this step picks just the group; on a
    // later load it also looks for the remembered card set in the new group.
    if (Vel3D::readText(node, L"ACTUAL_CARDSET_SET", name))
        selectKartensetSet(name);
    if (!m_kartensetSet && !m_groups.empty())
        selectKartensetSet(m_groups.front()->getName());
    if (Vel3D::readText(node, L"ACTUAL_CARDSET", name))
        selectKartenset(name);
    // Reached without a current set when ACTUAL_CARDSET is absent or matches no entry of the
    // group; the group's first entry then stands in.
    if (!m_kartenset && m_kartensetSet && !m_kartensetSet->getEntries().empty()) {
        const KartensetSet::Entry first = m_kartensetSet->getEntries().front();
        setKartenset(first.set);
        // Replaces the set's own name, stored by setKartenset, with the entry name that save
        // writes and selectKartenset compares.
        m_kartensetName = first.name;
    }
    // The signals sent by setStyle above went out before the parameter was applied, so listeners
    // are told again once the final style has it.
    if (m_style) {
        m_style->applyStyleParam(s_styleParam);
        signalStyle.emit(m_style);
    }
    // Resizes the current set even if this node brought a new SCALE_PARAM but chose no card set.
    const float scale = s_scaleParam;
    setScaleParam(scale);
}

// Uses the keys load reads. An empty slot writes no attribute, so a later load falls back on its
// own choice there.
void StyleManager::save(Vel3D::XMLNode &node) const
{
    // The generic value lets one helper pass both texts and integers to XMLAttribute.
    const auto add = [&node](const wchar_t *key, auto value) {
        node.addAttribute(new Vel3D::XMLAttribute(key, value));
    };
    if (m_style)
        add(L"ACTUAL_STYLE", m_style->getName());
    if (m_kartensetSet)
        add(L"ACTUAL_CARDSET_SET", m_kartensetSet->getName());
    // The entry name the set was chosen under: the one load looks for.
    if (m_kartenset)
        add(L"ACTUAL_CARDSET", m_kartensetName);
    if (m_background)
        add(L"ACTUAL_BACKGROUND", m_background->getName());
    add(L"STYLE_PARAM", Vel3D::doubleToText(s_styleParam));
    add(L"SCALE_PARAM", Vel3D::doubleToText(s_scaleParam));
    add(L"CARDS_BG", static_cast<int>(m_cardsBg));
    add(L"CARDS_BG_NR", static_cast<int>(m_cardsBgNr));
    add(L"TOOLTIP_TYPE", static_cast<int>(m_tooltipType));
    add(L"PARTIKEL_SPAWN_MULT", Vel3D::doubleToText(m_particleSpawnMultiplier));
}

} // namespace Solitaire
