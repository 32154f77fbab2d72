// Runs one fuzz target's entry point over files instead of libFuzzer's
// generated inputs: `fuzz_regressions <target> <file or folder>...` feeds
// every file once (a folder's files, those of its subfolders too). Used to
// keep inputs that once failed as regression tests in ordinary builds. An
// unknown target (exit status 2) or a path that does not exist (1) fails
// the run, so a misspelt name never passes having run nothing.
// Every target's entry point is linked in under the name solFuzz_<target>
// (FuzzEntries.inc, written by the build, lists the targets).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#define SOL_FUZZ_ENTRY(target) extern "C" int solFuzz_##target(const std::uint8_t *data, std::size_t size);
#include "FuzzEntries.inc"
#undef SOL_FUZZ_ENTRY

namespace {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

struct Target {
    std::string_view name;
    Entry entry;
};

constexpr Target kTargets[] = {
#define SOL_FUZZ_ENTRY(target) {#target, solFuzz_##target},
#include "FuzzEntries.inc"
#undef SOL_FUZZ_ENTRY
};

void runFile(Entry entry, const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    const Target *target = nullptr;
    if (argc > 1)
        for (const Target &candidate : kTargets)
            if (candidate.name == argv[1])
                target = &candidate;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\ntargets:", argv[0]);
        for (const Target &candidate : kTargets)
            std::fprintf(stderr, " %.*s", static_cast<int>(candidate.name.size()), candidate.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    runFile(target->entry, entry.path());
                    ++count;
                }
            }
        } else if (std::filesystem::exists(arg)) {
            runFile(target->entry, arg);
            ++count;
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 1;
        }
    }
    std::printf("%zu inputs ran clean\n", count);
    return 0;
}
