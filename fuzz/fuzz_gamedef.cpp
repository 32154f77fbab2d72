// Feeds arbitrary bytes, read as a property file arrives, to the card table's
// game-definition reader, deals the variant and plays it: moves picked from
// the table's own list of possible moves, carried out through the mouse,
// undo and redo, the game screen's shuffle, double clicks and a quick save
// written, read back and loaded. Then every pile is walked (tooltips of the
// pile and its top cards, room, move sizes, the slot chains, which NEXT may
// loop) and the table is reset.
//
// The last bytes of the input steer the play (at most 48, a quarter of the
// input): two bytes of game number, one of deal options, then one byte per
// action (fewer on a table of thousands of cards); the rest is the
// definition. The working folder is a scratch folder
// of the process's own with the game's data\Level\Vorlagen.def (for the
// shipped variants' includes) and two files that include each other and
// themselves.
// Run with: fuzz_gamedef -dict=fuzz/fuzz_gamedef.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/Descriptions.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "platform/base/TickSource.h"
#include "support/BuildPaths.h"
#include "support/PlainTableStyles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace gamedeffuzz {

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_gamedef." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "Level", error);
    std::filesystem::copy_file(testsupport::gamedataDir() / "data" / "Level" / "Vorlagen.def",
                               folder / "data" / "Level" / "Vorlagen.def",
                               std::filesystem::copy_options::overwrite_existing, error);
    std::ofstream(folder / "a.def") << "<A><KARTEN_FILE FILE=\"b.def\"/><KARTEN_FILE FILE=\"a.def\"/>"
                                       "<STAPEL_VORLAGE NAME=\"T\"><ANORDNUNG NAME=\"X\"/></STAPEL_VORLAGE>"
                                       "<STAPEL NAME=\"FROM_A\" VORLAGE=\"T\"/></A>";
    std::ofstream(folder / "b.def") << "<B ANZAHL_KARTEN=\"7\"><KARTEN_FILE_POST FILE=\"a.def\"/>"
                                       "<STAPEL NAME=\"FROM_B\" STAPELTYP=\"WILDCARD\"><ANORDNUNG/></STAPEL></B>";
    std::filesystem::current_path(folder, error);
}

// Everything a played table needs besides itself, made once.
struct Stage {
    Stage() : useClock(clock)
    {
        if (!testsupport::loadPlainTableStyles())
            std::abort();
    }
    platform::FakeTickSource clock{100000};
    platform::ScopedTickSource useClock;
    Solitaire::SolitaireCamera camera;
};

// A quick save of the table, written and read back as a file would be, loaded.
void roundTripQuickSave(Solitaire::Kartenmanager &table)
{
    Vel3D::XMLNode save(L"QUICK_SAVE");
    table.saveQuickSave(save);
    std::wstring text;
    save.writeText(text);
    Vel3D::XMLNode back;
    if (Vel3D::parseXMLNode(back, text, Vel3D::XML_SOURCE_TEXT))
        table.loadQuickSave(back);
}

// Each action (a move, an undo, a shuffle, a quick save, the frames that
// settle it) takes time in proportion to the cards on the table. A table of
// thousands of cards plays fewer actions, so that one input stays within a
// run's time limit under the sanitizers; a variant of a few hundred cards
// plays every action the input asks for.
constexpr std::size_t kCardActionBudget = 40000;

void play(Solitaire::Kartenmanager &table, Stage &stage, const std::uint8_t *steps, std::size_t count)
{
    count = std::min(count, kCardActionBudget / std::max<std::size_t>(table.getCards().size(), 1));
    Solitaire::TableMouse mouse(table, &stage.clock);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t step = steps[i];
        const std::uint32_t choice = step >> 3;
        mouse.advance(300);
        switch (step & 7) {
        case 0:
        case 1:
        case 2:
        case 3:
            table.findCandidateMoves();
            if (!table.getCandidates().empty())
                mouse.play(table.getCandidates()[choice % table.getCandidates().size()]);
            break;
        case 4:
            table.undo(-1 - static_cast<std::int32_t>(choice % 3), false, false);
            break;
        case 5:
            table.undo(1 + static_cast<std::int32_t>(choice % 3), choice & 8, false);
            break;
        case 6:
            if (choice & 1)
                table.shuffle();
            else
                roundTripQuickSave(table);
            break;
        default: {
            const std::vector<Solitaire::Kartenstapel *> &piles = table.getPiles();
            D3DXVECTOR2 point;
            if (!piles.empty()) {
                const Solitaire::Kartenstapel &pile = *piles[choice % piles.size()];
                const std::vector<Solitaire::Karte *> top = pile.getTopCards();
                if (!top.empty() && mouse.pointOnCard(*top.back(), point))
                    mouse.doubleClick(point);
                else if (mouse.pointOnPile(pile, point))
                    mouse.press(point), mouse.release(point);
            }
            break;
        }
        }
        mouse.settle(0.25f, 8);
    }
}

// Asks every pile what the game's screens ask of it.
std::size_t walkPiles(Solitaire::Kartenmanager &table)
{
    std::size_t sink = 0;
    for (Solitaire::Kartenstapel *pile : table.getPiles()) {
        pile->rebuildLinks();
        bool room = false;
        std::wstring tip = Solitaire::describePile(*pile, true, room);
        sink += tip.size() + pile->getCards(true, true).size() + pile->getTopCards().size();
        sink += static_cast<std::size_t>(pile->getRemainingRoom()) + pile->getMaxMoveSize();
        for (Solitaire::Kartenstapel::Anordnung *slot : pile->getSlots()) {
            std::int32_t depth = 0;
            sink += slot->findSlotForNextCard(depth) != nullptr;
            sink += static_cast<std::size_t>(slot->depth());
        }
        // The cards a player can point at: the top of the pile.
        const std::vector<Solitaire::Karte *> cards = pile->getCards(true, true);
        for (std::size_t i = cards.size() > 16 ? cards.size() - 16 : 0; i < cards.size(); ++i) {
            tip = Solitaire::describeCard(*cards[i], true, true, true);
            sink += tip.size() + Solitaire::canPickUp(*pile, *cards[i]);
        }
    }
    return sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), true);
    (void)prepared;
    static Stage stage;

    const std::size_t steering = std::min<std::size_t>(size / 4, 48);
    const std::uint8_t *steps = data + (size - steering);
    const std::wstring text = Vel3D::decodePropertyFileText(
        std::string_view(reinterpret_cast<const char *>(data), size - steering));
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
        return 0;

    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    table.load(root);

    const std::uint32_t number = steering >= 2 ? steps[0] | (steps[1] << 8) : 1;
    const std::uint8_t options = steering >= 3 ? steps[2] : 0;
    std::vector<Solitaire::CardPair> wildcards, jokers;
    if (options & 2)
        wildcards = {{1, 2}, {0, 0}};
    if (options & 4)
        jokers = {{3, 12}};
    table.startGame(&stage.camera, std::to_wstring(number), options & 1, wildcards, jokers,
                    static_cast<float>(options >> 4));
    if (steering > 3)
        play(table, stage, steps + 3, steering - 3);

    std::size_t sink = walkPiles(table);
    table.addWildcard(1, 2);
    table.addJoker(3, 4);
    table.saveState();
    table.reset();
    return static_cast<int>(sink & 0);
}

} // namespace gamedeffuzz
