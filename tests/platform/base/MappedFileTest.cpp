/*
 * Checks that a mapped stretch of a file shows exactly the file's bytes, and that impossible
 * requests give null. The fixture writes a temporary file and keeps the same bytes in memory, and
 * the tests compare the two. One test maps through the descriptor, drops pages and closes the
 * descriptor while a mapping is still held; the other asks for ranges and files that cannot be
 * mapped.
 */
#include "platform/base/MappedFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A file of three and a half pages, each byte its offset's low bits mixed
// with its page, removed again at the end.
class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
        // X characters.
        char name[] = "/tmp/mappedfileXXXXXX";
        m_fd = mkstemp(name);
        ASSERT_GE(m_fd, 0);
        m_path = name;
        // The low byte of i * 7 repeats every 256 bytes, so without the page number all pages
        // would look alike. Offset 0 holds 0 and offset 4096 holds 1, which exposes a mapping of
        // the wrong page.
        for (std::size_t i = 0; i < 4096 * 3 + 2048; ++i)
            m_bytes.push_back(static_cast<char>(i * 7 + i / 4096));
        ASSERT_EQ(write(m_fd, m_bytes.data(), m_bytes.size()), static_cast<ssize_t>(m_bytes.size()));
    }
    void TearDown() override
    {
        // A test that closes the descriptor itself must set it to -1, or it would be closed twice
        // here.
        if (m_fd >= 0)
            close(m_fd);
        std::remove(m_path.c_str());
    }

    int m_fd = -1;
    std::string m_path;
    std::string m_bytes;
};

TEST_F(MappedFileTest, AStretchGivesTheFilesBytesAndOutlivesTheDescriptor)
{
    // mmap takes only offsets at page starts, so most of these need data() to point inside the
    // first mapped page. The order matters: the last entry is the mapping kept for the check after
    // the close.
    struct Case {
        std::uint64_t offset;
        std::size_t size;
    } const cases[] = {
        {0, 4096 * 3 + 2048}, // whole
        {1, 10},              // inside the first page
        {4090, 20},           // across a page boundary
        {8192, 4096},         // a whole page at a page's start
        {4097 * 3, 1},        // the last page, not at its start
        {4096 * 3 + 2047, 1}, // the last byte
    };
    std::shared_ptr<const platform::MappedFile> kept;
    for (const Case &c : cases) {
        const auto mapped = platform::MappedFile::map(m_fd, c.offset, c.size);
        ASSERT_NE(mapped, nullptr) << c.offset << "+" << c.size;
        EXPECT_EQ(mapped->size(), c.size);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(mapped->data()), mapped->size()),
                  m_bytes.substr(c.offset, c.size))
            << c.offset << "+" << c.size;
        // Pages let go are read again from the file when touched.
        mapped->dropPages();
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(mapped->data()), mapped->size()),
                  m_bytes.substr(c.offset, c.size))
            << "after dropPages, " << c.offset << "+" << c.size;
        kept = mapped;
    }
    close(m_fd);
    m_fd = -1;
    EXPECT_EQ(kept->data()[0], static_cast<std::uint8_t>(m_bytes.back())) << "the mapping outlives the descriptor";
    const auto whole = platform::MappedFile::map(m_path.c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(whole->data()), whole->size()), m_bytes);
}

TEST_F(MappedFileTest, NothingIsMappedPastTheEndOrOfWhatIsNoRegularFile)
{
    const std::size_t size = m_bytes.size();
    EXPECT_EQ(platform::MappedFile::map(m_fd, 0, 0), nullptr) << "empty";
    EXPECT_EQ(platform::MappedFile::map(m_fd, size, 1), nullptr) << "at the end";
    // The first of the two bytes exists, yet the request is refused whole and not shortened.
    EXPECT_EQ(platform::MappedFile::map(m_fd, size - 1, 2), nullptr) << "one byte past the end";
    // Offset plus size wraps round to 0 here, so a plain check of the sum against the file size
    // would let it through.
    EXPECT_EQ(platform::MappedFile::map(m_fd, ~std::uint64_t(0), 1), nullptr) << "an offset that overflows";
    EXPECT_EQ(platform::MappedFile::map(-1, 0, 1), nullptr) << "no descriptor";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(platform::MappedFile::map(pipeEnds[0], 0, 1), nullptr) << "a pipe";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(platform::MappedFile::map("/no/such/file"), nullptr);
    EXPECT_EQ(platform::MappedFile::map("/tmp"), nullptr) << "a folder";
}

} // namespace
