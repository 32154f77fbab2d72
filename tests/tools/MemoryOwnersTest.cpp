/*
 * Checks how a process's memory mappings are assigned to owners and summed in kB. The first test
 * feeds single mapping names to ownerOf, the second runs a made-up smaps text through sumOwners
 * and describe, and the third lets ownersOf read the running test process and compares the total
 * with the kernel's own figure. The sums are held in one array indexed by Owner, so a name put
 * under the wrong owner shifts two figures but leaves the total unchanged.
 */
#include "MemoryOwners.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using memoryowners::Owner;

TEST(MemoryOwners, AMappingBelongsToItsOwnerByName)
{
    struct Case {
        const char *name;
        Owner owner;
    };
    // The bracketed names differ: only "[heap]" is Heap, stack and named anonymous regions count
    // as Anonymous, and "[vdso]" falls through to Files.
    const Case cases[] = {
        {"[heap]", memoryowners::Heap},
        {"", memoryowners::Anonymous},
        {"[stack]", memoryowners::Anonymous},
        {"[anon:glibc malloc]", memoryowners::Anonymous},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", memoryowners::Driver},
        {"/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", memoryowners::Driver},
        {"/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0.0.0", memoryowners::Driver},
        {"/usr/lib/x86_64-linux-gnu/libz3.so.4", memoryowners::Driver},
        {"/work/build/src/solitaire", memoryowners::Program},
        {"/SYSV00000000 (deleted)", memoryowners::SharedImages},
        {"/usr/lib/x86_64-linux-gnu/libopenal.so.1.19.1", memoryowners::Libraries},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", memoryowners::Libraries},
        // A file whose name only resembles the program's or a driver's.
        {"/work/build/src/solitaire.log", memoryowners::Files},
        {"/root/.cache/mesa_shader_cache/index", memoryowners::Files},
        {"[vdso]", memoryowners::Files},
    };
    // The second argument is the program's own path. It has to match as a whole, since the same
    // path with ".log" added belongs to Files.
    for (const Case &c : cases)
        EXPECT_EQ(memoryowners::ownerOf(c.name, "/work/build/src/solitaire"), c.owner) << '"' << c.name << '"';
}

// Each mapping's resident size goes to the owner of its own header line, not
// of the one before; keys that are not Rss (Pss, Swap) and the header's
// fields are not counted.
TEST(MemoryOwners, SmapsIsSummedByTheOwnerOfEachMapping)
{
    // The third mapping has no name at all and the last is the stack; both go to Anonymous, giving
    // 8000 + 36 = 8036. Counting the Pss line would double the program's 3000, and counting Swap
    // would add 12.
    std::istringstream smaps("55d0a0000000-55d0a0400000 r-xp 00001000 08:01 42                         /opt/game\n"
                             "Size:               4096 kB\n"
                             "Rss:                3000 kB\n"
                             "Pss:                3000 kB\n"
                             "55d0a1000000-55d0a2000000 rw-p 00000000 00:00 0                          [heap]\n"
                             "Rss:                 700 kB\n"
                             "7f0000000000-7f0000800000 rw-p 00000000 00:00 0 \n"
                             "Rss:                8000 kB\n"
                             "Swap:                 12 kB\n"
                             "7f0001000000-7f0002000000 r-xp 00000000 08:01 77      /usr/lib/libLLVM-15.so.1\n"
                             "Rss:               54000 kB\n"
                             "VmFlags: rd ex mr mw me sd\n"
                             "7f0003000000-7f0003500000 rw-s 00000000 00:01 5             /SYSV00000000 (deleted)\n"
                             "Rss:                5120 kB\n"
                             "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]\n"
                             "Rss:                  36 kB\n");
    const memoryowners::Owners owners = memoryowners::sumOwners(smaps, "/opt/game");
    EXPECT_EQ(owners.kib[memoryowners::Program], 3000);
    EXPECT_EQ(owners.kib[memoryowners::Heap], 700);
    EXPECT_EQ(owners.kib[memoryowners::Anonymous], 8036);
    EXPECT_EQ(owners.kib[memoryowners::Driver], 54000);
    EXPECT_EQ(owners.kib[memoryowners::SharedImages], 5120);
    EXPECT_EQ(owners.total(), 3000 + 700 + 8036 + 54000 + 5120);
    // Owners with nothing resident are still listed, as 0, so the text has the same fields in the
    // same order for every process.
    EXPECT_EQ(memoryowners::describe(owners), "heap 700, anonymous 8036, Mesa and LLVM 54000, program 3000, "
                                              "shared images 5120, other libraries 0, other files 0");
}

// The owners of this very process add up to its resident memory, and its
// own code is found as the program's.
TEST(MemoryOwners, ALiveProcessIsSplitWhole)
{
    // Stays -1 if no VmRSS line is found, and the ASSERT below then stops the test before the
    // comparison.
    long resident = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            resident = std::stol(line.substr(6));
    ASSERT_GT(resident, 0);
    const memoryowners::Owners owners = memoryowners::ownersOf("self");
    // The two figures are read one after the other while the process goes on allocating, so they
    // may differ by 5 percent: 1000 kB for a resident size of 20000 kB.
    EXPECT_NEAR(static_cast<double>(owners.total()), static_cast<double>(resident), resident * 0.05);
    EXPECT_GT(owners.kib[memoryowners::Program], 0);
    // Checked as a sum, because an allocator may take its memory from the heap, from anonymous
    // mappings or from both.
    EXPECT_GT(owners.kib[memoryowners::Heap] + owners.kib[memoryowners::Anonymous], 0);
}

} // namespace
