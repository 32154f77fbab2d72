// Small damages to the shipped data files, of the kinds a data author makes
// (a closing quotation mark left out, a key or keyword misspelt, a comment
// or an element left open, a name that leads nowhere): each one is reported
// by the file's own reader with the file and the line of the damage.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundInitParams.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::narrow;

// One damage to one file: the first occurrence of a text is swapped for another in a copy, and the
// rest of the file stays as shipped.
struct Damage {
    const wchar_t *file; // as the game names it
    const wchar_t *find; // the first place of this text is damaged
    const wchar_t *replace;
    // Needed when the reader can only name the start of what is broken. An element that lost its
    // closing tag, for example, is reported at its opening tag and not where the closing tag was
    // missed.
    const wchar_t *at = nullptr; // the text whose line the report names, when not `find`
};

// The shipped data below the working folder's data: a damaged file written
// in the working folder is found first, everything else comes from the
// shipped data.
class DataDamages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered because the working folder belongs to the whole process; later tests would
        // otherwise run from the temporary folder.
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        // Drops an interface that an earlier test may have left, so that the settings below go to
        // a new one.
        Vel3D::D3DInterface::destroyInstance();
        m_screen.desiredMode.Width = 1024;
        m_screen.desiredMode.Height = 768;
        // Gets the address of a member and not of a local, so the settings live as long as the
        // test.
        Vel3D::D3DInterface::getInstance().setInitParams(&m_screen);
    }
    void TearDown() override
    {
        // The readers go first, while the graphics interface they loaded with still exists.
        resetReaders();
        Vel3D::D3DInterface::destroyInstance();
        Vel3D::clearSearchFolders();
        // Done before m_dir is destroyed, so the process no longer stands inside the folder by
        // then.
        std::filesystem::current_path(m_oldFolder);
    }

    // Every reader's lists empty again for the next file.
    void resetReaders()
    {
        // Runs after each damage and again in TearDown. These readers are shared instances; names
        // left from one load could add warnings to the next or hide them. A reader newly used in
        // load() that keeps its lists in a shared instance belongs here too.
        Vel3D::GUIMenuManagerN::destroyInstance();
        Vel3D::TutorialManager::destroyInstance();
        Vel3D::GUISystem::destroyInstance();
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::EffectManager::destroyInstance();
        Vel3D::TastaturLayoutManager::destroyInstance();
        Vel3DNew::OALSound::destroyInstance();
    }

    // Writes the damaged file and gives the line the report must name (0
    // when the text to damage is not in the shipped file).
    int writeDamaged(const Damage &d)
    {
        std::wstring slashed = d.file;
        // The table names files with backslashes, as the game does, but a path only splits at them
        // on Windows; forward slashes work on each platform.
        std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
        const std::filesystem::path relative(slashed);
        const std::string bytes = testsupport::readBytes(testsupport::sourceDir() / "gamedata" / relative);
        // FF FE is the byte order mark of little-endian UTF-16. The copy is written in the same
        // form, so that the reader meets the intended damage and not a change of encoding.
        const bool wide = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        std::wstring text = Vel3D::decodePropertyFileText(bytes);
        const std::size_t at = text.find(d.find);
        // The text is not in the shipped file, so there is nothing to damage; 0 is free as a sign
        // because lines count from 1.
        if (at == std::wstring::npos)
            return 0;
        text.replace(at, std::wcslen(d.find), d.replace);
        // The second text is looked up after the replacement, so its line is right in the damaged
        // file even when the damage removed a line break above it. Without one, the start of the
        // replaced text counts, which the replacement does not shift.
        const std::size_t place = d.at ? text.find(d.at) : at;
        if (place == std::wstring::npos)
            return 0;
        std::string out;
        for (wchar_t c : text) {
            if (wide) {
                // Low byte first, as the mark announces: the letter A, 0x0041, is written as 41
                // 00.
                out.push_back(static_cast<char>(c & 0xFF));
                out.push_back(static_cast<char>((c >> 8) & 0xFF));
            } else if (c != 0xFEFF) {
                // One byte for each character, without the mark, which has no place in a file of
                // single bytes.
                out.push_back(static_cast<char>(c));
            }
        }
        // The copy keeps the relative path, so the name the game uses leads to it before the
        // shipped file.
        m_dir.write(relative.string(), out);
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(place), L'\n'));
    }

    // Loads the file as the game loads it.
    void load(const std::wstring &name)
    {
        // The name must contain a dot; without one rfind gives npos and substr throws.
        const std::wstring extension = name.substr(name.rfind(L'.'));
        Vel3D::XMLNode root;
        // Only the branches whose reader takes a node call this. The others hand over the name and
        // let the reader open the file, so it is not parsed twice and its damages are not reported
        // twice. When parsing fails, the reader is skipped and the parser's own warning has to
        // name the place.
        const auto parsed = [&] { return Vel3D::parseXMLNode(root, name, Vel3D::XML_SOURCE_FILE); };
        if (extension == L".def") {
            Solitaire::checkGameDefinitionFile(name);
        } else if (extension == L".mnu") {
            Vel3D::GUIMenuManagerN::getInstance().loadFile(name);
        } else if (extension == L".gui") {
            if (parsed())
                Vel3D::GUISystem::getInstance().loadGuiFile(root);
        } else if (extension == L".tut") {
            Vel3D::TutorialManager::getInstance().loadFile(name);
        } else if (extension == L".tex") {
            // A temporary manager for each load, so no textures remain and resetReaders() need not
            // clear them.
            if (parsed())
                Vel3D::TextureManager().loadTextures(root, Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
        } else if (extension == L".ani") {
            if (parsed())
                Vel3D::TextureManager().loadResources(root);
        } else if (extension == L".fnt") {
            Vel3D::D3DXFontInterface::getInstance().loadFonts(name);
        } else if (extension == L".kst") {
            // Its textures are read when its pictures are first asked for.
            Solitaire::Kartenset *set = Solitaire::loadKartensetFile(name);
            // Asks for the pictures at once; otherwise a damage that shows only while they are
            // read would go unseen.
            set->loadTextures(true);
            // Gives back the reference received from the loader.
            set->release();
        } else if (extension == L".snd") {
            Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
            // A failure here leaves only load(); the calling test goes on and then also misses the
            // warning.
            ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams()));
            if (parsed())
                sound.load(root);
        } else if (extension == L".fxf") {
            // With the cache on, an effect could come from an earlier result and its damaged entry
            // or source name might not be noticed. The switch is static and shared by all effects,
            // so it is turned on again right after the load.
            Vel3D::Effect::readCache = false;
            if (parsed())
                Vel3D::EffectManager::getInstance().loadEffectList(root);
            Vel3D::Effect::readCache = true;
        } else if (extension == L".fsp") {
            if (parsed())
                Solitaire::FlySpline::loadList(root);
        } else if (extension == L".lay") {
            Vel3D::TastaturLayoutManager::getInstance().loadFile(name);
        } else {
            // A damage for a new kind of file needs its own branch above, or the test fails here.
            FAIL() << "no reader for " << narrow(name);
        }
    }

    testsupport::TempDir m_dir;
    std::filesystem::path m_oldFolder;
    Vel3D::D3DInitParams m_screen{nullptr};
};

} // namespace

TEST_F(DataDamages, EachDamageToAShippedFileIsReportedWithItsFileAndLine)
{
    // The spelling matters: the file name in a warning is compared with these strings as they are,
    // backslashes included.
    const wchar_t *const klondike = L"data\\Level\\Klondike\\Klondike_1.def";
    const wchar_t *const templates = L"data\\Level\\Vorlagen.def";
    const wchar_t *const menus = L"data\\GUI\\Demo\\demo.mnu";
    const wchar_t *const gui = L"data\\GUI\\Demo\\demo.gui";
    const wchar_t *const tutorial = L"data\\GUI\\Demo\\demo.tut";
    const wchar_t *const textures = L"data\\GUI\\Demo\\demo.tex";
    const wchar_t *const animations = L"data\\GUI\\Demo\\demo.ani";
    const wchar_t *const fonts = L"data\\font.fnt";
    const wchar_t *const cards = L"data\\Kartensets\\Standard.kst";
    const wchar_t *const sounds = L"data\\Sounds\\sounds.snd";
    const wchar_t *const effects = L"data\\FX\\effecte.fxf";
    const wchar_t *const flights = L"data\\FlySplines.fsp";
    // The one file here that lies outside the data folder, which is why the cleanup below removes
    // it separately.
    const wchar_t *const keys = L"tastaturlayout.lay";
    // Each entry must quote text that stands in the shipped file, and its first occurrence is the
    // one changed. The fourth text is given where the report belongs to another line. Leaving out
    // the "-->" of a comment, for example, damages the comment's end, but the line expected is the
    // one where "<!--" opens it. The same file may appear many times, since each entry starts
    // again from the shipped text.
    const Damage damages[] = {
        {klondike, L"MAX_ANZ_FILL_KARTEN=\"6\">", L"MAX_ANZ_FILL_KARTEN=\"6>"},
        {klondike, L"\"|STOCK|\" </QUELLSTAPEL>", L"\"|STOCK| </QUELLSTAPEL>"},
        {klondike, L"INIT_KARTEN_VERDECKT=\"24\"", L"INIT_KARTEN_VERDEKT=\"24\""},
        {templates, L"STAPELTYP=\"TABLEAU\"", L"STAPELTYP=\"TABLEU\""},
        {templates, L"\t</STAPEL_VORLAGE>\n\t<STAPEL_VORLAGE NAME=\"STOCK\"", L"\t<STAPEL_VORLAGE NAME=\"STOCK\"",
         L"<STAPEL_VORLAGE NAME=\"COLUMN\""},
        {templates, L"<ANORDNUNG NAME=\"MAIN\" MAX_CARDS=\"13\"", L"<!-- <ANORDNUNG NAME=\"MAIN\" MAX_CARDS=\"13\""},
        {menus, L"ACTIVE_MENU=\"DEMOMENU\"", L"ACTIVE_MENU=\"DEMOMENU"},
        {menus, L"\"|DEMO_PANEL|\" </LINKED_GUI_WINDOWS>", L"\"|DEMO_PANEL| </LINKED_GUI_WINDOWS>"},
        {menus, L"MENU_ID=\"1\" SPEED=\"3\"", L"MENU_ID=\"1\" SPED=\"3\""},
        {menus, L"which takes every key. -->", L"which takes every key.", L"<!-- Ahead of the name editing"},
        {gui, L"IS_VORLAGE_FOR=\"SIZE TEXTURES COLORS OPTIONS\"", L"IS_VORLAGE_FOR=\"SIZE TEXTURES COLORS OPTIONS"},
        {gui, L"MODULATE_COLOR=\"D0203048\"", L"MODULATE_COLOR=\"D02O3048\""},
        {gui, L"\t</VORLAGEN>", L"\t", L"<VORLAGEN>"},
        {tutorial, L"BLENDSPEED_SHOW=\"4\" BLENDSPEED_HIDE=\"4\"/>", L"BLENDSPEED_SHOW=\"4\" BLENDSPEED_HIDE=\"4/>"},
        {tutorial, L"\"|111000000|\"", L"\"|111000000|"},
        {tutorial, L"else to the bottom. -->", L"else to the bottom.", L"<!-- The frame goes to the top"},
        {textures, L"<TEX_PART NAME=\"DEMO_FRAME_L\" L=\"0\" T=\"32\" W=\"32\"",
         L"<TEX_PART NAME=\"DEMO_FRAME_L\" L=\"0\" T=\"32\" WW=\"32\""},
        {textures, L"<TEXTUR2D NAME=\"Co_White\">", L"<TEXTUR2D NAME=\"Co_White>"},
        {textures, L"co_white.png", L"co_whit.png"},
        {animations, L"PLAY_TYPE=\"FORWARD_BACKWARD\"", L"PLAY_TYPE=\"FORWARD_BACKWRD\""},
        {animations, L"ANZ_FRAMES=\"8\" SPALTEN=\"4\"", L"ANZ_FRAMES=\"8 SPALTEN=\"4\""},
        {animations, L"<ANIMATION_2D NAME=\"DemoGlowBar\" ANIMSPEED=\"12\"",
         L"<ANIMATION_2D NAME=\"DemoGlowBar\" ANIMSPED=\"12\""},
        {fonts, L"<FONTSTYLE NAME=\"Label\" COLOR_VG=\"FF202830\"", L"<FONTSTYLE NAME=\"Label\" COLOR_VG=\"FF202830"},
        {fonts, L"COLOR_HG=\"C0000000\" DRAW_HG=\"1\"", L"COLOR_HG=\"C0000000\" DRAW_HK=\"1\""},
        {fonts, L"data\\fonts\\DejaVuSans.ttf", L"data\\fonts\\DejaVuSans.tff"},
        {cards, L"USE_TEXTURE_CHECK=\"1\"", L"USE_TEXTUR_CHECK=\"1\""},
        {cards, L"COLOR_MARK=\"FFFFE040\"", L"COLOR_MARK=\"FFFFE040"},
        {cards, L"KREUZ_10.png\"/>", L"KREUZ_10.png\"/"},
        {sounds, L"<WAVE WAVE=\"click\" WAVEBANK=\"Soundbank_Effekte\"/>",
         L"<WAVE WAVE=\"clik\" WAVEBANK=\"Soundbank_Effekte\"/>"},
        {sounds, L"<CONTROLPOINT POSITION=\"100\" DATA=\"1\"/>", L"<CONTROLPOINT POSITION=\"100\" DATA=\"1/>"},
        {sounds, L"INTERPOL_TYPE=\"CATMULL\"", L"INTERPOL_TYPE=\"CATMUL\""},
        {effects, L"<EFFECT NAME=\"Sprite\">", L"<EFFECT NAME=\"Sprite>"},
        {effects, L"sprite.glfx", L"sprit.glfx"},
        {effects, L"<EFFECT NAME=\"Sprite\">", L"<EFFECT NAME=\"Sprite\" PRECOMPILE=\"0\">"},
        {flights, L"<CONTROL_POINT X=\"0.2\" Y=\"0.55\"", L"<CONTROL_POINT X=\"0.2\" Y=\"0.55"},
        {flights, L"ALONG_SPEED=\"0.8\"", L"ALONG_SPEED=\"0,8\""},
        {flights, L"USE_MODULO=\"0\"", L"USE_MODUL=\"0\""},
        {keys, L"KEY_TYPE=\"SONDER\"", L"KEY_TYPE=\"SONDR\""},
        {keys, L"STRING=\"Mausrad\"", L"STRING=\"Mausrad"},
        {keys, L"<JOY_AXIS AXIS_NAME=\"X\"", L"<JOY_AXES AXIS_NAME=\"X\""},
    };
    for (const Damage &d : damages) {
        const int line = writeDamaged(d);
        // Stops the test when a data file was edited and the quoted text is gone. The entry must
        // then be brought up to date, as it would otherwise test an undamaged file.
        ASSERT_GT(line, 0) << narrow(d.file) << ": no place \"" << narrow(d.find) << "\"";
        // Opened after the file is written and before it is loaded, so it holds the warnings of
        // this load alone.
        Vel3D::DataWarningLog log;
        load(d.file);
        bool named = false;
        std::string all;
        for (const Vel3D::DataWarning &warning : log.warnings()) {
            // File and line must match in the same warning. One match is enough, because a damage
            // such as a missing quotation mark can lead to further warnings at other places.
            named = named || (warning.place.file == d.file && warning.place.line == line);
            all += narrow(warning.toString()) + "\n";
        }
        // Not fatal, so one run shows all damages that go unreported, each with the warnings that
        // came instead.
        EXPECT_TRUE(named) << narrow(d.file) << ": \"" << narrow(d.replace) << "\" is not reported at line " << line
                           << "; the warnings:\n"
                           << all;
        // The damaged copy has to go before the next round, or it would still be found ahead of
        // the shipped file when another file is tested. Both calls accept that there is nothing to
        // remove.
        std::filesystem::remove_all(m_dir.path() / "data");
        std::filesystem::remove(m_dir.path() / "tastaturlayout.lay");
        resetReaders();
    }
}
