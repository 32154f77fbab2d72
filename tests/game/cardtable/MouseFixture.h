// A card table played through its mouse entry points: the play fixture plus
// the tests' table looks (a card set of 100 x 140 units, a table style whose
// changes happen at once, so the cards stand where the pick looks for them),
// a clock driven by hand and a mouse driver.
#pragma once

#include "GamedataDir.h"
#include "PlayFixture.h"
#include "support/PlainTableStyles.h"

#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/play/TablePrinter.h"
#include "platform/base/TickSource.h"

#include <optional>

class MouseTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        platform::setTickSource(&m_clock);
        Solitaire::TableInput::lastTableInputTick = 0;
        ASSERT_TRUE(testsupport::loadPlainTableStyles());
        m_mouse.emplace(table(), &m_clock);
    }

    void TearDown() override
    {
        PlayTest::TearDown();
        platform::setTickSource(nullptr);
    }

    // Deals a shipped variant (path below gamedata/) with the fixture's
    // camera, as solcli does; deal() also lets the deal's judgement run.
    void dealOnly(const std::wstring &definition, const std::wstring &number)
    {
        table().reset();
        ASSERT_TRUE(table().loadFile(definition)) << narrow(definition);
        table().startGame(&m_camera, number, true, {}, {}, 0.0f);
    }
    void deal(const wchar_t *definition, const wchar_t *number)
    {
        dealOnly(definition, number);
        m_mouse->advance(1000);
        m_mouse->settle();
    }

    // The top card of a pile (null when empty).
    Solitaire::Karte *top(const wchar_t *name)
    {
        std::vector<Solitaire::Karte *> cards = pile(name).getCards(true, true);
        return cards.empty() ? nullptr : cards.back();
    }

    D3DXVECTOR2 on(const Solitaire::Karte *card)
    {
        D3DXVECTOR2 point(-1000.0f, -1000.0f);
        EXPECT_TRUE(card && m_mouse->pointOnCard(*card, point)) << "no point on the card";
        return point;
    }

    // The centre of a card on the screen.
    D3DXVECTOR2 centre(const Solitaire::Karte *card) { return card->getScreenRect(&m_camera, true).centre(); }

    GamedataDir m_gamedata;
    platform::FakeTickSource m_clock{100000};
    std::optional<Solitaire::TableMouse> m_mouse;
};
