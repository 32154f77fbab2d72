/*
 * Exercises the camera registry through its console commands: lookup, activation, moving, saving
 * and name completion. Commands are typed as text and go over the ConsoleCommandBus; the tests
 * compare the reply and then look at the registry, the camera or the file written. Everything
 * saved lands in "Cameras" below a temporary save folder, which the fixture sets up through an
 * environment variable and AppInfo. Both singletons are rebuilt around each test, so no camera or
 * path carries over.
 */
#include "engine/graphics/CameraFixture.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/CameraManager.h"
#include "engine/graphics/cameras/DirectionalCamera.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Vel3D;
namespace fs = std::filesystem;

namespace {

// The registry with its commands, the user's save folder below a temporary
// folder ("<tmp>/Solitaire").
class CameraCommands : public cameratest::ScreenTest {
protected:
    // The variable is redirected before AppInfo is reset and configured, so the new instance can
    // only see the temporary folder. saveFolder repeats the path that this setup has to produce.
    void SetUp() override
    {
        ScreenTest::SetUp();
        CameraManager::destroyInstance();
        // oldXdg stays empty when the variable was not set, which tells TearDown to unset it
        // instead of restoring a value.
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            oldXdg = old;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        AppInfo::resetInstance();
        AppInfo::getInstance().setSavePathMode(1);
        AppInfo::getInstance().setSaveFolder(L"Solitaire");
        saveFolder = dir.path() / "Solitaire";
    }
    void TearDown() override
    {
        // The registry goes first and drops its cameras while the screen set up by ScreenTest
        // still exists.
        CameraManager::destroyInstance();
        AppInfo::resetInstance();
        if (oldXdg.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        ScreenTest::TearDown();
    }

    // Sends the line over the bus as if typed. The reply is stored in the command object itself,
    // and it stays empty when the command says nothing.
    std::wstring run(const std::wstring &text)
    {
        TypedConsoleCommand line(text);
        ConsoleCommandBus::getInstance().run(line);
        return line.result;
    }
    std::vector<std::wstring> complete(const std::wstring &text)
    {
        std::vector<std::wstring> offers;
        ConsoleCommandBus::getInstance().complete(TypedConsoleCommand(text), offers);
        return offers;
    }
    // Registers a new look-at camera (the registry holds the only reference).
    LookAtCamera *addCamera(const std::wstring &name)
    {
        // The creator holds one reference and addCamera takes another; release gives up the first.
        // The returned pointer is therefore borrowed and is valid only while the registry keeps
        // the camera.
        auto *camera = new LookAtCamera(name);
        CameraManager::getInstance().addCamera(camera);
        camera->release();
        return camera;
    }
    XMLNode readCameraFile(const char *name)
    {
        XMLNode root;
        // A file that cannot be read is reported here, but an empty node is still returned, so
        // callers assert on its children before they use them.
        EXPECT_TRUE(parseXMLNode(root, (saveFolder / "Cameras" / name).wstring(), XML_SOURCE_FILE)) << name;
        return root;
    }

    testsupport::TempDir dir;
    fs::path saveFolder;
    std::string oldXdg;
};

} // namespace

TEST_F(CameraCommands, EmptyRegistryAnswersForEveryCommand)
{
    CameraManager &manager = CameraManager::getInstance();
    EXPECT_EQ(manager.getActiveCamera(), nullptr);
    EXPECT_EQ(manager.getCamera(L"any"), nullptr);
    EXPECT_EQ(run(L"CAM_getAllCameraNames"), L"");
    EXPECT_EQ(run(L"CAM_setActiveCamera cam"), L"Camera nicht gefunden!");
    EXPECT_EQ(run(L"CAM_getEyePosition cam"), L"Camera nicht gefunden!");
    EXPECT_EQ(run(L"CAM_setEyePosition cam 1 2 3"), L"Camera nicht gefunden!");
    EXPECT_EQ(run(L"CAM_getEyePosition"), L"CAM_getEyePosition Cameraname; gibt die Cameraposition zurück")
        << "too few parameters: the help text, naming its own command";
    EXPECT_EQ(run(L"CAM_setEyePosition cam 1 2"),
              L"CAM_setEyePosition Cameraname x y z; setzt die Camera auf die angegebene Position");

    // With no cameras a file is still written: the byte order mark of little-endian UTF-16
    // followed by an empty CAMERAS element.
    EXPECT_EQ(run(L"CAM_saveCamera out.cam"), L"0 Cameras saved!");
    const std::string bytes = testsupport::readBytes(saveFolder / "Cameras" / "out.cam");
    // Must stop the test when the file is missing or too short, before the first two bytes are
    // compared.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    const XMLNode root = readCameraFile("out.cam");
    EXPECT_EQ(root.getName(), L"CAMERAS");
    EXPECT_TRUE(root.isEmpty());
}

TEST_F(CameraCommands, NamedCamerasAreFoundMovedListedAndActivated)
{
    LookAtCamera *a = addCamera(L"A");
    LookAtCamera *b = addCamera(L"B");
    // Lookup returns the first match in the order of registration, while the listing below shows
    // both entries.
    addCamera(L"A"); // a second of the same name is never found
    CameraManager &manager = CameraManager::getInstance();
    EXPECT_EQ(manager.getCamera(L"A"), a);
    EXPECT_EQ(manager.getCamera(L"a"), nullptr) << "names compare exactly";
    EXPECT_EQ(run(L"cam_getallcameranames"), L"A\nB\nA\n") << "command words ignore case";

    EXPECT_EQ(run(L"CAM_setActiveCamera B"), L"Camera ist Aktiv!");
    EXPECT_EQ(manager.getActiveCamera(), b);
    EXPECT_EQ(run(L"CAM_setActiveCamera C"), L"Camera nicht gefunden!");
    EXPECT_EQ(manager.getActiveCamera(), b) << "an unknown name keeps the active camera";

    EXPECT_EQ(run(L"CAM_setEyePosition A 1 2.5 -3"), L"Camera auf Position 1 2.5 -3 gesetzt!");
    EXPECT_EQ(a->getEyePosition(), D3DXVECTOR3(1, 2.5f, -3));
    EXPECT_EQ(run(L"CAM_getEyePosition A"), L"Camera auf Position 1 2.5 -3");
    // Numbers come back with six significant digits and a three-digit exponent: 0.1234567 becomes
    // 0.123457, and 1234567 becomes 1.23457e+006.
    b->setEyePosition(D3DXVECTOR3(0.1234567f, 1234567.0f, 0));
    EXPECT_EQ(run(L"CAM_getEyePosition B"), L"Camera auf Position 0.123457 1.23457e+006 0");

    // The command is accepted but must change neither the active camera nor a position.
    EXPECT_EQ(run(L"CAM_turnPhysicsOn 1"), L"") << "no reply";
    EXPECT_EQ(manager.getActiveCamera(), b);
    EXPECT_EQ(a->getEyePosition(), D3DXVECTOR3(1, 2.5f, -3));
}

TEST_F(CameraCommands, SaveWritesTheNamedCamerasOnly)
{
    addCamera(L"A")->setEyePosition(D3DXVECTOR3(4, 5, 6));
    auto *light = new DirectionalCamera(L"light");
    CameraManager::getInstance().addCamera(light);
    light->release();

    // Names after the file name select the cameras to write; without names, as in the second save,
    // all of them are written in the order of registration.
    EXPECT_EQ(run(L"CAM_saveCamera one.cam light"), L"1 Cameras saved!");
    XMLNode one = readCameraFile("one.cam");
    ASSERT_EQ(one.countChildren(L"CAMERA"), 1u);
    EXPECT_EQ(one.getChild(L"CAMERA")->getAttribute(L"NAME")->getValue(), L"light");
    EXPECT_EQ(one.getChild(L"CAMERA")->getAttribute(L"TYPE")->getValue(), L"DIRECT");

    EXPECT_EQ(run(L"CAM_saveCamera all.cam"), L"2 Cameras saved!");
    XMLNode all = readCameraFile("all.cam");
    ASSERT_EQ(all.countChildren(L"CAMERA"), 2u);
    const XMLNode *first = all.getChild(L"CAMERA", 0);
    EXPECT_EQ(first->getAttribute(L"NAME")->getValue(), L"A");
    // Whole numbers are written without decimals, so the 6 set above reads back as "6".
    EXPECT_EQ(first->getChild(L"POSITION_EYE")->getAttribute(L"Z")->getValue(), L"6");

    EXPECT_EQ(run(L"CAM_saveCamera sub/deeper/two.cam A"), L"1 Cameras saved!") << "folders below are made";
    EXPECT_TRUE(fs::exists(saveFolder / "Cameras" / "sub" / "deeper" / "two.cam"));
}

TEST_F(CameraCommands, SaveStaysBelowTheSaveFolder)
{
    addCamera(L"A");
    fs::create_directories(saveFolder);
    testsupport::TempDir outside;
    const std::string config = "<CONFIG/>";
    // A real file next to the "Cameras" folder, with known content, shows whether a save with a
    // climbing name has overwritten it.
    const fs::path configFile = dir.write("Solitaire/config.cfg", config);
    struct Case {
        std::wstring name;
        fs::path wouldBe;
    };
    // Names are relative to <tmp>/Solitaire/Cameras, so two steps up reach <tmp> and one step
    // reaches config.cfg. The fourth name enters "sub" and leaves it again before climbing, so a
    // check of its beginning alone would not catch it. The last two are absolute paths, one for
    // this system and one with a drive letter.
    const Case refused[] = {
        {L"../../x.cam", dir.path() / "x.cam"},
        {L"..\\..\\x.cam", dir.path() / "x.cam"},
        {L"../config.cfg", configFile},
        {L"./sub/.././../config.cfg", configFile},
        {(outside.path() / "x.cam").wstring(), outside.path() / "x.cam"},
        {L"C:\\x.cam", saveFolder / "Cameras" / "C:\\x.cam"},
    };
    for (const Case &c : refused) {
        EXPECT_EQ(run(L"CAM_saveCamera " + c.name), L"Ungültiger Dateiname!") << std::string(c.name.begin(), c.name.end());
        // config.cfg exists from the start, so existence alone proves nothing: a case fails only
        // if the target exists and no longer holds the original text. The other targets must
        // simply not be there.
        EXPECT_FALSE(fs::exists(c.wouldBe) && testsupport::readBytes(c.wouldBe) != config)
            << std::string(c.name.begin(), c.name.end());
    }
    // Refusal has to come before the folder is created, not just before the file is opened.
    EXPECT_FALSE(fs::exists(saveFolder / "Cameras")) << "nothing written";

    // The same file name without a climb is accepted and ends up inside "Cameras", apart from the
    // settings file one level higher.
    EXPECT_EQ(run(L"CAM_saveCamera config.cfg"), L"1 Cameras saved!");
    EXPECT_EQ(testsupport::readBytes(configFile), config) << "the settings file is out of reach";

    fs::remove_all(saveFolder / "Cameras");
    // With a plain file in its place the folder cannot be made, so a valid name reaches the write
    // and fails there, with a different reply from that for a refused name.
    dir.write("Solitaire/Cameras", "a file where the folder belongs");
    EXPECT_EQ(run(L"CAM_saveCamera z.cam"), L"Datei konnte nicht geschrieben werden!") << "a failed write says so";

    AppInfo::getInstance().setSavePathMode(7); // no save folder at all
    EXPECT_EQ(run(L"CAM_saveCamera y.cam"), L"Ungültiger Dateiname!");
}

TEST_F(CameraCommands, CompletionOffersCameraNames)
{
    addCamera(L"Main");
    addCamera(L"Mini");
    addCamera(L"Other");
    struct Case {
        std::wstring typed;
        std::vector<std::wstring> offers;
    };
    // An offer is the whole line with its last, partial word completed; with no partial word,
    // every name is offered. Matching respects case, so "m" finds nothing. Coordinates and the
    // physics flag get no offers. The save command takes a file name first and then any number of
    // cameras, so it goes on offering names.
    const Case cases[] = {
        {L"CAM_setActiveCamera M", {L"CAM_setActiveCamera Main", L"CAM_setActiveCamera Mini"}},
        {L"CAM_getEyePosition",
         {L"CAM_getEyePosition Main", L"CAM_getEyePosition Mini", L"CAM_getEyePosition Other"}},
        {L"CAM_setEyePosition Ot", {L"CAM_setEyePosition Other"}},
        {L"CAM_setEyePosition Main 1", {}},
        {L"CAM_setActiveCamera m", {}},
        {L"CAM_saveCamera f.cam",
         {L"CAM_saveCamera f.cam Main", L"CAM_saveCamera f.cam Mini", L"CAM_saveCamera f.cam Other"}},
        {L"CAM_saveCamera f.cam Main Mi", {L"CAM_saveCamera f.cam Main Mini"}},
        {L"CAM_turnPhysicsOn", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(complete(c.typed), c.offers) << std::string(c.typed.begin(), c.typed.end());
}
