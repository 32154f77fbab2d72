// What the player hears and sees of a recorded win: every cue the card table
// plays and every effect it starts, in order, from the deal through the
// winning action and the judgement after it, and the final score, compared
// with the record kept beside the game (wins/<game>.events). A change to how
// a move is decided, applied or heard that changes any of it fails here.
//
// Set SOL_RECORD_WIN_EVENTS=1 to write the records anew from the tree as it
// is (only when a change of what is heard is meant).
#include "../MouseFixture.h"
#include "RecordedWins.h"

#include "game/presentation/table/TableParticles.h"
#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Writes every effect the table starts as a line into the shared log.
class EffectLog : public Solitaire::ParticleSpawner {
public:
    explicit EffectLog(std::string &log) : m_log(log) {}
    std::uint32_t spawnOn(const std::wstring &emitter, Solitaire::RenderObjekt &object, bool keepAlive) override
    {
        m_log += "spawnOn " + platform::utf16ToUtf8(emitter) + " " + platform::utf16ToUtf8(object.getName()) + "\n";
        return keepAlive ? ++m_handles : 0;
    }
    void finish(std::uint32_t) override {}
    void spawnAlongPath(const std::wstring &emitter, const D3DXVECTOR2 &, const D3DXVECTOR2 &, float,
                        std::int32_t) override
    {
        m_log += "spawnAlongPath " + platform::utf16ToUtf8(emitter) + "\n";
    }

private:
    std::string &m_log;
    std::uint32_t m_handles = 0;
};

} // namespace

class WinEvents : public MouseTest, public ::testing::WithParamInterface<RecordedWin> {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        Solitaire::setParticleSpawner(&m_effects);
        Solitaire::setCuePlayer([this](const std::wstring &cue) { m_log += "playSound " + narrow(cue) + "\n"; });
    }
    void TearDown() override
    {
        Solitaire::setParticleSpawner(nullptr);
        MouseTest::TearDown();
    }

    std::string m_log;
    EffectLog m_effects{m_log};
};

TEST_P(WinEvents, SoundAndEffectsOfTheRecordedWinStayAsRecorded)
{
    const RecordedWin &win = GetParam();
    const std::string script = readWinFile(win.script);
    ASSERT_FALSE(script.empty());
    dealOnly(win.definition, win.number);
    std::istringstream in(script);
    std::string output, error;
    ASSERT_TRUE(Solitaire::runTableScript(in, table(), *m_mouse, output, error)) << error;
    m_mouse->settle();
    ASSERT_EQ(table().getGameStatus(), 1) << "the recorded game no longer wins";
    char score[64];
    std::snprintf(score, sizeof score, "score %.3f\n", static_cast<double>(table().getScore()));
    const std::string events = score + m_log;

    const std::filesystem::path record = winsDir() / (win.game() + ".events");
    if (std::getenv("SOL_RECORD_WIN_EVENTS")) {
        std::ofstream(record, std::ios::binary) << events;
        return;
    }
    const std::string recorded = readWinFile(win.game() + ".events");
    ASSERT_FALSE(recorded.empty()) << record << " is missing";
    // Line by line, so a difference names its place.
    std::istringstream expected(recorded), actual(events);
    std::string want, got;
    for (int line = 1; std::getline(expected, want); ++line) {
        ASSERT_TRUE(std::getline(actual, got)) << "ends before line " << line << ": " << want;
        ASSERT_EQ(got, want) << "line " << line;
    }
    EXPECT_FALSE(std::getline(actual, got)) << "more than recorded: " << got;
}

INSTANTIATE_TEST_SUITE_P(Shipped, WinEvents, ::testing::ValuesIn(recordedWinsWithEvents()),
                         [](const ::testing::TestParamInfo<RecordedWin> &info) { return info.param.game(); });
