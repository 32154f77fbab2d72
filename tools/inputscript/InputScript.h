// The words the tools' input scripts share (guiview, gamedrive): a script
// cut into lines, each shared word read into one command, and the key
// strokes a key name or a typed text stands for on the active keyboard
// layout. Both tools read their scripts here, so a shared word means the
// same in either; each tool carries the commands out its own way and adds
// words of its own (a line whose first word is not shared comes back as
// Word::Other for the tool to read).
//
// The shared words:
//   move X Y                 the pointer to a client pixel
//   press|release BUTTON     left, right or middle
//   wheel up|down            one wheel step
//   key NAME                 a key of the active keyboard layout by its name
//                            there, or its DirectInput name with or without
//                            "DIK_", pressed and released
//   type TEXT                the rest of the line after one blank, each
//                            character by the key (and Shift or AltGr) the
//                            layout types it with
//   wait SECONDS             0 to 3600
//   png FILE                 the whole back buffer
// Blank lines and lines starting with '#' are no commands. Nothing throws;
// errors name the line ("line N: ...").
#pragma once

#include "engine/core/input/InputState.h"

#include <string>
#include <vector>

namespace inputscript {

struct Line {
    int number = 0;
    // The whole line, without a closing '\r'.
    std::string text;
    std::string word;
    // The words after the first.
    std::vector<std::string> args;
    // What follows the first word and one blank, as written.
    std::string rest;
};

// The script's lines that hold a command, with their numbers.
std::vector<Line> readLines(const std::string &script);

enum class Word { Move, Press, Release, Wheel, Key, Type, Wait, Png, Other };

struct Command {
    Word word = Word::Other;
    int x = 0;
    int y = 0;
    Vel3D::Vel3DMouseButton button = Vel3D::VMB_LEFT;
    // Wheel steps: up (away from the user) positive.
    int wheel = 0;
    double seconds = 0.0;
    // key: the name as written; type: the text.
    std::wstring text;
    std::string file;
};

// Reads a shared word; a line of another word gives Word::Other. False,
// with "line N: ..." in error, for a shared word with arguments it cannot
// use.
bool parseShared(const Line &line, Command &out, std::string &error);

// "left", "right", "middle"; false for other words.
bool parseButton(const std::string &word, Vel3D::Vel3DMouseButton &out);
// Whole numbers and decimal numbers, the whole text read (no locale).
bool toInt(const std::string &text, int &out);
bool toDouble(const std::string &text, double &out);

// One key going down or up, by DirectInput code.
struct Stroke {
    unsigned char code = 0;
    bool down = false;
};

// The key a name stands for (see "key" above); 0 when none.
unsigned char keyCode(const std::wstring &name);
// A key pressed and released in a column of the layout: 0 plain, 1 with
// Shift held around it, 2 with AltGr.
std::vector<Stroke> keyStrokes(unsigned char code, int column);
// The strokes that type the text on the active layout; false, naming the
// character, when there is no layout or it has no key for one.
bool typeStrokes(const std::wstring &text, std::vector<Stroke> &out, std::string &error);

} // namespace inputscript
