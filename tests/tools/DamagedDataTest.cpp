// Small damages to shipped files, of the kinds a careless author makes (a
// misspelt key, a closing quote left out, a tag without its '>', a comment
// never ended, an element never closed, a number that is none), are each
// reported by the data check with the file and the line of the fault.
#include "DataCheck.h"

#include "engine/core/property/XMLFileSource.h"
#include "game/cardtable/CardTableFixture.h"
#include "game/cardtable/GamedataDir.h"
#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A working folder that shows the shipped data through links, but for one
// file written afresh (as UTF-16LE text).
class DamagedCopy {
public:
    DamagedCopy(const fs::path &gamedata, const fs::path &relative, const std::wstring &text)
        : m_root(fs::temp_directory_path() / ("damaged-data." + std::to_string(getpid())))
    {
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::path source = gamedata, target = m_root;
        for (const fs::path &part : relative) {
            for (const fs::directory_entry &entry : fs::directory_iterator(source))
                if (entry.path().filename() != part)
                    fs::create_directory_symlink(entry.path(), target / entry.path().filename());
            source /= part;
            target /= part;
            if (source != gamedata / relative)
                fs::create_directory(target);
        }
        std::ofstream out(target, std::ios::binary);
        out << "\xFF\xFE";
        for (const wchar_t unit : text)
            out.put(static_cast<char>(unit & 0xFF)).put(static_cast<char>((unit >> 8) & 0xFF));
    }
    ~DamagedCopy() { fs::remove_all(m_root); } // the links go, not what they name
    DamagedCopy(const DamagedCopy &) = delete;
    DamagedCopy &operator=(const DamagedCopy &) = delete;

    const fs::path &root() const { return m_root; }

private:
    fs::path m_root;
};

std::size_t lineAt(const std::wstring &text, std::size_t at)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), L'\n'));
}

} // namespace

using ShippedData = CardTableTest;

TEST_F(ShippedData, EachDamageToAShippedFileIsReportedWithFileAndLine)
{
    const struct {
        const wchar_t *file;
        const wchar_t *find;    // the first occurrence is damaged
        const wchar_t *replace; // into this
        const wchar_t *reportAt; // the text on the line reported (null: the damage's own)
    } cases[] = {
        // game definitions
        {L"data\\Level\\Klondike\\Klondike_1.def", L"NAME=\"T3\"", L"NAME=\"T3", nullptr},
        {L"data\\Level\\Klondike\\Klondike_1.def", L"<STAPEL NAME=\"T3\"", L"<STAPEL NAMEE=\"T3\"", nullptr},
        // the menu file
        {L"data\\GUI\\menus.mnu", L"<GUI FILE=\"data\\GUI\\Screens\\Help.gui\"", L"<GUI FILEE=\"data\\GUI\\Screens\\Help.gui\"",
         nullptr},
        {L"data\\GUI\\menus.mnu", L"Screens\\Help.gui\"", L"Screens\\Help.gui", nullptr},
        {L"data\\GUI\\menus.mnu", L"<GUIMENUFILE>", L"<GUIMENUFILE", nullptr},
        // a texture list
        {L"data\\Menu\\dot.tex", L"\t</TEXTUR2D>", L"", L"<TEXTUR2D NAME=\"DOT\""},
        {L"data\\Menu\\dot.tex", L"AUTO_SUPEND", L"AUTO_SUSPEND", nullptr},
        // a card set
        {L"data\\Kartensets\\Standard.kst", L"USE_TEXTURE_CHECK", L"USE_TEXTUR_CHECK", nullptr},
        {L"data\\Kartensets\\Standard.kst", L"<FILE_INFO MipLevels=\"0\"/>", L"<FILE_INFO MipLevels=\"0\"/", nullptr},
        {L"data\\Kartensets\\Standard.kst", L"DEFAULT_SIZE=\"80 112 120 168\"", L"DEFAULT_SIZE=\"80 112 1x20 168\"", nullptr},
        // the tutorials
        {L"data\\tutorial.tut", L"NAME=\"SCR_StripT\"", L"NAME=\"SCR_StripT", nullptr},
        {L"data\\tutorial.tut", L"BLENDSPEED_SHOW", L"BLENDSPEED_SHOWW", nullptr},
        // the font list
        {L"data\\font.fnt", L"COLOR_VG=\"FFFFF4C0\"", L"COLOR_VG=\"FFFFF4C0", nullptr},
        {L"data\\font.fnt", L"glows). -->", L"glows).", L"<!--"},
        {L"data\\font.fnt", L"SHADOW=\"2\"", L"SHADW=\"2\"", nullptr},
        {L"data\\font.fnt", L"ZERO_SIZE=\"12\"", L"ZERO_SIZ=\"12\"", nullptr},
        // the sound definition
        {L"data\\Sounds\\sounds.snd", L"MIN_VOLUME", L"MIN_VOLUM", nullptr},
        {L"data\\Sounds\\sounds.snd", L"MAX_VOLUME=\"1\"", L"MAX_VOLUME=\"1", nullptr},
        // the achievements
        {L"data\\achivement.acv", L"GOALS=\"3 25 100\"", L"GOALS=\"3 x5 100\"", nullptr},
        {L"data\\achivement.acv", L"UNLOCKED=\"1\"/>", L"UNLOCKED=\"1\">", nullptr},
        // flight paths
        {L"data\\FlySplines.fsp", L"ROT=\"120\"", L"ROTT=\"120\"", nullptr},
        {L"data\\FlySplines.fsp", L"ALONG_SPEED=\"0.8\"", L"ALONG_SPEED=\"0.8", nullptr},
        // the styles file
        // (keys on the lines that continue a tag are reported on their own line)
        {L"data\\Styles.sty", L"ACTUAL_BACKGROUND", L"ACTUAL_BACKGROUN", nullptr},
        {L"data\\Styles.sty", L"SHADOW_SAMPLES", L"SHADOW_SAMPLE", nullptr},
        {L"data\\Styles.sty", L"UNDO_ALPHA_SPEED=\"0\"", L"UNDO_ALPHA_SPEED=\"O\"", nullptr},
        {L"data\\Styles.sty", L"<KARTENSET FILE=\"data\\Kartensets\\Vierfarben.kst\"/>",
         L"<KARTENSET FILE=\"data\\Kartensets\\Vierfarben.kst\"/", nullptr},
        // the catalogue
        {L"data\\Level\\Level.dat", L"<TEXT_FILE FILE=\"data\\Story\\Story.lng\"/>",
         L"<TEXT_FILE FILEE=\"data\\Story\\Story.lng\"/>", nullptr},
        // a GUI file
        {L"data\\GUI\\Loadscreen.gui", L"<WINDOW NAME=\"LoadingScreens\">", L"<WINDOW NAMEE=\"LoadingScreens\">",
         nullptr},
        {L"data\\GUI\\Loadscreen.gui", L"FILENAME=\"data\\GUI\\Screens\\loading.tex\"",
         L"FILENAME=\"data\\GUI\\Screens\\loading.tex", nullptr},
    };
    const fs::path gamedata = testsupport::sourceDir() / "gamedata";
    for (const auto &c : cases) {
        std::wstring relative = c.file;
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        std::wstring text = Vel3D::decodePropertyFileText(bytesOf(gamedata / relative));
        const std::size_t at = text.find(c.find);
        ASSERT_NE(at, std::wstring::npos) << platform::utf16ToUtf8(c.file) << ": " << platform::utf16ToUtf8(c.find);
        const std::size_t reportAt = c.reportAt ? text.rfind(c.reportAt, at) : at;
        ASSERT_NE(reportAt, std::wstring::npos) << platform::utf16ToUtf8(c.reportAt);
        const std::wstring place = std::wstring(c.file) + L":" + std::to_wstring(lineAt(text, reportAt)) + L":";
        text.replace(at, std::wcslen(c.find), c.replace);

        const DamagedCopy copy(gamedata, relative, text);
        const GamedataDir inCopy(copy.root());
        const std::vector<std::wstring> warnings = solcli::checkDataFiles({c.file}).warnings;
        std::string said;
        for (const std::wstring &warning : warnings)
            said += "\n  " + platform::utf16ToUtf8(warning);
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&place](const std::wstring &warning) { return warning.rfind(place, 0) == 0; }))
            << platform::utf16ToUtf8(place) << " " << platform::utf16ToUtf8(c.find) << " -> "
            << platform::utf16ToUtf8(c.replace) << "; said:" << said;
    }
}
