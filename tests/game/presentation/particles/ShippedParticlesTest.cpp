// The particle files the game ships: they read without a warning, hold an
// emitter for every effect the card table and the game start, and every
// effect started alone ends, with all it spawned, within a few seconds.
#include "ParticleFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/graphics/textures/TextureManager.h"
#include "support/TestSupport.h"

#include <string>

namespace {

using testsupport::narrow;

// An ASCII text as the UTF-16LE bytes the data files hold.
std::string wide(const std::string &ascii)
{
    // Each character becomes its own byte followed by a zero byte, so "A" gives 41 00. No byte
    // order mark is put in front, which lets the result be searched for in the middle of a file.
    // Only ASCII input comes out right.
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Runs the fixture against the real data folder and undoes the process-wide settings afterwards.
class ShippedParticles : public particletest::ParticleFixture {
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        // The search folders belong to the process, not to the fixture, so TearDown has to clear
        // them again.
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    }
    void TearDown() override
    {
        // The texture manager is shared by the whole process. Its animations are let go here so
        // that they do not carry over into another test.
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::clearSearchFolders();
        ParticleFixture::TearDown();
    }
};

} // namespace

TEST_F(ShippedParticles, ReadWithoutWarningsAndNameEveryEffect)
{
    // The log has to exist before the files are read, or their warnings would not be in it.
    Vel3D::DataWarningLog log;
    manager().loadGameFiles();
    // Each warning becomes a failure of its own, so one run shows the whole list.
    for (const std::wstring &warning : log.texts())
        ADD_FAILURE() << narrow(warning);
    // These are looked up by name and checked without stopping, so one run names all that are
    // missing.
    for (const wchar_t *name :
         {L"TIPP_EMITTER", L"TO_ZIEL_EMITTER", L"MOVED_EMITTER", L"MOVE_EMITTER", L"ADDPOINTS_EMITTER",
          L"REMOVEPOINTS_EMITTER", L"ADDMULTIPLIER_EMITTER", L"REMOVEMULTIPLIER_EMITTER", L"ADDCOMBO_EMITTER",
          L"ENDCOMBO_EMITTER", L"MAXCOMBO_EMITTER", L"EXTRACARD_EXPOSED_EMITTER", L"SHUFFLE_EMITTER",
          L"TIPP_READY_EMITTER", L"TIPP_READY_EMITTER_ERINNERN", L"GOD_READY_EMITTER", L"GOD_READY_EMITTER_ERINNERN",
          L"SOLITAIRE_ACHIVE_PARTIKEL_BRONZE", L"SOLITAIRE_ACHIVE_PARTIKEL_SILBER", L"SOLITAIRE_ACHIVE_PARTIKEL_GOLD",
          L"FIREWORKS"})
        EXPECT_NE(manager().findEmitterTemplate(name), nullptr) << narrow(name);
    const Solitaire::SolPartikelEmitter *shuffle = manager().findEmitterTemplate(L"SHUFFLE_EMITTER");
    ASSERT_NE(shuffle, nullptr);
    ASSERT_FALSE(shuffle->entries.empty());
    // The first definition read is the one kept, so this depends on the order in which
    // loadGameFiles reads the files. The path on the first entry tells which definition won.
    EXPECT_TRUE(shuffle->entries[0].hasPath) << "the level file's definition wins";
    for (const Solitaire::SolPartikel *particle : manager().getParticleTemplates())
        for (const std::wstring &animation : particle->animationNames)
            EXPECT_NE(Vel3D::TextureManager::getInstance().findAnimation(animation), nullptr)
                << narrow(particle->getName()) << " shows " << narrow(animation);
    // An entry refers to its template by name, so a wrong name is no reading error and has to be
    // looked up here.
    for (const Solitaire::SolPartikelEmitter *emitter : manager().getEmitterTemplates())
        for (const Solitaire::PartikelEintrag &entry : emitter->entries)
            EXPECT_NE(manager().findTemplate(entry.name), nullptr)
                << narrow(emitter->getName()) << " spawns " << narrow(entry.name);
}

TEST_F(ShippedParticles, EveryEffectEndsWithAllItSpawned)
{
    manager().loadGameFiles();
    // Within every budget of the running effects: none reports one.
    Vel3D::DataWarningLog log;
    for (const Solitaire::SolPartikelEmitter *emitter : manager().getEmitterTemplates()) {
        const std::wstring name = emitter->getName();
        SCOPED_TRACE(narrow(name));
        // Leftovers of the previous effect would count towards this one's total and its peak.
        manager().clearRunning();
        ASSERT_NE(manager().spawnAt(name, D3DXVECTOR2(512, 384)), nullptr);
        std::size_t most = 0;
        int steps = 0;
        // At most 300 steps of a sixtieth of a second, which is five seconds. The loop ends early
        // once nothing runs, and the count checked after it tells the two endings apart.
        for (; steps < 5 * 60 && manager().getRunningCount() > 0; ++steps) {
            manager().update(1.0f / 60.0f);
            // The peak is taken after each update, so it includes what the emitter has spawned by
            // then.
            most = std::max(most, manager().getRunningCount());
        }
        EXPECT_EQ(manager().getRunningCount(), 0u) << "still running after five seconds";
        EXPECT_LT(most, 400u) << "effects stay light";
    }
    for (const std::wstring &warning : log.texts())
        ADD_FAILURE() << narrow(warning);
}

TEST_F(ShippedParticles, AMisspeltKeyInACopyIsReportedWhereItStands)
{
    // The bytes of the shipped file are changed in memory and written to a temporary folder, so
    // the original stays as it is.
    std::string bytes = testsupport::readBytes(testsupport::sourceDir() / "gamedata" / "data" / "Partikel.par");
    const std::string key = wide("NAME=\"TIPP_EMITTER\" LIFETIME");
    const std::size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    // The new key is one letter shorter, so the text loses two bytes and the characters behind it
    // stay aligned. The assertion above guards this call, since a position of npos would make
    // replace throw.
    bytes.replace(at, key.size(), wide("NAME=\"TIPP_EMITTER\" LIFETME"));
    testsupport::TempDir folder;
    const std::filesystem::path copy = folder.write("scratch.par", bytes);
    Vel3D::DataWarningLog log;
    // A misspelt key is only a warning: the file still counts as loaded.
    ASSERT_TRUE(manager().loadFile(copy.wstring()));
    ASSERT_EQ(log.warnings().size(), 1u);
    const Vel3D::DataWarning &warning = log.warnings()[0];
    EXPECT_NE(warning.place.file.find(L"scratch.par"), std::wstring::npos);
    // A line after the first shows that the place is that of the element, not merely the start of
    // the file.
    EXPECT_GT(warning.place.line, 1);
    EXPECT_NE(warning.place.path.find(L"EMITTER_VORLAGE"), std::wstring::npos) << narrow(warning.toString());
    EXPECT_NE(warning.what.find(L"LIFETME"), std::wstring::npos) << narrow(warning.toString());
}
