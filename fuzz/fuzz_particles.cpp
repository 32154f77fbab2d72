// Feeds arbitrary text to the particle files' reader and runs what it
// defines: the text is read as a particle file (its ANIMATIONEN may name
// "anim.ani" of a scratch folder, which holds a small sheet and an animation
// over it), every emitter template is started at a point, on an object with
// a picture and along a wave path, and the effects run for two seconds in
// steps of 1/60 s, drawn now and then through a drawer that only records,
// once through the camera and once shifted over the table.
// Run with: fuzz_particles -dict=fuzz/fuzz_particles.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/particles/ParticleSurface.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/RenderContext.h"
#include "platform/base/Image.h"
#include "support/RecordingDrawer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "sol_fuzz_particles";
    std::filesystem::create_directories(folder, error);
    platform::Image image;
    image.width = 8;
    image.height = 4;
    for (int i = 0; i < 32; ++i)
        image.pixels.push_back(i % 3 == 0 ? 0xFFFFFFFFu : 0x00000000u);
    std::vector<std::uint8_t> bytes;
    if (platform::encodePng(image, bytes))
        std::ofstream(folder / "sheet.png", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / "anim.ani")
        << "<ANIMATIONS><TEXTURES><TEXTUR2D NAME=\"SHEET\"><FILE FILENAME=\"sheet.png\"/></TEXTUR2D></TEXTURES>"
           "<ANIMATION_2D NAME=\"A\" ANIMSPEED=\"8\" PLAY=\"1\"><FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS "
           "ANZ_FRAMES=\"2\" SPALTEN=\"2\"/></FRAMES></ANIMATION_2D></ANIMATIONS>";
    std::filesystem::current_path(folder, error);
}

// A drawn object showing the sheet.
class Picture : public Solitaire::RenderObjekt, public Solitaire::ParticleSurface {
public:
    void addToRenderList(Solitaire::RenderList &) override {}
    Solitaire::TableBounds getBounds() override
    {
        Solitaire::TableBounds b;
        b.left = 40;
        b.top = 30;
        b.right = 140;
        b.bottom = 80;
        b.rotation = 20;
        return b;
    }
    Vel3D::Texture2D *getParticleTexture() override
    {
        return Vel3D::TextureManager::getInstance().getTexture(L"SHEET");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), true);
    (void)prepared;
    Vel3D::XMLNode root;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (!Vel3D::parseXMLNode(root, Vel3D::decodePropertyFileText(bytes), Vel3D::XML_SOURCE_TEXT))
        return 0;
    Solitaire::PartikelManager &manager = Solitaire::PartikelManager::getInstance();
    manager.load(root);
    Picture picture;
    std::vector<std::wstring> names;
    for (const Solitaire::SolPartikelEmitter *emitter : manager.getEmitterTemplates())
        names.push_back(emitter->getName());
    for (const std::wstring &name : names) {
        manager.spawnAt(name, D3DXVECTOR2(200, 150));
        manager.spawnOn(name, &picture);
        manager.spawnAlongPath(name, D3DXVECTOR2(10, 10), D3DXVECTOR2(300, 200), 0.25f, 2);
    }
    graphicstest::RecordingDrawer drawer;
    Solitaire::SolitaireCamera camera;
    camera.setZoom(0.75f, 0.0f);
    Solitaire::RenderContext context;
    context.sprite = &drawer;
    context.camera = &camera;
    for (int step = 0; step < 120; ++step) {
        manager.update(1.0f / 60.0f);
        if (step % 20 == 0) {
            context.group = step % 40 == 0 ? 0 : -1;
            context.shift = D3DXVECTOR2(5, -5);
            manager.render(context);
            drawer.calls.clear();
        }
    }
    Solitaire::PartikelManager::destroyInstance();
    Vel3D::TextureManager::getInstance().releaseAnimations();
    Vel3D::TextureManager::getInstance().releaseAll();
    return 0;
}
