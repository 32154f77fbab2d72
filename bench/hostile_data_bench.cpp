// Small data files that once cost gigabytes or minutes, each loaded (or
// refused) as the game would load it. Every case runs in a process of its
// own, so that its time and its peak memory are its own: the time of the
// load alone (wall clock, and "cpu_ms" the processor time it took), and "peak_MiB", the child's largest resident size (device and
// libraries included). The budget each case must keep is 1 s and 256 MiB
// beyond what the program needs anyway ("base" shows that need: a device,
// fonts and the same code, loading nothing); "faults", the pages the load
// touched for the first time.
//
// The inputs are the regression files of the fuzz targets (fuzz/regressions)
// and a few made here: a GUI window of 100 000 children, twelve piles of
// 9 000 face-up cards, a particle template whose path has 1 300 points. A
// particle file's case loads it and runs its effects as fuzz_particles does:
// every emitter started three times, two seconds in updates of 1/60 s.
#include "engine/core/app/AppWindow.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path kSource = testsupport::configuredSourceDir();

std::string bytesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Vel3D::XMLNode treeOf(const std::wstring &text, const std::wstring &name)
{
    Vel3D::XMLNode root;
    Vel3D::parseXMLText(root, text, name);
    return root;
}

Vel3D::XMLNode treeOfFile(const std::filesystem::path &file)
{
    return treeOf(Vel3D::decodePropertyFileText(bytesOf(file)), file.filename().wstring());
}

// The off-screen device a case loads onto.
struct Device {
    std::unique_ptr<Vel3D::AppWindow> window = std::make_unique<Vel3D::AppWindow>();
    std::unique_ptr<Vel3D::D3DInitParams> params = std::make_unique<Vel3D::D3DInitParams>(window.get());

    Device()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        params->desiredMode.Width = 1024;
        params->desiredMode.Height = 768;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        d3d.init(params.get());
        Vel3D::D3DXFontInterface::getInstance().initFonts();
    }
};

// A case: what is made before the clock starts, and the load itself.
struct Case {
    std::function<void()> prepare;
    std::function<void()> load;
};

// The processor time of the whole process (the device's threads included),
// which a loaded machine does not stretch as it does the wall clock.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The pages the process has touched for the first time so far. On a virtual
// machine each costs microseconds, so fresh memory can take more time than
// the instructions that fill it.
double minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Runs the case in a child process: the load's seconds come back through a
// pipe, the peak resident size from the child's resource use.
void runInChild(benchmark::State &state, const Case &c)
{
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::filesystem::current_path(kSource);
            Device device;
            if (c.prepare)
                c.prepare();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            const double faultsStart = minorFaults();
            c.load();
            const double times[3] = {
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                processCpuSeconds() - cpuStart, minorFaults() - faultsStart};
            [[maybe_unused]] const ssize_t written = write(fds[1], times, sizeof times);
            _exit(0);
        }
        close(fds[1]);
        double times[3] = {-1.0, -1.0, -1.0};
        const bool read = ::read(fds[0], times, sizeof times) == static_cast<ssize_t>(sizeof times);
        close(fds[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the case did not finish");
            return;
        }
        state.SetIterationTime(times[0]);
        state.counters["cpu_ms"] = times[1] * 1000.0;
        state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["faults"] = times[2];
    }
}

std::wstring windowWithChildren(int count)
{
    std::wstring text = L"<GUI><WINDOW NAME=\"MANY\">";
    text.reserve(static_cast<std::size_t>(count) * 10 + 64);
    for (int i = 0; i < count; ++i)
        text += L"<WINDOW/>";
    return text + L"</WINDOW></GUI>";
}

std::wstring facingPiles(int piles, int cards)
{
    std::wstring text = L"<SPIEL ANZAHL_KARTEN=\"" + std::to_wstring(piles * cards) + L"\">";
    for (int i = 0; i < piles; ++i)
        text += L"<STAPEL NAME=\"P" + std::to_wstring(i) + L"\" POSITION_REL=\"" + std::to_wstring(i) +
                L" 0\" INIT_KARTEN_SICHTBAR=\"" + std::to_wstring(cards) +
                L"\"><ANORDNUNG NAME=\"r\" DELTA_VISIBLE=\"0 0.3\"/><QUELLSTAPEL> \"|P" + std::to_wstring(i) +
                L"|\" </QUELLSTAPEL></STAPEL>";
    return text + L"</SPIEL>";
}

// Loads the font file and asks its font "G" for its letters, as the first
// text laid out with it does: a generated atlas is made then. A case whose
// font made no atlas timed nothing and does not finish.
void fontFile(const std::filesystem::path &file)
{
    Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();
    fonts.loadFonts(treeOfFile(file));
    auto *font = dynamic_cast<Vel3D::BitmapFont *>(fonts.findFont(L"G"));
    if (!font || !font->getData())
        _exit(1);
}

// The effect list of one effect, its source a regression file of fuzz_effect.
void effectList(const std::wstring &source)
{
    Vel3D::Effect::readCache = false;
    Vel3D::EffectManager::getInstance().loadEffectList(
        treeOf(L"<FX><EFFECT NAME=\"H\"><FILE FILENAME=\"fuzz\\regressions\\fuzz_effect\\" + source +
                   L"\"/></EFFECT></FX>",
               L"effecte.fxf"));
}

// Loads the particle file's text and runs every emitter it defines for two
// seconds: at a point, at the origin and along a wave path.
void particleFile(const std::wstring &text)
{
    Solitaire::PartikelManager &manager = Solitaire::PartikelManager::getInstance();
    manager.load(treeOf(text, L"hostile.par"));
    std::vector<std::wstring> names;
    for (const Solitaire::SolPartikelEmitter *emitter : manager.getEmitterTemplates())
        names.push_back(emitter->getName());
    for (const std::wstring &name : names) {
        manager.spawnAt(name, D3DXVECTOR2(200, 150));
        manager.spawnOn(name, nullptr);
        manager.spawnAlongPath(name, D3DXVECTOR2(10, 10), D3DXVECTOR2(300, 200), 0.25f, 2);
    }
    for (int step = 0; step < 120; ++step)
        manager.update(1.0f / 60.0f);
    Solitaire::PartikelManager::destroyInstance();
}

void particleRegression(benchmark::State &state, const char *name)
{
    auto text = std::make_shared<std::wstring>();
    runInChild(state, Case{[text, name] {
                               *text = Vel3D::decodePropertyFileText(
                                   bytesOf(kSource / "fuzz/regressions/fuzz_particles" / name));
                           },
                           [text] { particleFile(*text); }});
}

// A template whose own path has `points` points, spawned without end.
std::wstring templatePathOf(int points)
{
    std::wstring text = L"<PARTIKEL><PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"9\"><SPLINE>";
    for (int i = 0; i < points; ++i)
        text += L"<CONTROLPOINT><POSITION X=\"" + std::to_wstring(i % 997) + L"\"/></CONTROLPOINT>";
    return text + L"</SPLINE></PARTIKEL_VORLAGE><EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"1e30\">"
                  L"<PARTIKEL> \"|P|\" </PARTIKEL></EMITTER_VORLAGE></PARTIKEL>";
}

const wchar_t *const kBigPicture = L"fuzz\\regressions\\fuzz_texture\\png-declares-16384-square.png";

void BM_Base(benchmark::State &state) { runInChild(state, Case{nullptr, [] {}}); }

void BM_GeneratedAtlasOfEveryCharacterAtHeight4096(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               fontFile(kSource / "fuzz/regressions/fuzz_font_file/generated-atlas-4096.fnt");
                           }});
}

// Characters that fill every page the atlas may have.
void BM_GeneratedAtlasOfEveryCharacterAtHeight409(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               fontFile(kSource / "fuzz/regressions/fuzz_font_file/generated-atlas-409-full-pages.fnt");
                           }});
}

void BM_PictureDeclaring16384Square(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               Vel3D::TextureManager textures;
                               textures.loadTextures(
                                   treeOf(std::wstring(L"<T><TEXTUR2D NAME=\"BIG\"><FILE FILENAME=\"") + kBigPicture +
                                              L"\"/></TEXTUR2D></T>",
                                          L"big.tex"),
                                   Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
                           }});
}

void BM_CardSetNamingTheBigPictureThrice(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               std::wstring text = L"<KARTENSET NAME=\"BIG\">";
                               for (const wchar_t *slot : {L"KREUZ_ASS", L"BACK_1", L"STAPEL_ALL"})
                                   text += std::wstring(L"<TEXTUR2D NAME=\"") + slot +
                                           L"\"><FILE FILENAME=\"" + kBigPicture + L"\"/></TEXTUR2D>";
                               Solitaire::loadKartenset(treeOf(text + L"</KARTENSET>", L"big.kst"))->release();
                           }});
}

void BM_EffectOfManyPasses(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               effectList(L"many-passes.glfx");
                           }});
}

void BM_EffectOfManyUniformArrays(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               effectList(L"many-arrays.glfx");
                           }});
}

void BM_EffectOfRunawayMacros(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               effectList(L"runaway.glfx");
                           }});
}

void BM_GuiWindowOf100000Children(benchmark::State &state)
{
    auto text = std::make_shared<std::wstring>();
    runInChild(state, Case{[text] { *text = windowWithChildren(100000); },
                           [text] { Vel3D::GUISystem::getInstance().loadGuiFile(treeOf(*text, L"many.gui")); }});
}

void BM_TwelvePilesOf9000FaceUpCards(benchmark::State &state)
{
    auto root = std::make_shared<Vel3D::XMLNode>();
    runInChild(state, Case{[root] {
                               *root = treeOf(facingPiles(12, 9000), L"facing.def");
                               Solitaire::Kartenmanager::getInstance().load(*root);
                           },
                           [] {
                               Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
                               table.startGame(nullptr, L"1", true, {}, {}, 0.0f);
                               table.checkWin();
                               table.checkGameOver();
                               table.reset();
                           }});
}

void BM_StrayWords16000LevelsDeep(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               treeOfFile(kSource / "fuzz/regressions/fuzz_xml/stray-words-16000-levels-deep.xml");
                           }});
}

// The same depth, with a tag near the end whose '>' never comes: its
// warning names the far end first, then the tags before it are placed.
void BM_DeepStrayWordsThenATagLeftOpen(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               treeOfFile(kSource / "fuzz/regressions/fuzz_xml/deep-stray-words-then-a-tag-left-open.xml");
                           }});
}

void BM_NestedAverageSplines(benchmark::State &state)
{
    runInChild(state, Case{nullptr, [] {
                               Vel3D::Spline spline(treeOfFile(
                                   kSource / "fuzz/regressions/fuzz_spline_element/nested-averages-651.xml"));
                           }});
}

void BM_ParticlesOnWavePathsAtARunawayRate(benchmark::State &state)
{
    particleRegression(state, "wave-paths-at-runaway-rate");
}

void BM_ShortLivedParticlesOnWavePaths(benchmark::State &state)
{
    particleRegression(state, "short-lives-on-wave-paths");
}

void BM_EmittersOfEmittersOnWavePaths(benchmark::State &state)
{
    particleRegression(state, "emitters-of-emitters-on-wave-paths");
}

void BM_TemplatePathsAndWavePathsAtARunawayRate(benchmark::State &state)
{
    particleRegression(state, "template-paths-and-wave-paths-at-runaway-rate");
}

void BM_RunawayRatesOfEmittersOfEmitters(benchmark::State &state) { particleRegression(state, "runaway-rates"); }

void BM_EmittersOfEmittersOnWavePathsAtARunawayRate(benchmark::State &state)
{
    particleRegression(state, "emitters-of-emitters-on-wave-paths-at-a-runaway-rate");
}

void BM_WavePathsOfADamagedTemplateAtARunawayRate(benchmark::State &state)
{
    particleRegression(state, "wave-paths-of-a-damaged-template-at-a-runaway-rate");
}

void BM_LongWavePaths(benchmark::State &state) { particleRegression(state, "long-wave-paths"); }

void BM_ParticleFileOfEveryKey(benchmark::State &state) { particleRegression(state, "every-key"); }

void BM_ParticlesOnATemplatePathOf1300Points(benchmark::State &state)
{
    auto text = std::make_shared<std::wstring>();
    runInChild(state, Case{[text] { *text = templatePathOf(1300); }, [text] { particleFile(*text); }});
}

} // namespace

BENCHMARK(BM_Base)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedAtlasOfEveryCharacterAtHeight4096)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedAtlasOfEveryCharacterAtHeight409)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureDeclaring16384Square)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardSetNamingTheBigPictureThrice)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectOfManyPasses)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectOfManyUniformArrays)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectOfRunawayMacros)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiWindowOf100000Children)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelvePilesOf9000FaceUpCards)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrayWords16000LevelsDeep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepStrayWordsThenATagLeftOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedAverageSplines)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticlesOnWavePathsAtARunawayRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortLivedParticlesOnWavePaths)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmittersOfEmittersOnWavePaths)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplatePathsAndWavePathsAtARunawayRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunawayRatesOfEmittersOfEmitters)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmittersOfEmittersOnWavePathsAtARunawayRate)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WavePathsOfADamagedTemplateAtARunawayRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWavePaths)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleFileOfEveryKey)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticlesOnATemplatePathOf1300Points)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
