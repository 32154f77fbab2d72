/*
 * Reads one scene of the story and plays it step by step. The constructor collects steps, elements
 * and unlock lists from the XML node, then links elements to their parents by name and cuts chains
 * that run in a circle. During play, update and onClick decide when the current step is over and
 * call nextSwitch, which passes the next step's changes to the elements and emits music signals on
 * the story manager. currentSwitch and timeInSwitch are the shared playback state: -1 stands
 * before the first step, the number of steps stands for the end.
 */
#include "game/progress/story/StoryPart.h"

#include "game/progress/story/StoryLimits.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPartPart.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/profile/Profil.h"

namespace Solitaire {

namespace {

// The first child of that name; later ones are reported as ignored.
const Vel3D::XMLNode *firstChild(const Vel3D::XMLNode &node, const wchar_t *name)
{
    const Vel3D::XMLNode *first = nullptr;
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != name)
            continue;
        if (!first)
            first = child;
        else
            Vel3D::warnAt(*child, std::wstring(L"only the first ").append(name).append(L" is read"));
    }
    return first;
}

void appendValues(const Vel3D::XMLNode &node, std::vector<std::wstring> &out)
{
    for (const Vel3D::XMLProperty *value : node.getValues()) {
        // The limit counts what is already in the list. If readUnlockList has put the attribute's
        // name in first, 1023 values of the child still fit under 1024.
        if (out.size() >= kMaxStoryNames) {
            Vel3D::warnAt(node, L"too many names (the rest is ignored)");
            return;
        }
        out.push_back(value->getValue());
    }
}

// The attribute's name (the whole text) first, then the child's values.
void readUnlockList(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<std::wstring> &out)
{
    std::wstring name;
    if (Vel3D::readText(node, key, name))
        out.push_back(name);
    if (const Vel3D::XMLNode *child = firstChild(node, key)) {
        Vel3D::checkNames(*child, {}, {});
        appendValues(*child, out);
    }
}

// Children of that name, each read, up to `limit`.
template <class Read>
void readChildren(const Vel3D::XMLNode &node, const wchar_t *name, std::size_t limit, Read read)
{
    std::size_t count = 0;
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != name)
            continue;
        // Comparing the old count lets exactly limit children through; with a limit of 2, the
        // third is reported and the rest are not looked at. A child that its reader drops still
        // counts.
        if (count++ >= limit) {
            Vel3D::warnAt(*child, std::wstring(L"too many ").append(name).append(L" (the rest is ignored)"));
            return;
        }
        read(*child);
    }
}

// The order is tied to the lists array in the StoryPart constructor, which pairs key and list by
// index. A key added or moved here must be added or moved there too, or names land in the wrong
// unlock list.
const wchar_t *const kUnlockKeys[] = {L"UNLOCK_PRE",  L"UNLOCK_TMP_PRE",       L"UNLOCK_POST",
                                      L"UNLOCK_TMP_POST", L"UNLOCK_POST_POST", L"UNLOCK_TMP_POST_POST"};

} // namespace

StorySwitchParam::StorySwitchParam(const Vel3D::XMLNode &node)
{
    static const std::vector<std::wstring_view> kAttributes = {
        L"PART_PART_NAME", L"USE_DRAW_RECT", L"USE_TEX_RECT",    L"USE_COLOR",    L"VISIBLE",
        L"SPEED",          L"UEBERSCHWING_PERC", L"UEBERSCHWING_TIME", L"START_EMITTER", L"STOP_EMITTER",
        L"START_SOUND",    L"STOP_SOUND",    L"START_MUSIK",     L"STOP_MUSIK",   L"START_STD_MUSIK",
        L"STOP_STD_MUSIK"};
    Vel3D::checkNames(node, kAttributes, {});
    Vel3D::readText(node, L"PART_PART_NAME", partPartName);
    // An index of -1, the default for the three USE values, is refused by the element's setters,
    // so such a change leaves rectangle, texture rectangle or colour as it is.
    Vel3D::readInt(node, L"USE_DRAW_RECT", useDrawRect);
    Vel3D::readInt(node, L"USE_TEX_RECT", useTexRect);
    Vel3D::readInt(node, L"USE_COLOR", useColor);
    Vel3D::readBool(node, L"VISIBLE", visible);
    Vel3D::readFloat(node, L"SPEED", speed);
    Vel3D::readFloat(node, L"UEBERSCHWING_PERC", overshootPercent);
    Vel3D::readFloat(node, L"UEBERSCHWING_TIME", overshootTime);
    Vel3D::readBool(node, L"START_EMITTER", startEmitter);
    Vel3D::readBool(node, L"STOP_EMITTER", stopEmitter);
    Vel3D::readBool(node, L"START_SOUND", startSound);
    Vel3D::readBool(node, L"STOP_SOUND", stopSound);
    Vel3D::readBool(node, L"START_MUSIK", startMusik);
    Vel3D::readBool(node, L"STOP_MUSIK", stopMusik);
    Vel3D::readBool(node, L"START_STD_MUSIK", startStdMusik);
    Vel3D::readBool(node, L"STOP_STD_MUSIK", stopStdMusik);
}

StorySwitch::StorySwitch(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"SWITCH_AT", L"TIMER", L"PLAY_SOUND"}, {L"SWITCH_PARM"});
    Vel3D::readInt(node, L"SWITCH_AT", switchAt);
    Vel3D::readFloat(node, L"TIMER", timer);
    Vel3D::readText(node, L"PLAY_SOUND", playSound);
    readChildren(node, L"SWITCH_PARM", kMaxStoryChanges,
                 [&](const Vel3D::XMLNode &child) { params.emplace_back(child); });
}

StoryStartEndParam::StoryStartEndParam(const Vel3D::XMLNode &node)
{
    static const std::vector<std::wstring_view> kAttributes = {
        L"ON_START_MENU", L"ON_END_MENU",    L"START_NEXT_LEVEL", L"START_LEVEL",    L"CHAPTER",
        L"LEVEL",         L"TUTORIAL",       L"START_TUTORIAL",   L"MINIGAME",       L"START_MINIGAME",
        L"BUILD_GEBAEUDE", L"BUILD_GEBAEUDE_AT_END"};
    Vel3D::checkNames(node, kAttributes, {L"ACHIVEMENT", L"GEBAEUDE", L"BLEND_GUI"});
    Vel3D::readText(node, L"ON_START_MENU", onStartMenu);
    Vel3D::readText(node, L"ON_END_MENU", onEndMenu);
    Vel3D::readBool(node, L"START_NEXT_LEVEL", startNextLevel);
    Vel3D::readBool(node, L"START_LEVEL", startLevel);
    Vel3D::readInt(node, L"CHAPTER", chapter);
    Vel3D::readInt(node, L"LEVEL", level);
    Vel3D::readText(node, L"TUTORIAL", tutorial);
    Vel3D::readBool(node, L"START_TUTORIAL", startTutorial);
    Vel3D::readInt(node, L"MINIGAME", minigame);
    Vel3D::readBool(node, L"START_MINIGAME", startMinigame);
    Vel3D::readBool(node, L"BUILD_GEBAEUDE", buildGebaeude);
    Vel3D::readBool(node, L"BUILD_GEBAEUDE_AT_END", buildGebaeudeAtEnd);
    readChildren(node, L"ACHIVEMENT", kMaxStoryNames, [&](const Vel3D::XMLNode &child) {
        Vel3D::checkNames(child, {L"ACHIVEMENT", L"INC_ACHIVEMENT"}, {});
        StoryAchivementIncrement entry;
        const bool named = Vel3D::readText(child, L"ACHIVEMENT", entry.achivement);
        const bool counted = Vel3D::readFloat(child, L"INC_ACHIVEMENT", entry.amount);
        if (named && counted)
            achivements.push_back(entry);
        else
            Vel3D::warnAt(child, L"an ACHIVEMENT amount wants ACHIVEMENT and INC_ACHIVEMENT (dropped)");
    });
    if (const Vel3D::XMLNode *names = firstChild(node, L"GEBAEUDE")) {
        Vel3D::checkNames(*names, {}, {});
        appendValues(*names, gebaeude);
    }
    readChildren(node, L"BLEND_GUI", kMaxStoryNames, [&](const Vel3D::XMLNode &child) {
        Vel3D::checkNames(child, {L"GUI_NAME", L"GOAL", L"SPEED"}, {});
        StoryGuiBlend blend;
        Vel3D::readText(child, L"GUI_NAME", blend.guiName);
        Vel3D::readText(child, L"GOAL", blend.goal);
        Vel3D::readFloat(child, L"SPEED", blend.speed);
        guiBlends.push_back(blend);
    });
}

StoryPart::StoryPart(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    std::vector<std::wstring_view> attributes = {L"NAME", L"UNLOCK_TMP", L"SPEEDMULT", L"SKIP_PART"};
    std::vector<std::wstring_view> children = {L"SWITCH", L"PART_PART", L"NEEDED_UNLOCKS", L"START_END_PARAM"};
    for (const wchar_t *key : kUnlockKeys) {
        attributes.push_back(key);
        children.push_back(key);
    }
    Vel3D::checkNames(node, attributes, children);

    readChildren(node, L"SWITCH", kMaxStorySteps, [&](const Vel3D::XMLNode &child) { m_switches.emplace_back(child); });
    // Kept in step with m_elements, index for index, so the checks below can report the right
    // place in the file. The pointers belong to the XML tree and are used only within the
    // constructor.
    std::vector<const Vel3D::XMLNode *> elementNodes;
    readChildren(node, L"PART_PART", kMaxStoryElements, [&](const Vel3D::XMLNode &child) {
        m_elements.push_back(new StoryPartPart(child));
        elementNodes.push_back(&child);
    });
    if (const Vel3D::XMLNode *needed = firstChild(node, L"NEEDED_UNLOCKS")) {
        Vel3D::checkNames(*needed, {}, {});
        appendValues(*needed, m_needed);
    }
    if (const Vel3D::XMLNode *startEnd = firstChild(node, L"START_END_PARAM"))
        m_startEnd = StoryStartEndParam(*startEnd);
    std::vector<std::wstring> *lists[] = {&unlockPre,  &unlockTmpPre,      &unlockPost,
                                          &unlockTmpPost, &unlockPostPost, &unlockTmpPostPost};
    for (std::size_t i = 0; i < std::size(kUnlockKeys); ++i)
        readUnlockList(node, kUnlockKeys[i], *lists[i]);
    Vel3D::readBool(node, L"UNLOCK_TMP", unlockTmp);
    Vel3D::readFloat(node, L"SPEEDMULT", speedMult);
    Vel3D::readText(node, L"SKIP_PART", skipPart);

    // Links wait until the element list is complete, so RELATIV_TO may name an element that comes
    // later in the file.
    resolveParents();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        StoryPartPart &element = *m_elements[i];
        if (!element.relativeToName.empty() && !element.parent)
            Vel3D::warnAt(*elementNodes[i], L"RELATIV_TO \"" + element.relativeToName +
                                                L"\" names no element of this part (placed in the story window)");
    }
    // Parents that come back to their element: every element on such a
    // chain is placed in the story window instead.
    std::vector<bool> onCycle(m_elements.size(), false);
    // With A placed relative to B and B to A, the walk from A goes to B and back to A, so A is
    // marked. With C relative to A, the walk from C circles through A and B without meeting C; the
    // step limit ends it and C keeps its parent.
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const StoryPartPart *p = m_elements[i]->parent;
        for (std::size_t steps = 0; p && steps < m_elements.size(); ++steps, p = p->parent) {
            if (p == m_elements[i]) {
                onCycle[i] = true;
                break;
            }
        }
    }
    // Cut only after the marking is finished. Clearing A's parent at once would end the walk from
    // B at A, and B would not be recognised as part of the circle.
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (!onCycle[i])
            continue;
        m_elements[i]->parent = nullptr;
        Vel3D::warnAt(*elementNodes[i], L"RELATIV_TO \"" + m_elements[i]->relativeToName +
                                            L"\" comes back to this element (placed in the story window)");
    }
    if (!skipPart.empty() && !findPartPart(skipPart))
        Vel3D::warnAt(node, L"SKIP_PART \"" + skipPart + L"\" names no element of this part");
    for (const StorySwitch &step : m_switches)
        for (const StorySwitchParam &param : step.params)
            if (!findPartPart(param.partPartName))
                Vel3D::warnAt(node, L"a step changes \"" + param.partPartName + L"\", which is no element of this part");
}

StoryPart::~StoryPart()
{
    std::vector<StoryPartPart *> elements;
    elements.swap(m_elements);
    for (StoryPartPart *element : elements)
        element->release();
}

void StoryPart::resolveParents()
{
    // An empty name and an unknown name both give null; the constructor tells them apart by
    // relativeToName. No reference is taken on the parent, as m_elements holds it already.
    for (StoryPartPart *element : m_elements)
        element->parent = element->relativeToName.empty() ? nullptr : findPartPart(element->relativeToName);
}

StoryPartPart *StoryPart::findPartPart(const std::wstring &name) const { return Vel3D::findNamedObject(m_elements, name); }

bool StoryPart::nextSwitch(float factor)
{
    // Listeners of the signals below may let go of this part; the guard keeps it in memory until
    // the method returns.
    Vel3D::KeepAlive alive(this);
    const auto count = static_cast<std::int32_t>(m_switches.size());
    // The index stops at the number of steps. With 3 steps it runs 0, 1, 2, 3; at 3 the part is
    // over, and a further call stays there and runs finish again.
    if (currentSwitch < count)
        ++currentSwitch;
    if (currentSwitch >= count) {
        finish();
        return true;
    }
    StoryManager &manager = StoryManager::getInstance();
    const StorySwitch &step = m_switches[static_cast<std::size_t>(currentSwitch)];
    for (const StorySwitchParam &param : step.params) {
        // A factor of 0 turns any finite speed into 0, which the element setters take as a jump to
        // the target.
        const float speed = param.speed * factor;
        for (StoryPartPart *element : m_elements) {
            // The loop does not stop at the first match: elements sharing the name all change, and
            // the music signals go out once for each of them. A change whose name matches no
            // element emits nothing.
            if (element->getName() != param.partPartName)
                continue;
            // Written for each change, whatever its flags, so a change meant only for sound or
            // music also decides whether the element is shown.
            element->visible = param.visible;
            element->setColorIndex(param.useColor, speed);
            element->setPositionIndex(param.useDrawRect, speed, param.overshootPercent, param.overshootTime);
            element->setTexRectIndex(param.useTexRect, speed);
            // Start comes before stop for emitter and sounds, so a change with both flags ends
            // what it has just begun.
            if (param.startEmitter)
                element->startEmitter();
            if (param.stopEmitter)
                element->stopEmitter();
            if (param.startSound)
                element->startSounds();
            if (param.stopSound)
                element->stopSounds();
            // Music runs the other way round: stops go out before starts, so one change can end
            // the old piece and ask for the element's own.
            if (param.stopMusik)
                manager.musicStopped.emit();
            if (param.stopStdMusik)
                manager.standardMusicPaused.emit();
            if (param.startMusik)
                manager.musicRequested.emit(element->musik);
            if (param.startStdMusik)
                manager.standardMusicResumed.emit();
        }
    }
    playSound(step.playSound);
    timeInSwitch = 0.0f;
    return false;
}

bool StoryPart::update(float dt)
{
    // speedMult scales the elements' motion and the step timer alike, so they stay matched when a
    // part runs faster or slower.
    const float step = dt * speedMult;
    for (StoryPartPart *element : m_elements)
        element->update(step);
    if (currentSwitch < 0 || currentSwitch >= static_cast<std::int32_t>(m_switches.size()))
        return false;
    if (!(m_switches[static_cast<std::size_t>(currentSwitch)].switchAt & StorySwitch::kOnTimer))
        return false;
    // With timer 1, SPEEDMULT 2 and dt 0.25 the time goes 0.5, 1.0, 1.5. Reaching the timer
    // exactly is not enough, so the step is left on the third update; the extra 0.5 is dropped,
    // because nextSwitch starts again at 0.
    timeInSwitch += step;
    if (timeInSwitch > m_switches[static_cast<std::size_t>(currentSwitch)].timer)
        return nextSwitch(1.0f);
    return false;
}

bool StoryPart::onClick(float x, float y)
{
    if (!skipPart.empty()) {
        for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
            const StoryPartPart &element = **it;
            const D3DXVECTOR4 r = element.getRect();
            // The border counts as inside. Elements above the skip element do not block the click,
            // since the loop passes over other names, but a hidden skip element does not react.
            if (element.visible && r.x <= x && x <= r.z && r.y <= y && y <= r.w && element.getName() == skipPart) {
                finish();
                return true;
            }
        }
    }
    if (currentSwitch < 0 || currentSwitch >= static_cast<std::int32_t>(m_switches.size()))
        return false;
    // switchAt is a bit set: a value of 3 holds both flags, and the step is then left by whichever
    // comes first, timer or click.
    if (m_switches[static_cast<std::size_t>(currentSwitch)].switchAt & StorySwitch::kOnClick)
        return nextSwitch(1.0f);
    return false;
}

void StoryPart::finish()
{
    Vel3D::KeepAlive alive(this);
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        (*it)->stopSounds();
    StoryManager &manager = StoryManager::getInstance();
    manager.musicStopped.emit();
    manager.standardMusicResumed.emit();
}

namespace {

void grant(Profil &profile, const std::vector<std::wstring> &names, bool temporary)
{
    for (const std::wstring &name : names)
        profile.addUnlock(name, temporary);
}

} // namespace

void StoryPart::applyPreUnlocks(Profil &profile) const
{
    grant(profile, unlockPre, false);
    grant(profile, unlockTmpPre, true);
}

// Kept apart from the end of playback: nextSwitch, update, onClick and finish grant nothing, so
// the post names need this separate call.
void StoryPart::applyPostUnlocks(Profil &profile) const
{
    grant(profile, unlockPost, false);
    grant(profile, unlockTmpPost, true);
}

void StoryPart::applyPostPostUnlocks(Profil &profile) const
{
    grant(profile, unlockPostPost, false);
    grant(profile, unlockTmpPostPost, true);
}

} // namespace Solitaire
