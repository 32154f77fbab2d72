// The post-effect kinds that compute their inputs: depth of field, light
// shafts, masks, motion blur and weather.
#include "engine/render/PostEffectKinds.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SunLightSystem.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

// Index of a FLOAT mapping's parameter, or -1 for a mapping of another kind.
int floatMappingIndex(const std::map<std::wstring, PostEffectParamMapping> &mappings, const std::wstring &name)
{
    const auto found = mappings.find(name);
    // An unknown name and a mapping of another kind look the same to callers; both make them fall
    // back to the base class.
    if (found == mappings.end() || found->second.kind != kMapFloat)
        return -1;
    return found->second.paramNr;
}

// One to four numbers: each sets its own component and all after it;
// further numbers are reported and left out.
void readPhaseValues(const XMLNode &node, std::wstring_view key, float (&values)[4])
{
    std::vector<float> numbers;
    // Leaves the caller's defaults untouched when the key gives no numbers.
    if (!readFloats(node, key, numbers) || numbers.empty())
        return;
    if (numbers.size() > 4) {
        std::wstring what(key);
        what += L": more than four numbers; the first four are used";
        warnAt(node, what);
        numbers.resize(4);
    }
    // Each number fills to the end and the next one overwrites from its own place: "0.2 0.8" first
    // gives four times 0.2, then 0.2, 0.8, 0.8, 0.8. A single number therefore holds for all four
    // phases.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        std::fill(values + i, values + 4, numbers[i]);
}

D3DXVECTOR4 colourVector(std::uint32_t argb)
{
    // Splits the packed colour into parts from 0 to 1 and keeps alpha last: 0xFF800000 becomes
    // about (0.5, 0, 0, 1).
    const D3DXCOLOR c(argb);
    return D3DXVECTOR4(c.r, c.g, c.b, c.a);
}

} // namespace

// ---- depth of field ----

PE_DOFCombine::PE_DOFCombine(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    if (const XMLNode *focal = element.getChild(L"FOCAL")) {
        readFloat(*focal, L"FOCAL_DIST", m_focalDistance);
        readFloat(*focal, L"FOCAL_LENGTH", m_focalLength);
        readFloat(*focal, L"MAX_BLUR", m_maxBlur);
        readBool(*focal, L"USE_CAMERA_PARAMS", m_useCameraParams);
    }
}

PostEffect *PE_DOFCombine::clone() { return new PE_DOFCombine(*this); }

bool PE_DOFCombine::setFloatByName(const std::wstring &name, const float &value)
{
    // Mapped values go to the members, not to m_floats, because update() computes the shader's
    // inputs from the members at each draw and would overwrite a direct write to m_floats[0].
    // Index 3 is a switch that is on above zero.
    switch (floatMappingIndex(m_mappings, name)) {
    case 0: m_maxBlur = value; return true;
    case 1: m_focalDistance = value; return true;
    case 2: m_focalLength = value; return true;
    case 3: m_useCameraParams = value > 0; return true;
    default: return PostEffect::setFloatByName(name, value);
    }
}

void PE_DOFCombine::update(Camera &camera)
{
    double nearPlane = 0, farPlane = 0;
    camera.getNearFar(nearPlane, farPlane);
    const auto range = static_cast<float>(farPlane - nearPlane);
    // The camera's value is taken only when use of camera parameters is on and the camera has one;
    // otherwise the effect's own distance stands. The focal length below follows the same rule.
    const float focus =
        m_useCameraParams && camera.hasFocusDistance() ? camera.getFocusDistance() : m_focalDistance;
    const float length = m_useCameraParams && camera.hasFocalLength() ? camera.getFocalLength() : m_focalLength;
    // Focus as a share of the depth range: planes at 1 and 1001 with focus 50 give 0.05. Equal
    // planes would divide by zero, so the previous value stays.
    if (range != 0.0f)
        m_floats[0] = focus / range;
    m_vectors[0].x = m_maxBlur;
    // The range counted in focal lengths: 1000 over 100 gives 10. A zero length keeps the previous
    // value.
    if (length != 0.0f)
        m_vectors[0].y = range / length;
}

// ---- light shafts ----

PE_Godrays::PE_Godrays(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    // The matrix is used as four colours of four floats. Its elements lie one after another, so a
    // single fill from _11 clears them all, and the interpolated colour starts from zero until
    // phases are set.
    std::fill(&m_colorPhases._11, &m_colorPhases._11 + 16, 0.0f);
    const XMLNode *params = element.getChild(L"GODRAY_PARAMS");
    if (!params)
        return;
    readBool(*params, L"USE_INTERPOLATION", m_useInterpolation);
    // With interpolation the factor multiplies the phase value, so 1 is neutral. Without it, the
    // factor itself is the value sent.
    if (m_useInterpolation)
        for (PhaseRecord &record : m_records)
            record.factor = 1;
    // The order of the keys fixes the record index, which is also the index in m_floats and in the
    // float mappings: STRENGTH is 0, LENGTH is 3.
    const wchar_t *keys[] = {L"STRENGTH", L"LIN_STRENGTH", L"EXP_STRENGTH", L"LENGTH"};
    for (std::size_t i = 0; i < m_records.size(); ++i)
        readPhaseValues(*params, keys[i], m_records[i].phaseValues);
}

PostEffect *PE_Godrays::clone() { return new PE_Godrays(*this); }

const SunLightSystem *PE_Godrays::sun() const
{
    RenderManager *manager = m_renderer ? m_renderer->getRenderManager() : nullptr;
    SceneGraph *graph = manager ? manager->getSceneGraph() : nullptr;
    // The result is null while any link from renderer to scene graph is absent, so callers have to
    // test it.
    return graph ? &graph->getSunLightSystem() : nullptr;
}

// The elapsed seconds are not used: the sun system itself supplies the phase. Results are kept in
// the records and in m_currentColor until update() sends them on. Without a sun system the last
// ones stay.
void PE_Godrays::addTime(const double &)
{
    const SunLightSystem *system = sun();
    if (!system)
        return;
    for (PhaseRecord &record : m_records)
        record.current = system->interpolateValue(record.phaseValues, false);
    D3DXCOLOR phases[4];
    // One row of the matrix is the colour of one phase, read as red, green, blue, alpha.
    for (int row = 0; row < 4; ++row) {
        const float *r = &m_colorPhases._11 + 4 * row;
        phases[row] = D3DXCOLOR(r[0], r[1], r[2], r[3]);
    }
    D3DXCOLOR colour;
    system->interpolateColor(colour, phases, false);
    m_currentColor = D3DXVECTOR4(colour.r, colour.g, colour.b, colour.a);
}

bool PE_Godrays::setFloatByName(const std::wstring &name, const float &value)
{
    const int index = floatMappingIndex(m_mappings, name);
    if (index < 0 || index > 3)
        return PostEffect::setFloatByName(name, value);
    // Changes the factor and leaves the phase values alone; with interpolation on, this scales the
    // whole course of the value.
    m_records[static_cast<std::size_t>(index)].factor = value;
    return true;
}

float PE_Godrays::getFloatByName(const std::wstring &name)
{
    const int index = floatMappingIndex(m_mappings, name);
    if (index < 0 || index > 3)
        return PostEffect::getFloatByName(name);
    return m_records[static_cast<std::size_t>(index)].factor;
}

bool PE_Godrays::setVectorByName(const std::wstring &name, const D3DXVECTOR4 &value)
{
    const auto found = m_mappings.find(name);
    // The range test relies on the vector kinds lying between kMapVector and kMapVectorW in the
    // enumeration. A mapping to a single component is accepted too, and the whole vector is set.
    if (found == m_mappings.end() || found->second.kind < kMapVector || found->second.kind > kMapVectorW)
        return false;
    return setVector(value, found->second.paramNr);
}

bool PE_Godrays::setMatrixByName(const std::wstring &name, const D3DXMATRIX &value)
{
    const auto found = m_mappings.find(name);
    // Matrix parameter 4 is the table of phase colours and is kept apart from the matrices of the
    // base class.
    if (found != m_mappings.end() && found->second.kind == kMapMatrix && found->second.paramNr == 4) {
        m_colorPhases = value;
        return true;
    }
    return PostEffect::setMatrixByName(name, value);
}

bool PE_Godrays::setVector(const D3DXVECTOR4 &value, const int &index)
{
    // Indices 0 to 3 address the records: x, y, z and w become the values of the four phases.
    // Index 4 is the fixed colour, which is used when interpolation is off.
    if (index >= 0 && index < 4) {
        float *values = m_records[static_cast<std::size_t>(index)].phaseValues;
        values[0] = value.x;
        values[1] = value.y;
        values[2] = value.z;
        values[3] = value.w;
        return true;
    }
    if (index == 4) {
        m_fixedColor = value;
        return true;
    }
    return PostEffect::setVector(value, index);
}

bool PE_Godrays::setMatrix(const D3DXMATRIX &value, const int &index)
{
    if (index == 4) {
        m_colorPhases = value;
        return true;
    }
    return PostEffect::setMatrix(value, index);
}

D3DXVECTOR4 PE_Godrays::getVector(const int &index)
{
    // The reverse of setVector() for the four records; other indices go to the base class.
    if (index >= 0 && index < 4) {
        const float *values = m_records[static_cast<std::size_t>(index)].phaseValues;
        return D3DXVECTOR4(values[0], values[1], values[2], values[3]);
    }
    return PostEffect::getVector(index);
}

void PE_Godrays::update(Camera &camera)
{
    if (const SunLightSystem *system = sun()) {
        const D3DXVECTOR3 towardsSun = system->getLightDirection();
        const D3DXVECTOR3 eye = camera.getEyePosition();
        D3DXVECTOR3 look;
        camera.getLookPoint(look);
        // A point one step from the eye towards the sun. It moves with the eye, so its place on
        // the screen depends on direction only, as for a very distant light.
        const D3DXVECTOR3 point = eye + towardsSun;
        D3DXVECTOR3 view = look - eye;
        // If look point and eye coincide there is no view direction to normalise, and the last
        // angle stays.
        if (D3DXVec3Dot(&view, &view) > 0.0f) {
            D3DXVec3Normalize(&view, &view);
            // Rounding can push the product of two unit vectors just past 1, where acos would
            // return NaN.
            const float cosine = std::clamp(D3DXVec3Dot(&towardsSun, &view), -1.0f, 1.0f);
            // The angle between view and sun in degrees: a cosine of 0.5 gives about 60.
            m_floats[4] = std::acos(cosine) * 57.295776f;
        }
        // The sun's place on the screen, unless it lies on the eye's plane.
        const D3DXMATRIX &viewProjection = camera.getViewProjection();
        // The fourth component of the transformed point, worked out beforehand because the
        // transform below divides by it.
        const float w = point.x * viewProjection._14 + point.y * viewProjection._24 + point.z * viewProjection._34 +
                        viewProjection._44;
        if (w != 0.0f) {
            D3DXVECTOR3 screen;
            D3DXVec3TransformCoord(&screen, &point, &viewProjection);
            // Maps the range from -1 to 1 onto texture coordinates from 0 to 1 and flips y, which
            // points down there: (0, 0) becomes (0.5, 0.5) and (1, 1) becomes (1, 0).
            m_vectors[0] = D3DXVECTOR4(0.5f * screen.x + 0.5f, 1.0f - (0.5f * screen.y + 0.5f), 0, 0);
        }
    }
    // With interpolation a factor of 2 and a current value of 0.3 send 0.6; without it the factor
    // 2 is sent as it is.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_floats[i] = m_useInterpolation ? m_records[i].factor * m_records[i].current : m_records[i].factor;
    D3DXVECTOR4 colour = m_useInterpolation ? m_currentColor : m_fixedColor;
    const bool hdr = m_renderer && (m_renderer->getHDRMode() & 4u) != 0;
    // Works on a local copy, so the stored colour keeps its strength. Unless the mode bit is set,
    // the colour is brought to length 1 over all four parts: (3, 0, 4, 0) becomes (0.6, 0, 0.8,
    // 0). Zero has no direction and stays zero.
    if (!hdr && D3DXVec4Dot(&colour, &colour) > 0.0f)
        D3DXVec4Normalize(&colour, &colour);
    m_vectors[4] = colour;
}

// ---- masks ----

PE_Mask::PE_Mask(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    // Set before the parameters are read, so overwrites that are not given keep -1. The last
    // component then also matches the default of USE_ONLY_MASK_ALPHA when there is no MASK_PARAMS
    // element.
    m_vectors[4] = D3DXVECTOR4(-1, -1, -1, -1);
    if (const XMLNode *params = element.getChild(L"MASK_PARAMS"))
        readParams(*params);
}

PostEffect *PE_Mask::clone() { return new PE_Mask(*this); }

void PE_Mask::readParams(const XMLNode &params)
{
    const wchar_t *colourKeys[] = {L"SRC_COLOR", L"DST_COLOR", L"MASK_COLOR"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t argb = 0;
        // Source, target and mask colours fill vectors 0 to 2; a colour that cannot be read leaves
        // its vector as the base class set it.
        if (readHex(params, colourKeys[i], argb))
            m_vectors[i] = colourVector(argb);
    }
    readFloat(params, L"SRC_ALPHA_OVERWRITE", m_vectors[4].x);
    readFloat(params, L"DST_ALPHA_OVERWRITE", m_vectors[4].y);
    readFloat(params, L"MASK_ALPHA_OVERWRITE", m_vectors[4].z);
    bool onlyMaskAlpha = true;
    readBool(params, L"USE_ONLY_MASK_ALPHA", onlyMaskAlpha);
    m_vectors[4].w = onlyMaskAlpha ? -1.0f : 1.0f;

    // The position in this list is cast to MaskSource and also sent to the shader, so the order
    // must match the enumeration.
    static const wchar_t *const kSources[] = {L"COLOR", L"EXTRA", L"ORIGINAL", L"ACTUAL"};
    const wchar_t *sourceKeys[] = {L"SRC", L"DST", L"MASK"};
    MaskSource *sources[] = {&m_srcSource, &m_dstSource, &m_maskSource};
    for (std::size_t i = 0; i < 3; ++i) {
        std::wstring word;
        if (!readText(params, sourceKeys[i], word))
            continue;
        const auto found = std::find_if(std::begin(kSources), std::end(kSources),
                                         [&word](const wchar_t *source) { return word == source; });
        if (found == std::end(kSources)) {
            warnAt(params, std::wstring(sourceKeys[i]) + L": \"" + word +
                               L"\" is no source (COLOR EXTRA ORIGINAL ACTUAL); unchanged");
            continue;
        }
        *sources[i] = static_cast<MaskSource>(found - std::begin(kSources));
        // Keeps the shader's copy in step with the member: DST "ORIGINAL" is found at position 2,
        // so m_floats[1] becomes 2.
        m_floats[i] = static_cast<float>(*sources[i]);
    }

    std::vector<std::wstring> words;
    readWords(params, L"MODIFIERS", words);
    // Shares its order with kSet and with x, y, z, w of vector 3, so one index addresses the flag,
    // the word and the shader input.
    bool *inverts[] = {&m_invertSrc, &m_invertDst, &m_invertMask, &m_swap};
    // Words take effect from left to right and the last one wins: "INV_SRC SRC" ends with the
    // source not inverted. SWAP has no word that clears it.
    for (const std::wstring &word : words) {
        static const wchar_t *const kSet[] = {L"INV_SRC", L"INV_DST", L"INV_MASK", L"SWAP"};
        static const wchar_t *const kClear[] = {L"SRC", L"DST", L"MASK"};
        bool known = false;
        for (std::size_t i = 0; i < 4; ++i)
            if (word == kSet[i]) {
                *inverts[i] = true;
                (&m_vectors[3].x)[i] = 1;
                known = true;
            }
        for (std::size_t i = 0; i < 3; ++i)
            if (word == kClear[i]) {
                *inverts[i] = false;
                (&m_vectors[3].x)[i] = 0;
                known = true;
            }
        if (word == L"ALPHABLEND" || word == L"NO_ALPHABLEND") {
            m_alphaBlend = word == L"ALPHABLEND";
            m_floats[3] = m_alphaBlend ? 1.0f : 0.0f;
            known = true;
        }
        if (!known)
            warnAt(params, L"MODIFIERS: \"" + word + L"\" is no modifier; it is left out");
    }
}

// ---- motion blur ----

PE_MotionBlur::PE_MotionBlur(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    // The base constructor has stored the values as written in the data; here they are brought to
    // shader units once. clone() goes through the copy constructor and so does not divide them
    // again.
    m_floats[0] /= 20.0f;
    m_floats[1] /= pixelScale();
    m_setMatrices = true;
}

PostEffect *PE_MotionBlur::clone() { return new PE_MotionBlur(*this); }

float PE_MotionBlur::pixelScale() const
{
    // Without a display mode a pixel counts as one screen width.
    const int width = m_device->getScreenWidth();
    // At a width of 1280 the divisor is 25600, which turns a value of 64 into 0.0025.
    return static_cast<float>(width > 0 ? width : 1) * 20.0f;
}

bool PE_MotionBlur::setFloat(const float &value, const int &index)
{
    // Callers pass data units and the stored value is scaled: 10 at index 0 is kept as 0.5.
    // Writing m_floats directly would bypass this.
    if (index == 0)
        return PostEffect::setFloat(value / 20.0f, 0);
    if (index == 1)
        return PostEffect::setFloat(value / pixelScale(), 1);
    return PostEffect::setFloat(value, index);
}

float PE_MotionBlur::getFloat(const int &index)
{
    // Undoes the scaling of setFloat(), so a stored 0.5 reads back as 10.
    if (index == 0)
        return m_floats[0] * 20.0f;
    if (index == 1)
        return m_floats[1] * pixelScale();
    return PostEffect::getFloat(index);
}

bool PE_MotionBlur::setFloatByName(const std::wstring &name, const float &value)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || found->second.kind != kMapFloat)
        return PostEffect::setFloatByName(name, value);
    // Goes through this class's setFloat(), so a mapped name gets the same scaling as an index.
    return setFloat(value, found->second.paramNr);
}

float PE_MotionBlur::getFloatByName(const std::wstring &name)
{
    const auto found = m_mappings.find(name);
    if (found == m_mappings.end() || found->second.kind != kMapFloat)
        return PostEffect::getFloatByName(name);
    // Uses the scaled getter, so that names and indices read back the same number.
    return getFloat(found->second.paramNr);
}

void PE_MotionBlur::update(Camera &camera)
{
    // Matrix 0 leads from the current screen back to the world, matrix 1 from the world to the
    // screen of the last drawn frame. Before the first draw the current camera stands in for the
    // last one, so the two cancel out and no motion shows.
    m_matrices[0] = camera.getViewProjectionInverse();
    if (!m_drawn)
        m_matrices[1] = camera.getViewProjection();
}

void PE_MotionBlur::afterRender(Camera &camera)
{
    // Must wait until the draw is over: stored earlier, it would replace the previous camera that
    // this draw still compares with.
    m_matrices[1] = camera.getViewProjection();
    m_drawn = true;
}

// ---- weather ----

PE_Weather::PE_Weather(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    // The values read by the base class are the ones for a level view. They are saved here because
    // update() overwrites both vector components at each draw.
    m_stretchMin = m_vectors[2].y;
    m_alphaMin = m_vectors[0].w;
    // Defaults for a vertical view, twice the stretch and a quarter of the alpha; the multipliers
    // read below replace them.
    m_stretchMax = 2.0f * m_stretchMin;
    m_alphaMax = 0.25f * m_alphaMin;
    m_setMatrices = true;
    const XMLNode *params = element.getChild(L"WEATHER_PARAMS");
    if (!params)
        return;
    std::vector<float> factors;
    if (readFloats(*params, L"POSITION_CHANGE_MULTIPLIKATOR", factors)) {
        if (factors.size() > 3)
            warnAt(*params, L"POSITION_CHANGE_MULTIPLIKATOR: more than three numbers; the first three are used");
        // Fewer than three numbers leave the remaining axes at their defaults.
        for (std::size_t i = 0; i < std::min<std::size_t>(factors.size(), 3); ++i)
            (&m_positionFactor.x)[i] = factors[i];
    }
    float multiplier = 0;
    if (readFloat(*params, L"STRETCH_MULTIPLIKATOR", multiplier))
        m_stretchMax = multiplier * m_stretchMin;
    if (readFloat(*params, L"ALPHA_MULTIPLIKATOR", multiplier))
        m_alphaMax = multiplier * m_alphaMin;
}

PostEffect *PE_Weather::clone() { return new PE_Weather(*this); }

void PE_Weather::update(Camera &camera)
{
    const D3DXVECTOR3 eye = camera.getEyePosition();
    D3DXVECTOR3 look;
    camera.getLookPoint(look);
    D3DXVECTOR3 view = look - eye;
    // Without a view direction nothing can be computed, and all inputs keep their last values.
    if (D3DXVec3Dot(&view, &view) == 0.0f)
        return;
    // The heading, kept while the view is straight up or down.
    D3DXVECTOR3 level(view.x, 0, view.z);
    if (D3DXVec3Dot(&level, &level) > 0.0f) {
        D3DXVec3Normalize(&level, &level);
        float heading = 0;
        // atan covers only half a turn, so negative x adds pi: (-1, 0, 0) gives pi. Zero x is
        // handled apart to avoid the division: positive z gives a quarter turn, negative z three
        // quarters.
        if (level.x > 0)
            heading = std::atan(level.z / level.x);
        else if (level.x == 0)
            heading = level.z >= 0 ? 1.5707964f : 4.712389f;
        else
            heading = std::atan(level.z / level.x) + 3.1415927f;
        D3DXMATRIX rotation;
        D3DXMatrixRotationY(&rotation, -heading);
        setMatrix(rotation, 0);
    }
    D3DXVec3Normalize(&view, &view);
    // 0 for a level view and 1 for straight up or down; the sign is dropped, so both directions
    // count alike.
    const float steepness = std::fabs(view.y);
    // Blends from the level value to the vertical one: with 1 and 2, a steepness of 0.5 gives 1.5.
    // Alpha follows the same line, so 0.8 and 0.2 give 0.5.
    m_vectors[2].y = m_stretchMin + (m_stretchMax - m_stretchMin) * steepness;
    m_vectors[0].w = m_alphaMin + (m_alphaMax - m_alphaMin) * steepness;
    // The eye position, weighted per axis, goes to vector 3, so moving the camera shifts the
    // input; a factor of 0 takes an axis out.
    setVector(D3DXVECTOR4(eye.x * m_positionFactor.x, eye.y * m_positionFactor.y, eye.z * m_positionFactor.z, 0), 3);
}

} // namespace Vel3D
