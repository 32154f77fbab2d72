#include "platform/window/AtomicFile.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using testsupport::readBytes;
using testsupport::runChild;
using testsupport::TempDir;

namespace {

AtomicWriteStep g_killAt = AtomicWriteStep::BytesWritten;

void killAtStep(AtomicWriteStep step)
{
    if (step == g_killAt)
        std::raise(SIGKILL);
}

std::wstring widePath(const std::filesystem::path &path)
{
    const std::string text = path.string();
    return std::wstring(text.begin(), text.end());
}

// Every name in the folder but the file itself.
std::vector<std::string> othersIn(const std::filesystem::path &folder, const std::string &file)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != file)
            names.push_back(entry.path().filename().string());
    return names;
}

std::string pattern(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

} // namespace

// A kill at any byte and at every step between writing and syncing the
// folder leaves the old file or the new one, never a mix; the next write
// succeeds and clears every temporary the killed runs left.
TEST(AtomicFile, KillAtAnyMomentLeavesOldOrNewFile)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "config.cfg";
    const std::string oldBytes = pattern(300, 'a');
    const std::string newBytes = pattern(420, 'Q');
    ASSERT_TRUE(writeFileAtomically(widePath(file), oldBytes));

    // Every byte near both ends, a stride through the middle (each kill
    // costs a fork).
    std::vector<std::size_t> limits;
    for (std::size_t limit = 0; limit <= newBytes.size(); ++limit)
        if (limit < 16 || limit + 16 > newBytes.size() || limit % 29 == 0)
            limits.push_back(limit);
    for (std::size_t limit : limits) {
        g_killAt = AtomicWriteStep::BytesWritten;
        ASSERT_EQ(runChild([&] {
                      setAtomicWriteProbe(killAtStep, limit);
                      writeFileAtomically(widePath(file), newBytes);
                  }),
                  SIGKILL);
        ASSERT_EQ(readBytes(file), oldBytes) << "killed after byte " << limit;
    }
    EXPECT_FALSE(othersIn(dir.path(), "config.cfg").empty()) << "the killed runs left their temporaries";

    const struct {
        AtomicWriteStep step;
        bool renamed;
    } steps[] = {
        {AtomicWriteStep::FileSynced, false},
        {AtomicWriteStep::Renamed, true},
        {AtomicWriteStep::FolderSynced, true},
    };
    for (const auto &c : steps) {
        ASSERT_TRUE(writeFileAtomically(widePath(file), oldBytes));
        g_killAt = c.step;
        ASSERT_EQ(runChild([&] {
                      setAtomicWriteProbe(killAtStep, newBytes.size());
                      writeFileAtomically(widePath(file), newBytes);
                  }),
                  SIGKILL);
        EXPECT_EQ(readBytes(file), c.renamed ? newBytes : oldBytes) << "step " << static_cast<int>(c.step);
    }

    ASSERT_TRUE(writeFileAtomically(widePath(file), oldBytes));
    EXPECT_EQ(readBytes(file), oldBytes);
    EXPECT_TRUE(othersIn(dir.path(), "config.cfg").empty());
}

// Temporaries of a program that still runs are not touched; two programs
// writing one file at once both succeed and leave one of their files whole.
TEST(AtomicFile, TwoWritersAtOnceLeaveOneWholeFile)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "profile.prf";
    const std::string a = pattern(5000, 'A');
    const std::string b = pattern(7000, 'b');

    const auto writer = [&](const std::string &bytes) {
        return testsupport::startChild([&] {
            for (int i = 0; i < 100; ++i)
                if (!writeFileAtomically(widePath(file), bytes))
                    ::_exit(1);
        });
    };
    const pid_t first = writer(a);
    const pid_t second = writer(b);
    EXPECT_EQ(testsupport::waitChild(first), 0);
    EXPECT_EQ(testsupport::waitChild(second), 0);
    const std::string left = readBytes(file);
    EXPECT_TRUE(left == a || left == b) << "a mix of " << left.size() << " bytes";
}

namespace {

std::atomic<int> g_phase{0};
std::thread::id g_pausedThread;

// Holds the paused thread after its bytes until the test lets it go on.
void pauseOneThread(AtomicWriteStep step)
{
    if (step != AtomicWriteStep::BytesWritten || std::this_thread::get_id() != g_pausedThread)
        return;
    g_phase = 1;
    while (g_phase != 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// The clean-up after a write leaves alone the temporary another thread of
// the same program is still writing.
TEST(AtomicFile, CleanUpSparesAWriteInFlight)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "profile.prf";
    g_phase = 0;
    setAtomicWriteProbe(pauseOneThread, 3);
    bool slowWrote = false;
    std::thread slow([&] {
        g_pausedThread = std::this_thread::get_id();
        slowWrote = writeFileAtomically(widePath(file), "slow and last");
    });
    while (g_phase != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(writeFileAtomically(widePath(file), "quick"));
    g_phase = 2;
    slow.join();
    setAtomicWriteProbe(nullptr, 0);
    EXPECT_TRUE(slowWrote);
    EXPECT_EQ(readBytes(file), "slow and last");
}

TEST(AtomicFile, NewFileNeverReplacesAnExistingOne)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "copy-1";
    EXPECT_EQ(writeNewFileAtomically(widePath(file), "first"), NewFileResult::Written);
    std::string reason;
    EXPECT_EQ(writeNewFileAtomically(widePath(file), "second", &reason), NewFileResult::Exists);
    EXPECT_EQ(readBytes(file), "first");
    EXPECT_TRUE(othersIn(dir.path(), "copy-1").empty());
}

TEST(AtomicFile, FailureKeepsTheOldFileAndSaysWhy)
{
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(writeFileAtomically(widePath(dir.path() / "missing" / "profile.prf"), "x", &reason));
    EXPECT_NE(reason.find("create"), std::string::npos) << reason;

    // A folder in the file's place: the rename fails, the folder stays and
    // no temporary is left.
    std::filesystem::create_directory(dir.path() / "taken");
    std::filesystem::create_directory(dir.path() / "taken" / "inside");
    EXPECT_FALSE(writeFileAtomically(widePath(dir.path() / "taken"), "x", &reason));
    EXPECT_NE(reason.find("rename"), std::string::npos) << reason;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken" / "inside"));
    EXPECT_TRUE(othersIn(dir.path(), "taken").empty());
}

TEST(AtomicFile, TemporaryNames)
{
    const struct {
        const char *name;
        bool ours;
    } cases[] = {
        {"profile.prf.tmp-123-0", true},
        {"profile.prf.tmp", true},
        {"profile.prf", false},
        {"profile.prf.damaged-1", false},
        {"profile.prf.tmp-123", false},
        {"profile.prf.tmp-12a-0", false},
        {"profile.prf.tmp-123-0x", false},
        {"config.cfg.tmp-1-1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAtomicTemporaryOf(c.name, "profile.prf"), c.ours) << c.name;
}
