// A story part played on a screen of its own (solcli --story): the story
// picture "T_STORY_BILD" of a GUI file ("data\GUI\Demo\story.gui"), the
// story file and its texts, and a profile holding the unlock names given.
//
// The part is the one the story manager would start next for that profile,
// or the named one, started the same way (its own name and its pre unlocks
// granted, its first step entered at once). A script then feeds it, one
// command a line ("#" starts a comment):
//   click X,Y     a click at X, Y, fractions of the story picture
//   wait SECONDS  the part and the GUI move on by that time, in 1/60 s steps
//   png FILE      a picture of the screen now
// Each line prints what it did and the part's step; the end of the part
// prints the unlock names it granted (post unlocks included) and stops the
// script. With a step prefix every step the part enters is written as
// PREFIX_<step>.png (from 0, the first); --png writes the screen after the
// script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace solcli {

struct StoryScreen {
    std::wstring guiFile = L"data\\GUI\\Demo\\story.gui";
    std::wstring partName;                // empty: the next part for the profile
    std::vector<std::wstring> unlocks;    // the profile's unlock names
    std::string scriptFile;               // "-" for standard input; empty: none
    std::filesystem::path png;            // after the script; empty: none
    std::filesystem::path stepPrefix;     // empty: no picture per step
    std::filesystem::path baseFolder;     // what relative files and the script are relative to
    int width = 1024;
    int height = 768;
};

// Prints to standard output; false with `error` set when the screen, its
// story picture, the device or the part cannot be had, a script line cannot
// be run or a picture cannot be written.
bool playStoryScreen(const StoryScreen &screen, std::string &error);

} // namespace solcli
