// Reading ANIMATION_2D nodes.
#include "engine/graphics/animations/Texture2DAnimation.h"

#include "engine/core/file/File.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/animations/AnimationFrameRules.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

#include <algorithm>
#include <limits>

namespace Vel3D {

namespace {

// "1 or 2 floats: one value gives both"; (0, 0) when the key is missing.
D3DXVECTOR2 readPair(const XMLNode &node, std::wstring_view key)
{
    std::vector<float> v;
    if (!readFloats(node, key, v) || v.empty())
        return {};
    return {v[0], v.size() > 1 ? v[1] : v[0]};
}

std::int32_t truncated(float value)
{
    // As a float the literal 2147483647 is 2147483648, one more than the largest 32-bit integer,
    // so equality must be caught here as well.
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value); // readFloats gives finite values
}

// TEX_RECT: one value is left and right; two are left and right, then top
// and bottom; a third is right and bottom; a fourth bottom.
RECT readTexRect(const XMLNode &node)
{
    // Later values overwrite what earlier ones set. 10, 20, 64 ends as left 10, top 20, right 64,
    // bottom 64; a fourth value of 32 changes only the bottom.
    std::vector<float> v;
    readFloats(node, L"TEX_RECT", v);
    RECT r;
    if (!v.empty())
        r.left = r.right = truncated(v[0]);
    if (v.size() >= 2)
        r.top = r.bottom = truncated(v[1]);
    if (v.size() >= 3)
        r.right = r.bottom = truncated(v[2]);
    if (v.size() >= 4)
        r.bottom = truncated(v[3]);
    return r;
}

std::vector<AnimationFrame> reordered(const std::vector<AnimationFrame> &source, const XMLNode &order)
{
    std::vector<AnimationFrame> result;
    // source is indexed without a check, so the indices from buildFrameOrder must lie below the
    // size it is given.
    for (const std::size_t index : buildFrameOrder(order, source.size()))
        result.push_back(source[index]);
    return result;
}

} // namespace

AnimationFrame animationFrameOf(Texture2D *texture, const RECT &rect)
{
    AnimationFrame frame;
    // Both corner offsets are zero, so the part fills the frame from corner to corner.
    frame.addPart(AnimationFramePart(texture, rect, {}, {}));
    frame.width = frameExtent(rect.left, rect.right);
    frame.height = frameExtent(rect.top, rect.bottom);
    return frame;
}

Texture2D *findSharedTexture(const std::wstring &name)
{
    if (Texture2D *t = TextureManager::getInstance().getTexture(name))
        return t;
    if (D3DInterface::exists())
        if (TextureManager *device = D3DInterface::getInstance().getTextureManager())
            return device->getTexture(name);
    return nullptr;
}

Texture2D *Texture2DAnimation::findTexture(const std::wstring &name) const
{
    if (m_textures)
        if (Texture2D *t = m_textures->getTexture(name))
            return t;
    return findSharedTexture(name);
}

void Texture2DAnimation::appendFrame(const AnimationFrame &frame)
{
    // Frames beyond the limit are dropped silently, and the list keeps its first ones.
    if (m_frames.size() < kMaxAnimationFrames)
        m_frames.push_back(frame);
}

void Texture2DAnimation::load(const XMLNode &node)
{
    // node must not be m_storedNode itself, since this would empty it before it is read; reload
    // passes a copy for that reason.
    m_storedNode.clear();
    checkNames(node,
               {L"NAME", L"TYPE", L"ANIMSPEED", L"ANIMSPEED_TERM", L"RELOAD_ON_CLONE", L"PLAY_TYPE", L"TEXTURE_FILE",
                L"DESIRED_SIZE", L"REVERSE", L"PLAY", L"START_FRAME", L"ANGLE"},
               {L"TEXTURES", L"FRAME", L"FRAMES", L"ORDER", L"ANGLE", L"LOAD_PARAMS"});

    std::vector<float> speed;
    if (readFloats(node, L"ANIMSPEED", speed) && !speed.empty()) {
        m_speed = speed[0];
        // Two values give a random speed between them, drawn anew each time the node is read.
        if (speed.size() >= 2)
            m_speed = randomFloat(speed[0], speed[1]);
    }

    std::wstring term;
    if (readText(node, L"ANIMSPEED_TERM", term))
        m_speedTerm = parseTerm(term);

    readBool(node, L"RELOAD_ON_CLONE", m_reloadOnClone);
    if (m_reloadOnClone)
        m_storedNode = node;

    std::vector<std::wstring> playType;
    readWords(node, L"PLAY_TYPE", playType);
    for (const std::wstring &word : playType) {
        if (word == L"ONCE")
            m_playFlags |= ANIM_ONCE;
        else if (word == L"FORWARD_BACKWARD")
            m_playFlags |= ANIM_FORWARD_BACKWARD;
        else
            warnAt(node, L"PLAY_TYPE: unknown word \"" + word + L"\" ignored");
    }

    // A clone that reads its node again arrives with the manager of its source and loads into that
    // one; otherwise a new manager is made for this load.
    if (!m_textures)
        m_textures = new TextureManager();
    const TextureSizeLimits limits(0, 0xFFFFFFFFu, true, true);
    if (const XMLNode *textures = node.getChild(L"TEXTURES"))
        m_textures->loadTextures(*textures, limits);
    if (XMLNode fileNode; parseDataFile(node, L"TEXTURE_FILE", fileNode))
        m_textures->loadTextures(fileNode, limits);

    // FRAME children are read before FRAMES children, whatever their order in the node. The
    // indices of ORDER refer to the list joined in this way.
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"FRAME")
            readFrame(*child);
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"FRAMES")
            readFrames(*child);
    if (const XMLNode *order = node.getChild(L"ORDER"))
        m_frames = reordered(m_frames, *order);

    // The default size is that of the first part's texture rectangle, not the frame's own width
    // and height. It is taken before REVERSE flips the list. A single DESIRED_SIZE value then
    // replaces only the width.
    if (!m_frames.empty()) {
        const RECT &r = m_frames.front().getTextureRect();
        m_desiredSize = D3DXVECTOR2(frameExtent(r.left, r.right), frameExtent(r.top, r.bottom));
    }
    std::vector<float> desired;
    readFloats(node, L"DESIRED_SIZE", desired);
    if (!desired.empty())
        m_desiredSize.x = desired[0];
    if (desired.size() >= 2)
        m_desiredSize.y = desired[1];

    bool reverse = false;
    if (readBool(node, L"REVERSE", reverse))
        setReverse(reverse);

    bool play = false;
    if (readBool(node, L"PLAY", play) && play && !m_playing) {
        m_playing = true;
        started.emit(*this);
    }

    std::vector<float> start;
    readFloats(node, L"START_FRAME", start);
    // START_FRAME is capped at the frame count: with 8 frames, the values 3 and 20 give a random
    // position between 3 and 8. This has to follow the reading of all frames.
    const float count = static_cast<float>(m_frames.size());
    if (!start.empty())
        m_position = std::min(start[0], count);
    if (start.size() >= 2)
        m_position = randomFloat(static_cast<float>(m_position), std::min(start[1], count));

    // The manager can go only after the frames are built, because findTexture looks in it. Their
    // own references keep the textures alive.
    if (!m_reloadOnClone && m_textures) {
        m_textures->release();
        m_textures = nullptr;
    }
}

Texture2D *Texture2DAnimation::readTextureName(const XMLNode &node)
{
    std::wstring name;
    // Null means either that the key is missing, which is normal for a FRAME_PART, or that the
    // name was not found; only the second case warns.
    if (!readText(node, L"TEXTUR", name))
        return nullptr;
    Texture2D *texture = findTexture(name);
    if (!texture)
        warnAt(node, L"no texture named \"" + name + L"\"");
    return texture;
}

void Texture2DAnimation::readFrame(const XMLNode &node)
{
    checkNames(node, {L"FRAME_SIZE", L"TEXTUR"}, {L"FRAME_PART"});
    AnimationFrame frame;
    const D3DXVECTOR2 size = readPair(node, L"FRAME_SIZE");
    frame.width = size.x;
    frame.height = size.y;
    Texture2D *fallback = readTextureName(node);
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"FRAME_PART")
            continue;
        checkNames(*child, {L"TEXTUR", L"TL", L"RB", L"TEX_RECT"}, {});
        // A part without a texture of its own, or with an unknown name, shows the texture named on
        // the FRAME node.
        Texture2D *texture = fallback;
        if (Texture2D *own = readTextureName(*child))
            texture = own;
        frame.addPart(AnimationFramePart(texture, readTexRect(*child), readPair(*child, L"TL"),
                                         readPair(*child, L"RB")));
    }
    // A node without FRAME_PART children still adds a frame. It draws nothing but takes its place
    // in the list, so later indices and the timing hold.
    appendFrame(frame);
}

void Texture2DAnimation::readFrames(const XMLNode &node)
{
    checkNames(node, {L"TEXTUR"}, {L"FRAME_PARAMS"});
    std::wstring name;
    readText(node, L"TEXTUR", name);
    // Without TEXTUR the texture is looked up under the animation's own name, which the
    // NamedObject constructor has set before load runs.
    if (name.empty())
        name = getName();
    Texture2D *texture = findTexture(name);
    if (!texture) {
        warnAt(node, L"no texture named \"" + name + L"\"; no frames");
        return;
    }
    const XMLNode *params = node.getChild(L"FRAME_PARAMS");
    if (!params) {
        appendFrame(animationFrameOf(texture, texture->getRect()));
        return;
    }
    checkNames(*params, {L"ANZ_FRAMES", L"SPALTEN", L"REVERSE", L"RECT_START", L"CUT_RAND"}, {L"ORDER"});
    // The grid is cut into a list of its own because the ORDER inside FRAME_PARAMS counts from
    // this grid's first frame. After 3 earlier frames, its index 0 is still the first rectangle
    // cut here.
    std::vector<AnimationFrame> cut;
    for (const RECT &rect : cutFrameGrid(texture->getRect(), texture->getScale(), readFrameGridParams(*params)))
        cut.push_back(animationFrameOf(texture, rect));
    if (const XMLNode *order = params->getChild(L"ORDER"))
        cut = reordered(cut, *order);
    for (const AnimationFrame &frame : cut)
        appendFrame(frame);
}

} // namespace Vel3D
