/*
 * Builds a page from its node and carries it through showing, timing and hiding. Reading copies a
 * named template first and lays the node's own keys over it. Showing starts the blends, fills the
 * label, sets up the animation, then places the page window and connects to its drawing signals;
 * hiding cuts these links again. In between, update advances the clock and the two phases that the
 * arrow drawing reads. Most windows are looked up by name at each use, but the page window and
 * animation window are held by reference and must be let go on every way out.
 */
#include "engine/gui/tutorial/TutorialPage.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"

#include <cmath>
#include <limits>

namespace Vel3D {

namespace {

GUIWindow *findWindow(const std::wstring &name) { return GUISystem::getInstance().findWindow(name); }

// A double key read as the float readers read it.
bool readDouble(const XMLNode &node, std::wstring_view key, double &out)
{
    // The output is written only after a successful read, so a missing key keeps the default or
    // the template's value.
    float value = 0.0f;
    if (!readFloat(node, key, value))
        return false;
    out = value;
    return true;
}

void blendAll(const std::vector<TutorialBlend> &blends, double speed)
{
    // Each name is looked up on its own, so a missing window does not keep the later pairs from
    // blending.
    for (const auto &[window, goal] : blends)
        if (GUIWindow *found = findWindow(window))
            found->setAnimationGoal(goal, speed, false);
}

// The cell masks of an ANIMGOAL node's values, written in base 2.
std::vector<std::int32_t> readCellMasks(const XMLNode &node)
{
    std::vector<std::int32_t> masks;
    // The last digit is cell 0: "111" gives 7, the cells 0 to 2, and "100000000" gives 256, cell 8
    // alone.
    for (const XMLProperty *value : node.getValues())
        masks.push_back(static_cast<std::int32_t>(value->getLongInBase(2)));
    // With every bit set, the mask overlaps any occupied cell, so a goal without values fits only
    // while no cell is occupied.
    if (masks.empty())
        masks.push_back(-1);
    return masks;
}

} // namespace

void readTutorialBlends(const XMLNode &node, std::vector<TutorialBlend> &out)
{
    const std::vector<XMLProperty *> &values = node.getValues();
    // Comparing i + 1 avoids size() - 1, which would wrap round for an empty list. Pairs are
    // appended, so a page's own blends follow those copied from its template.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        out.emplace_back(values[i]->getValue(), values[i + 1]->getValue());
}

TutorialPage::TutorialPage(const XMLNode &node, TutorialStrip *owner) : NamedObject(node), m_owner(owner)
{
    readNode(node);
}

// Only settings and points come from the source. Phases, remaining time, last goal and held
// windows start at their defaults, and the points are new objects, so changing an offset here
// leaves the template alone.
TutorialPage::TutorialPage(const TutorialPage &source, TutorialStrip *owner)
    : NamedObject(source.getName()), m_settings(source.m_settings), m_owner(owner)
{
    copyPoints(source);
}

TutorialPage::~TutorialPage()
{
    // The window's signals hold a pointer to this page, so they are disconnected while the page is
    // still whole.
    unbindWindow();
    holdAnimationWindow(nullptr);
    releaseAnimation();
    clearTutPoints();
}

// Both points must be non-null. Each arrives with its creator's reference, gains the list's own,
// and then loses the creator's, which leaves the list as the holder.
void TutorialPage::adoptTutPoints(TutPoint *start, TutPoint *goal)
{
    addTutPoint(start, goal);
    start->release();
    goal->release();
}

void TutorialPage::copyPoints(const TutorialPage &source)
{
    // The source must be another page: each turn appends to this page's list, which would upset
    // the loop if it walked the same list.
    for (const auto &[start, goal] : source.m_points)
        adoptTutPoints(new TutPoint(*start), new TutPoint(*goal));
}

void TutorialPage::readNode(const XMLNode &node)
{
    checkNames(node,
               {L"NAME", L"VORLAGE", L"ANIMGOAL", L"BLENDSPEED", L"MAX_TIME_SHOWN", L"GUIWINDOW", L"TEXT_ID", L"TEXT",
                L"USE_TEXTID", L"TEXT_LABEL", L"ANIMATION", L"TEXTUR", L"ANIM_WINDOW", L"DARKEN_TEX", L"DARKEN_VALUE",
                L"DARKEN", L"PFEIL", L"PFEIL_SIZE", L"CONSTANT_CHECK", L"PFEIL_DRAW_TYPE", L"IN_HG"},
               {L"TUT_POINTS", L"ANIMGOALS", L"MOVE_PFEIL", L"BLEND_ON_SHOW", L"BLEND_ON_HIDE"});
    TutorialPageSettings &s = m_settings;
    std::wstring templateName;
    if (readText(node, L"VORLAGE", templateName)) {
        if (const TutorialPage *source = TutorialManager::getInstance().findPageTemplate(templateName)) {
            // This replaces all settings, so it has to come before any key is read. Keys below
            // then overwrite single values, while goals, blends and points are added behind the
            // template's.
            s = source->m_settings;
            copyPoints(*source);
        } else {
            warnAt(node, L"no page template \"" + templateName + L"\"");
        }
    }
    std::wstring goalName;
    if (readText(node, L"ANIMGOAL", goalName))
        s.placementGoals.push_back({goalName, {-1}});
    readDouble(node, L"BLENDSPEED", s.blendSpeed);
    readDouble(node, L"MAX_TIME_SHOWN", s.timeShown);
    readText(node, L"GUIWINDOW", s.windowName);
    // The later key decides: with both TEXT_ID and TEXT given, the literal text is used, unless
    // USE_TEXTID says otherwise. Both strings are kept, so a receiver of signalPrepareText can
    // still switch between them.
    if (readText(node, L"TEXT_ID", s.textId))
        s.useTextId = true;
    if (readText(node, L"TEXT", s.text))
        s.useTextId = false;
    readBool(node, L"USE_TEXTID", s.useTextId);
    readText(node, L"TEXT_LABEL", s.textLabel);
    // TEXTUR is read only when the node has no ANIMATION key.
    if (!readText(node, L"ANIMATION", s.animationName))
        readText(node, L"TEXTUR", s.textureName);
    readText(node, L"ANIM_WINDOW", s.animationWindowName);
    readText(node, L"DARKEN_TEX", s.darkenTexture);
    readFloat(node, L"DARKEN_VALUE", s.darkenValue);
    readBool(node, L"DARKEN", s.darken);
    readText(node, L"PFEIL", s.arrowImage);
    readFloat(node, L"PFEIL_SIZE", s.arrowSize);
    std::int32_t check = 0;
    // The bounds are those of the 16-bit field, so the cast below does not change the value.
    if (readInt(node, L"CONSTANT_CHECK", check, std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()))
        s.constantCheck = static_cast<std::int16_t>(check);
    std::vector<std::wstring> drawTypes;
    if (readWords(node, L"PFEIL_DRAW_TYPE", drawTypes)) {
        // One word sets both axes; a second word then replaces the one for Y.
        if (!drawTypes.empty())
            s.arrowDrawTypeX = s.arrowDrawTypeY = parseSpriteDrawType(drawTypes[0]);
        if (drawTypes.size() >= 2)
            s.arrowDrawTypeY = parseSpriteDrawType(drawTypes[1]);
    }
    readBool(node, L"IN_HG", s.arrowsBehind);
    readPoints(node);
    if (const XMLNode *goals = node.getChild(L"ANIMGOALS"))
        readPlacement(*goals);
    if (const XMLNode *movement = node.getChild(L"MOVE_PFEIL"))
        readArrowMovement(*movement);
    if (const XMLNode *blends = node.getChild(L"BLEND_ON_SHOW"))
        readTutorialBlends(*blends, s.showBlends);
    if (const XMLNode *blends = node.getChild(L"BLEND_ON_HIDE"))
        readTutorialBlends(*blends, s.hideBlends);
}

void TutorialPage::readPoints(const XMLNode &node)
{
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"TUT_POINTS")
            continue;
        checkNames(*child, {}, {L"START", L"GOAL"});
        const XMLNode *startNode = child->getChild(L"START");
        const XMLNode *goalNode = child->getChild(L"GOAL");
        // Checked before either point is created, so an incomplete pair leaves nothing to release.
        if (!startNode || !goalNode) {
            warnAt(*child, L"TUT_POINTS without START or GOAL adds no arrow");
            continue;
        }
        adoptTutPoints(new TutPoint(*startNode), new TutPoint(*goalNode));
    }
}

void TutorialPage::readPlacement(const XMLNode &node)
{
    checkNames(node, {L"AUSWEICHEN", L"MODE", L"EXTRA_SIZE_OFF", L"EXTRA_SIZE_REL", L"ANIM_GOAL_TO_CHANGE"},
               {L"ANIMGOAL"});
    TutorialPageSettings &s = m_settings;
    // Both keys set the same field and MODE is read last: AUSWEICHEN 1 with MODE 2 gives 2.
    readInt(node, L"AUSWEICHEN", s.placementMode);
    readInt(node, L"MODE", s.placementMode);
    readTutorialPair(node, L"EXTRA_SIZE_OFF", s.extraSizePixels);
    readTutorialPair(node, L"EXTRA_SIZE_REL", s.extraSizeShare);
    readText(node, L"ANIM_GOAL_TO_CHANGE", s.goalToChange);
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANIMGOAL")
            continue;
        TutorialPlacementGoal goal;
        readText(*child, L"GOALNAME", goal.goalName);
        goal.cellMasks = readCellMasks(*child);
        // Added after a goal from the page's ANIMGOAL key and after those of the template, so the
        // list keeps reading order.
        s.placementGoals.push_back(std::move(goal));
    }
}

void TutorialPage::readArrowMovement(const XMLNode &node)
{
    checkNames(node,
               {L"MOVE_PFEIL", L"SPEED", L"MAX_MOVE_REL", L"MAX_MOVE_ABS", L"WOBBLE", L"WOBBLE_SPEED",
                L"WOBBLE_FAKTOR"},
               {});
    TutorialPageSettings &s = m_settings;
    readBool(node, L"MOVE_PFEIL", s.arrowMoves);
    readFloat(node, L"SPEED", s.moveSpeed);
    readFloat(node, L"MAX_MOVE_REL", s.moveShare);
    readFloat(node, L"MAX_MOVE_ABS", s.movePixels);
    readBool(node, L"WOBBLE", s.wobble);
    readFloat(node, L"WOBBLE_SPEED", s.wobbleSpeed);
    std::vector<float> factors;
    if (readFloats(node, L"WOBBLE_FAKTOR", factors)) {
        // The values arrive as peak length, rest length, peak width, rest width, which is not the
        // order of the array. A missing rest value takes the peak one: "1.2 0.8 1.1" is stored as
        // 1.2, 1.1, 0.8, 1.1. A single value sets both lengths and leaves the widths as they were.
        float *f = s.wobbleFactors; // length at peak, width at peak, length at rest, width at rest
        if (factors.size() >= 1)
            f[0] = f[2] = factors[0];
        if (factors.size() >= 2)
            f[2] = factors[1];
        if (factors.size() >= 3)
            f[1] = f[3] = factors[2];
        if (factors.size() >= 4)
            f[3] = factors[3];
    }
}

// ---- points ----

void TutorialPage::addTutPoint(TutPoint *start, TutPoint *goal)
{
    if (!start || !goal)
        return;
    start->addRef();
    goal->addRef();
    m_points.emplace_back(start, goal);
}

void TutorialPage::clearTutPoints()
{
    std::vector<std::pair<TutPoint *, TutPoint *>> points;
    // The member list is empty before the first release, so nothing reached from there can find a
    // point that is going away. A point listed in several pairs is released once per listing,
    // matching addTutPoint.
    points.swap(m_points);
    for (auto &[start, goal] : points) {
        start->release();
        goal->release();
    }
}

TutPoint *TutorialPage::findTutPoint(const std::wstring &name) const
{
    // The goal of an earlier pair wins over the start of a later one. The result carries no
    // reference of its own and lasts only as long as something holds the point.
    for (const auto &[start, goal] : m_points) {
        if (start->getName() == name)
            return start;
        if (goal->getName() == name)
            return goal;
    }
    return nullptr;
}

// ---- showing ----

void TutorialPage::show(bool visible)
{
    // Emptied first, so a page without a usable label does not keep the text bounds of an earlier
    // showing.
    m_textRect = FRect();
    m_shown = visible;
    const TutorialPageSettings &s = m_settings;
    if (visible) {
        blendAll(s.showBlends, s.blendSpeed);
        // The time limit starts afresh with each showing.
        m_timeLeft = s.timeShown;
        showText();
        showAnimation();
    } else {
        releaseAnimation();
        holdAnimationWindow(nullptr);
    }
    GUIWindow *window = findWindow(s.windowName);
    if (visible) {
        if (window) {
            // Forced, because the goal chosen may equal the one remembered from an earlier showing
            // and would otherwise not be sent.
            placeWindow(*window, true);
            bindWindow(window);
        }
    } else {
        // The closing goal is sent only to a window that defines it. Darkening and arrows do not
        // wait for that blend, since the drawing signals are cut right after.
        if (window && window->hasAnimationGoal(L"AUS"))
            window->setAnimationGoal(L"AUS", s.blendSpeed, false);
        // Works on the held pointer, so the signals are cut even when the window can no longer be
        // found by name.
        unbindWindow();
        blendAll(s.hideBlends, s.blendSpeed);
    }
}

void TutorialPage::showText()
{
    GUIWindow *window = findWindow(m_settings.textLabel);
    GUILabel *label = dynamic_cast<GUILabel *>(window);
    // The name may also belong to a button, whose own label then takes the text.
    if (!label)
        if (auto *button = dynamic_cast<GUIButton *>(window))
            label = button->getLabel();
    if (!label)
        return;
    // Receivers of the signal run arbitrary code and may remove the window, so the label is held
    // until its text bounds have been read.
    label->addRef();
    // A local copy, so a receiver's choice lasts for this showing only. The text is passed from
    // the settings themselves and keeps a replacement.
    bool useTextId = m_settings.useTextId;
    signalPrepareText.emit(*this, m_settings.textId, m_settings.text, useTextId);
    if (useTextId)
        label->setTextId(m_settings.textId);
    else
        label->setText(m_settings.text);
    m_textRect = FRect(label->getTextRect());
    label->release();
}

void TutorialPage::showAnimation()
{
    holdAnimationWindow(findWindow(m_settings.animationWindowName));
    if (!m_animationWindow)
        return;
    // Drops the clone left by an earlier showing before the pointer is overwritten.
    releaseAnimation();
    if (Texture2DAnimation *listed = TextureManager::getInstance().findAnimation(m_settings.animationName)) {
        // The page steps its own copy, so its timing does not advance the listed animation that
        // others may use. releaseAnimation gives the copy back.
        m_animation = listed->clone();
        showAnimationFrame();
    } else if (TextureManager *textures = D3DInterface::getInstance().getTextureManager()) {
        if (Texture2D *texture = textures->getTexture(m_settings.textureName))
            m_animationWindow->getDrawOptions().setTexture(GUI_TEX_BACKGROUND, texture);
    }
}

void TutorialPage::showAnimationFrame()
{
    if (!m_animation || !m_animationWindow)
        return;
    const AnimationFrame &frame = m_animation->getCurrentFrame();
    GUIDrawOptions &options = m_animationWindow->getDrawOptions();
    options.setTexture(GUI_TEX_BACKGROUND, frame.getTexture());
    options.backgroundPart = FRect(frame.getTextureRect());
    // Limits the background to the frame's rectangle, since one texture can hold several frames.
    options.useBackgroundPart = true;
}

void TutorialPage::releaseAnimation()
{
    if (m_animation) {
        m_animation->release();
        m_animation = nullptr;
    }
}

void TutorialPage::holdAnimationWindow(GUIWindow *window)
{
    // The new reference is taken before the old one is dropped, so passing the window already held
    // cannot bring its count to zero in between.
    if (window)
        window->addRef();
    if (m_animationWindow)
        m_animationWindow->release();
    m_animationWindow = window;
}

void TutorialPage::bindWindow(GUIWindow *window)
{
    // Cutting the old link first keeps a page that is shown twice from being connected, and so
    // drawn, twice.
    unbindWindow();
    window->addRef();
    m_boundWindow = window;
    window->signalBeforeDraw.connect(this, &TutorialPage::onBeforeDraw);
    window->signalSelfDrawn.connect(this, &TutorialPage::onSelfDrawn);
}

void TutorialPage::unbindWindow()
{
    GUIWindow *window = m_boundWindow;
    if (!window)
        return;
    // The member is cleared first, so a nested call finds nothing to do. The release comes last
    // because it may destroy the window that the disconnects still need.
    m_boundWindow = nullptr;
    window->signalBeforeDraw.disconnect(this);
    window->signalSelfDrawn.disconnect(this);
    window->release();
}

// ---- timing ----

void TutorialPage::update(double dt)
{
    TutorialPageSettings &s = m_settings;
    // Zero or a negative limit, such as the default -1, means the page stays until it is told to
    // go. With a limit of 3 and steps of 0.5, the sixth update reaches 0 and asks the strip for
    // the next page.
    if (s.timeShown > 0.0) {
        m_timeLeft -= dt;
        // The call may hide this page. The placement and animation steps below therefore test
        // m_shown and the held pointers afterwards.
        if (m_timeLeft <= 0.0 && m_owner)
            m_owner->nextPage();
    }
    if (s.arrowMoves) {
        m_movePhase += static_cast<float>(dt) * s.moveSpeed;
        // The phase swings between 0 and 1 by turning the sign of the speed at each end. From 0.95
        // at speed 1, a step of 0.1 gives 1.05, held at 1; the next step goes back to 0.9. The
        // sign is kept in the page's settings.
        if (m_movePhase <= 0.0f || m_movePhase >= 1.0f) {
            m_movePhase = std::fmin(std::fmax(m_movePhase, 0.0f), 1.0f);
            s.moveSpeed = -s.moveSpeed;
        }
    }
    // Zero turns the check off. Values above 1 send the goal on every update, while other non-zero
    // values leave it to placeWindow to send it when something changed.
    if (s.constantCheck != 0 && m_shown)
        if (GUIWindow *window = findWindow(s.windowName))
            placeWindow(*window, s.constantCheck > 1);
    if (m_animation && m_animationWindow) {
        m_animation->update(dt);
        showAnimationFrame();
    }
    // The phase runs from 0 up to 2, and drawing folds the second half back, so one round is a
    // full swell and shrink. The factor 2 makes the speed count rounds per second: at speed 1, a
    // step of 0.25 moves the phase by 0.5.
    if (s.wobble)
        m_wobblePhase = std::fmod(m_wobblePhase + static_cast<float>(dt) * s.wobbleSpeed * 2.0f, 2.0f);
}

} // namespace Vel3D
