// The recorded wins of the shipped variants: for each, a game definition, a
// game number and the script (wins/<game>.txt, written by solcli
// --move-script or --find-win, its first line naming the definition and the
// game number) that wins it, and beside some what the win sounds and shows
// (wins/<game>.events).
#pragma once

#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

struct RecordedWin {
    std::wstring definition;
    std::wstring number;
    std::string script;

    // The name of the game's files without the extension.
    std::string game() const
    {
        const std::string name = script;
        return name.substr(0, name.rfind('.'));
    }
};

// Test names and messages show the script.
inline void PrintTo(const RecordedWin &win, std::ostream *out) { *out << win.script; }

inline std::filesystem::path winsDir() { return testsupport::sourceDir() / "tests/game/cardtable/play/wins"; }

// A file of wins/ (empty when it cannot be read).
inline std::string readWinFile(const std::string &name)
{
    std::ifstream in(winsDir() / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every script of wins/, by name; the definition and game number come from
// its first line ("# data/Level/Golf/Golf.def game 132: ..."), and stay
// empty when it names neither, so the script's test fails and names it.
inline std::vector<RecordedWin> recordedWins()
{
    std::vector<RecordedWin> wins;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(winsDir(), error)) {
        if (entry.path().extension() != ".txt")
            continue;
        RecordedWin win;
        win.script = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::string header;
        std::getline(in, header);
        const std::size_t game = header.find(" game ");
        const std::size_t colon = header.find(':', game == std::string::npos ? 0 : game);
        if (header.rfind("# ", 0) == 0 && game != std::string::npos && colon != std::string::npos) {
            const std::string definition = header.substr(2, game - 2);
            const std::string number = header.substr(game + 6, colon - game - 6);
            win.definition.assign(definition.begin(), definition.end());
            win.number.assign(number.begin(), number.end());
        }
        wins.push_back(win);
    }
    std::sort(wins.begin(), wins.end(), [](const RecordedWin &a, const RecordedWin &b) { return a.script < b.script; });
    return wins;
}

// The recorded wins with a record of their events beside them.
inline std::vector<RecordedWin> recordedWinsWithEvents()
{
    std::vector<RecordedWin> wins = recordedWins();
    wins.erase(std::remove_if(wins.begin(), wins.end(),
                              [](const RecordedWin &win) {
                                  return !std::filesystem::exists(winsDir() / (win.game() + ".events"));
                              }),
               wins.end());
    return wins;
}
