// The list of possible moves of a full Spider table (two decks, four suits,
// ten columns, eight goal piles and the stock): the shipped Spider_4 rules,
// its 104 cards laid out as its piles ask (INIT_KARTEN_VERDECKT face down,
// then INIT_KARTEN_SICHTBAR face up, in pile order, the rest on the stock)
// from a fixed mixed deck. "Dealt" is the state after the deal; "AllFaceUp"
// turns every column card up, so every card of the columns is tried.
#include "ShippedDefinition.h"

#include "engine/core/math/Random.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/StyleManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <utility>

namespace {

using namespace Solitaire;

bool buildSpiderTable(bool allFaceUp)
{
    Kartenmanager::resetInstance();
    const bool loaded = loadShippedDefinition(L"data\\Level\\Spider\\Spider_4.def");
    Kartenmanager &table = Kartenmanager::getInstance();
    if (!loaded || table.getPiles().empty())
        return false;

    std::vector<Karte *> deck;
    for (std::int32_t i = 0; i < 104; ++i) {
        Karte *card = new Karte(i / 13 % 4, i % 13, i, i / 52);
        table.adoptCard(card);
        deck.push_back(card);
    }
    Vel3D::runtimeSrand(7);
    for (std::size_t i = deck.size(); i > 1; --i)
        std::swap(deck[i - 1], deck[static_cast<std::size_t>(Vel3D::runtimeRand()) % i]);

    std::size_t next = 0;
    Kartenstapel *stock = nullptr;
    for (Kartenstapel *pile : table.getPiles()) {
        if (pile->pileType == STAPEL_VORRAT)
            stock = pile;
        const std::int32_t hidden = pile->pileType == STAPEL_VORRAT ? 0 : pile->initHidden;
        for (std::int32_t i = 0; i < hidden + pile->initVisible && next < deck.size(); ++i) {
            deck[next]->setFaceUpNow(allFaceUp || i >= hidden);
            pile->addCard(deck[next++]);
        }
        pile->rebuildLinks();
    }
    if (!stock)
        return false;
    while (next < deck.size()) {
        deck[next]->setFaceUpNow(false);
        stock->addCard(deck[next++]);
    }
    stock->rebuildLinks();
    return true;
}

void possibleMoves(benchmark::State &state, bool allFaceUp)
{
    if (!buildSpiderTable(allFaceUp)) {
        state.SkipWithError("Spider_4.def could not be read");
        return;
    }
    Kartenmanager &table = Kartenmanager::getInstance();
    std::int32_t found = 0;
    for (auto _ : state) {
        found = table.findCandidateMoves();
        benchmark::DoNotOptimize(found);
    }
    state.counters["candidates"] = found;
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
}

} // namespace

BENCHMARK_CAPTURE(possibleMoves, Dealt, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(possibleMoves, AllFaceUp, true)->Unit(benchmark::kMicrosecond);
