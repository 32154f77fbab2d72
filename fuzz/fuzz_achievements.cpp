// Loads arbitrary text as the achievements file "data\achivement.acv" (twice,
// so every name is there once more), then counts into every achievement by
// its name, its aliases and the names the game counts into (values rising,
// falling, huge, negative and not a number), listens to every medal signal,
// reads each description suffix, writes the profile data, reads it back as
// a profile file would be read, resets and reads it again; the same text is
// also read as profile data and each STATISTIK element in it as a
// statistic, written and read back.
//   fuzz_achievements -dict=fuzz/fuzz_achievements.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/Statistik.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace achievementsfuzz {

using namespace Vel3D;
using namespace Solitaire;

// Counts the medals announced (and reads the achievement, as the game's
// pop-up queue does).
struct Medals : sigslot::has_slots<> {
    void on(Achivement &achievement, const AchivementMedal &medal)
    {
        count += static_cast<int>(medal) + static_cast<int>(achievement.getMedal());
    }
    int count = 0;
};

const wchar_t *const kCounted[] = {L"UNDO_USED", L"UNDOSTART_USED", L"REDO_USED", L"REDOEND_USED", L"SHUFFLE_USED",
                                   L"TIPP_USED", L"MAX_COMBO", L"COMBOS", L"GOD0_USED", L"GOD1_USED", L"GOD2_USED",
                                   L"GOD3_USED", L"LEVEL_PLAYED", L"LEVEL_PERFECT", L"AC_TIME", L"SCORE_CHANGED",
                                   L"KARTEN_MOVED", L"KARTEN_MOVE_ERROR", L"KARTEN_MOVE_TO_ZIEL"};

void roundTrip(const XMLNode &written, AchivementManager &manager)
{
    std::wstring text;
    written.writeText(text);
    XMLNode back;
    if (parseXMLNode(back, text, XML_SOURCE_TEXT)) {
        manager.reset();
        manager.loadProfileData(back);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::wstring text = decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    XMLNode root;
    if (!parseXMLNode(root, text, XML_SOURCE_TEXT))
        return 0;

    AchivementManager &manager = AchivementManager::getInstance();
    manager.load(root);
    manager.load(root);
    Medals medals;
    const std::vector<Achivement *> all = manager.getAll();
    for (Achivement *achievement : all)
        achievement->medalChanged.connect(&medals, &Medals::on);

    const float values[] = {1.0f, 5.0f, 0.0f, 1e9f, -3.0f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 2.5f};
    std::size_t touched = 0;
    for (Achivement *achievement : all) {
        if (++touched > 64)
            break;
        for (float value : values)
            achievement->setValue(value);
        for (const std::wstring &alias : achievement->getAliases())
            raiseAchivement(alias, 1.0f);
        raiseAchivement(achievement->getName(), 3.0f);
        for (int medal = 0; medal <= 4; ++medal) {
            achievement->getPostTextId(static_cast<AchivementMedal>(medal));
            achievement->getGoal(medal);
        }
    }
    for (const wchar_t *name : kCounted) {
        raiseAchivement(name, 1.0f);
        raiseAchivement(name, 1e30f);
    }

    XMLNode profile(L"ACHIVEMENT_DATA");
    manager.saveProfileData(profile);
    roundTrip(profile, manager);
    manager.loadProfileData(root);
    manager.reset();
    for (const XMLNode *child : root.getChildren())
        if (child->getName() == L"STATISTIK") {
            Statistik statistik(*child);
            XMLNode written(L"STATISTIK");
            statistik.save(written);
            statistik.reset();
            statistik.load(written);
        }
    AchivementManager::resetInstance();
    return 0;
}

} // namespace achievementsfuzz
