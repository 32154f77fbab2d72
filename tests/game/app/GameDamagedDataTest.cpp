// The start over a scratch copy of the shipped data with one file of the
// loading steps damaged at a time (missing, empty, cut in half, random
// bytes): the game loads, reaches the start menu and runs its frames, and
// the player's file it writes at exit loads back whole. One test per file,
// so that the starts spread over the test runner's processes.
#include "game/app/GameFixture.h"

#include "platform/base/PathResolver.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gametest::Game;

// Every file the constructor's loading steps read, and the player's file.
const char *const kLoadedFiles[] = {
    "data/FX/effecte.fxf",    "data/textures/publisher.tex", "tastaturlayout.lay",     "data/GUI/renderpass.rp",
    "data/GUI/Loadscreen.gui", "data/texte.lng",             "data/font.fnt",          "data/GUI/menus.mnu",
    "data/tutorial.tut",      "data/exttutorial.tut",        "data/loctutorials.tut",  "data/Menu/mouse.ani",
    "data/Menu/dot.tex",      "data/Styles.sty",             "data/Level/Level.dat",   "data/Level/Partikel.par",
    "data/Partikel.par",      "data/FlySplines.fsp",         "data/Story/Story.str",   "data/Games/minigames.min",
    "data/achivement.acv",    "data/Sounds/sounds.snd",      "profile.prf",
    // Named by the styles and the catalogue, and parsed ahead of their steps.
    "data/Kartensets/Standard.kst", "data/Level/Level.lng",
};

enum class Damage { Missing, Empty, CutInHalf, RandomBytes };

const char *nameOf(Damage damage)
{
    switch (damage) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::CutInHalf: return "cut in half";
    case Damage::RandomBytes: return "random bytes";
    }
    return "?";
}

// The same bytes for the same file on every run.
std::string randomBytes(std::size_t count, std::uint32_t seed)
{
    std::string bytes(count, '\0');
    std::uint32_t state = seed | 1u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A copy of the shipped data made of links: the folders that hold a file of
// the loading steps are folders of their own, everything else is a link
// into the source tree. A damaged file replaces its link (never what the
// link names) and the link comes back afterwards.
class ScratchData {
public:
    ScratchData(const fs::path &shipped, const fs::path &root) : m_shipped(shipped), m_root(root)
    {
        for (const char *file : kLoadedFiles)
            for (fs::path folder = fs::path(file).parent_path(); !folder.empty(); folder = folder.parent_path())
                m_realFolders.insert(folder);
        // The game may write its logs there.
        m_realFolders.insert("logs");
        mirror(fs::path());
    }

    void damage(const std::string &relative, Damage damage)
    {
        const fs::path target = m_root / relative;
        const std::string bytes = testsupport::readBytes(m_shipped / relative);
        fs::remove(target);
        switch (damage) {
        case Damage::Missing: break;
        case Damage::Empty: write(target, ""); break;
        case Damage::CutInHalf: write(target, bytes.substr(0, bytes.size() / 2)); break;
        case Damage::RandomBytes:
            write(target, randomBytes(bytes.size(), static_cast<std::uint32_t>(std::hash<std::string>{}(relative))));
            break;
        }
        platform::PathResolver::getInstance().clearCache();
    }
    void restore(const std::string &relative)
    {
        fs::remove(m_root / relative);
        if (fs::exists(m_shipped / relative))
            fs::create_symlink(m_shipped / relative, m_root / relative);
        platform::PathResolver::getInstance().clearCache();
    }

private:
    void mirror(const fs::path &relative)
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(m_shipped / relative)) {
            const fs::path inside = relative / entry.path().filename();
            if (m_realFolders.count(inside)) {
                fs::create_directories(m_root / inside);
                mirror(inside);
            } else {
                fs::create_symlink(entry.path(), m_root / inside);
            }
        }
    }
    static void write(const fs::path &file, const std::string &bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    fs::path m_shipped, m_root;
    std::set<fs::path> m_realFolders;
};

class DamagedStart : public Game, public ::testing::WithParamInterface<const char *> {
protected:
    // A player's file with one player in it, as a player leaves it.
    void writePlayersFile()
    {
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        auto *player = new Solitaire::Profil(L"Anna");
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
        ASSERT_TRUE(profiles.save());
        freshProfiles();
    }
    // An empty player list reading and writing the test's own file.
    void freshProfiles()
    {
        Solitaire::ProfileManager::resetInstance();
        Solitaire::ProfileManager::getInstance().setFilePath((dir.path() / "profile.prf").wstring());
    }
    // A fresh engine and fresh managers, as a new run of the program has.
    void restart()
    {
        Game::TearDown();
        Game::SetUp();
    }
};

// Each damage to one file in turn, each start a new engine's.
TEST_P(DamagedStart, TheStartStillReachesTheStartMenu)
{
    const std::string file = GetParam();
    const bool playersFileDamaged = file == "profile.prf";
    const fs::path profileFile = dir.path() / "profile.prf";
    ScratchData scratch(testsupport::sourceDir() / "gamedata", dir.path());
    const auto began = std::chrono::steady_clock::now();
    int runs = 0;
    for (const Damage damage : {Damage::Missing, Damage::Empty, Damage::CutInHalf, Damage::RandomBytes}) {
        const std::string what = file + " " + nameOf(damage);
        if (runs++ > 0)
            restart();
        for (const fs::directory_entry &entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("profile.prf", 0) == 0)
                fs::remove(entry.path());
        writePlayersFile();
        if (playersFileDamaged) {
            // The player's file is no shipped file: its damage is made from
            // the one just written.
            const std::string written = testsupport::readBytes(profileFile);
            fs::remove(profileFile);
            if (damage == Damage::Empty)
                dir.write("profile.prf", "");
            else if (damage == Damage::CutInHalf)
                dir.write("profile.prf", written.substr(0, written.size() / 2));
            else if (damage == Damage::RandomBytes)
                dir.write("profile.prf", randomBytes(written.size(), 62u));
        } else {
            scratch.damage(file, damage);
        }

        game = std::make_unique<Solitaire::SolitaireGame2>();
        EXPECT_TRUE(game->isLoadingComplete()) << what;
        ASSERT_TRUE(engine->startLoop()) << what;
        frames.clear();
        run(0.25);
        EXPECT_FALSE(frames.empty()) << what << ": the frame runs";
        // Without the menu file there are no menus to reach (which shows
        // that the start read the scratch copy); half of it may hold some.
        if (file != "data/GUI/menus.mnu") {
            EXPECT_EQ(activeMenu(), L"STARTMENU") << what;
        } else if (damage != Damage::CutInHalf) {
            EXPECT_EQ(activeMenu(), L"(none)") << what;
        }
        game.reset();

        // The file written at exit is whole and holds the player, unless
        // the damage took the player with it; a damaged one was kept aside.
        freshProfiles();
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        profiles.load();
        EXPECT_TRUE(profiles.getDamagedCopyPath().empty()) << what << ": the file written at exit is damaged";
        if (!playersFileDamaged) {
            EXPECT_NE(profiles.findProfil(L"Anna"), nullptr) << what << ": the player was lost";
            scratch.restore(file);
        } else if (damage != Damage::Missing) {
            EXPECT_TRUE(fs::exists(dir.path() / "profile.prf.damaged-1")) << what << ": the damaged file was not kept";
        }
        freshProfiles();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "[ wall time ] " << runs << " starts with " << file << " damaged: " << seconds << " s\n";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStart, ::testing::ValuesIn(kLoadedFiles),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
