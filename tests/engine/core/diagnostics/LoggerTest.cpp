/*
 * Checks the logger that writes UTF-8 text to logs/logfile.log below a given folder and takes over
 * the wide standard streams for as long as it lives. Most tests create it in an inner block and
 * read the file after that block, because text logged without the flush argument need not be in
 * the file earlier. The logger does not create the logs folder, so a test that expects a file has
 * to provide it first. Text reaches stderr only while the console is switched on.
 */
#include "engine/core/diagnostics/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

using Vel3D::VelLogger_buff;

class LoggerFixture : public ::testing::Test {
protected:
    // Has to exist before a logger is constructed, or there will be no log file.
    LoggerFixture() { std::filesystem::create_directory(dir.path() / "logs"); }
    std::string logText() const { return testsupport::readBytes(dir.path() / "logs" / "logfile.log"); }
    testsupport::TempDir dir;
};

using Logger = LoggerFixture;

TEST_F(Logger, ThresholdsFilterByKind)
{
    struct Case {
        const char *name;
        int threshold;
        unsigned mask;
        unsigned kind;
        int priority;
        bool written;
    };
    // A message is written if its priority is at least the threshold of its kind: 30 passes 25 and
    // 30, but not 200. InfoMask sets the threshold for Misc as well as for Info, and ErrorMask
    // leaves both as they were. Kind 7 has no threshold, so even priority -5 gets through.
    const Case cases[] = {
        {"warning above threshold", 25, VelLogger_buff::WarningMask, VelLogger_buff::Warning, 30, true},
        {"warning after raise", 200, VelLogger_buff::WarningMask, VelLogger_buff::Warning, 30, false},
        {"priority equal to threshold", 30, VelLogger_buff::ErrorMask, VelLogger_buff::Error, 30, true},
        {"info mask filters misc", 50, VelLogger_buff::InfoMask, VelLogger_buff::Misc, 40, false},
        {"info mask filters info", 50, VelLogger_buff::InfoMask, VelLogger_buff::Info, 40, false},
        {"error mask leaves info", 50, VelLogger_buff::ErrorMask, VelLogger_buff::Info, 40, true},
        {"all ones sets all", 50, VelLogger_buff::AllMask, VelLogger_buff::Warning, 40, false},
        {"unknown kind ignores thresholds", 1000, VelLogger_buff::AllMask, 7, -5, true},
    };
    for (const Case &c : cases) {
        {
            // The logger must be gone before the file is read, since the message is logged without
            // flushing.
            VelLogger_buff logger(dir.path().string());
            logger.setPriority(c.threshold, c.mask);
            logger.log(c.priority, c.kind, L"m", false);
        }
        const std::string text = logText();
        // Messages of the kind Error carry a prefix, so either form counts as written.
        EXPECT_EQ(text == "m" || text == "ERROR m", c.written) << c.name << ": '" << text << "'";
    }
}

TEST_F(Logger, ErrorsArePrefixedAndNothingElseIsAdded)
{
    {
        VelLogger_buff logger(dir.path().string());
        std::wostringstream message;
        message << L"abc";
        // The last argument true writes the text through, which is why the file can be read here
        // while the logger is still open. The message may come as a stream or as plain text.
        logger.log(0, VelLogger_buff::Error, message, true);
        logger.log(0, VelLogger_buff::Misc, L"|K\u00f6nig \u20ac", true);
        EXPECT_EQ(logText(), "ERROR abc|K\xc3\xb6nig \xe2\x82\xac") << "written through at once";
    }
}

TEST_F(Logger, StandardStreamsAreRoutedWhileItLives)
{
    // Remembers the stream buffer in use before, so that its return can be checked once the logger
    // is destroyed.
    std::wstreambuf *before = std::wclog.rdbuf();
    {
        VelLogger_buff logger(dir.path().string());
        std::wclog << L"from wclog " << 42;
        std::wclog.flush();
        EXPECT_EQ(std::wcout.rdbuf(), &logger);
        EXPECT_EQ(logText(), "from wclog 42");
    }
    EXPECT_EQ(std::wclog.rdbuf(), before);
}

TEST_F(Logger, FileIsRecreatedEmptyAtEveryStart)
{
    testsupport::TempDir other;
    other.write("logs/logfile.log", "old text");
    {
        // Nothing is logged here; opening the logger is enough to empty the file.
        VelLogger_buff logger(other.path().string());
        EXPECT_TRUE(logger.hasLogFile());
    }
    EXPECT_EQ(testsupport::readBytes(other.path() / "logs" / "logfile.log"), "");
}

TEST(LoggerWithoutFolder, WritesNothingAndFailsNothing)
{
    testsupport::TempDir empty;
    {
        VelLogger_buff logger(empty.path().string());
        EXPECT_FALSE(logger.hasLogFile());
        logger.log(100, VelLogger_buff::Error, L"lost", false);
        // The streams have to stay usable even though there is no file behind them.
        std::wclog << L"also lost";
        std::wclog.flush();
    }
    EXPECT_FALSE(std::filesystem::exists(empty.path() / "logs")) << "the folder is never created";
}

TEST_F(Logger, ConsoleGoesToStderrOnlyWhenShown)
{
    VelLogger_buff logger(dir.path().string());
    // Captures the whole run, hidden parts included, so the comparison at the end also proves that
    // nothing else got out. Only the two texts sent between the showConsole calls may appear.
    testing::internal::CaptureStderr();
    logger.log(0, VelLogger_buff::Warning, L"hidden ", false);
    std::wcout << L"also hidden" << std::flush;
    logger.showConsole(true);
    logger.log(0, VelLogger_buff::Error, L"shown ", false);
    std::wcout << std::wstring(150, L'x') << L"\u00e4" << std::flush;
    logger.showConsole(false);
    logger.log(0, VelLogger_buff::Info, L"hidden again", false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "ERROR shown " + std::string(150, 'x') + "\xc3\xa4");
}

TEST_F(Logger, ResetRestoresTheStartState)
{
    VelLogger_buff logger(dir.path().string());
    logger.setPriority(90, VelLogger_buff::AllMask);
    logger.showConsole(true);
    logger.reset();
    // The kinds are numbered 0 to 3, and each threshold must fall from 90 back to 0.
    for (unsigned kind = 0; kind < 4; ++kind)
        EXPECT_EQ(logger.getThreshold(kind), 0) << kind;
    EXPECT_FALSE(logger.isConsoleShown());
}

} // namespace

namespace {

TEST_F(Logger, PairSplitByABufferStaysOneCharacter)
{
    // Two surrogate halves that together mean U+1F600. They are given as two separate elements
    // even where wchar_t has 32 bits, and must come out as one sequence of four bytes.
    const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
    const std::string encoded = "\xf0\x9f\x98\x80";
    {
        VelLogger_buff logger(dir.path().string());
        logger.showConsole(true);
        testing::internal::CaptureStderr();
        // After 99 characters the first half is the 100th and the second the 101st, so a buffer of
        // 100 characters would part them. Encoding each half alone would not give the expected
        // four bytes.
        std::wcout << std::wstring(99, L'x') << pair << std::flush;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(99, 'x') + encoded);
        // The same split around 256 characters, this time for the log file. The final 0xD800 never
        // gets a second half and becomes the replacement character U+FFFD, the bytes EF BF BD.
        std::wclog << std::wstring(255, L'y') << pair << L'z' << wchar_t(0xD800) << std::flush;
        logger.showConsole(false);
    }
    EXPECT_EQ(logText(), std::string(255, 'y') + encoded + "z\xef\xbf\xbd") << "a lone half at the end is replaced";
}

} // namespace

namespace {

TEST(LoggerFolder, FoundIgnoringCaseAsWindowsWould)
{
    testsupport::TempDir dir;
    // The capital letter matters where the file system tells case apart: the logger must use this
    // folder and not miss it.
    std::filesystem::create_directory(dir.path() / "Logs");
    {
        VelLogger_buff logger(dir.path().string());
        EXPECT_TRUE(logger.hasLogFile());
        logger.log(0, VelLogger_buff::Info, L"x", false);
    }
    EXPECT_EQ(testsupport::readBytes(dir.path() / "Logs" / "logfile.log"), "x");

    testsupport::TempDir notAFolder;
    // The name alone is not enough; a plain file called logs leaves the logger without a log file.
    notAFolder.write("logs", "a file, not a folder");
    VelLogger_buff logger(notAFolder.path().string());
    EXPECT_FALSE(logger.hasLogFile());
}

} // namespace
