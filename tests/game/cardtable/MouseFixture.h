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
#include <string>

// The game windows a table must fit: 4:3, and 5:4, which leaves less width
// per card.
struct GameScreen {
    int width, height;
};
inline constexpr GameScreen kGameScreens[] = {{1024, 768}, {1280, 1024}};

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

    // The cards that lie outside the camera's view, by more than a pixel
    // (star cards fly off to the head-up display once found).
    std::string cardsOutsideTheView()
    {
        const platform::RECT &view = m_camera.getViewRect();
        std::string out;
        for (const Solitaire::Karte *card : table().getCards()) {
            if (card->isExtraCard())
                continue;
            const Solitaire::ScreenRect rect = card->getScreenRect(&m_camera, false);
            if (rect.left < view.left - 1.0f || rect.top < view.top - 1.0f || rect.right > view.right + 1.0f ||
                rect.bottom > view.bottom + 1.0f)
                out.append(" ").append(Solitaire::cardText(*card)).append(" at ") +=
                    std::to_string(static_cast<int>(rect.left)) + "," + std::to_string(static_cast<int>(rect.top)) + "-" +
                    std::to_string(static_cast<int>(rect.right)) + "," + std::to_string(static_cast<int>(rect.bottom));
        }
        return out;
    }

    // Where the camera's bounds, the dealt table with the room its piles may
    // grow into, overflow its view: a table that fits is centred and never
    // scrolls, so no pile slides under the head-up display.
    std::string boundsBeyondTheView()
    {
        float left, top, right, bottom;
        m_camera.getBounds(left, top, right, bottom);
        const platform::RECT &view = m_camera.getViewRect();
        const float zoom = m_camera.getTargetZoom();
        std::string out;
        if ((right - left) * zoom > static_cast<float>(view.right - view.left) + 0.5f)
            out.append(" ").append(std::to_string((right - left) * zoom)).append(" wide in ") +=
                std::to_string(view.right - view.left);
        if ((bottom - top) * zoom > static_cast<float>(view.bottom - view.top) + 0.5f)
            out.append(" ").append(std::to_string((bottom - top) * zoom)).append(" high in ") +=
                std::to_string(view.bottom - view.top);
        return out;
    }

    GamedataDir m_gamedata;
    platform::FakeTickSource m_clock{100000};
    std::optional<Solitaire::TableMouse> m_mouse;
};
