// The card table's sounds, heard: the shipped sound data on the sound
// system's loopback output, and the Klondike road of one card move played
// through the table's mouse input.
#include "../MouseFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/sound/OALSound.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct StepHost : Vel3DNew::SoundHost {
    sigslot::signal1<const bool &> &activitySignal() override { return activity; }
    bool isActive() const override { return true; }
    double getRealTimeStep() const override { return 1.0 / 60.0; }
    sigslot::signal1<const bool &> activity;
};

class TableSound : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        Solitaire::setCuePlayer(nullptr);
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound::setHost(&m_host);
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        sound.useLoopbackOutput(true);
        sound.setCaptureHook([this](const float *frames, std::size_t count) {
            m_peak = 0.0f;
            for (std::size_t i = 0; i < 2 * count; ++i)
                m_peak = std::max(m_peak, std::fabs(frames[i]));
        });
        ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams()));
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root, L"data\\Sounds\\sounds.snd"));
        ASSERT_TRUE(sound.loadDefinition(root));
    }
    void TearDown() override
    {
        Vel3DNew::OALSound::destroyInstance();
        Vel3DNew::OALSound::setHost(nullptr);
        MouseTest::TearDown();
    }

    // The names of the live cues, then one update: whether it was heard.
    std::vector<std::string> liveCues()
    {
        std::vector<std::string> names;
        for (const Vel3DNew::ISoundCue *cue : Vel3DNew::OALSound::getInstance().getAllCues())
            names.push_back(narrow(cue->getName()));
        return names;
    }
    bool heard()
    {
        Vel3DNew::OALSound::getInstance().update();
        return m_peak > 0.0f;
    }
    // Lets every cue play out.
    void quiet()
    {
        for (int i = 0; i < 300 && !liveCues().empty(); ++i)
            Vel3DNew::OALSound::getInstance().update();
    }

    StepHost m_host;
    float m_peak = 0.0f;
};

} // namespace

TEST_F(TableSound, TheRoadOfAMovePlaysMoveAndARefusedDropPlaysTheError)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"1");
    quiet();

    // 7c onto 8h, dragged as the road script of solcli does it.
    std::istringstream road("wait 200\npress 250 217\nmove 500 245\nrelease 500 245\n");
    std::string output, error;
    ASSERT_TRUE(Solitaire::runTableScript(road, table(), *m_mouse, output, error)) << error;
    EXPECT_EQ(Solitaire::cardText(*top(L"T5")), "7c");
    EXPECT_EQ(liveCues(), (std::vector<std::string>{"MOVE"}));
    EXPECT_TRUE(heard());
    m_mouse->settle();
    quiet();

    // 4s onto 7h is refused.
    Solitaire::Karte *four = top(L"T2");
    m_mouse->drag(on(four), on(top(L"T1")));
    EXPECT_EQ(top(L"T2"), four) << "sent back";
    EXPECT_EQ(liveCues(), (std::vector<std::string>{"ERROR_MOVE"}));
    EXPECT_TRUE(heard());
}
