// What the tests of playing a variant share: the catalogue fixture plus a
// style manager with card sets, game styles and backgrounds to choose from
// (the player's choice is card set "MINE", game style "MINE", background
// "HOME"), a fresh card table, a profile manager on a file of the scratch
// folder whose active player "Anna" hands her data to the catalogue, and a
// local clock fixed at 14:05 on 13 December 2026.
#pragma once

#include "CatalogueFixture.h"
#include "Looks.h"
#include "../profile/PlayerFiles.h"

#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/CatalogueLinks.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/base/LocalTime.h"

#include <fstream>
#include <optional>

namespace cataloguetest {

class PlayingTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        platform::setLocalClock(fixedMoment);
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::StyleManager::resetInstance();
        fillStyles();
        Solitaire::ProfileManager::resetInstance();
        profiles().setFilePath((scratch.path() / "profile.prf").wstring());
        profiles().setLinks(&links);
        profiles().signalActiveChanged.connect(&activator, &profiletest::Activator::active);
    }

    void TearDown() override
    {
        Solitaire::ProfileManager::resetInstance();
        Solitaire::SolitaireManager::destroyInstance();
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::StyleManager::resetInstance();
        platform::setLocalClock(nullptr);
        CatalogueTest::TearDown();
    }

    static Solitaire::ProfileManager &profiles() { return Solitaire::ProfileManager::getInstance(); }
    static Solitaire::StyleManager &styles() { return Solitaire::StyleManager::getInstance(); }
    static Solitaire::Kartenmanager &table() { return Solitaire::Kartenmanager::getInstance(); }

    // The active player.
    void addPlayer(const std::wstring &name = L"Anna") { profiles().addProfil(new Solitaire::Profil(name)); }

    // The player's style as the test sees it: card set, game style,
    // background, scale range and style parameter.
    struct Look {
        std::wstring kartenset, gameStyle, background;
        float scaleRange = 0.0f, styleParam = 0.0f;
        bool operator==(const Look &) const = default;
    };
    static Look look()
    {
        return {styles().getKartenset() ? styles().getKartensetName() : L"",
                styles().getGameStyle() ? styles().getGameStyle()->getName() : L"",
                styles().getBackground() ? styles().getBackground()->getName() : L"",
                Solitaire::StyleManager::getScaleRange(), Solitaire::StyleManager::getStyleParam()};
    }

    // A game definition file of the scratch folder (UTF-8 text).
    void writeFile(const std::string &relative, const std::string &text)
    {
        std::filesystem::create_directories((scratch.path() / relative).parent_path());
        std::ofstream(scratch.path() / relative, std::ios::binary) << text;
    }

    Solitaire::CatalogueLinks links;
    profiletest::Activator activator;

private:
    static void fillStyles()
    {
        addLooks({L"MINE", L"A", L"B", L"HOME", L"GREEN", L"RED"});
        styles().selectKartenset(L"MINE");
        styles().selectGameStyle(L"MINE");
        styles().selectBackground(L"HOME");
    }
};

} // namespace cataloguetest
