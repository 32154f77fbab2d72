// Opening data files the way loaders do: case-insensitive names on disk (with
// and without a cached folder scan) and members of a large archive reached
// through the DEFAULT order after the loose-file miss.
#include "GOBWriter.h"
#include "engine/core/file/File.h"
#include "platform/base/PathResolver.h"
#include "platform/base/Utf.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of 500 files (and an archive of 2000 members) that stays for the run.
struct Fixture {
    fs::path root;
    Fixture()
    {
        char pattern[] = "/tmp/solbench-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root / "data" / "GUI");
        for (int i = 0; i < 500; ++i)
            std::ofstream(root / "data" / "GUI" / ("File" + std::to_string(i) + ".GUI")) << "x";
        std::vector<gobpack::Member> members;
        for (int i = 0; i < 2000; ++i)
            members.push_back({"data\\packed\\member" + std::to_string(i) + ".txt", std::string(256, 'm')});
        gobpack::writeArchive(root / "quarn.gob", members);
        // Old time stamps: the folders count as settled, so their scans are cached.
        struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
        for (const fs::path &p : {root, root / "data", root / "data" / "GUI"})
            utimensat(AT_FDCWD, p.c_str(), old, 0);
        fs::current_path(root);
        Vel3D::registerBaseArchive();
    }
    ~Fixture()
    {
        Vel3D::ArchiveManager::resetInstance();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ResolveExactName(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::PathResolver::getInstance().resolve(L"data\\GUI\\File250.GUI"));
}
BENCHMARK(BM_ResolveExactName);

void BM_ResolveOtherCaseCached(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::PathResolver::getInstance().resolve(L"DATA\\gui\\file250.gui"));
}
BENCHMARK(BM_ResolveOtherCaseCached);

void BM_ResolveOtherCaseUncached(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        platform::PathResolver::getInstance().clearCache();
        benchmark::DoNotOptimize(platform::PathResolver::getInstance().resolve(L"DATA\\gui\\file250.gui"));
    }
}
BENCHMARK(BM_ResolveOtherCaseUncached);

void BM_OpenArchiveMemberThroughDefault(benchmark::State &state)
{
    fixture();
    const Vel3D::GOBOrder &order = Vel3D::ArchiveManager::getInstance().getDefaultOrder();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        Vel3D::File file(L"bench");
        file.open(L"data\\packed\\MEMBER1234.txt", order);
        file.readAll(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_OpenArchiveMemberThroughDefault);

} // namespace
