// The recorded wins of the shipped variants: for each, a game definition, a
// game number and the script (wins/<game>.txt, written by solcli
// --move-script) that wins it, and beside it what the win sounds and shows
// (wins/<game>.events).
#pragma once

#include "support/TestSupport.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

struct RecordedWin {
    const wchar_t *definition;
    const wchar_t *number;
    const char *script;

    // The name of the game's files without the extension.
    std::string game() const
    {
        const std::string name = script;
        return name.substr(0, name.rfind('.'));
    }
};

// Test names and messages show the script.
inline void PrintTo(const RecordedWin &win, std::ostream *out) { *out << win.script; }

inline const RecordedWin kRecordedWins[] = {
    {L"data\\Level\\FortyThieves\\FortyThieves.def", L"185", "FortyThieves_185.txt"},
    {L"data\\Level\\FreeCell\\FreeCell.def", L"558", "FreeCell_558.txt"},
    {L"data\\Level\\Golf\\Golf.def", L"132", "Golf_132.txt"},
    {L"data\\Level\\Klondike\\Klondike_1.def", L"55", "Klondike_1_55.txt"},
    {L"data\\Level\\Klondike\\Klondike_3.def", L"24", "Klondike_3_24.txt"},
    {L"data\\Level\\Pyramide\\Pyramide.def", L"114", "Pyramide_114.txt"},
    {L"data\\Level\\Spider\\Spider_1.def", L"393", "Spider_1_393.txt"},
    {L"data\\Level\\Spider\\Spider_2.def", L"13", "Spider_2_13.txt"},
    {L"data\\Level\\Yukon\\Yukon.def", L"12", "Yukon_12.txt"},
};

inline std::filesystem::path winsDir() { return testsupport::sourceDir() / "tests/game/cardtable/play/wins"; }

// A file of wins/ (empty when it cannot be read).
inline std::string readWinFile(const std::string &name)
{
    std::ifstream in(winsDir() / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
