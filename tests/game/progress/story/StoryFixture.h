// A story manager of the test's own, read from inline text, with the music
// signals and the cues of the steps recorded.
#pragma once

#include "game/progress/ParseText.h"

#include "engine/core/math/Random.h"
#include "game/presentation/table/PlaySound.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storytest {

class StoryFixture : public ::testing::Test, public sigslot::has_slots<> {
protected:
    void SetUp() override
    {
        Vel3D::resetRandomGenerators();
        connect();
        Solitaire::setCuePlayer([this](const std::wstring &cue) { events.push_back(L"cue " + cue); });
    }
    void TearDown() override
    {
        Solitaire::setCuePlayer({});
        Solitaire::StoryManager::destroyInstance();
    }

    // A new, empty manager (for the next case of a table).
    void restart()
    {
        Solitaire::StoryManager::destroyInstance();
        connect();
        events.clear();
    }

    void connect()
    {
        Solitaire::StoryManager &m = manager();
        m.musicRequested.connect(this, &StoryFixture::onRequested);
        m.musicStopped.connect(this, &StoryFixture::onStopped);
        m.standardMusicResumed.connect(this, &StoryFixture::onResumed);
        m.standardMusicPaused.connect(this, &StoryFixture::onPaused);
    }

    static Solitaire::StoryManager &manager() { return Solitaire::StoryManager::getInstance(); }

    // Reads a whole story file's text (named "Story.str" in warnings).
    void load(const std::wstring &text) { manager().load(progresstest::parse(text, L"Story.str")); }
    // One part from the text of a STORY_PART's content, with the attributes.
    Solitaire::StoryPart &loadPart(const std::wstring &attributes, const std::wstring &content)
    {
        load(L"<STORY>\n<STORY_PART NAME=\"P\" " + attributes + L">\n" + content + L"</STORY_PART>\n</STORY>");
        return *manager().getParts().back();
    }

    void onRequested(const std::wstring &cue) { events.push_back(L"music " + cue); }
    void onStopped() { events.push_back(L"music stopped"); }
    void onResumed() { events.push_back(L"standard resumed"); }
    void onPaused() { events.push_back(L"standard paused"); }

    std::vector<std::wstring> events;
};

} // namespace storytest
