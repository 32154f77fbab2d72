// One story part: a scripted scene of the campaign, read from a STORY_PART
// element of the story file, with its steps, its scene elements, the unlock
// names it needs and grants, and the actions around it.
//
// Records: StorySwitch (a step: how it is left, its timer, a cue, its
// element changes StorySwitchParam) and StoryStartEndParam (menus and
// actions at the start and the end, carried out by the game). They copy by
// value and never change after reading.
//
// Playback: the story manager starts a part (current step -1, then the
// first step at factor 0, so its changes are immediate); update and onClick
// advance it and give true when it has ended, after finish stopped its
// sounds and asked for the story music to stop and the standard music to
// resume. The game grants the post unlocks at the end.
//
// Ownership: a named, counted object held by the story manager; it holds one
// reference to each of its elements. Reading never fails: what it does not
// understand is reported once with file, line and element; a RELATIV_TO
// that names no element of the part, or that comes back to an element,
// places the element in the story window.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {
class GUIWindow;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Profil;
class StoryDrawer;
class StoryPartPart;

struct StorySwitchParam {
    StorySwitchParam() = default;
    explicit StorySwitchParam(const Vel3D::XMLNode &node);

    std::wstring partPartName;
    std::int32_t useDrawRect = -1;
    std::int32_t useTexRect = -1;
    std::int32_t useColor = -1;
    bool visible = true;
    float speed = 0.0f;
    float overshootPercent = 0.0f;
    float overshootTime = 0.0f;
    bool stopStdMusik = false;
    bool startStdMusik = false;
    bool startMusik = false;
    bool stopMusik = false;
    bool startEmitter = false;
    bool stopEmitter = false;
    bool startSound = false;
    bool stopSound = false;
};

struct StorySwitch {
    // SWITCH_AT flags.
    static constexpr std::int32_t kOnTimer = 1;
    static constexpr std::int32_t kOnClick = 2;

    StorySwitch() = default;
    explicit StorySwitch(const Vel3D::XMLNode &node);

    std::int32_t switchAt = kOnClick;
    float timer = 1.0f;
    std::wstring playSound;
    std::vector<StorySwitchParam> params;
};

struct StoryAchivementIncrement {
    std::wstring achivement;
    float amount = 0.0f;
};

struct StoryGuiBlend {
    std::wstring guiName;
    std::wstring goal;
    float speed = -1.0f;
};

struct StoryStartEndParam {
    StoryStartEndParam() = default;
    explicit StoryStartEndParam(const Vel3D::XMLNode &node);

    std::wstring onStartMenu;
    std::wstring onEndMenu;
    bool startNextLevel = false;
    bool startLevel = false;
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    std::wstring tutorial;
    bool startTutorial = false;
    std::int32_t minigame = 0;
    bool startMinigame = false;
    std::vector<std::wstring> gebaeude;
    bool buildGebaeude = false;
    bool buildGebaeudeAtEnd = false;
    std::vector<StoryAchivementIncrement> achivements;
    std::vector<StoryGuiBlend> guiBlends;
};

class StoryPart : public Vel3D::NamedObject {
public:
    // Reads a STORY_PART element: steps, elements (templates through the
    // story manager), lists and flags, then the RELATIV_TO parents.
    explicit StoryPart(const Vel3D::XMLNode &node);
    ~StoryPart() override;
    StoryPart(const StoryPart &) = delete;
    StoryPart &operator=(const StoryPart &) = delete;

    // The first element of exactly that name, or null.
    StoryPartPart *findPartPart(const std::wstring &name) const;

    // Enters the next step (factor 0: its changes are immediate, 1: at
    // their speeds); true when there was none and the part has ended.
    bool nextSwitch(float factor);
    // Advances by the real-time step dt; true when the part has ended.
    bool update(float dt);
    // A click at (x, y), fractions of the story picture window; true when
    // the part has ended.
    bool onClick(float x, float y);
    // The end: every element stops its sounds, then the story music stops
    // and the standard music resumes.
    void finish();
    // Draws every element in order (later ones on top) into the window's
    // screen rectangle with its effective alpha, through the engine.
    void draw(Vel3D::GUIWindow &window);
    void draw(const Vel3D::FRect &window, float windowAlpha, StoryDrawer &drawer);

    void applyPreUnlocks(Profil &profile) const;
    void applyPostUnlocks(Profil &profile) const;
    void applyPostPostUnlocks(Profil &profile) const;

    const std::vector<StorySwitch> &getSwitches() const { return m_switches; }
    const std::vector<StoryPartPart *> &getElements() const { return m_elements; }
    const StoryStartEndParam &getStartEndParam() const { return m_startEnd; }
    const std::vector<std::wstring> &getNeededUnlocks() const { return m_needed; }

    // The six unlock lists, the attribute's name first.
    std::vector<std::wstring> unlockPre, unlockTmpPre, unlockPost, unlockTmpPost, unlockPostPost, unlockTmpPostPost;
    bool unlockTmp = false;
    float speedMult = 1.0f;
    std::wstring skipPart;
    // Playback state.
    std::int32_t currentSwitch = -1;
    float timeInSwitch = 0.0f;

private:
    void resolveParents();

    std::vector<StorySwitch> m_switches;
    std::vector<StoryPartPart *> m_elements; // one reference each
    std::vector<std::wstring> m_needed;
    StoryStartEndParam m_startEnd;
};

} // namespace Solitaire
