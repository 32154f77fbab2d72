/*
 * Both public writers run through writeAside and differ only in how the finished temporary gets
 * its final name: a rename that replaces, or a hard link that refuses a name in use. The temporary
 * is written, synced and closed before that step, and the folder is synced after it. Only then are
 * leftovers of earlier runs looked for, with isAtomicTemporaryOf deciding which names qualify. The
 * probe, its byte limit and the name counter are shared by the whole process.
 */
#include "platform/window/AtomicFile.h"

#include "platform/window/Shell.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

AtomicWriteProbe g_probe = nullptr;
std::size_t g_probeLimit = 0;
// Gives temporaries of one process different numbers, even when threads write at once; after a
// wrap the exclusive create still rejects a name in use.
std::atomic<unsigned> g_counter{0};

constexpr const char *kTemporaryMark = ".tmp-";

void probe(AtomicWriteStep step)
{
    if (g_probe)
        g_probe(step);
}

// The error is a parameter because errno may have changed by now, as after the clean-up in
// writeAside.
void setReason(std::string *reason, const char *step, int error)
{
    if (reason) {
        *reason = step;
        *reason += ": ";
        *reason += std::strerror(error);
    }
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    // write may accept fewer bytes than asked: if 4 of 10 are taken, data moves on by 4 and 6
    // remain. A size of 0 makes no call and succeeds.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal that arrived before any byte was written is no failure, so the same call is
            // repeated.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The folder part of a native path ("." for a bare name).
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at index 0 is the root, where substr would give an empty name: "/a" gives "/", "x/a"
    // gives "x".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The process id in a temporary's name, 0 when it has none (the old ".tmp").
long temporaryOwner(const std::string &name, const std::string &file)
{
    // Relies on isAtomicTemporaryOf having accepted the name, so only digits stand before the
    // dash: for file "a", "a.tmp-41-7" is read from index 6 and gives 41.
    const std::size_t start = file.size() + std::strlen(kTemporaryMark);
    if (name.size() <= start)
        return 0;
    long pid = 0;
    for (std::size_t i = start; i < name.size() && name[i] != '-'; ++i)
        pid = pid * 10 + (name[i] - '0');
    return pid;
}

// Removes what killed runs left beside the file: a temporary whose program
// no longer runs (or whose id is ours again after a restart: this process
// has no write in flight while it cleans up).
void removeStaleTemporaries(const std::string &target)
{
    const std::string folder = folderOf(target);
    const std::string file = baseOf(target);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (const std::filesystem::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        if (!isAtomicTemporaryOf(name, file))
            continue;
        const long owner = temporaryOwner(name, file);
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH proves it
        // gone; with EPERM it runs under another user and its temporary stays. An id of 0 must be
        // caught before kill, which would take it as the caller's own process group.
        const bool ownerGone = owner <= 0 || owner == ::getpid() ||
                               (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH);
        if (ownerGone)
            std::filesystem::remove(entry.path(), ec);
    }
}

enum class Finish { Replace, Link };

NewFileResult writeAside(const std::wstring &path, const std::string &bytes, std::string *reason, Finish finish)
{
    const std::string target = nativePath(path);
    if (target.empty() || target.back() == '/') {
        if (reason)
            *reason = "no file name";
        return NewFileResult::Failed;
    }
    std::string temporary;
    int fd = -1;
    // A taken name (EEXIST) leads to the next counter value, at most 100 times; any other error
    // ends the write at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Staying in the target's folder keeps both names on one file system, which rename and
        // link require.
        temporary = target;
        temporary += kTemporaryMark;
        temporary += std::to_string(::getpid());
        temporary += '-';
        temporary += std::to_string(g_counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            setReason(reason, "create", errno);
            return NewFileResult::Failed;
        }
    }
    if (fd < 0) {
        setReason(reason, "create", EEXIST);
        return NewFileResult::Failed;
    }

    // Shared exit once the temporary exists. errno is saved first because close and unlink may
    // overwrite it.
    const auto fail = [&](const char *step) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        setReason(reason, step, error);
        return NewFileResult::Failed;
    };

    // With a probe limit of 4 and 10 bytes, 4 are written, the probe runs, then the other 6
    // follow. Without a probe the first call writes everything and the second gets 0 bytes.
    std::size_t first = bytes.size();
    if (g_probe && g_probeLimit < first)
        first = g_probeLimit;
    if (!writeAll(fd, bytes.data(), first))
        return fail("write");
    probe(AtomicWriteStep::BytesWritten);
    if (!writeAll(fd, bytes.data() + first, bytes.size() - first))
        return fail("write");
    // Must come before the rename or link: otherwise the new name could reach the disk ahead of
    // the contents, and a power cut would leave a partial file.
    if (::fsync(fd) != 0)
        return fail("sync");
    const int closed = ::close(fd);
    // Cleared before the result is checked, so that fail does not close a number that may already
    // belong to another file.
    fd = -1;
    if (closed != 0)
        return fail("close");
    probe(AtomicWriteStep::FileSynced);

    if (finish == Finish::Replace) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return fail("rename");
    } else {
        // link tests for the name and creates it in one step, so no other program can slip in
        // between. Afterwards the file has two names, and removing the temporary one leaves the
        // data under the target.
        if (::link(temporary.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) {
                ::unlink(temporary.c_str());
                if (reason)
                    *reason = "exists";
                return NewFileResult::Exists;
            }
            return fail("link");
        }
        ::unlink(temporary.c_str());
    }
    probe(AtomicWriteStep::Renamed);
    // A folder that cannot be synced at all (EINVAL: some file systems) is
    // accepted; an error of the disk is not.
    if (!syncFolder(folderOf(target)) && errno != EINVAL) {
        setReason(reason, "folder sync", errno);
        return NewFileResult::Failed;
    }
    probe(AtomicWriteStep::FolderSynced);
    removeStaleTemporaries(target);
    return NewFileResult::Written;
}

} // namespace

bool isAtomicTemporaryOf(const std::string &name, const std::string &file)
{
    if (name.size() <= file.size() || name.compare(0, file.size(), file) != 0)
        return false;
    const std::string rest = name.substr(file.size());
    if (rest == ".tmp")
        return true;
    const std::size_t mark = std::strlen(kTemporaryMark);
    if (rest.compare(0, mark, kTemporaryMark) != 0)
        return false;
    // "<digits>-<digits>"
    std::size_t i = mark;
    // Takes one run of 1 to 10 digits and moves i past it; ten digits hold any 32-bit value, up to
    // 4294967295.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9')
            ++i;
        return i > start && i - start <= 10;
    };
    if (!digits() || i >= rest.size() || rest[i] != '-')
        return false;
    ++i;
    // Nothing may follow the counter: for "a", "a.tmp-41-7" matches and "a.tmp-41-7x" does not.
    return digits() && i == rest.size();
}

bool writeFileAtomically(const std::wstring &path, const std::string &bytes, std::string *reason)
{
    // Exists arises only with Finish::Link, so here anything but Written is a failure.
    return writeAside(path, bytes, reason, Finish::Replace) == NewFileResult::Written;
}

NewFileResult writeNewFileAtomically(const std::wstring &path, const std::string &bytes, std::string *reason)
{
    return writeAside(path, bytes, reason, Finish::Link);
}

void setAtomicWriteProbe(AtomicWriteProbe probeFunction, std::size_t byteLimit)
{
    g_probe = probeFunction;
    g_probeLimit = byteLimit;
}

} // namespace platform
