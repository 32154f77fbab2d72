/*
 * Holds and animates one element of a scene: a rectangle, a texture rectangle and a colour that
 * move between listed entries, plus animations, an emitter and sounds. load may first copy a
 * template, then reads the node's own values over it or behind it. The index setters choose a new
 * target and either jump to it or start a move, which update carries on frame by frame, refreshing
 * targets that are themselves animated. The emitter and the sound cues are references held from
 * their start call until the stop call or the destructor.
 */
#include "game/progress/story/StoryPartPart.h"

#include "game/progress/story/StoryLimits.h"
#include "game/progress/story/StoryManager.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/sound/OALSound.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

namespace Solitaire {

namespace {

// Appends the children of that name, up to the limit of one element's list.
template <class Read>
void readEntries(const Vel3D::XMLNode &node, const wchar_t *name, std::size_t have, Read read)
{
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != name)
            continue;
        // load passes the size of the list it fills, so entries copied from a template count
        // towards the 256 and the node's own follow behind them.
        if (have >= kMaxStoryEntries) {
            Vel3D::warnAt(*child, std::wstring(L"too many ").append(name).append(L" entries (the rest is ignored)"));
            return;
        }
        read(*child);
        ++have;
    }
}

} // namespace

StoryPartPart::StoryPartPart(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node) { load(node); }

StoryPartPart::~StoryPartPart()
{
    stopSounds();
    stopEmitter();
    if (m_animation)
        m_animation->release();
}

void StoryPartPart::load(const Vel3D::XMLNode &node)
{
    static const std::vector<std::wstring_view> kAttributes = {
        L"NAME",      L"VORLAGE",    L"ANIMATION",  L"DRAW_PARAM_X", L"DRAW_PARAM_Y",        L"RELATIV_TO",
        L"TEXT_ID",   L"FONT_STYLE", L"FONT_NAME",  L"VISIBLE",      L"DRAW_PARTIKEL_EBENE", L"PARTIKEL_EMITTER",
        L"PARTIKEL_START_POS",       L"MUSIK"};
    Vel3D::checkNames(node, kAttributes, {L"POSITION", L"TEX_RECT", L"COLOR", L"SOUNDS", L"TEXT_RECT", L"ANIMATION"});

    std::wstring text;
    // The copy has to come first: copyFrom replaces the lists and settings, so anything read
    // before it would be lost.
    if (Vel3D::readText(node, L"VORLAGE", text)) {
        if (const StoryPartPart *source = StoryManager::getInstance().findTemplate(text))
            copyFrom(*source);
        else
            Vel3D::warnAt(node, L"VORLAGE \"" + text + L"\" names no template defined before it");
    }
    if (Vel3D::readText(node, L"ANIMATION", text)) {
        if (m_animation)
            m_animation->release();
        m_animation = cloneStoryAnimation(node, text);
    }
    readStoryDrawTypes(node, L"DRAW_PARAM_X", drawTypeX);
    readStoryDrawTypes(node, L"DRAW_PARAM_Y", drawTypeY);
    readEntries(node, L"POSITION", m_positions.size(),
                [&](const Vel3D::XMLNode &child) { m_positions.push_back(createStoryPosition(child)); });
    readEntries(node, L"TEX_RECT", m_texRects.size(), [&](const Vel3D::XMLNode &child) {
        Vel3D::checkNames(child, {L"L", L"T", L"R", L"B", L"W", L"H"}, {});
        m_texRects.push_back(readStorySides(child, false));
    });
    readEntries(node, L"COLOR", m_colours.size(),
                [&](const Vel3D::XMLNode &child) { m_colours.push_back(createStoryColor(child)); });
    Vel3D::readText(node, L"RELATIV_TO", relativeToName);
    Vel3D::readText(node, L"TEXT_ID", textId);
    Vel3D::readText(node, L"FONT_STYLE", fontStyle);
    Vel3D::readText(node, L"FONT_NAME", fontName);
    Vel3D::readBool(node, L"VISIBLE", visible);
    Vel3D::readInt(node, L"DRAW_PARTIKEL_EBENE", particleLayer);
    Vel3D::readText(node, L"PARTIKEL_EMITTER", emitterName);
    std::vector<float> start;
    if (Vel3D::readFloats(node, L"PARTIKEL_START_POS", start)) {
        if (start.empty() || start.size() > 2)
            Vel3D::warnAt(node, L"PARTIKEL_START_POS wants one or two numbers");
        // One number serves both axes, so a single 0.5 gives (0.5, 0.5). With three or more, the
        // first two are used despite the warning.
        if (!start.empty())
            emitterStart = D3DXVECTOR2(start[0], start.size() > 1 ? start[1] : start[0]);
    }
    if (const Vel3D::XMLNode *sounds = node.getChild(L"SOUNDS")) {
        Vel3D::checkNames(*sounds, {}, {});
        for (const Vel3D::XMLProperty *value : sounds->getValues()) {
            if (m_soundNames.size() >= kMaxStoryNames) {
                Vel3D::warnAt(*sounds, L"too many SOUNDS (the rest is ignored)");
                break;
            }
            m_soundNames.push_back(value->getValue());
        }
    }
    Vel3D::readText(node, L"MUSIK", musik);
    if (const Vel3D::XMLNode *rect = node.getChild(L"TEXT_RECT")) {
        Vel3D::checkNames(*rect, {L"L", L"T", L"R", L"B", L"W", L"H"}, {});
        textRect = readStorySides(*rect, true);
    }
    std::size_t layers = m_layers.size();
    // The attribute ANIMATION gave the main animation above; child elements of the same name give
    // extra layers. Layers copied from a template count towards the 64.
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANIMATION")
            continue;
        if (layers++ >= kMaxStoryLayers) {
            Vel3D::warnAt(*child, L"too many animation layers (the rest is ignored)");
            break;
        }
        m_layers.push_back(std::make_unique<StoryAnimationLayer>(*child));
    }

    // Speed 0 puts the element on its first entries at once. Template entries stand first in the
    // lists, so an element that adds its own POSITION still starts at the template's. With an
    // empty list the setter returns and the value stays.
    setPositionIndex(0, 0.0f, 0.0f, 0.0f);
    setTexRectIndex(0, 0.0f);
    setColorIndex(0, 0.0f);
}

void StoryPartPart::copyFrom(const StoryPartPart &other)
{
    // Without this, clearing m_positions would destroy the entries about to be cloned.
    if (&other == this)
        return;
    m_positions.clear();
    // Positions, colours, layers and the animation are duplicated, not shared, because update
    // changes them: two elements from one template must run independently.
    for (const auto &position : other.m_positions)
        m_positions.emplace_back(position->clone());
    m_texRects = other.m_texRects;
    m_colours.clear();
    for (const auto &colour : other.m_colours)
        m_colours.emplace_back(colour->clone());
    visible = other.visible;
    drawTypeX = other.drawTypeX;
    drawTypeY = other.drawTypeY;
    if (m_animation)
        m_animation->release();
    m_animation = other.m_animation ? other.m_animation->clone() : nullptr;
    textId = other.textId;
    fontName = other.fontName;
    fontStyle = other.fontStyle;
    musik = other.musik;
    m_soundNames = other.m_soundNames;
    emitterName = other.emitterName;
    emitterStart = other.emitterStart;
    particleLayer = other.particleLayer;
    m_rectTimeline = other.m_rectTimeline;
    m_texRect = other.m_texRect;
    m_colour = other.m_colour;
    m_positionIndex = other.m_positionIndex;
    m_overshootPercent = other.m_overshootPercent;
    m_overshootLength = other.m_overshootLength;
    m_moveStart = other.m_moveStart;
    m_colourIndex = other.m_colourIndex;
    m_colourStart = other.m_colourStart;
    m_layers.clear();
    for (const auto &layer : other.m_layers)
        m_layers.push_back(std::make_unique<StoryAnimationLayer>(*layer));
    textRect = other.textRect;
    relativeToName = other.relativeToName;
}

void StoryPartPart::rebuildMove(const D3DXVECTOR4 &target)
{
    auto &timeline = m_rectTimeline;
    timeline.keys.clear();
    timeline.addKey(m_moveStart, 0.0f, true);
    timeline.addKey(target, 1.0f, true);
    if (m_overshootPercent != 0.0f && m_overshootLength > 0.0f) {
        // For a left edge going from 0 to 10 with 20 percent overshoot, beyond is 0 + 10 * 1.2 =
        // 12: the edge passes 10, reaches 12 and comes back to 10, with half the overshoot length
        // given to each of the two extra keys.
        const D3DXVECTOR4 beyond = m_moveStart + (target - m_moveStart) * (1.0f + m_overshootPercent / 100.0f);
        timeline.addKey(beyond, m_overshootLength / 2.0f, true);
        timeline.addKey(target, m_overshootLength / 2.0f, true);
    }
}

void StoryPartPart::setPositionIndex(std::int32_t index, float speed, float overshootPercent, float overshootLength)
{
    // The cast turns -1 into 4294967295, so one comparison refuses negative indexes, indexes past
    // the end and an empty list. The current move then goes on untouched.
    if (static_cast<std::uint32_t>(index) >= m_positions.size())
        return;
    m_positionIndex = index;
    m_overshootPercent = overshootPercent;
    m_overshootLength = overshootLength;
    // Read before rebuildMove clears the keys, so a change in the middle of a move starts from the
    // rectangle getRect gives now and not from the old target.
    m_moveStart = getRect();
    rebuildMove(m_positions[static_cast<std::size_t>(index)]->evaluate());
    // A speed of zero, a negative one or NaN, which is unequal to itself, means a jump: the
    // timeline is set to its end and stopped.
    if (speed <= 0.0f || !(speed == speed)) {
        m_rectTimeline.setPosition(m_rectTimeline.total);
        m_rectTimeline.running = false;
    } else {
        m_rectTimeline.setPosition(0.0f);
        m_rectTimeline.speed = speed;
        m_rectTimeline.running = true;
    }
}

void StoryPartPart::setTexRectIndex(std::int32_t index, float speed)
{
    if (static_cast<std::uint32_t>(index) >= m_texRects.size())
        return;
    const bool now = speed <= 0.0f || !(speed == speed);
    m_texRect.set(m_texRect.value, m_texRects[static_cast<std::size_t>(index)], now ? 1.0f : 0.0f);
    m_texRect.exponent = 1.0f;
    m_texRect.speed = now ? 1.0f : speed;
    m_texRect.running = !now;
}

void StoryPartPart::setColorIndex(std::int32_t index, float speed)
{
    if (static_cast<std::uint32_t>(index) >= m_colours.size())
        return;
    m_colourIndex = index;
    // Stored because update has to set the blend again, from the same start, when an animated
    // colour gives a new target.
    m_colourStart = m_colour.value;
    const bool now = speed <= 0.0f || !(speed == speed);
    m_colour.set(m_colourStart, m_colours[static_cast<std::size_t>(index)]->evaluate(), now ? 1.0f : 0.0f);
    m_colour.exponent = 1.0f;
    m_colour.speed = now ? 1.0f : speed;
    m_colour.running = !now;
}

void StoryPartPart::update(float dt)
{
    if (static_cast<std::uint32_t>(m_positionIndex) < m_positions.size()) {
        StoryPosition &position = *m_positions[static_cast<std::size_t>(m_positionIndex)];
        if (!position.isStatic()) {
            position.update(dt);
            // rebuildMove clears the keys, so the place on the timeline is saved and put back. The
            // move goes on from there towards the new target, and a finished one stays on the
            // moving target.
            const float at = m_rectTimeline.position;
            rebuildMove(position.evaluate());
            m_rectTimeline.setPosition(at);
        }
    }
    if (static_cast<std::uint32_t>(m_colourIndex) < m_colours.size()) {
        StoryColor &colour = *m_colours[static_cast<std::size_t>(m_colourIndex)];
        if (!colour.isStatic()) {
            colour.update(dt);
            m_colour.set(m_colourStart, colour.evaluate(), m_colour.progress);
        }
    }
    if (m_rectTimeline.running)
        m_rectTimeline.advance(m_rectTimeline.speed * dt);
    m_colour.update(dt);
    m_texRect.update(dt);
    // Hidden elements skip just their animations; moves and blends above have already run, so an
    // element shown later is where its steps have put it.
    if (!visible)
        return;
    if (m_animation)
        m_animation->update(dt);
    for (const auto &layer : m_layers)
        layer->update(dt);
}

void StoryPartPart::startEmitter()
{
    stopEmitter();
    if (emitterName.empty())
        return;
    // emitterStart is a fraction of windowRect: with left 100, right 300 and x 0.25 the point lies
    // at 100 + 200 * 0.25 = 150.
    const D3DXVECTOR2 point(windowRect.left + (windowRect.right - windowRect.left) * emitterStart.x,
                            windowRect.top + (windowRect.bottom - windowRect.top) * emitterStart.y);
    m_emitter = PartikelManager::getInstance().spawnAt(emitterName, point);
    if (m_emitter)
        m_emitter->addRef();
}

void StoryPartPart::stopEmitter()
{
    if (!m_emitter)
        return;
    m_emitter->setFinishOverride(1);
    m_emitter->release();
    m_emitter = nullptr;
}

void StoryPartPart::startSounds()
{
    if (m_soundNames.empty())
        return;
    Vel3DNew::OALWavebank *bank = Vel3DNew::OALSound::getInstance().getDefaultWavebank();
    if (!bank)
        return;
    // Cues are added to those already held, so a second start without a stop leaves both sets in
    // m_cues. A name that yields no cue is passed over.
    for (const std::wstring &name : m_soundNames)
        if (Vel3DNew::ISoundCue *cue = bank->createCue(name, true))
            m_cues.push_back(cue);
}

void StoryPartPart::stopSounds()
{
    std::vector<Vel3DNew::ISoundCue *> cues;
    // The member list is empty before the first cue is stopped, so a repeated call, such as the
    // one in the destructor, releases nothing twice.
    cues.swap(m_cues);
    for (Vel3DNew::ISoundCue *cue : cues) {
        cue->stop();
        cue->release();
    }
}

} // namespace Solitaire
