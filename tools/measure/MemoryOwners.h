// Where a process's resident memory lies, summed by owner from its
// /proc/PID/smaps: what the process allocated itself (the heap and anonymous
// mappings: our objects, the driver's buffers and textures, OpenAL's voices),
// the software renderer's code (Mesa and LLVM, whose pages the shader
// compiler touches), the program's own code, the X server's shared images, the
// other libraries and the other mapped files. measureprobe and gamedrive's
// memory word print it, so each cut is chosen by size and a figure above
// glfloor shows whose it is.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace memoryowners {

enum Owner { Heap, Anonymous, Driver, Program, SharedImages, Libraries, Files, kOwners };

// The words the owners print as, in Owner's order.
inline constexpr std::array<const char *, kOwners> kOwnerNames = {
    "heap", "anonymous", "Mesa and LLVM", "program", "shared images", "other libraries", "other files"};

struct Owners {
    std::array<long, kOwners> kib{};
    long total() const
    {
        long sum = 0;
        for (long k : kib)
            sum += k;
        return sum;
    }
};

// The owner of a mapping by its name (the rest of an smaps header line after
// the inode; empty for an anonymous one); `program` is the executable's path.
inline Owner ownerOf(std::string_view name, std::string_view program)
{
    if (name == "[heap]")
        return Heap;
    if (name.empty() || name == "[stack]" || name.rfind("[anon", 0) == 0 || name.rfind("[stack:", 0) == 0)
        return Anonymous;
    if (name.rfind("/SYSV", 0) == 0 || name.rfind("SYSV", 0) == 0)
        return SharedImages;
    if (!program.empty() && name == program)
        return Program;
    const std::size_t slash = name.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const bool library = base.find(".so") != std::string_view::npos;
    if (library && (name.find("/dri/") != std::string_view::npos || base.rfind("libLLVM", 0) == 0 ||
                    base.rfind("libgallium", 0) == 0 || base.rfind("libglapi", 0) == 0 ||
                    base.rfind("libGLX_mesa", 0) == 0 || base.rfind("libEGL_mesa", 0) == 0 ||
                    base.rfind("libz3", 0) == 0))
        return Driver;
    return library ? Libraries : Files;
}

// Sums the "Rss:" lines of an smaps text by the owner of their mapping.
inline Owners sumOwners(std::istream &smaps, std::string_view program)
{
    Owners owners;
    Owner current = Files;
    for (std::string line; std::getline(smaps, line);) {
        // A header: "start-end perms offset dev inode [name]"; every other
        // line is "Key: value".
        const std::size_t dash = line.find('-');
        const std::size_t colon = line.find(':');
        if (dash != std::string::npos && dash > 0 && (colon == std::string::npos || dash < colon) &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            std::size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; ++field) {
                at = line.find(' ', at);
                if (at != std::string::npos)
                    at = line.find_first_not_of(' ', at);
            }
            current = ownerOf(at == std::string::npos ? std::string_view() : std::string_view(line).substr(at), program);
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
            owners.kib[current] += std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return owners;
}

// The owners of a live process ("self" or a process number); all 0 when its
// smaps cannot be read.
inline Owners ownersOf(const std::string &process)
{
    std::ifstream smaps("/proc/" + process + "/smaps");
    std::string program(4096, '\0');
    const std::string exe = "/proc/" + process + "/exe";
    const ssize_t length = readlink(exe.c_str(), program.data(), program.size());
    program.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return sumOwners(smaps, program);
}

// "heap H, anonymous A, Mesa and LLVM D, ..." in KiB.
inline std::string describe(const Owners &owners)
{
    std::string text;
    for (int owner = 0; owner < kOwners; ++owner) {
        if (owner)
            text += ", ";
        text += kOwnerNames[owner];
        text += ' ';
        text += std::to_string(owners.kib[owner]);
    }
    return text;
}

} // namespace memoryowners
