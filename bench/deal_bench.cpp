// The cost of dealing a game number: deck creation, shuffle, the deal of
// every pile with its layout and the first undo snapshot, for a 104-card
// two-deck Spider layout (stock of 50, ten tableau piles, eight goals), and
// for a table of 10 000 cards on ten piles (the most a definition may ask),
// with and without tearing the table down again.
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::wstring spiderDefinition()
{
    std::wstring text = L"<SPIEL NAME=\"SPIDER\" ANZAHL_KARTEN=\"104\">"
                        L"<STAPEL NAME=\"STOCK\" INIT_KARTEN_VERDECKT=\"50\"><ANORDNUNG NAME=\"r\" "
                        L"DELTA_INVISIBLE=\"0.01 0\"/></STAPEL>";
    for (int i = 1; i <= 8; ++i)
        text += L"<STAPEL NAME=\"G" + std::to_wstring(i) + L"\" POSITION_REL=\"" + std::to_wstring(i + 1) +
                L" 0\"><ANORDNUNG NAME=\"r\" DELTA_VISIBLE=\"0 0\"/></STAPEL>";
    for (int i = 1; i <= 10; ++i)
        text += L"<STAPEL NAME=\"T" + std::to_wstring(i) + L"\" POSITION_REL=\"" + std::to_wstring(i) +
                L" 1.5\" INIT_KARTEN_VERDECKT=\"" + (i <= 4 ? L"5" : L"4") +
                L"\" INIT_KARTEN_SICHTBAR=\"1\"><ANORDNUNG NAME=\"r\" DELTA_VISIBLE=\"0 0.3\"/></STAPEL>";
    return text + L"</SPIEL>";
}

// Deals the definition again and again on a fresh table, each time with the
// next game number; `teardown` times the table's reset too.
void dealLoop(benchmark::State &state, const std::wstring &definition, bool instant, bool teardown)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, definition, Vel3D::XML_SOURCE_TEXT)) {
        state.SkipWithError("definition does not parse");
        return;
    }
    unsigned number = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        table.load(root);
        state.ResumeTiming();
        table.startGame(nullptr, std::to_wstring(number++), instant, {}, {}, 0.0f);
        benchmark::DoNotOptimize(table.getCards().data());
        if (teardown)
            table.reset();
    }
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::StyleManager::resetInstance();
}

void BM_DealSpider(benchmark::State &state)
{
    dealLoop(state, spiderDefinition(), state.range(0) != 0, false);
}
BENCHMARK(BM_DealSpider)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::wstring tenThousandCards()
{
    std::wstring text = L"<SPIEL NAME=\"BIG\" ANZAHL_KARTEN=\"10000\">";
    for (int i = 0; i < 10; ++i)
        text += L"<STAPEL NAME=\"P" + std::to_wstring(i) + L"\" POSITION_REL=\"" + std::to_wstring(i) +
                L" 0\" INIT_KARTEN_VERDECKT=\"10000\"><ANORDNUNG NAME=\"r\" DELTA_INVISIBLE=\"0 0.01\"/></STAPEL>";
    return text + L"</SPIEL>";
}

// Arg 0: the deal alone; 1: the deal and the teardown of the table.
void BM_DealTenThousandCards(benchmark::State &state)
{
    dealLoop(state, tenThousandCards(), true, state.range(0) != 0);
}
BENCHMARK(BM_DealTenThousandCards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
