// Feeds arbitrary text to the particle files' reader and runs what it
// defines: the text is read as a particle file (its ANIMATIONEN may name
// "anim.ani" of a scratch folder, which holds a small sheet and an animation
// over it), every emitter template is started at a point, on an object with
// a picture and along a wave path, and the effects run for two seconds in
// steps of 1/60 s, drawn now and then through a drawer that only records,
// once through the camera and once shifted over the table.
// Run with: fuzz_particles -dict=fuzz/fuzz_particles.dict corpus/
#include "ScratchSheet.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/particles/ParticleSurface.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/RenderContext.h"
#include "support/RecordingDrawer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace particlesfuzz {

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (fuzzsupport::enterSheetFolder("sol_fuzz_particles"), true);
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

} // namespace particlesfuzz
