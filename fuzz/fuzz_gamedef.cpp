// Feeds arbitrary bytes, read as a property file arrives, to the card table's
// game-definition reader, then walks every pile: puts cards into the slot
// chains (which NEXT may loop), rebuilds the links, asks for tooltips, room
// and move sizes, adds a wildcard and a joker, and resets the table.
// Includes are looked up below a scratch folder that holds two files that
// include each other and themselves.
// Run with: fuzz_gamedef -dict=fuzz/fuzz_gamedef.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "sol_fuzz_gamedef";
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder / "a.def") << "<A><KARTEN_FILE FILE=\"b.def\"/><KARTEN_FILE FILE=\"a.def\"/>"
                                       "<STAPEL_VORLAGE NAME=\"T\"><ANORDNUNG NAME=\"X\"/></STAPEL_VORLAGE>"
                                       "<STAPEL NAME=\"FROM_A\" VORLAGE=\"T\"/></A>";
    std::ofstream(folder / "b.def") << "<B ANZAHL_KARTEN=\"7\"><KARTEN_FILE_POST FILE=\"a.def\"/>"
                                       "<STAPEL NAME=\"FROM_B\" STAPELTYP=\"WILDCARD\"><ANORDNUNG/></STAPEL></B>";
    std::filesystem::current_path(folder, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), true);
    (void)prepared;
    const std::wstring text =
        Vel3D::decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
        return 0;

    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    table.load(root);

    std::size_t sink = 0;
    std::int32_t id = 0;
    for (Solitaire::Kartenstapel *pile : table.getPiles()) {
        for (int i = 0; i < 6; ++i) {
            auto *card = new Solitaire::Karte(i % 5, (i * 5) % 13, id++, 0);
            table.cards.push_back(card);
            if (!pile->addCard(card))
                break;
            card->setFaceUpNow(i % 2 == 0);
        }
        pile->rebuildLinks();
        std::wstring tip;
        bool room = false;
        pile->describe(tip, false, true, room);
        sink += tip.size() + pile->getCards(true, true).size() + pile->getTopCards().size();
        sink += static_cast<std::size_t>(pile->getRemainingRoom()) + pile->getMaxMoveSize();
        for (Solitaire::Kartenstapel::Anordnung *slot : pile->getSlots()) {
            std::int32_t depth = 0;
            sink += slot->findSlotForNextCard(depth) != nullptr;
            sink += static_cast<std::size_t>(slot->depth());
        }
        for (Solitaire::Karte *card : pile->getCards(true, true)) {
            bool both = true;
            card->describe(tip, true, true, both);
            sink += pile->canPickUp(*card);
        }
    }
    table.addWildcard(1, 2);
    table.addJoker(3, 4);
    table.saveState();
    table.reset();
    return static_cast<int>(sink & 0);
}
