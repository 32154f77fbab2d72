// Reads arbitrary text as a render configuration: a render manager without
// a device loads the whole of it twice (the second time replacing passes
// of the same names), sets and reads every global mapping, switches every
// effect on and off, changes the skip level, qualities and deferred mode,
// and goes. Every POSTEFFECT element (the root too, when it is one) also
// becomes a post effect of its own, is copied, has every mapping it read
// set and read back by name (float, vector, matrix) and by index (inside
// and outside the five slots), registers and unregisters its extra
// targets around enabling, skipping and skip priorities, and goes.
//   fuzz_render_config -dict=fuzz/fuzz_render_config.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace renderconfigfuzz {

using namespace Vel3D;

void exercise(PostEffect &effect, Camera &camera)
{
    std::vector<std::wstring> names;
    for (const auto &[name, mapping] : effect.getMappings())
        names.push_back(name);
    names.push_back(L"no such mapping");
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    for (const std::wstring &name : names) {
        effect.setFloatByName(name, 0.0f);
        effect.setFloatByName(name, 2.0f);
        effect.setVectorByName(name, D3DXVECTOR4(1, 2, 3, 4));
        effect.setMatrixByName(name, m);
        effect.getFloatByName(name);
        effect.getVectorByName(name);
        effect.getMatrixByName(name);
    }
    for (int index : {-1, 0, 4, 5}) {
        effect.setFloat(1.0f, index);
        effect.setVector(D3DXVECTOR4(0, 0, 0, 0), index);
        effect.setMatrix(m, index);
        effect.getFloat(index);
        effect.getVector(index);
        effect.getMatrix(index);
    }
    effect.getParamInfo();
    // A kind's inputs from the camera, twice: the second frame sees the first.
    for (int frame = 0; frame < 2; ++frame) {
        effect.addTime(0.1);
        effect.update(camera);
        effect.afterRender(camera);
    }
    effect.findByName(L"A");
    effect.isActive();
    effect.registerTargets();
    effect.setEnabled(false);
    effect.setSkipLevel(3);
    effect.setEnabled(true);
    effect.setSkipPriority(2);
    effect.setSkipLevel(0);
    effect.onTargetSizeChanged();
    effect.unregisterTargets();
    effect.registerTargets();
}

// The manager's side: the whole configuration, its mappings and lists.
void exercise(RenderManager &manager, const XMLNode &root)
{
    manager.load(root);
    manager.load(root);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    for (const PostEffectParamInfo &info : manager.getPostEffectParamList()) {
        manager.setPostEffectParamFloat(info.globalName, 0.5f);
        manager.setPostEffectParamVector(info.globalName, D3DXVECTOR4(1, 2, 3, 4));
        manager.setPostEffectParamMatrix(info.globalName, m);
        float value = 0;
        manager.getPostEffectParamFloat(info.globalName, value);
        D3DXVECTOR4 vector;
        manager.getPostEffectParamVector(info.globalName, vector);
    }
    const std::vector<PostEffect *> effects = manager.getPostEffects();
    for (PostEffect *effect : effects)
        manager.activatePostEffect(effect);
    manager.setPostEffectSkipLevel(2);
    manager.getForwardRenderer().setDeferredMode(true);
    manager.updatePostEffects(0.1);
    for (PostEffect *effect : effects)
        manager.deactivatePostEffect(effect);
    manager.getForwardRenderer().setDeferredMode(false);
    manager.setShadowQuality(VQ_LOW);
    manager.setWaterQuality(VQ_HIGH);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;
    static D3DInitParams screen(nullptr);
    screen.desiredMode.Width = 1024;
    screen.desiredMode.Height = 768;
    D3DInterface::getInstance().setInitParams(&screen);

    RenderManager manager(-1, 768);
    exercise(manager, root);
    std::vector<const XMLNode *> elements;
    if (root.getName() == L"POSTEFFECT")
        elements.push_back(&root);
    for (const XMLNode *child : root.getChildren())
        if (child->getName() == L"POSTEFFECT")
            elements.push_back(child);
    std::vector<PostEffect *> effects;
    for (const XMLNode *element : elements) {
        PostEffect *effect = RenderManager::createPostEffect(*element, &manager.getPostEffectRenderer(), nullptr);
        effects.push_back(effect);
        effects.push_back(effect->clone());
    }
    LookAtCamera camera(L"Fuzz");
    camera.setEyePosition(D3DXVECTOR3(0, 4, -10));
    camera.setLookAt(D3DXVECTOR3(0, 0, 0));
    camera.updateMatrices();
    for (PostEffect *effect : effects)
        exercise(*effect, camera);
    // Taken out in another order than they went in.
    for (auto it = effects.rbegin(); it != effects.rend(); ++it)
        (*it)->release();
    return 0;
}

} // namespace renderconfigfuzz
