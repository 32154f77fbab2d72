/*
 * Implements small desktop services on top of SDL, the C++ filesystem library and POSIX process
 * spawning. Wide strings are turned into UTF-8 before they reach SDL, the environment or the file
 * system, and results go back the same way. Two pieces of state outlive a call: the cursor
 * counter, and the replaceable opener that shellOpen consults before it falls back to xdg-open.
 */
#include "platform/window/Shell.h"

#include "platform/base/PathResolver.h"

#include "platform/base/Utf.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

extern char **environ;


namespace platform {

namespace {

// Zero already counts as visible, so one hide gives -1 and hides the cursor, and two hides need
// two shows to bring it back.
int g_cursorCounter = 0;

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

// The value of one %NAME%, or false when it is unknown.
bool lookup(const std::string &name, std::string &value)
{
    if (name == "APPDATA") {
        value = environment("XDG_DATA_HOME");
        if (value.empty())
            value = homeFolder() + "/.local/share";
        return true;
    }
    if (name == "USERPROFILE") {
        value = homeFolder();
        return true;
    }
    if (name == "ALLUSERSPROFILE") {
        value = environment("XDG_DATA_DIRS");
        // Without a colon, find gives npos and substr keeps the whole value; "/a:/b" becomes "/a".
        // A leading colon leaves nothing, so the fallback below applies.
        value = value.substr(0, value.find(':'));
        if (value.empty())
            value = "/usr/local/share";
        return true;
    }
    const char *v = std::getenv(name.c_str());
    if (!v)
        return false;
    value = v;
    return true;
}

} // namespace

int messageBox(const std::wstring &text, const std::wstring &caption, UINT style)
{
    const std::string t = utf16ToUtf8(text);
    const std::string c = utf16ToUtf8(caption);
    if (hasVisibleDisplay()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The mask isolates the icon bits, so button flags in the style do not disturb the
        // comparison.
        if ((style & 0xF0) == MB_ICONERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if ((style & 0xF0) == MB_ICONWARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        // A dialog that cannot be shown falls through to stderr, so the text is not lost.
        if (SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr) == 0)
            return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    return IDOK;
}

int showCursor(bool show)
{
    g_cursorCounter += show ? 1 : -1;
    // The counter moves even before video is started; SDL is only told once it can act on it.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(g_cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCounter;
}

void resetCursorCounter()
{
    g_cursorCounter = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
}

std::wstring expandEnvironmentStrings(const std::wstring &text)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find(L'%', i);
        // A missing first '%' is passed on as npos, so the single test below covers both a missing
        // opening and a missing closing sign.
        const std::size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            out.append(text, i, std::wstring::npos);
            break;
        }
        out.append(text, i, open - i);
        const std::string name = utf16ToUtf8(text.substr(open + 1, close - open - 1));
        std::string value;
        if (!name.empty() && lookup(name, value)) {
            // The value is appended and skipped over, so a '%' inside it is not expanded again.
            out += utf8ToUtf16(value);
            i = close + 1;
        } else {
            // Not a known name: keep the first '%' and look again from the second.
            out += L'%';
            // In "5% of %APPDATA%" the first pair encloses " of ", which is no known name;
            // resuming after the first '%' lets the second one open %APPDATA%.
            i = open + 1;
        }
    }
    return out;
}

std::string nativePath(const std::wstring &path)
{
    if (std::optional<std::string> found = PathResolver::getInstance().resolveForWriting(path))
        return *found;
    std::string out = utf16ToUtf8(path);
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool createDirectories(const std::wstring &path)
{
    const std::filesystem::path native(nativePath(path));
    std::error_code ec;
    std::filesystem::create_directories(native, ec);
    // The folder's presence decides, because create_directories also returns false when the folder
    // was there already.
    return std::filesystem::is_directory(native, ec);
}

std::wstring currentDirectory()
{
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::wstring() : utf8ToUtf16(cwd.string());
}

std::wstring modulePath()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : utf8ToUtf16(self.string());
}

namespace {

ShellOpener &opener()
{
    static ShellOpener instance;
    return instance;
}

bool openWithXdg(const std::string &target)
{
    // posix_spawnp takes an array of non-const char pointers, so the arguments are local writable
    // copies.
    std::string program = "xdg-open";
    std::string argument = target;
    char *argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot open \"%s\": xdg-open could not be started\n", target.c_str());
        return false;
    }
    // Waiting collects the child's exit status so that it does not stay a zombie. The status is
    // dropped: true means only that xdg-open was started.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

void setShellOpener(ShellOpener replacement) { opener() = std::move(replacement); }

bool shellOpen(const std::string &target)
{
    if (opener())
        return opener()(target);
    return openWithXdg(target);
}

} // namespace platform
