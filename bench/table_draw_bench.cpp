// Drawing and flying a dealt table with the generated card set ("Standard",
// the picture check on), run from the gamedata folder beside the sources.
// "CollectSortQueueSpider": one pass over a dealt Spider (104 cards, default
// shadows) into a drawer that only records: what the processor spends to
// collect, sort and queue a frame. "FrameSpiderOwnBatcher": the frame on the
// off-screen device at 1024 x 768 through the own batcher with the "Sprite"
// effect: clear, the pass, the end of the scene and one pixel read back, so
// the device has finished. "PickWithPictureCheck": a point on the top card
// of a column, its picture's alpha looked up. "PlanAndFlyKlondike": a dealt
// Klondike's 52 cards sent off along WIN_ARC and one frame of their flight
// (the deal outside the timing). "RendererSpider500Particles": the table
// window's pass of the table renderer over a dealt Spider with 500 live
// particles of group 0 (stand-ins of one 24 x 24 quad each, their keys
// between the cards'): collected, sorted stably and drawn through the own
// batcher, with the frame around it as above. "RendererSpiderTexture": the
// same table (without particles) drawn anew into the renderer's texture and
// the texture shown in the window.
#include "InterfaceDevice.h"
#include "ShippedDefinition.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/input/TableInput.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/table/ParticleLayer.h"
#include "game/presentation/table/RenderContext.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "support/BuildPaths.h"
#include "support/PlainTableStyles.h"
#include "support/RecordingSprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace Solitaire;

// Enters the gamedata folder for the lifetime of the object.
struct InGamedata {
    InGamedata() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(testsupport::gamedataDir());
        Vel3D::ArchiveManager::resetInstance();
    }
    ~InGamedata() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

SolitaireCamera &camera()
{
    static SolitaireCamera instance;
    return instance;
}

// The tests' table looks (with the default shadows), the Standard card set
// and a dealt table of the definition.
bool deal(const wchar_t *definition)
{
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
    FlySpline::resetList();
    if (!testsupport::loadPlainTableStyles())
        return false;
    InGamedata inGamedata;
    Kartenset *set = loadKartensetFile(L"data\\Kartensets\\Standard.kst");
    StyleManager::getInstance().setKartenset(set);
    set->release();
    Vel3D::XMLNode flights;
    if (Vel3D::parseXMLNode(flights, L"data\\FlySplines.fsp"))
        FlySpline::loadList(flights);
    Kartenmanager &table = Kartenmanager::getInstance();
    if (!table.loadFile(definition))
        return false;
    fitTableCamera(camera(), 1024, 768);
    table.startGame(&camera(), L"7", true, {}, {}, 0.0f);
    showWholeTable(camera(), table);
    return !table.getCards().empty();
}

// The device of the frame benchmarks, made once.
struct Device : bench::InterfaceDevice {
    Device() : InterfaceDevice(1024, 768)
    {
        if (!ready)
            return;
        InGamedata inGamedata;
        Vel3D::XMLNode list;
        if (Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"))
            Vel3D::EffectManager::getInstance().loadEffectList(list);
        effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        ready = effect != nullptr;
    }
    Vel3D::Effect *effect = nullptr;
};

// One device for every frame benchmark.
Device &sharedDevice()
{
    static Device device;
    return device;
}

void CollectSortQueueSpider(benchmark::State &state)
{
    if (!deal(L"data\\Level\\Spider\\Spider_1.def")) {
        state.SkipWithError("Spider_1 could not be dealt");
        return;
    }
    graphicstest::RecordingSprite sprite;
    for (auto _ : state) {
        sprite.draws.clear();
        drawTablePass(Kartenmanager::getInstance(), sprite, nullptr, &camera());
        benchmark::DoNotOptimize(sprite.draws.data());
    }
    state.counters["quads"] = static_cast<double>(sprite.draws.size());
}
BENCHMARK(CollectSortQueueSpider);

void FrameSpiderOwnBatcher(benchmark::State &state)
{
    Device &device = sharedDevice();
    if (!device.ready || !deal(L"data\\Level\\Spider\\Spider_1.def")) {
        state.SkipWithError("no off-screen device with the Sprite effect, or no Spider");
        return;
    }
    Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
    platform::Direct3DDevice *d = d3d.getDevice();
    for (auto _ : state) {
        d->clear(platform::D3DCLEAR_TARGET, 0xFF1E5A32u, 1.0f, 0);
        d->beginScene();
        drawTablePass(Kartenmanager::getInstance(), *d3d.getSprites()->getSprite(), device.effect, &camera());
        d->endScene();
        platform::D3DCOLOR pixel = 0;
        d->readBackBufferPixel(512, 384, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    // The card set's textures go before the device does.
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
}
BENCHMARK(FrameSpiderOwnBatcher)->Unit(benchmark::kMillisecond);

void PickWithPictureCheck(benchmark::State &state)
{
    if (!deal(L"data\\Level\\Spider\\Spider_1.def")) {
        state.SkipWithError("Spider_1 could not be dealt");
        return;
    }
    Kartenmanager &table = Kartenmanager::getInstance();
    const TableInput input(table);
    const Karte *top = table.findPile(L"T1")->getCards(true, true).back();
    const PickQuery query = input.queryAt(top->getScreenRect(&camera(), true).centre());
    for (auto _ : state) {
        Karte *card = nullptr;
        Kartenstapel *pile = nullptr;
        benchmark::DoNotOptimize(input.pick(query, {}, card, pile));
    }
}
BENCHMARK(PickWithPictureCheck);

void PlanAndFlyKlondike(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const bool dealt = deal(L"data\\Level\\Klondike\\Klondike_1.def");
        state.ResumeTiming();
        if (!dealt) {
            state.SkipWithError("Klondike_1 could not be dealt");
            return;
        }
        Kartenmanager &table = Kartenmanager::getInstance();
        benchmark::DoNotOptimize(table.flyCards(L"WIN_ARC"));
        table.frameUpdate(1.0f / 60.0f, 1.0f / 60.0f, nullptr);
    }
}
// Each iteration deals anew outside the timing: a fixed count keeps the run short.
BENCHMARK(PlanAndFlyKlondike)->Iterations(50)->Unit(benchmark::kMicrosecond);

// A stand-in particle: one quad of the card back at its place.
class Speck : public RenderObjekt {
public:
    Speck(float key, D3DXVECTOR2 place, Vel3D::Texture2D *picture) : key(key), place(place), picture(picture) {}
    void addToRenderList(RenderList &list) override { list.add(this, key); }
    TableBounds getBounds() override { return {}; }
    float getSortKey() override { return key; }
    void render(const RenderContext &context) override
    {
        const D3DXVECTOR2 scaling(24.0f / static_cast<float>(picture->getWidth()),
                                  24.0f / static_cast<float>(picture->getHeight()));
        context.sprite->DrawTexture2D(picture, nullptr, &scaling, nullptr, nullptr, &place, 0x80FFFFFFu);
    }
    float key;
    D3DXVECTOR2 place;
    Vel3D::Texture2D *picture;
};

class Specks : public ParticleLayer {
public:
    Specks(std::size_t count, Vel3D::Texture2D *picture)
    {
        const std::vector<RenderItem> cards = [] {
            RenderList list;
            Kartenmanager::getInstance().collectRenderItems(RenderContext::PASS_CARDS, list);
            return list.getItems();
        }();
        for (std::size_t i = 0; i < count; ++i) {
            const float key = cards.empty() ? 0.0f : cards[i % cards.size()].sortKey;
            specks.push_back(new Speck(key, D3DXVECTOR2(static_cast<float>(i * 37 % 1000),
                                                        static_cast<float>(i * 53 % 740)), picture));
        }
    }
    ~Specks() override
    {
        for (Speck *speck : specks)
            speck->release();
    }
    void addToRenderList(const RenderContext &, RenderList &list) override
    {
        for (Speck *speck : specks)
            speck->addToRenderList(list);
    }
    void render(const RenderContext &context) override
    {
        for (Speck *speck : specks)
            speck->render(context);
    }
    std::vector<Speck *> specks;
};

// The table window over the whole screen, drawn as the GUI draws it inside
// a batch of the own batcher, and one pixel read back.
void rendererFrame(Vel3D::GUIWindow &window, Device &device)
{
    Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
    platform::Direct3DDevice *d = d3d.getDevice();
    d->clear(platform::D3DCLEAR_TARGET, 0xFF1E5A32u, 1.0f, 0);
    d->beginScene();
    d3d.getSprites()->getSprite()->Begin(platform::D3DXSPRITE_ALPHABLEND, device.effect);
    window.signalSelfDrawn.emit(window, true);
    d3d.getSprites()->getSprite()->End();
    d->endScene();
    platform::D3DCOLOR pixel = 0;
    d->readBackBufferPixel(512, 384, pixel);
    benchmark::DoNotOptimize(pixel);
}

void rendererBenchmark(benchmark::State &state, bool texture, std::size_t particles)
{
    Device &device = sharedDevice();
    if (!device.ready || !deal(L"data\\Level\\Spider\\Spider_1.def")) {
        state.SkipWithError("no off-screen device with the Sprite effect, or no Spider");
        return;
    }
    Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
    Vel3D::Sprite *own = d3d.getSprites()->getSprite();
    own->SetEffect(device.effect);
    auto *window = new Vel3D::GUIWindow(L"I_DRAW");
    Vel3D::GUIRect &rect = window->getRect();
    rect.size.X_OFF = 1024;
    rect.size.Y_OFF = 768;
    window->storeDefaultGoal();
    window->updateLayout();
    auto *back = dynamic_cast<Vel3D::Texture2D *>(StyleManager::getInstance().getKartenset()->getBackTexture(0, 0));
    {
        Specks specks(back ? particles : 0, back);
        SolitaireRenderer renderer(own, &camera());
        renderer.setParticles(&specks);
        renderer.setWindows(window);
        renderer.setRenderToTexture(texture);
        if (texture && !renderer.isRenderToTexture()) {
            state.SkipWithError("no render target");
        } else {
            for (auto _ : state) {
                renderer.setRenderFlags(-1);
                rendererFrame(*window, device);
            }
        }
    }
    window->release();
    own->SetEffect(nullptr);
    Kartenmanager::resetInstance();
    StyleManager::resetInstance();
}

void RendererSpider500Particles(benchmark::State &state) { rendererBenchmark(state, false, 500); }
BENCHMARK(RendererSpider500Particles)->Unit(benchmark::kMillisecond);

void RendererSpiderTexture(benchmark::State &state) { rendererBenchmark(state, true, 0); }
BENCHMARK(RendererSpiderTexture)->Unit(benchmark::kMillisecond);

} // namespace
