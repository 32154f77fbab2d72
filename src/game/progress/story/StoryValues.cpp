/*
 * Turns the attributes of story elements into rectangles, colours and animation layers, and moves
 * the animated kinds on over time. The fraction and range readers sit at the bottom, and the
 * constructors build on them. Both create functions look at TYPE first and then construct the
 * fixed or the moving kind, whose constructor runs the fixed one's first. A moving value keeps
 * four points and a parameter from 0 to 1; evaluate reads the curve without changing anything, and
 * update moves the parameter, then drops the oldest point and draws a new one. Construction and
 * update both take random numbers, so the order of the draws decides the outcome.
 */
#include "game/progress/story/StoryValues.h"

#include "game/progress/story/StoryLimits.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/style/StyleRead.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Solitaire {

namespace {

const D3DXCOLOR kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// One or two colours: (first, first) or (first, second).
void readColourPair(const Vel3D::XMLNode &node, std::wstring_view key, D3DXCOLOR (&out)[2])
{
    // A missing key or an empty list leaves the pair as the caller set it. A single colour fills
    // both ends, so a later draw between them yields exactly that colour.
    std::vector<std::uint32_t> values;
    if (!readHexList(node, key, values) || values.empty())
        return;
    out[0] = out[1] = colourOf(values[0]);
    if (values.size() > 1)
        out[1] = colourOf(values[1]);
    if (values.size() > 2)
        Vel3D::warnAt(node, std::wstring(key).append(L": more than two colours (the rest is ignored)"));
}

D3DXCOLOR catmull(const D3DXCOLOR (&p)[4], float t)
{
    // The spline function works on vectors, so the channels travel as x, y, z, w. A Catmull-Rom
    // curve can swing past its points and nothing is clamped here, so a channel may leave the
    // range 0 to 1.
    const D3DXVECTOR4 v[4] = {{p[0].r, p[0].g, p[0].b, p[0].a},
                              {p[1].r, p[1].g, p[1].b, p[1].a},
                              {p[2].r, p[2].g, p[2].b, p[2].a},
                              {p[3].r, p[3].g, p[3].b, p[3].a}};
    D3DXVECTOR4 out;
    D3DXVec4CatmullRom(&out, &v[0], &v[1], &v[2], &v[3], t);
    return D3DXCOLOR(out.x, out.y, out.z, out.w);
}

// TYPE "CATMULL" (exactly) chooses the moving kind; another type is
// reported and read as the fixed kind.
bool isCatmull(const Vel3D::XMLNode &node, const wchar_t *fixedKind)
{
    std::wstring type;
    Vel3D::readText(node, L"TYPE", type);
    if (type == L"CATMULL")
        return true;
    // A missing or empty TYPE means the fixed kind and is not reported.
    if (!type.empty())
        Vel3D::warnAt(node, L"TYPE \"" + type + L"\" is not CATMULL (" + fixedKind + L")");
    return false;
}

} // namespace

float StoryRange::draw() const { return Vel3D::randomFloat(min, max); }

bool readStoryFraction(const Vel3D::XMLNode &node, std::wstring_view key, float &out)
{
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values))
        return false;
    // A key that is present but holds no number still returns true, so callers treat that side as
    // given, with the value 0.
    if (values.empty()) {
        Vel3D::warnAt(node, std::wstring(key).append(L": no number (read as 0)"));
        out = 0.0f;
        return true;
    }
    if (values.size() > 2)
        Vel3D::warnAt(node, std::wstring(key).append(L": more than two numbers (the rest is ignored)"));
    // "3 4" gives 0.75, and "3" or "3 0" gives 3; the test for zero keeps the division from
    // producing an infinity.
    out = values[0];
    if (values.size() > 1 && values[1] != 0.0f)
        out = values[0] / values[1];
    return true;
}

bool readStoryRange(const Vel3D::XMLNode &node, std::wstring_view key, StoryRange &out)
{
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values))
        return false;
    if (values.empty()) {
        Vel3D::warnAt(node, std::wstring(key).append(L": no number (read as 0)"));
        out = StoryRange{};
        return true;
    }
    if (values.size() > 2)
        Vel3D::warnAt(node, std::wstring(key).append(L": more than two numbers (the rest is ignored)"));
    out.min = out.max = values[0];
    if (values.size() > 1)
        out.max = values[1];
    return true;
}

D3DXVECTOR4 readStorySides(const Vel3D::XMLNode &node, bool fractions)
{
    auto read = [&](std::wstring_view key, float &value) {
        if (fractions)
            return readStoryFraction(node, key, value);
        return Vel3D::readFloat(node, key, value);
    };
    D3DXVECTOR4 r(0.0f, 0.0f, 1.0f, 1.0f);
    read(L"L", r.x);
    read(L"T", r.y);
    // The result of the read is kept because the default of 1 in r.z cannot tell a missing R from
    // a written one.
    const bool hasRight = read(L"R", r.z);
    const bool hasBottom = read(L"B", r.w);
    float size = 0.0f;
    // With fractions, R = 1 and W = 0.25 give left 0.75. With plain numbers, L = 10 and W = 20
    // give right 30, even when R was written.
    if (read(L"W", size)) {
        if (hasRight && fractions)
            r.x = r.z - size;
        else
            r.z = r.x + size;
    }
    if (read(L"H", size)) {
        if (hasBottom && fractions)
            r.y = r.w - size;
        else
            r.w = r.y + size;
    }
    return r;
}

StoryPosition::StoryPosition(const Vel3D::XMLNode &node)
{
    // The list includes the keys of the wandering kind, because its constructor runs this one
    // first and its attributes would otherwise be reported as unknown.
    static const std::vector<std::wstring_view> kAttributes = {
        L"TYPE", L"L", L"T", L"LC", L"TC", L"R", L"B", L"W", L"H", L"TIME_FAKTOR", L"WINKEL_START",
        L"WINKEL_DELTA", L"DISTANCE"};
    Vel3D::checkNames(node, kAttributes, {});
    // Unlike readStorySides, a right or bottom side left out starts at 0 here, so an element
    // without R and W ends at 0.
    float left = 0.0f, top = 0.0f, centreX = 0.0f, centreY = 0.0f, right = 0.0f, bottom = 0.0f;
    readStoryFraction(node, L"L", left);
    readStoryFraction(node, L"T", top);
    const bool hasCentreX = readStoryFraction(node, L"LC", centreX);
    const bool hasCentreY = readStoryFraction(node, L"TC", centreY);
    // Without a size the centre simply stands in for the left or top side; the size steps below
    // correct this once the extent is known.
    if (hasCentreX)
        left = centreX;
    if (hasCentreY)
        top = centreY;
    const bool hasRight = readStoryFraction(node, L"R", right);
    const bool hasBottom = readStoryFraction(node, L"B", bottom);
    float size = 0.0f;
    // R takes precedence over the centre, and the centre over L. LC = 0.5 with W = 0.2 gives left
    // 0.4 and right 0.6.
    if (readStoryFraction(node, L"W", size)) {
        if (hasRight) {
            left = right - size;
        } else if (hasCentreX) {
            left = centreX - size / 2.0f;
            right = left + size;
        } else {
            right = left + size;
        }
    }
    if (readStoryFraction(node, L"H", size)) {
        if (hasBottom) {
            top = bottom - size;
        } else if (hasCentreY) {
            top = centreY - size / 2.0f;
            bottom = top + size;
        } else {
            bottom = top + size;
        }
    }
    m_rect = D3DXVECTOR4(left, top, right, bottom);
}

StoryPositionCatmull::StoryPositionCatmull(const Vel3D::XMLNode &node) : StoryPosition(node)
{
    // The ranges must be read before the first point is made, since pointAt draws from the
    // distance range and the angles from the other two.
    readStoryRange(node, L"TIME_FAKTOR", m_timeFactor);
    readStoryRange(node, L"WINKEL_START", m_angleStart);
    readStoryRange(node, L"WINKEL_DELTA", m_angleDelta);
    readStoryRange(node, L"DISTANCE", m_distance);
    m_angle = m_angleStart.draw();
    // The angle is not advanced after the last point, so m_angle stays the angle of m_points[3]
    // and update can add the next turn to it. A start of 1 and a fixed turn of 180 give points at
    // 1, 181, 361 and 541 degrees.
    for (int i = 0; i < 4; ++i) {
        m_points[i] = pointAt(m_angle);
        if (i < 3)
            m_angle += m_angleDelta.draw();
    }
    // The speed is drawn once and then kept; at 1 the path takes one second from point to point.
    m_speed = m_timeFactor.draw();
}

D3DXVECTOR4 StoryPositionCatmull::pointAt(float angle)
{
    // Every point gets a distance of its own. Angle 0 gives the offset (0, d) and angle 90 gives
    // (-d, 0).
    const float d = m_distance.draw();
    const double radians = static_cast<double>(angle) * std::numbers::pi / 180.0;
    const float x = static_cast<float>(-d * std::sin(radians));
    const float y = static_cast<float>(d * std::cos(radians));
    // The same offset goes to both corners, so the rectangle moves without changing its size.
    return D3DXVECTOR4(x, y, x, y);
}

D3DXVECTOR4 StoryPositionCatmull::evaluate() const
{
    D3DXVECTOR4 offset;
    // The curve runs from m_points[1] at 0 to m_points[2] at 1; the outer two points only shape
    // its direction.
    D3DXVec4CatmullRom(&offset, &m_points[0], &m_points[1], &m_points[2], &m_points[3], m_t);
    return m_rect + offset;
}

void StoryPositionCatmull::update(float dt)
{
    m_t += m_speed * dt;
    if (!(m_t >= 1.0f))
        return;
    // The point reached at 1 becomes m_points[1] after the shift, where the curve stands at 0, so
    // the path has no jump. One call moves on by at most one point, and time beyond 1 is dropped:
    // 0.95 plus 0.1 restarts at 0.
    m_t = 0.0f;
    m_angle += m_angleDelta.draw();
    for (int i = 0; i < 3; ++i)
        m_points[i] = m_points[i + 1];
    m_points[3] = pointAt(m_angle);
}

std::unique_ptr<StoryPosition> createStoryPosition(const Vel3D::XMLNode &node)
{
    if (isCatmull(node, L"a fixed position"))
        return std::make_unique<StoryPositionCatmull>(node);
    return std::make_unique<StoryPosition>(node);
}

StoryColor::StoryColor(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"TYPE", L"COLOR", L"COLOR_MIN", L"COLOR_MAX", L"SPEED", L"MODULATE"}, {});
    std::vector<std::uint32_t> values;
    // Further colours in the list are ignored without a report; without any, the colour stays
    // white.
    if (readHexList(node, L"COLOR", values) && !values.empty())
        m_colour = colourOf(values[0]);
}

StoryColorCatmull::StoryColorCatmull(const Vel3D::XMLNode &node)
    : StoryColor(node), m_min{kWhite, kWhite}, m_max{kWhite, kWhite}
{
    readColourPair(node, L"COLOR_MIN", m_min);
    readColourPair(node, L"COLOR_MAX", m_max);
    StoryRange speed{1.0f, 1.0f};
    readStoryRange(node, L"SPEED", speed);
    Vel3D::readBool(node, L"MODULATE", m_modulate);
    // The first point is the neutral start: white when the curve multiplies the base colour, else
    // the base colour itself. It only bends the first stretch, which begins at m_points[1], drawn
    // from the maximum range.
    m_points[0] = m_modulate ? kWhite : m_colour;
    for (int i = 1; i < 4; ++i)
        m_points[i] = drawPoint();
    // Equal ends are taken directly, which leaves the random sequence untouched.
    m_speed = speed.min == speed.max ? speed.min : speed.draw();
}

D3DXCOLOR StoryColorCatmull::drawPoint()
{
    // The flag flips with every draw, so the curve alternates between the two ranges, starting
    // with the maximum.
    const D3DXCOLOR(&ends)[2] = m_fromMax ? m_max : m_min;
    m_fromMax = !m_fromMax;
    // One random number serves all four channels, so the colour lies on the straight line between
    // the ends: 0.25 between black and white gives a quarter grey.
    const float r = Vel3D::randomFloat(0.0f, 1.0f);
    return ends[0] + (ends[1] - ends[0]) * r;
}

D3DXCOLOR StoryColorCatmull::evaluate() const
{
    D3DXCOLOR c = catmull(m_points, m_t);
    // The points stay unmultiplied; the base colour is applied to the result, channel by channel.
    if (m_modulate)
        D3DXColorModulate(&c, &c, &m_colour);
    return c;
}

void StoryColorCatmull::update(float dt)
{
    m_t += m_speed * dt;
    if (!(m_t >= 1.0f))
        return;
    for (int i = 0; i < 3; ++i)
        m_points[i] = m_points[i + 1];
    m_points[3] = drawPoint();
    m_t = 0.0f;
}

std::unique_ptr<StoryColor> createStoryColor(const Vel3D::XMLNode &node)
{
    if (isCatmull(node, L"a fixed colour"))
        return std::make_unique<StoryColorCatmull>(node);
    return std::make_unique<StoryColor>(node);
}

bool readStoryDrawTypes(const Vel3D::XMLNode &node, std::wstring_view key, std::uint32_t &out)
{
    std::vector<std::wstring> words;
    if (!Vel3D::readWords(node, key, words))
        return false;
    // A present key replaces the default completely, so a list of unknown words ends as 0. Known
    // words are combined as bits.
    out = 0;
    for (const std::wstring &word : words) {
        const std::uint32_t type = Vel3D::parseSpriteDrawType(word);
        if (type == 0)
            Vel3D::warnAt(node, std::wstring(key).append(L": \"").append(word).append(L"\" is no draw type"));
        out |= type;
    }
    return true;
}

Vel3D::Texture2DAnimation *cloneStoryAnimation(const Vel3D::XMLNode &node, const std::wstring &name)
{
    if (name.empty())
        return nullptr;
    Vel3D::Texture2DAnimation *source = Vel3D::TextureManager::getInstance().findAnimation(name);
    if (!source) {
        Vel3D::warnAt(node, L"ANIMATION \"" + name + L"\" is no animation of the loaded resources");
        return nullptr;
    }
    // The caller owns the returned copy and must release it; playback on it leaves the manager's
    // animation alone.
    return source->clone();
}

StoryAnimationLayer::StoryAnimationLayer(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"ANIMATION", L"DRAW_PARAM_X", L"DRAW_PARAM_Y"}, {L"POSITION", L"ANIMATION_SPEED"});
    std::wstring name;
    if (Vel3D::readText(node, L"ANIMATION", name))
        animation = cloneStoryAnimation(node, name);
    readStoryDrawTypes(node, L"DRAW_PARAM_X", drawTypeX);
    readStoryDrawTypes(node, L"DRAW_PARAM_Y", drawTypeY);
    if (const Vel3D::XMLNode *position = node.getChild(L"POSITION")) {
        Vel3D::checkNames(*position, {L"L", L"T", L"R", L"B", L"W", L"H"}, {});
        rect = readStorySides(*position, true);
    }
    if (const Vel3D::XMLNode *speed = node.getChild(L"ANIMATION_SPEED")) {
        Vel3D::checkNames(*speed, {L"LOOP", L"USE"}, {L"VALUE_DELTATIME"});
        Vel3D::readBool(*speed, L"LOOP", loop);
        Vel3D::readBool(*speed, L"USE", use);
        std::size_t count = 0;
        for (const Vel3D::XMLNode *key : speed->getChildren()) {
            if (key->getName() != L"VALUE_DELTATIME")
                continue;
            // Other children do not count towards the limit.
            if (++count > kMaxStoryTimelineKeys) {
                Vel3D::warnAt(*key, L"too many keys in a frame-rate timeline (the rest is ignored)");
                break;
            }
            Vel3D::checkNames(*key, {L"VALUE", L"DELTA_TIME"}, {});
            StoryRange value{12.0f, 12.0f};
            StoryRange delta{0.0f, 0.0f};
            readStoryRange(*key, L"DELTA_TIME", delta);
            readStoryRange(*key, L"VALUE", value);
            // The time is drawn in a statement of its own before the value, because C++ does not
            // fix the order in which arguments are evaluated.
            const float d = delta.draw();
            frameRate.addKey(value.draw(), d, true);
        }
        // Adding keys is finished here, so the timeline is put back to its start before it runs.
        frameRate.setPosition(0.0f);
        frameRate.running = true;
    }
}

// The timeline is copied with its current position, while the animation is cloned, so both layers
// can release their own in the destructor.
StoryAnimationLayer::StoryAnimationLayer(const StoryAnimationLayer &other)
    : rect(other.rect), drawTypeX(other.drawTypeX), drawTypeY(other.drawTypeY), use(other.use), loop(other.loop),
      frameRate(other.frameRate), animation(other.animation ? other.animation->clone() : nullptr)
{
}

StoryAnimationLayer::~StoryAnimationLayer()
{
    if (animation)
        animation->release();
}

void StoryAnimationLayer::update(float dt)
{
    if (!animation)
        return;
    // With USE off or no keys, the animation keeps the speed it already has.
    if (use && !frameRate.keys.empty()) {
        frameRate.advance(frameRate.speed * dt);
        if (loop && frameRate.position >= frameRate.total)
            frameRate.setPosition(0.0f);
        // A single key has no stretch to interpolate over, so its value is taken directly.
        const float rate = frameRate.keys.size() < 2 ? frameRate.keys.front().value : frameRate.segment.value;
        animation->setSpeed(rate);
    }
    // This comes after setSpeed so that the new rate already applies to this time step.
    animation->update(dt);
}

} // namespace Solitaire
