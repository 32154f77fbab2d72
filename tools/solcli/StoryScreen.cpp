/*
 * Plays one story part from a script: opens the GUI screen, loads the story, starts the part for a
 * profile made on the spot and feeds it the script's lines. play() sets these up in turn and hands
 * them to Player, which turns the lines into clicks, time steps and pictures and tracks whether
 * the current step's picture is written. PartDrawer ties the part to the story window, so a drawn
 * frame shows the part as it stands. The first failure ends the run, passed back as false with the
 * error text.
 */
#include "StoryScreen.h"

#include "GuiView.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "platform/base/Utf.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace solcli {

namespace {

constexpr double kStep = 1.0 / 60.0;
// A step's picture is taken once it has played this long (its elements
// have moved in), or before a click or the script's end leaves it.
constexpr double kSettled = 1.5;

// Draws the playing part into the story picture whenever it is drawn.
struct PartDrawer : sigslot::has_slots<> {
    void onDrawn(Vel3D::GUIWindow &window, const bool &drawn)
    {
        // The window reports its drawing here, and the part adds itself only when the window was
        // really drawn.
        if (drawn && part)
            part->draw(window);
    }
    Solitaire::StoryPart *part = nullptr;
};

// what "text"
std::string quoted(const char *what, const std::string &text)
{
    std::string out = what;
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Holds references only, so the screen, viewer, part and profile must outlive it. The played time
// and the picture flag belong to the current step and start anew through entered().
class Player {
public:
    Player(const StoryScreen &screen, guiview::Viewer &viewer, Solitaire::StoryPart &part, Solitaire::Profil &profile)
        : m_screen(screen), m_viewer(viewer), m_part(part), m_profile(profile)
    {
    }

    void begin()
    {
        std::printf("part %s, step %d\n", platform::utf16ToUtf8(m_part.getName()).c_str(), m_part.currentSwitch);
        entered();
    }

    // The picture of the step playing (or of the one just left, which is
    // what the screen still shows), unless it was written.
    bool stepPicture(std::string &error) { return stepPicture(m_part.currentSwitch, error); }
    bool stepPicture(std::int32_t step, std::string &error)
    {
        // One picture per step at most: a click, the settling time and the script's end may each
        // ask for it, and the first one writes it.
        if (m_stepShown || m_screen.stepPrefix.empty())
            return true;
        m_stepShown = true;
        // The suffix joins the last path component instead of adding a new one: prefix out/s at
        // step 0 gives out/s_0.png.
        std::filesystem::path file = m_screen.stepPrefix;
        std::string suffix = "_";
        suffix += std::to_string(step);
        suffix += ".png";
        file += suffix;
        return picture(file, error);
    }

    // One script line; false with `error` when it cannot be run.
    bool line(const std::string &text, std::string &error)
    {
        std::istringstream in(text);
        std::string word;
        if (!(in >> word) || word[0] == '#')
            return true;
        if (m_ended)
            return true; // the part's end stops the script
        if (word == "click") {
            std::string at;
            float x = 0.0f, y = 0.0f;
            char comma = 0;
            // The comma operator reads the word and then passes it on; a missing word stays empty
            // and is refused below. From 0.5,0.25 come x 0.5, the comma and y 0.25.
            std::istringstream point((in >> at, at));
            if (!(point >> x >> comma >> y) || comma != ',') {
                error = quoted("click needs X,Y: ", text);
                return false;
            }
            if (!stepPicture(error))
                return false;
            const std::int32_t before = m_part.currentSwitch;
            const bool ended = m_part.onClick(x, y);
            if (ended) {
                std::printf("click %.3f,%.3f: ended\n", x, y);
                return end();
            }
            std::printf("click %.3f,%.3f: step %d\n", x, y, m_part.currentSwitch);
            if (m_part.currentSwitch != before)
                entered();
            return true;
        }
        if (word == "wait") {
            double seconds = -1.0;
            // The negated comparison refuses NaN along with negative times.
            if (!(in >> seconds) || !(seconds >= 0.0)) {
                error = quoted("wait needs SECONDS: ", text);
                return false;
            }
            // Time passes in whole steps, rounded to the nearest: wait 0.5 runs 30 steps, while
            // wait 0.005 is 0.3 of a step and runs none.
            for (long steps = std::lround(seconds / kStep); steps > 0; --steps) {
                m_viewer.step(kStep);
                const std::int32_t before = m_part.currentSwitch;
                if (m_part.update(static_cast<float>(kStep))) {
                    std::printf("wait %g: ended\n", seconds);
                    // A picture that cannot be written stops here, before the post unlocks are
                    // granted.
                    return stepPicture(error) && end();
                }
                // The part has already moved on, so the picture is numbered with the step it left;
                // only then are the flag and the time reset for the new one.
                if (m_part.currentSwitch != before) {
                    if (!stepPicture(before, error))
                        return false;
                    entered();
                }
                m_stepTime += kStep;
                // Checked after each small step, so a wait 2 in a fresh step writes the picture
                // about 1.5 s in and plays the rest without another.
                if (m_stepTime >= kSettled && !stepPicture(error))
                    return false;
            }
            std::printf("wait %g: step %d\n", seconds, m_part.currentSwitch);
            return true;
        }
        if (word == "png") {
            std::string file;
            if (!(in >> file)) {
                error = quoted("png needs FILE: ", text);
                return false;
            }
            return picture(file, error);
        }
        error = quoted("unknown command ", text);
        return false;
    }

    bool ended() const { return m_ended; }

    // Draws a new frame before writing, so that the file shows the present state. Relative names
    // start at the base folder.
    bool picture(const std::filesystem::path &file, std::string &error)
    {
        m_viewer.drawFrame();
        return m_viewer.writePng(file.is_absolute() ? file : m_screen.baseFolder / file, error);
    }

private:
    // Must follow each change of step, or the new step would count as already pictured.
    void entered()
    {
        m_stepShown = false;
        m_stepTime = 0.0;
    }

    // The part's end: the game grants the post unlocks, then says what the
    // profile holds.
    bool end()
    {
        m_ended = true;
        m_part.applyPostUnlocks(m_profile);
        m_part.applyPostPostUnlocks(m_profile);
        std::printf("ended; unlocked:");
        for (const std::wstring &name : m_profile.getUnlocks())
            std::printf(" %s", platform::utf16ToUtf8(name).c_str());
        std::printf("\n");
        return true;
    }

    const StoryScreen &m_screen;
    guiview::Viewer &m_viewer;
    Solitaire::StoryPart &m_part;
    Solitaire::Profil &m_profile;
    double m_stepTime = 0.0;  // how long the step has played
    bool m_stepShown = false; // its picture is written
    bool m_ended = false;
};

// The part asked for, started for the profile as the story manager starts
// parts; null with `error` set when there is none.
Solitaire::StoryPart *startPart(const StoryScreen &screen, Solitaire::Profil &profile, std::string &error)
{
    Solitaire::StoryManager &story = Solitaire::StoryManager::getInstance();
    // Without a name the story manager picks and starts the part itself; a named part is started
    // by hand below.
    if (screen.partName.empty()) {
        Solitaire::StoryPart *part = story.startNextPart(&profile);
        if (!part)
            error = "no story part is due for the profile";
        return part;
    }
    Solitaire::StoryPart *part = story.findPart(screen.partName);
    if (!part) {
        error = quoted("the story has no part ", platform::utf16ToUtf8(screen.partName));
        return nullptr;
    }
    // -1 stands before the first step, so nextSwitch enters step 0; true from it means there was
    // no step to enter.
    part->currentSwitch = -1;
    profile.addUnlock(part->getName(), part->unlockTmp);
    part->applyPreUnlocks(profile);
    if (part->nextSwitch(0.0f)) {
        error = quoted("no steps in the part ", platform::utf16ToUtf8(screen.partName));
        return nullptr;
    }
    return part;
}

bool play(const StoryScreen &screen, guiview::Viewer &viewer, std::string &error)
{
    guiview::Options options;
    options.root = ".";
    options.width = screen.width;
    options.height = screen.height;
    options.guiFiles = {screen.guiFile};
    options.languageFiles = {L"data\\Story\\Story.lng"};
    std::string notes;
    if (!viewer.open(options, error, notes))
        return false;
    std::fputs(notes.c_str(), stderr);
    Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(L"T_STORY_BILD");
    if (!window) {
        error = "the screen has no story picture \"T_STORY_BILD\"";
        return false;
    }
    Solitaire::StoryManager &story = Solitaire::StoryManager::getInstance();
    {
        // The log lives for this block alone, so it gathers the warnings of the story file; they
        // are printed even when the read fails.
        Vel3D::DataWarningLog log;
        const bool read = story.loadFile();
        for (const std::wstring &warning : log.texts())
            std::fprintf(stderr, "%s\n", platform::utf16ToUtf8(warning).c_str());
        if (!read) {
            error = "the story cannot be read";
            return false;
        }
    }
    auto *profile = new Solitaire::Profil(L"SOLCLI");
    // Holds the profile until play() returns, so the reference from new can be dropped at once.
    Vel3D::KeepAlive keep(profile);
    profile->release();
    for (const std::wstring &name : screen.unlocks)
        profile->addUnlock(name, false);
    Solitaire::StoryPart *part = startPart(screen, *profile, error);
    if (!part)
        return false;
    // The window outlives this local drawer, since the viewer belongs to the caller; has_slots
    // breaks the connection when the drawer goes.
    PartDrawer drawer;
    drawer.part = part;
    window->signalSelfDrawn.connect(&drawer, &PartDrawer::onDrawn);
    viewer.step(kStep);

    Player player(screen, viewer, *part, *profile);
    player.begin();
    if (!screen.scriptFile.empty()) {
        std::ifstream file;
        if (screen.scriptFile != "-") {
            const std::filesystem::path name(screen.scriptFile);
            file.open(name.is_absolute() ? name : screen.baseFolder / name);
        }
        std::istream &in = screen.scriptFile == "-" ? std::cin : file;
        if (!in) {
            error = "cannot read ";
            error += screen.scriptFile;
            return false;
        }
        for (std::string text; std::getline(in, text);)
            if (!player.line(text, error))
                return false;
    }
    // A script that stops before the part's end still owes the current step its picture, if none
    // was written yet.
    if (!player.ended()) {
        std::printf("still playing at step %d\n", part->currentSwitch);
        if (!player.stepPicture(error))
            return false;
    }
    if (!screen.png.empty() && !player.picture(screen.png, error))
        return false;
    return true;
}

} // namespace

// The inner block fixes the order: play() returns and lets go of its drawer and profile, the story
// manager is destroyed, and only then does the viewer go. The same holds after a failure.
bool playStoryScreen(const StoryScreen &screen, std::string &error)
{
    bool played = false;
    {
        guiview::Viewer viewer;
        played = play(screen, viewer, error);
        // The story's textures go before the device does.
        Solitaire::StoryManager::destroyInstance();
    }
    return played;
}

} // namespace solcli
