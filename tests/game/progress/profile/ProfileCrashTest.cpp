// What a kill of the game while it saves, or a second game saving at the
// same time, leaves of "profile.prf": always the old or the new file, whole.
#include "game/progress/profile/ProfileManager.h"

#include "PlayerFiles.h"
#include "ProfileFixture.h"

#include "platform/window/AtomicFile.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using Solitaire::ProfileManager;
using namespace profiletest;
using testsupport::readBytes;

namespace {

platform::AtomicWriteStep g_killAt = platform::AtomicWriteStep::BytesWritten;

void killAtStep(platform::AtomicWriteStep step)
{
    if (step == g_killAt)
        std::raise(SIGKILL);
}

class ProfileCrashTest : public ProfileTest {
protected:
    // The bytes a save of players of that size and seed writes.
    std::string saveTree(std::size_t size, unsigned seed)
    {
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        fillPlayers(manager(), size, seed);
        EXPECT_TRUE(manager().save());
        return readBytes(file());
    }

    // The file is one of the two trees and loads without damage.
    void expectWhole(const std::string &a, const std::string &b, const std::string &when)
    {
        const std::string now = readBytes(file());
        ASSERT_TRUE(now == a || now == b) << when << ": " << now.size() << " bytes, neither tree";
    }

    void expectCleanSaveAfterwards()
    {
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        manager().load();
        EXPECT_TRUE(manager().getDamagedCopyPath().empty());
        EXPECT_GT(manager().getProfilCount(), 0u);
        ASSERT_TRUE(manager().save());
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "profile.prf") << "left behind";
    }

    void writePlain(const std::string &bytes) { dir.write("profile.prf", bytes); }

    // Kills a child saving tree B (the manager's state) over the file at
    // each byte limit and at each later step.
    void killSweep(const std::string &a, const std::string &b, const std::vector<std::size_t> &limits)
    {
        writePlain(a);
        for (std::size_t limit : limits) {
            g_killAt = platform::AtomicWriteStep::BytesWritten;
            ASSERT_EQ(testsupport::runChild([&] {
                          platform::setAtomicWriteProbe(killAtStep, limit);
                          manager().save();
                      }),
                      SIGKILL);
            expectWhole(a, b, std::string("killed after byte ") += std::to_string(limit));
            ASSERT_EQ(readBytes(file()), a) << "nothing replaced before the rename";
        }
        for (auto step : {platform::AtomicWriteStep::FileSynced, platform::AtomicWriteStep::Renamed,
                          platform::AtomicWriteStep::FolderSynced}) {
            writePlain(a);
            g_killAt = step;
            ASSERT_EQ(testsupport::runChild([&] {
                          platform::setAtomicWriteProbe(killAtStep, b.size());
                          manager().save();
                      }),
                      SIGKILL);
            expectWhole(a, b, std::string("killed at step ") += std::to_string(static_cast<int>(step)));
        }
    }
};

// Byte limits: the first and last few bytes (the byte-order mark, the
// closing root) and `inside` moments spread over the rest. Each kill costs a
// fork of the test program, so the sweep samples rather than visits every
// byte: a kill anywhere before the rename leaves the old file.
std::vector<std::size_t> limitsFor(std::size_t size, std::size_t edge, std::size_t inside)
{
    std::vector<std::size_t> limits;
    for (std::size_t n = 0; n < edge && n <= size; ++n)
        limits.push_back(n);
    for (std::size_t i = 1; i <= inside; ++i)
        limits.push_back(size * i / (inside + 1) + i % 3);
    for (std::size_t n = size - std::min(size, edge - 1); n <= size; ++n)
        limits.push_back(n);
    return limits;
}

} // namespace

TEST_F(ProfileCrashTest, KillDuringASmallSave)
{
    const std::string a = saveTree(3000, 1);
    const std::string b = saveTree(4000, 2);
    ASSERT_NE(a, b);
    killSweep(a, b, limitsFor(b.size(), 6, 12));
    expectCleanSaveAfterwards();
}

TEST_F(ProfileCrashTest, KillDuringAMegabyteSave)
{
    const std::string a = saveTree(1000000, 3);
    const std::string b = saveTree(1000000, 4);
    ASSERT_GT(b.size(), 900000u);
    killSweep(a, b, limitsFor(b.size(), 2, 4));
    expectCleanSaveAfterwards();
}

// A child saves A and B in turns and is killed at a seeded series of
// moments.
TEST_F(ProfileCrashTest, KillAtRandomMoments)
{
    const std::string a = saveTree(20000, 5);
    const std::string b = saveTree(30000, 6);
    std::uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) % 4000; };
    for (int run = 0; run < 40; ++run) {
        const pid_t child = testsupport::startChild([&] {
            for (;;) {
                platform::writeFileAtomically(wide(file()), a);
                platform::writeFileAtomically(wide(file()), b);
            }
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(next()));
        ::kill(child, SIGKILL);
        testsupport::waitChild(child);
        expectWhole(a, b, std::string("run ") += std::to_string(run));
    }
    expectCleanSaveAfterwards();
}

TEST_F(ProfileCrashTest, TwoGamesSavingAtOnce)
{
    const std::string a = saveTree(20000, 7);
    const std::string b = saveTree(20000, 8);
    // Each child holds its own tree in its manager.
    const auto game = [&](unsigned seed) {
        return testsupport::startChild([&, seed] {
            saveTree(20000, seed);
            for (int i = 0; i < 100; ++i)
                if (!manager().save())
                    ::_exit(1);
        });
    };
    const pid_t first = game(7);
    const pid_t second = game(8);
    EXPECT_EQ(testsupport::waitChild(first), 0);
    EXPECT_EQ(testsupport::waitChild(second), 0);
    expectWhole(a, b, "after both");
    expectCleanSaveAfterwards();
}
