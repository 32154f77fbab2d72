// Fuzzes opening a GOB archive and reading every member through a search
// order: the input is the archive file itself. Inputs may be as large as the
// game's own archive (gamedata/quarn.gob, a good seed): unless -max_len is
// given, it is 1 MiB.
#include "engine/core/file/File.h"
#include "engine/core/file/GOBFile.h"
#include "platform/base/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace gobfuzz {

// One in-memory file per process, rewritten for every input.
int archiveDescriptor()
{
    static const int fd = memfd_create("fuzz_gob", 0);
    return fd;
}

// libFuzzer reads its options after this has seen them; a default longest
// input is added when none is given.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char maxLen[] = "-max_len=1048576";
    arguments.insert(arguments.begin() + 1, maxLen);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    ++*argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = archiveDescriptor();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::wstring path = L"/proc/self/fd/" + std::to_wstring(fd);

    auto *gob = new Vel3D::GOBFile(L"FUZZ", path, 0);
    Vel3D::GOBOrder order(L"FUZZ");
    order.entries = {gob};

    std::vector<std::wstring> names;
    gob->listMatching(L"*", names);
    gob->listMatching(L"data\\*.txt", names);
    for (const Vel3D::GOBFile::Record &record : gob->getDirectory()) {
        std::wstring upper = platform::windows1252ToUtf16(record.name);
        for (wchar_t &c : upper) {
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - 32);
        }
        names.push_back(upper);
    }
    for (const std::wstring &name : names) {
        Vel3D::File file(L"member");
        if (!file.open(name, order))
            continue;
        std::vector<std::uint8_t> bytes;
        if (file.readAll(bytes) && bytes.size() != file.getSize())
            __builtin_trap();
        Vel3D::FileBuffer buffer;
        file.readInto(buffer);
        const std::wstring text = file.getContentAsString();
        if (!file.isUnicode() && text.size() != bytes.size())
            __builtin_trap();
    }
    gob->release();
    return 0;
}

} // namespace gobfuzz
