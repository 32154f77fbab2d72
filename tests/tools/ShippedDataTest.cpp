// Every file of the shipped data set reads through the game's loaders with
// nothing to report, so a warning in the log always means a real fault. The
// walk is solcli --check's own.
#include "DataCheck.h"

#include "game/cardtable/CardTableFixture.h"
#include "game/cardtable/GamedataDir.h"
#include "platform/base/Utf.h"

#include <algorithm>

using ShippedData = CardTableTest;

TEST_F(ShippedData, EveryShippedDataFileLoadsWithoutAWarning)
{
    GamedataDir gamedata;
    const std::vector<std::wstring> files = solcli::listDataFiles();
    const solcli::DataCheckResult result = solcli::checkDataFiles(files);
    EXPECT_FALSE(result.plainLooks);
    EXPECT_EQ(result.warnings, std::vector<std::wstring>{});
    // The walk reached the kinds the game reads.
    for (const wchar_t *file : {L"data\\Styles.sty", L"data\\Level\\Level.dat", L"data\\exttutorial.tut",
                                L"data\\Level\\Klondike\\Klondike_1.def", L"data\\Sounds\\sounds.snd"})
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << platform::utf16ToUtf8(file);
}
