// Picking on a dealt Spider table (104 cards, ten columns, eight goal piles
// and the stock), as a press or a hover does it: every query builds and sorts
// a fresh list of the cards (and of the piles when no card is hit).
// "PointOnCard" hits the top card of a column; "DropOverEmptyTable" searches
// what a held run of five cards overlaps most, away from every object.
#include "ShippedDefinition.h"

#include "game/cardtable/model/Karte.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "support/PlainTableStyles.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace Solitaire;

SolitaireCamera &camera()
{
    static SolitaireCamera instance;
    return instance;
}

bool dealSpider()
{
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
    if (!testsupport::loadPlainTableStyles())
        return false;
    const bool loaded = loadShippedDefinition(L"data\\Level\\Spider\\Spider_4.def");
    Kartenmanager &table = Kartenmanager::getInstance();
    if (!loaded)
        return false;
    table.startGame(&camera(), L"1", true, {}, {}, 0.0f);
    return table.findPile(L"T1") != nullptr;
}

void PointOnCard(benchmark::State &state)
{
    if (!dealSpider()) {
        state.SkipWithError("Spider_4 could not be dealt");
        return;
    }
    Kartenmanager &table = Kartenmanager::getInstance();
    const TableInput input(table);
    const Karte *top = table.findPile(L"T1")->getCards(true, true).back();
    const PickQuery query = input.queryAt(top->getScreenRect(&camera(), true).centre());
    for (auto _ : state) {
        Karte *card = nullptr;
        Kartenstapel *pile = nullptr;
        benchmark::DoNotOptimize(input.pick(query, {}, card, pile));
    }
}
BENCHMARK(PointOnCard);

void DropOverEmptyTable(benchmark::State &state)
{
    if (!dealSpider()) {
        state.SkipWithError("Spider_4 could not be dealt");
        return;
    }
    Kartenmanager &table = Kartenmanager::getInstance();
    const TableInput input(table);
    std::vector<Karte *> column = table.findPile(L"T1")->getCards(true, true);
    Kartenmanager::Run held;
    for (std::size_t i = 0; i < 5 && i < column.size(); ++i)
        held.emplace_back(column[column.size() - 1 - i], static_cast<std::int32_t>(i));
    const PickQuery query = input.queryAt(D3DXVECTOR2(-5000.0f, -5000.0f));
    for (auto _ : state) {
        Karte *card = nullptr;
        Kartenstapel *pile = nullptr;
        benchmark::DoNotOptimize(input.pickDropTarget(query, held, card, pile));
    }
}
BENCHMARK(DropOverEmptyTable);

} // namespace

BENCHMARK_MAIN();
