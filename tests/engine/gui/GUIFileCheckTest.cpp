// guiview --check: the shipped screens load without a word, a copy of the
// demonstration screen with seven typical slips names each of them with its
// file and line, and a damaged picture is named whether drawn or not.
#include "platform/base/Utf.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

// The outcome of one run of the program. A status of -1 means that no exit code could be had: the
// pipe did not open or the process did not end normally.
struct CheckRun {
    int status = -1;
    std::vector<std::string> warnings; // stderr lines "file:line: ..."
};

// A data warning ("file:line: ..."), not a note or the device's line.
bool isWarning(const std::string &line)
{
    // Only the first colon is looked at, and no space may stand before it. A line like "note: 5
    // files" passes this test but fails the next, since a space and not a digit follows the colon.
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos || line.find(' ') < colon)
        return false;
    // In "demo.gui:8: text" the colon is at 8 and the scan stops at 10, where ": " must follow. At
    // least one digit is required. The cast keeps isdigit defined for bytes above 127.
    std::size_t digits = colon + 1;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
        ++digits;
    return digits > colon + 1 && line.compare(digits, 2, ": ") == 0;
}

CheckRun runGuiview(const std::string &arguments)
{
    // The order of the redirections matters: stderr is first sent to the pipe, then stdout alone
    // is thrown away. The other way round both would vanish. The single quotes keep the shell from
    // touching the backslashes in data paths, and the cd makes relative paths start at the source
    // directory.
    const std::string command = std::string("cd '") + testsupport::sourceDir().string() + "' && '" +
                                testsupport::guiviewProgram().string() + "' " +
                                arguments + " 2>&1 >/dev/null";
    CheckRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    // Output is gathered whole before it is split, because fgets returns a line longer than the
    // buffer in several pieces.
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        out += buffer.data();
    // Waits for the command to end and gives a wait status, not an exit code, which is why it has
    // to be unpacked.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        // A last line without a newline is still taken; start then moves past the end and the loop
        // stops.
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(start, end - start);
        if (isWarning(line))
            run.warnings.push_back(line);
        start = end + 1;
    }
    return run;
}

// A data file's text as UTF-8 (UTF-16LE files begin with their byte order
// mark, which is kept), and back to UTF-16LE.
std::string fromUtf16(const std::string &bytes)
{
    // Without the mark FF FE the bytes are taken to be UTF-8 already and returned as they are.
    if (bytes.rfind("\xFF\xFE", 0) != 0)
        return bytes;
    std::wstring text;
    // Low byte first: 41 00 gives 0x0041. Counting from 0 keeps the mark as the first character,
    // 0xFEFF. A single byte left at the end is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return platform::utf16ToUtf8(text);
}

std::string toUtf16(const std::string &utf8)
{
    // Writes the low byte before the high one. A mark kept by fromUtf16 comes out as FF FE again,
    // so a file survives the trip there and back; none is added if there was none.
    std::string bytes;
    for (const wchar_t c : platform::utf8ToUtf16(utf8)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(GuiViewCheck, ShippedScreensMenusAndTutorialsSayNothing)
{
    // Each menu file with the GUI files it names and the tutorial of its
    // folder; every other GUI file on its own.
    const std::filesystem::path gamedata = testsupport::sourceDir() / "gamedata";
    // Gives a path the form used inside the data files: relative to gamedata and with backslashes.
    const auto windowsName = [&gamedata](const std::filesystem::path &file) {
        std::string name = file.lexically_relative(gamedata).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    };
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::pair<std::string, std::string> menus[] = {
        {"data\\GUI\\menus.mnu", "data\\tutorial.tut"},
        {"data\\GUI\\Demo\\demo.mnu", "data\\GUI\\Demo\\demo.tut"},
    };
    std::string named; // the GUI files the menu files name, lower case
    for (const auto &[menu, tutorial] : menus) {
        // The menu names are written with backslashes for the program; reading the same file here
        // needs forward slashes.
        std::string path = menu;
        std::replace(path.begin(), path.end(), '\\', '/');
        named += lower(fromUtf16(testsupport::readBytes(gamedata / path)));
        const CheckRun run = runGuiview("--menus '" + menu + "' --tutorial '" + tutorial + "' --check");
        EXPECT_EQ(run.status, 0) << menu;
        EXPECT_EQ(run.warnings, std::vector<std::string>{}) << menu;
    }
    std::size_t alone = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(gamedata)) {
        if (entry.path().extension() != ".gui")
            continue;
        const std::string name = windowsName(entry.path());
        // The quotes are part of the search, so only a complete file name counts and not the tail
        // of a longer path. Both sides are in lower case, as the data may spell a name differently
        // from the disk.
        if (named.find(std::string("\"") + lower(name) + "\"") != std::string::npos)
            continue;
        ++alone;
        const CheckRun run = runGuiview("--gui '" + name + "' --check");
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.warnings, std::vector<std::string>{}) << name;
    }
    // Also guards the loop itself: if it found no file to check alone, it would otherwise pass
    // without testing anything.
    EXPECT_GE(alone, 1u) << "the loading screen is no menu's";
}

TEST(GuiViewCheck, EachSlipInAScreenIsNamedWithItsFileAndLine)
{
    const std::filesystem::path demo = testsupport::sourceDir() / "gamedata" / "data" / "GUI" / "Demo";
    testsupport::TempDir root;
    // Works on a copy, so the shipped files stay untouched; the screen's companion files are
    // copied along with it.
    for (const auto &entry : std::filesystem::directory_iterator(demo))
        root.write(std::string("data/GUI/Demo/") + entry.path().filename().string(), testsupport::readBytes(entry.path()));

    std::string text = fromUtf16(testsupport::readBytes(demo / "demo.gui"));
    // Each slip replaces the first place of the text before it.
    const std::pair<std::string, std::string> slips[] = {
        {"<ANIMATION FILE=\"data\\GUI\\Demo\\demo.ani\"/>",
         "<ANIMATION FILE=\"data\\GUI\\Demo\\demo.ani\"/>\r\n\t<TEXTURES FILE=\"data\\GUI\\Demo\\demo_more.tex\"/>"},
        {"IS_VORLAGE_FOR=\"SIZE TEXTURES COLORS OPTIONS\"", "IS_VORLAGE_FOR=\"SIZE TEXTURE COLORS OPTIONS\""},
        {"<RAND_SIZE OFF=\"8 4\"/>", "<RANDSIZE OFF=\"8 4\"/>"},
        {"<OPTIONS CAN_BRING_TO_FRONT=\"0\"/>", "<OPTIONS CAN_BRING_TO_FRONT=\"0\" VISIBEL=\"1\"/>"},
        {"VORLAGE_PRE=\"DEMO_PANEL_T ALL\"", "VORLAGE_PRE=\"DEMO_PANLE_T ALL\""},
        {"<WINDOW NAME=\"DEMO_DISABLED\" TYPE=\"BUTTON\">", "<WINDOW NAME=\"DEMO_DISABLED\" TYPE=\"BUTON\">"},
        {"<MAX_SIZE X_REL=\"-1\" Y_REL=\"-1\"/>", "<MAXSIZE X_REL=\"-1\" Y_REL=\"-1\"/>"},
    };
    for (const auto &[from, to] : slips) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    root.write("data/GUI/Demo/demo.gui", toUtf16(text));

    const CheckRun run = runGuiview(std::string("--root '") + root.path().string() + "' --gui 'data\\GUI\\Demo\\demo.gui' --check");
    // A check that found anything to warn about ends with 1, a clean one with 0.
    EXPECT_EQ(run.status, 1);
    // Line, then what the warning names.
    const std::pair<int, std::string> expected[] = {
        {8, "demo_more.tex\" cannot be read"},
        {11, "IS_VORLAGE_FOR: \"TEXTURE\" is no template part"},
        {26, "unknown element RANDSIZE"},
        {34, "unknown attribute VISIBEL"},
        {39, "VORLAGE_PRE: no template \"DEMO_PANLE_T\""},
        {60, "TYPE \"BUTON\" is no window kind"},
        {114, "unknown element MAXSIZE"},
    };
    // Exactly one warning for each slip, in the order of the file. Fatal, because the loop uses
    // the same index for both lists.
    ASSERT_EQ(run.warnings.size(), std::size(expected)) << ::testing::PrintToString(run.warnings);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::string &warning = run.warnings[i];
        const std::string place = std::string("data\\GUI\\Demo\\demo.gui:") + std::to_string(expected[i].first) + ": ";
        EXPECT_EQ(warning.rfind(place, 0), 0u) << warning;
        EXPECT_NE(warning.find(expected[i].second), std::string::npos) << warning;
    }
}

TEST(GuiViewCheck, ADamagedPictureIsNamedByTheCheckAndWhenDrawn)
{
    // The stripes keep their header (so their size is known without
    // decoding) and lose the rest. A check decodes every picture the screen
    // names; a drawing decodes the pictures it draws, the stripes among them.
    const std::filesystem::path demo = testsupport::sourceDir() / "gamedata" / "data" / "GUI" / "Demo";
    testsupport::TempDir root;
    for (const auto &entry : std::filesystem::directory_iterator(demo))
        root.write(std::string("data/GUI/Demo/") + entry.path().filename().string(), testsupport::readBytes(entry.path()));
    // Overwrites the copied picture with its first 100 bytes.
    root.write("data/GUI/Demo/stripes.png", testsupport::readBytes(demo / "stripes.png").substr(0, 100));

    const std::string screen = std::string("--root '") + root.path().string() + "' --gui 'data\\GUI\\Demo\\demo.gui' ";
    // The place named is the entry in the texture list that refers to the picture, not the screen
    // that uses it.
    const std::string named = "data\\GUI\\Demo\\demo.tex:39: ";
    const std::string what = "no texture can be made of the picture \"data\\GUI\\Demo\\stripes.png\"";
    const std::pair<std::string, int> runs[] = {
        {"--check", 1},
        {"--png '" + (root.path() / "demo.png").string() + "'", 0},
    };
    // Both runs must give the warning, but only the check turns it into a failing status; a
    // drawing still ends with 0. Just the first warning is examined, so further ones do not
    // matter.
    for (const auto &[arguments, status] : runs) {
        const CheckRun run = runGuiview(screen + arguments);
        EXPECT_EQ(run.status, status) << arguments;
        ASSERT_FALSE(run.warnings.empty()) << arguments;
        EXPECT_EQ(run.warnings.front().rfind(named, 0), 0u) << run.warnings.front();
        EXPECT_NE(run.warnings.front().find(what), std::string::npos) << run.warnings.front();
    }
}
