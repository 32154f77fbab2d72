// A card table ready for play: a game style whose combo bookkeeping is
// watched, a camera (the per-frame update needs one), the running game's
// statistic "STATS" registered as a game start registers it, the table's
// presenter with a cue recorder, and cards built by hand on the piles of an
// inline definition.
#pragma once

#include "CardTableFixture.h"
#include "TestText.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/table/PlaySound.h"
#include "game/presentation/table/TablePresenter.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Tableau T1 and T2, goal Z1 (paid), goal Z2 (paid at the win), and the
// shared wildcard and joker pile W.
inline constexpr const wchar_t *kPlayTable = LR"(<SPIEL>
    <STAPEL NAME="T1"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="T2"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="Z1" IS_ZIELSTAPEL="1"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="Z2" IS_ZIELSTAPEL="2"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="W" STAPELTYP="WILDCARD_JOKER"><ANORDNUNG NAME="A"/></STAPEL>
</SPIEL>)";

class PlayTest : public CardTableTest {
protected:
    ~PlayTest() override { m_statistic.release(); }

    // A new registry with "STATS" registered; the test holds a reference of
    // its own, so the counters stay readable after the registry goes.
    static Solitaire::Statistik &registerGameStatistik()
    {
        Solitaire::StatistikManager::resetInstance();
        Solitaire::Statistik *statistik = Solitaire::StatistikManager::getInstance().createStatistik(L"STATS");
        statistik->addRef();
        return *statistik;
    }

    void SetUp() override
    {
        CardTableTest::SetUp();
        m_style = new Solitaire::GameStyle(L"TEST");
        Solitaire::StyleManager::getInstance().setGameStyle(m_style);
        m_presenter.emplace(table());
        Solitaire::setCuePlayer([this](const std::wstring &cue) { m_cues.push_back(cue); });
    }

    void TearDown() override
    {
        Solitaire::setCuePlayer(nullptr);
        m_presenter.reset();
        Solitaire::StatistikManager::resetInstance();
        CardTableTest::TearDown();
        if (m_style)
            m_style->release();
    }

    // Loads the definition and gives the table the camera. The hand-built
    // tables often have no move left: the loss test is off unless asked for.
    void loadTable(const wchar_t *text = kPlayTable)
    {
        loadText(text);
        table().setCamera(&m_camera);
        setKey(&Solitaire::GameKeys::autoCheckEnd, false);
    }

    Solitaire::Kartenstapel &pile(const wchar_t *name)
    {
        Solitaire::Kartenstapel *found = table().findPile(name);
        EXPECT_NE(found, nullptr) << "no pile " << narrow(name);
        return *found;
    }

    // A face-up card of the table (held by the table) on the pile.
    Solitaire::Karte *put(const wchar_t *pileName, std::int32_t suit, std::int32_t rank, bool faceUp = true)
    {
        auto *card = new Solitaire::Karte(suit, rank, m_nextId++, 0);
        table().adoptCard(card);
        card->setFaceUpNow(faceUp);
        pile(pileName).addCard(card);
        pile(pileName).rebuildLinks();
        return card;
    }

    // Moves the card (and nothing else) onto another pile.
    void moveCard(Solitaire::Karte *card, const wchar_t *to)
    {
        Solitaire::Kartenstapel *from = card->getPile();
        from->removeCard(card);
        card->unlinkAll();
        from->rebuildLinks();
        pile(to).addCard(card);
        pile(to).rebuildLinks();
    }

    // How many slots of the table hold the card.
    int slotsHolding(const Solitaire::Karte *card)
    {
        int count = 0;
        for (Solitaire::Kartenstapel *p : table().getPiles())
            for (Solitaire::Kartenstapel::Anordnung *slot : p->getSlots())
                count += static_cast<int>(std::count(slot->cards.begin(), slot->cards.end(), card));
        return count;
    }

    int cueCount(const std::wstring &cue) const
    {
        return static_cast<int>(std::count(m_cues.begin(), m_cues.end(), cue));
    }

    Solitaire::GameStyle *m_style = nullptr;
    // Plays what the table names, as the game does.
    std::optional<Solitaire::TablePresenter> m_presenter;
    Solitaire::SolitaireCamera m_camera;
    Solitaire::Statistik &m_statistic = registerGameStatistik();
    std::vector<std::wstring> m_cues;
    std::int32_t m_nextId = 100;
};
