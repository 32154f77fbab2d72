// Shared set-up of the profile tests: a fresh profile manager on a file in a
// folder of its own, links that record what the managers were given, and
// the text helpers.
#pragma once

#include "game/progress/profile/ProfileLinks.h"
#include "game/progress/profile/ProfileManager.h"

#include "game/progress/profile/PlayerFiles.h"

#include "engine/core/property/XMLNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace profiletest {

// KeptProfileData that also logs each call ("loadStatistik", ...).
class LoggingLinks : public Solitaire::KeptProfileData {
public:
    // In order of the calls, and kept when the manager is reset, since the links belong to the
    // fixture. A test that wants just the later calls has to clear it.
    std::vector<std::string> calls;

    // The comma runs the log first, so a call is recorded before the base class does its work. The
    // other overrides do the same.
    void loadStatistik(const Vel3D::XMLNode &n) override { log("loadStatistik"), KeptProfileData::loadStatistik(n); }
    void saveStatistik(Vel3D::XMLNode &n) override { log("saveStatistik"), KeptProfileData::saveStatistik(n); }
    void loadAchivements(const Vel3D::XMLNode &n) override
    {
        log("loadAchivements"), KeptProfileData::loadAchivements(n);
    }
    void saveAchivements(Vel3D::XMLNode &n) override { log("saveAchivements"), KeptProfileData::saveAchivements(n); }
    void loadVariantData(const Vel3D::XMLNode &n) override
    {
        log("loadVariantData"), KeptProfileData::loadVariantData(n);
    }
    void saveVariantData(Vel3D::XMLNode &n) override { log("saveVariantData"), KeptProfileData::saveVariantData(n); }
    void loadHighscores(const Vel3D::XMLNode &n) override { log("loadHighscores"), KeptProfileData::loadHighscores(n); }
    void saveHighscores(Vel3D::XMLNode &n) override { log("saveHighscores"), KeptProfileData::saveHighscores(n); }

private:
    void log(const char *call) { calls.push_back(call); }
};

// Uses EXPECT because ASSERT needs a function returning void. A text that does not parse fails the
// test, but the caller still gets a node and goes on.
inline Vel3D::XMLNode parseText(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT)) << "the fixture parses";
    return node;
}

inline std::wstring written(const Vel3D::XMLNode &node)
{
    std::wstring text;
    node.writeText(text);
    return text;
}

// Low byte first, after the mark FF FE: the letter A becomes 41 00. Just the low 16 bits of a
// character are written, so the text must keep to characters up to U+FFFF.
inline std::string utf16File(const std::wstring &text)
{
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

// A profile manager of its own on "<temp>/profile.prf" with logging links.
class ProfileTest : public ::testing::Test {
protected:
    // The reset comes first because the settings belong to the instance. The four gods are set
    // before a test makes its profiles.
    void SetUp() override
    {
        Solitaire::ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        manager().setGodCount(4);
    }
    // The manager was given the address of links, a member of this fixture, so it is dropped while
    // that member still exists.
    void TearDown() override { Solitaire::ProfileManager::resetInstance(); }

    // Asks for the instance at each call, so it stays right after a reset. A reference kept across
    // resetInstance would not.
    static Solitaire::ProfileManager &manager() { return Solitaire::ProfileManager::getInstance(); }
    std::filesystem::path file() const { return dir.path() / "profile.prf"; }

    // A folder for each test, so the tests can count what a save leaves in it without meeting
    // files of another test.
    testsupport::TempDir dir;
    LoggingLinks links;
};

// Two players, each with variant data; the second one is active; the root
// keeps highscores. Written as the game writes it.
inline const wchar_t *kTwoPlayers = LR"(<PROFILE ACTIVE_PROFIL="Bea">
	<PROFIL NAME="Anna" POINTS="1234567">
		<TUTORIAL SHOW="0">"|JOKER_FOUND|" "|GODS|"
		</TUTORIAL>
		<SOLITAIRE_TUTORIALS>"|SOLITAIRE_KLONDIKE|"
		</SOLITAIRE_TUTORIALS>
		<STORY>"|STORY_1|"
		</STORY>
		<KAMPAGNE>
			<KAPITEL KAPITEL="0" RESULT="2">
				<LEVEL LEVEL="0" RESULT="4" STARS_FOUND="2"/>
				<LEVEL LEVEL="1" RESULT="1" STARS_FOUND="0"/>
			</KAPITEL>
		</KAMPAGNE>
		<UNLOCKS>"|KAPITEL_0_FINISHED|"
		</UNLOCKS>
		<PROFILE_DATA>
			<VARIANT_DATA NAME="Klondike" GAMES="17">
				<SAVED>"|a b|"</SAVED>
			</VARIANT_DATA>
		</PROFILE_DATA>
		<STATISTIK>
			<STATISTIK NAME="DEFAULT" STARTED="40" WON="12"/>
		</STATISTIK>
		<ACHIVEMENT_DATA>
			<ACHIVEMENT NAME="ACH_WIN" VALUE="12" UNLOCKED="1"/>
		</ACHIVEMENT_DATA>
		<WILDCARD FARBE="PIK" WERT="DAME"/>
		<JOKER FARBE="KARO" WERT="ASS"/>
		<JOKER/>
		<PERCENT_GODS>"|0.25|" "|0.5|" "|0|" "|1|"
		</PERCENT_GODS>
	</PROFIL>
	<PROFIL NAME="Bea" POINTS="0">
		<PROFILE_DATA>
			<VARIANT_DATA NAME="Spider" GAMES="3"/>
		</PROFILE_DATA>
		<STATISTIK>
			<STATISTIK NAME="DEFAULT" STARTED="3"/>
		</STATISTIK>
		<ACHIVEMENT_DATA>
		</ACHIVEMENT_DATA>
	</PROFIL>
	<HIGHSCORES>
		<VARIANT NAME="Klondike">
			<ENTRY NAME="Anna" SCORE="4100">"|#1234|"</ENTRY>
		</VARIANT>
	</HIGHSCORES>
</PROFILE>
)";

} // namespace profiletest
