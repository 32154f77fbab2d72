// measureprobe: launches a program on the X display of $DISPLAY and measures
// one run of it, for tools/measure/measure.sh.
//
//   measureprobe [--quiet MS] [--idle MS] [--timeout MS] [--output FILE] [--class NAME]
//                [--log FILE --mark TEXT] -- PROGRAM [ARG...]
//
// Prints one line of figures on stdout:
//   window_ms W first_picture_ms F settled_ms S rss_kib R idle_cpu_percent C stood_ms T
//   marked_ms M owners_kib H A D P X L O
// - window_ms, first_picture_ms: milliseconds from just before the launch
//   until the program's window is viewable, and until the middle row of the
//   window's pixels (read with XGetImage every 2 ms) first holds a pixel that
//   is not black. The window is the viewable one carrying the program's pid
//   (_NET_WM_PID); a toolkit's unmapped leader window with the same pid is
//   passed over. A program whose windows carry no pid is found by --class,
//   the instance or class name of its WM_CLASS.
// - settled_ms: when that row had then stayed unchanged for --quiet
//   milliseconds (default 2500, longer than a splash picture stands).
// - stood_ms: when that row last changed before it settled: the time the
//   picture that then stands was complete (a loading screen or a toolkit's
//   empty frame before it does not count).
// - marked_ms: with --log and --mark, when the program's log FILE (read
//   from its start every 50 ms once the picture settled) first held a line
//   with TEXT: the program's own word that its screen stands (the row can
//   stand while the screen moves elsewhere or its music fades); 0 without.
// - rss_kib: the resident memory (VmRSS) once settled (and marked).
// - owners_kib: that memory by owner from smaps (MemoryOwners.h): heap,
//   anonymous, Mesa and LLVM, the program, shared images, other libraries,
//   other files.
// - idle_cpu_percent: processor time of all the program's threads over the
//   next --idle milliseconds (default 5000), as a share of one core.
// Then the program gets SIGTERM (SIGKILL 5 s later). The program's own
// output goes to --output (default /dev/null). Exit status 0 on success, 1
// when the program ended or --timeout (default 30000) passed before a
// figure was taken, 2 on bad usage or without a display.
#include "MemoryOwners.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void sleepMs(double ms)
{
    timespec ts{static_cast<time_t>(ms / 1000.0), static_cast<long>(static_cast<long long>(ms * 1e6) % 1000000000LL)};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

// The program's window may vanish between two requests; its errors are not ours.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

bool windowOfClass(Display *display, Window window, const std::string &name)
{
    if (name.empty())
        return false;
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool found = (hint.res_name && name == hint.res_name) || (hint.res_class && name == hint.res_class);
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return found;
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool windowOfPid(Display *display, Window window, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const bool found = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                          &after, &data) == Success &&
                       data && format == 32 && count == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    if (data)
        XFree(data);
    return found;
}

// The viewable window carrying the pid (else, with a class name, the one
// of that WM_CLASS), at the top level or one below (a window manager's
// frame); 0 when there is none yet.
Window findWindow(Display *display, pid_t pid, const std::string &className)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    std::vector<Window> candidates;
    for (unsigned int i = 0; i < count; ++i) {
        candidates.push_back(children[i]);
        Window r = 0, p = 0, *inner = nullptr;
        unsigned int innerCount = 0;
        if (XQueryTree(display, children[i], &r, &p, &inner, &innerCount)) {
            candidates.insert(candidates.end(), inner, inner + innerCount);
            if (inner)
                XFree(inner);
        }
    }
    if (children)
        XFree(children);
    for (const Window window : candidates)
        if (windowOfPid(display, window, pid) && viewable(display, window))
            return window;
    for (const Window window : candidates)
        if (windowOfClass(display, window, className) && viewable(display, window))
            return window;
    return 0;
}

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(value * 255u / top);
}

struct Row {
    bool valid = false;
    bool lit = false; // a pixel brighter than black
    std::uint64_t hash = 0;
};

// The middle row of the window's pixels.
Row readRow(Display *display, Window window)
{
    Row row;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return row;
    XImage *image = XGetImage(display, window, 0, attributes.height / 2, static_cast<unsigned>(attributes.width), 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return row;
    row.valid = true;
    row.hash = 1469598103934665603ull;
    const Visual *visual = attributes.visual;
    for (int x = 0; x < attributes.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, 0);
        const int r = channel(pixel, visual->red_mask), g = channel(pixel, visual->green_mask),
                  b = channel(pixel, visual->blue_mask);
        if (r > 8 || g > 8 || b > 8)
            row.lit = true;
        row.hash = (row.hash ^ static_cast<std::uint64_t>((r << 16) | (g << 8) | b)) * 1099511628211ull;
    }
    XDestroyImage(image);
    return row;
}

long residentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Nanoseconds on a processor of every thread of the process so far.
std::uint64_t cpuNanoseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::uint64_t total = 0;
    if (DIR *dir = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            std::uint64_t ns = 0;
            if (stat >> ns)
                total += ns;
        }
        closedir(dir);
    }
    return total;
}

bool ended(pid_t pid, int &status)
{
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid)
{
    int status = 0;
    if (ended(pid, status))
        return;
    kill(pid, SIGTERM);
    const double start = nowMs();
    while (nowMs() - start < 5000) {
        if (ended(pid, status))
            return;
        sleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// The file holds the text (a log the program writes as it runs).
bool logHolds(const std::string &file, const std::string &text)
{
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

int usage()
{
    std::fprintf(stderr, "usage: measureprobe [--quiet MS] [--idle MS] [--timeout MS] [--output FILE] [--class NAME] "
                         "[--log FILE --mark TEXT] -- PROGRAM [ARG...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    double quietMs = 2500, idleMs = 5000, timeoutMs = 30000;
    const char *output = "/dev/null";
    std::string className, logFile, mark;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return usage();
        if (arg == "--quiet")
            quietMs = std::atof(argv[++first]);
        else if (arg == "--idle")
            idleMs = std::atof(argv[++first]);
        else if (arg == "--timeout")
            timeoutMs = std::atof(argv[++first]);
        else if (arg == "--output")
            output = argv[++first];
        else if (arg == "--class")
            className = argv[++first];
        else if (arg == "--log")
            logFile = argv[++first];
        else if (arg == "--mark")
            mark = argv[++first];
        else
            return usage();
    }
    if (first >= argc || logFile.empty() != mark.empty())
        return usage();
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "measureprobe: cannot open the display \"%s\"\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    XSetErrorHandler(ignoreXError);

    const double launch = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "measureprobe: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    if (pid < 0) {
        std::perror("measureprobe: fork");
        return 2;
    }

    bool gone = false;
    int status = 0;
    auto running = [&] {
        if (!gone && waitpid(pid, &status, WNOHANG) == pid)
            gone = true;
        return !gone && nowMs() - launch < timeoutMs;
    };
    auto fail = [&](const char *what) {
        if (gone)
            std::fprintf(stderr, "measureprobe: the program ended (status %d) %s\n",
                         WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), what);
        else
            std::fprintf(stderr, "measureprobe: timed out %s\n", what);
        if (!gone)
            stop(pid);
        return 1;
    };

    Window window = 0;
    double windowAt = 0, pictureAt = 0;
    while (running()) {
        if (!window && (window = findWindow(display, pid, className)) != 0)
            windowAt = nowMs() - launch;
        if (window) {
            const Row row = readRow(display, window);
            if (row.valid && row.lit) {
                pictureAt = nowMs() - launch;
                break;
            }
        }
        sleepMs(2);
    }
    if (pictureAt == 0)
        return fail("before showing a picture");

    // Polled every 2 ms at first, so the time the picture stood is as
    // exact as the first picture's; after a second of it, every 50 ms.
    Row last = readRow(display, window);
    double since = nowMs();
    double stoodAt = pictureAt;
    double settledAt = 0;
    while (running()) {
        sleepMs(nowMs() - since < 1000 ? 2 : 50);
        const Row row = readRow(display, window);
        if (row.hash != last.hash || row.valid != last.valid) {
            last = row;
            since = nowMs();
            stoodAt = since - launch;
        } else if (nowMs() - since >= quietMs) {
            settledAt = nowMs() - launch;
            break;
        }
    }
    if (settledAt == 0)
        return fail("before its picture settled");
    double markedAt = 0;
    if (!mark.empty()) {
        while (running() && !logHolds(logFile, mark))
            sleepMs(50);
        if (!logHolds(logFile, mark))
            return fail("before its log said its screen stands");
        markedAt = nowMs() - launch;
    }

    const long rss = residentKib(pid);
    const memoryowners::Owners owners = memoryowners::ownersOf(std::to_string(pid));
    const std::uint64_t cpuBefore = cpuNanoseconds(pid);
    const double idleStart = nowMs();
    sleepMs(idleMs);
    const std::uint64_t cpuAfter = cpuNanoseconds(pid);
    const double idleSpan = nowMs() - idleStart;
    if (!running())
        return fail("while idle");
    const double idlePercent = static_cast<double>(cpuAfter - cpuBefore) / (idleSpan * 1e6) * 100.0;
    stop(pid);
    XCloseDisplay(display);
    std::printf("window_ms %.1f first_picture_ms %.1f settled_ms %.0f rss_kib %ld idle_cpu_percent %.2f stood_ms %.1f "
                "marked_ms %.0f owners_kib",
                windowAt, pictureAt, settledAt, rss, idlePercent, stoodAt, markedAt);
    for (long kib : owners.kib)
        std::printf(" %ld", kib);
    std::printf("\n");
    return 0;
}
