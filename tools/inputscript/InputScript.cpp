/*
 * Turns script text into commands and key names or typed text into key strokes. readLines() cuts
 * the script into numbered lines, and parseShared() makes a Command of one line, checking its
 * arguments. For key and type the Command only carries the text; the caller passes it to keyCode()
 * with keyStrokes(), or to typeStrokes(), which look it up in the layout active at that moment.
 * Errors come back as false with a message.
 */
#include "InputScript.h"

#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "platform/base/Utf.h"
#include "platform/input/DirectInputKeys.h"

#include <charconv>
#include <sstream>

namespace inputscript {

using namespace Vel3D;

// The end pointer check refuses trailing characters: "12px" stops after the 2 and fails, although
// out already holds 12. Callers must therefore go by the return value. A leading blank or '+'
// fails too, as from_chars accepts neither.
bool toInt(const std::string &text, int &out)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool toDouble(const std::string &text, double &out)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseButton(const std::string &word, Vel3DMouseButton &out)
{
    if (word == "left")
        out = VMB_LEFT;
    else if (word == "right")
        out = VMB_RIGHT;
    else if (word == "middle")
        out = VMB_MIDDLE;
    else
        return false;
    return true;
}

std::vector<Line> readLines(const std::string &script)
{
    std::vector<Line> lines;
    std::istringstream in(script);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the line in the script.
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::istringstream words(text);
        Line line;
        if (!(words >> line.word) || line.word[0] == '#')
            continue;
        line.number = number;
        line.text = text;
        for (std::string word; words >> word;)
            line.args.push_back(word);
        // Only one separator is skipped, so further blanks belong to the text: "type  hi" with two
        // blanks starts at 5 and gives " hi". For a bare "type" the start lies past the end and
        // rest stays empty.
        const std::size_t start = text.find(line.word) + line.word.size() + 1;
        if (start < text.size())
            line.rest = text.substr(start);
        lines.push_back(std::move(line));
    }
    return lines;
}

// A word matched by no branch leaves ok true and the word at Word::Other, so a true result alone
// doesn't mean a shared command was read. After a failure out may be partly filled.
bool parseShared(const Line &line, Command &out, std::string &error)
{
    out = Command();
    const std::vector<std::string> &a = line.args;
    const std::string &w = line.word;
    bool ok = true;
    std::string why;
    if (w == "move") {
        out.word = Word::Move;
        ok = a.size() == 2 && toInt(a[0], out.x) && toInt(a[1], out.y);
        why = "move wants X Y";
    } else if (w == "press" || w == "release") {
        out.word = w == "press" ? Word::Press : Word::Release;
        ok = a.size() == 1 && parseButton(a[0], out.button);
        why = w + " wants left, right or middle";
    } else if (w == "wheel") {
        out.word = Word::Wheel;
        ok = a.size() == 1 && (a[0] == "up" || a[0] == "down");
        // ok is tested first, so a[0] isn't read when the argument is missing.
        out.wheel = ok && a[0] == "up" ? 1 : -1;
        why = "wheel wants up or down";
    } else if (w == "key") {
        out.word = Word::Key;
        ok = a.size() == 1;
        if (ok)
            out.text = platform::utf8ToUtf16(a[0]);
        why = "key wants one key name";
    } else if (w == "type") {
        out.word = Word::Type;
        out.text = platform::utf8ToUtf16(line.rest);
        ok = !out.text.empty();
        why = "nothing to type";
    } else if (w == "wait") {
        out.word = Word::Wait;
        ok = a.size() == 1 && toDouble(a[0], out.seconds) && out.seconds >= 0.0 && out.seconds <= 3600.0;
        why = "wait wants seconds from 0 to 3600";
    } else if (w == "png") {
        out.word = Word::Png;
        ok = a.size() == 1;
        if (ok)
            out.file = a[0];
        why = "png wants one file name";
    }
    if (!ok)
        error = std::string("line ") + std::to_string(line.number) + ": " + why + ": \"" + line.text + "\"";
    return ok;
}

// The active layout has precedence over the fixed DirectInput names, and in both the name is tried
// as written before "DIK_" is put in front.
unsigned char keyCode(const std::wstring &name)
{
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    unsigned char code = 0;
    if (layout && (layout->findKeyByName(name, code) || layout->findKeyByName(L"DIK_" + name, code)))
        return code;
    code = dikCodeFromName(name);
    return code != 0 ? code : dikCodeFromName(L"DIK_" + name);
}

// The modifier encloses the key, so column 1 gives Shift down, key down, key up, Shift up. Nothing
// stays held between characters.
std::vector<Stroke> keyStrokes(unsigned char code, int column)
{
    static constexpr unsigned char kModifiers[3] = {0, platform::DIK_LSHIFT, platform::DIK_RMENU};
    const unsigned char modifier = kModifiers[column % 3];
    std::vector<Stroke> strokes;
    if (modifier)
        strokes.push_back({modifier, true});
    strokes.push_back({code, true});
    strokes.push_back({code, false});
    if (modifier)
        strokes.push_back({modifier, false});
    return strokes;
}

bool typeStrokes(const std::wstring &text, std::vector<Stroke> &out, std::string &error)
{
    const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout();
    if (!layout) {
        error = "no keyboard layout to type with";
        return false;
    }
    for (const wchar_t c : text) {
        unsigned char code = 0;
        int column = 0;
        // The layout tells which key bears the character; the loop then finds the column that
        // yields it. Reaching 3 means that none of the columns does.
        if (layout->findKeyByChar(c, code))
            while (column < 3 && layout->getColumnChar(code, column) != c)
                ++column;
        if (code == 0 || column == 3) {
            error = "the keyboard layout has no key for \"" + platform::utf16ToUtf8(std::wstring(1, c)) + "\"";
            return false;
        }
        // Strokes are appended to what out already holds. If a later character fails, those of the
        // characters before it remain there.
        for (const Stroke &stroke : keyStrokes(code, column))
            out.push_back(stroke);
    }
    return true;
}

} // namespace inputscript
