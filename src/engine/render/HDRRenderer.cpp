/*
 * Carries two things through a frame: the mode bits that other stages listen to and the picture
 * pair the next stage reads. Mode changes are announced by setMode, which applies the console's
 * gate; load, device resets and size changes reach it through createTargets. Each after-stage hook
 * asks its stage for a picture and hands the answer to passOn, so the stored pair is that of the
 * latest stage that had one. Most of load only fills settings that the getters return.
 */
#include "engine/render/HDRRenderer.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"

namespace Vel3D {

namespace {

std::uint32_t &consoleMode()
{
    static std::uint32_t mode = 0;
    return mode;
}

// The bits of one HDR_MODE piece (compared exactly); 0 for any other text.
std::uint32_t modeBits(const std::wstring &piece, bool &known)
{
    known = true;
    if (piece == L"1" || piece == L"F" || piece == L"FORWARD")
        return 1;
    if (piece == L"2" || piece == L"D" || piece == L"DEFERRED")
        return 2;
    // The word 3 stands for the bit 4, not for 1 and 2 together; the numbers count stages, while
    // the results are bits to be combined.
    if (piece == L"3" || piece == L"P" || piece == L"POST")
        return 4;
    if (piece == L"ALL")
        return 7;
    // Tells the caller that the 0 comes from an unknown word.
    known = false;
    return 0;
}

} // namespace

std::uint32_t HDRRenderer::getConsoleMode() { return consoleMode(); }

// Nothing is announced here. An HDRRenderer takes the new value into account at its next setMode
// or createTargets.
void HDRRenderer::setConsoleMode(const std::uint32_t &mode) { consoleMode() = mode; }

HDRRenderer::HDRRenderer(RenderManager *manager) : m_manager(manager), m_device(&D3DInterface::getInstance())
{
    m_device->deviceReset.connect(this, &HDRRenderer::onDeviceReset);
    if (m_manager)
        m_manager->renderTargetSizeChanged.connect(this, &HDRRenderer::onTargetSizeChanged);
}

HDRRenderer::~HDRRenderer()
{
    // Gives back the reference load took.
    if (m_effect)
        m_effect->release();
}

void HDRRenderer::createTargets(const bool &create)
{
    // The mode is forgotten, not parked: a later createTargets(true) starts from 0 and announces
    // nothing until a mode is set again.
    if (!create || consoleMode() == 0) {
        setMode(0);
        return;
    }
    // Made anew: the mode is announced again.
    const std::uint32_t remembered = m_mode;
    // setMode stays silent for an equal value, so the member is cleared first. With mode 5 it goes
    // to 0, and setMode(5) then emits 5 again; a remembered 0 emits nothing.
    m_mode = 0;
    setMode(remembered);
}

void HDRRenderer::onTargetSizeChanged(RenderManager &)
{
    if (m_device->isDeviceCreated())
        createTargets(m_initialise);
}

void HDRRenderer::setMode(const std::uint32_t &mode)
{
    // The console mode is a gate, not a mask: with 0 a request for 3 becomes 0, while a console
    // mode of 1 lets 7 through whole.
    const std::uint32_t next = consoleMode() == 0 ? 0 : mode;
    if (next == m_mode)
        return;
    m_mode = next;
    modeChanged(m_mode);
}

void HDRRenderer::load(const XMLNode &element)
{
    std::wstring text;
    if (readText(element, L"HDR_EFFECT", text)) {
        if (m_effect)
            m_effect->release();
        // The old effect has been released by now, so a name that is not found leaves m_effect
        // null instead of keeping the earlier one.
        m_effect = EffectManager::getInstance().findEffect(text);
        if (m_effect)
            m_effect->addRef();
        else if (m_device->getDevice()) // without a device no effect is loaded
            warnAt(element, L"HDR_EFFECT: no effect \"" + text + L"\" in the effect list");
    }
    readInt(element, L"TONEMAPPING", m_toneMapping);
    std::vector<std::wstring> pieces;
    if (readWords(element, L"HDR_MODE", pieces)) {
        std::uint32_t mode = 0;
        for (const std::wstring &piece : pieces) {
            bool known = false;
            // Pieces add up: F and P give 1 | 4 = 5. An unknown piece adds 0 and the others still
            // count.
            mode |= modeBits(piece, known);
            if (!known)
                warnAt(element, L"HDR_MODE: \"" + piece + L"\" is none of 1, 2, 3, F, D, P, FORWARD, DEFERRED, "
                                                          L"POST, ALL; it adds nothing");
        }
        // With no known piece the earlier mode stays untouched.
        if (mode != 0) {
            // Written directly because createTargets takes the mode to announce from m_mode. If
            // the console mode is 0, it falls back to 0 there.
            m_mode = mode;
            m_initialise = true;
            createTargets(true);
        }
    }
    // Read after HDR_MODE, so a false INIT_HDR switches off the mode just set, and a true one
    // announces it a second time.
    if (readBool(element, L"INIT_HDR", m_initialise))
        createTargets(m_initialise);
    readBool(element, L"BLUESHIFT", m_blueShift);
    readFloat(element, L"BLOOM_SCALE", m_bloomScale);
    readFloat(element, L"STAR_SCALE", m_starScale);
    readFloat(element, L"MIDDLE_GRAY", m_middleGray);
    std::vector<float> values;
    if (readFloats(element, L"LUMINANCE", values)) {
        // A single number changes the minimum alone; the maximum keeps its value, FLT_MAX at the
        // start. BRIGHT_PASS below treats its two values the same way.
        if (!values.empty())
            m_minLuminance = values[0];
        if (values.size() > 1)
            m_maxLuminance = values[1];
    }
    if (readFloats(element, L"BRIGHT_PASS", values)) {
        if (!values.empty())
            m_brightThreshold = values[0];
        if (values.size() > 1)
            m_brightOffset = values[1];
    }
    readInt(element, L"GLARE_TYPE", m_glareType);
}

void HDRRenderer::setBloomStarScale(const float &bloom, const float &star)
{
    m_bloomScale = bloom;
    m_starScale = star;
}

void HDRRenderer::setMinMaxLuminance(const float &minimum, const float &maximum)
{
    m_minLuminance = minimum;
    m_maxLuminance = maximum;
}

void HDRRenderer::setBrightPassParams(const float &threshold, const float &offset)
{
    m_brightThreshold = threshold;
    m_brightOffset = offset;
}

bool HDRRenderer::saveAll(const std::wstring &) { return false; }

void HDRRenderer::setCurrent(platform::Direct3DTexture *texture, platform::Direct3DSurface *surface)
{
    m_outputTexture = texture;
    m_outputSurface = surface;
}

void HDRRenderer::clearSource() {}

void HDRRenderer::passOn(bool reported, platform::Direct3DTexture *texture, platform::Direct3DSurface *surface)
{
    // An unreported pair is dropped, so the picture of the stage before stays current.
    if (reported)
        setCurrent(texture, surface);
}

void HDRRenderer::afterForward(ForwardRenderer &forward)
{
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    const bool reported = forward.getOutput(texture, surface);
    passOn(reported, texture, surface);
}

void HDRRenderer::afterDeferred(DeferredRenderer &deferred)
{
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    // DeferredRenderer::getOutput answers false, so the forward stage's pair passes through here
    // unchanged.
    const bool reported = deferred.getOutput(texture, surface);
    passOn(reported, texture, surface);
}

void HDRRenderer::afterPostEffects(PostEffectRenderer &postEffects)
{
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    // Asks for getOriginal, not for an output as the two hooks above do.
    const bool reported = postEffects.getOriginal(texture, surface);
    passOn(reported, texture, surface);
}

bool HDRRenderer::getOutput(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const
{
    if (!m_outputSurface)
        return false;
    // With a surface but no texture both arguments are written, the texture as null, and the
    // answer is still false.
    texture = m_outputTexture;
    surface = m_outputSurface;
    return m_outputTexture != nullptr;
}

} // namespace Vel3D
