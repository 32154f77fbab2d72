/*
 * Feeds text into two buffered sides, the console and the log file, each of which turns wide
 * characters into UTF-8 when its buffer fills or is synced. log() filters by kind and threshold,
 * hands the text to both sides through writeBoth and then syncs both, so a message has left the
 * buffers before log() returns. Text sent straight to std::wcout or std::wclog enters the same
 * buffers but meets no threshold. Each side has its own carry for a surrogate pair split between
 * two chunks.
 */
#include "engine/core/diagnostics/Logger.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "platform/base/PathResolver.h"
#include "platform/base/Utf.h"

namespace Vel3D {

namespace {

// UTF-8 of carry + chunk; a high surrogate at the very end waits in carry for
// the low half that the next chunk brings.
std::string encodeChunk(std::wstring &carry, std::wstring_view chunk)
{
    carry.append(chunk);
    std::wstring_view ready = carry;
    // The view looks into carry's own storage, so the waiting half is copied out before carry is
    // overwritten below.
    std::wstring held;
    // A chunk ending in 0xD83D leaves that unit in carry; when the next chunk starts with 0xDE00,
    // both reach the converter together as one character. Converted apart, each would be an
    // unpaired half.
    if (!ready.empty() && ready.back() >= 0xD800 && ready.back() <= 0xDBFF) {
        held.assign(1, ready.back());
        ready.remove_suffix(1);
    }
    std::string bytes = platform::utf16ToUtf8(ready);
    carry = held;
    return bytes;
}

} // namespace

// The log file side: wide text in, UTF-8 out, written through at every sync.
class VelLogger_buff::FileBuffer : public std::wstreambuf {
public:
    // name: the log file as Windows would open it ("logs\\logfile.log"); the
    // folder must exist already (found ignoring case).
    explicit FileBuffer(const std::wstring &name)
    {
        if (const auto path = platform::PathResolver::getInstance().resolveForWriting(name)) {
            std::error_code ec;
            // fopen would not create a missing folder; when it is absent m_file stays null, and
            // the buffer goes on accepting text that drain() drops.
            if (std::filesystem::is_directory(std::filesystem::path(*path).parent_path(), ec))
                m_file = std::fopen(path->c_str(), "wb");
        }
        setp(m_buffer, m_buffer + kSize);
    }
    ~FileBuffer() override
    {
        // Moves what is still buffered through the carry first; only then is the carry final, and
        // a half left in it is written as the tail.
        sync();
        if (m_file) {
            const std::string tail = platform::utf16ToUtf8(m_carry);
            std::fwrite(tail.data(), 1, tail.size(), m_file);
            std::fclose(m_file);
        }
    }
    FileBuffer(const FileBuffer &) = delete;
    FileBuffer &operator=(const FileBuffer &) = delete;

    bool isOpen() const { return m_file != nullptr; }

protected:
    int_type overflow(int_type c) override
    {
        // Draining resets the put area, which guarantees room for c. With 256 places, the 257th
        // character arrives here: the first 256 are written out and it becomes the first of the
        // next batch.
        drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        // Must differ from eof even when c is eof, since eof would tell the stream that the write
        // failed.
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        drain();
        if (m_file)
            std::fflush(m_file);
        return 0;
    }

private:
    void drain()
    {
        if (m_file && pptr() > pbase()) {
            const std::string bytes =
                encodeChunk(m_carry, std::wstring_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
            std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        }
        // Runs without an open file too, so the buffer empties and the stream never sees an error.
        setp(m_buffer, m_buffer + kSize);
    }

    static constexpr int kSize = 256;
    wchar_t m_buffer[kSize];
    std::FILE *m_file = nullptr;
    std::wstring m_carry;
};

VelLogger_buff &VelLogger_buff::getInstance()
{
    static VelLogger_buff instance;
    return instance;
}

VelLogger_buff::VelLogger_buff(const std::string &baseFolder)
{
    std::wstring name = L"logs\\logfile.log";
    if (!baseFolder.empty())
        name = platform::utf8ToUtf16(baseFolder) + L"\\" + name;
    m_logFile = std::make_unique<FileBuffer>(name);
    setp(m_consoleBuffer, m_consoleBuffer + kConsoleBufferSize);
    // Both streams are redirected only after the file buffer and the console's put area exist. The
    // former buffers are kept for the destructor.
    m_savedOutputBuffer = std::wcout.rdbuf(this);
    m_savedLogBuffer = std::wclog.rdbuf(m_logFile.get());
}

VelLogger_buff::~VelLogger_buff()
{
    // Only a stream that still points here is restored; one that was redirected again later keeps
    // its newer buffer.
    if (std::wcout.rdbuf() == this)
        std::wcout.rdbuf(m_savedOutputBuffer);
    if (std::wclog.rdbuf() == m_logFile.get())
        std::wclog.rdbuf(m_savedLogBuffer);
    // Comes after std::wclog has been given back, so that the stream is not left with a deleted
    // buffer. Destroying the file buffer writes out its rest.
    m_logFile.reset();
    flushConsole();
    if (m_colourSet && m_consoleShown)
        std::fputs("\x1b[0m", stderr);
    const std::string tail = platform::utf16ToUtf8(m_consoleCarry);
    if (m_consoleShown)
        std::fwrite(tail.data(), 1, tail.size(), stderr);
}

bool VelLogger_buff::hasLogFile() const { return m_logFile && m_logFile->isOpen(); }

void VelLogger_buff::log(int priority, unsigned kind, const std::wostringstream &message, bool indent)
{
    log(priority, kind, std::wstring_view(message.str()), indent);
}

void VelLogger_buff::log(int priority, unsigned kind, std::wstring_view message, bool indent)
{
    // Kinds above Misc skip both the threshold and the colour, so they are always written.
    if (kind <= Misc) {
        if (priority < getThreshold(kind))
            return;
        setConsoleColour(kind);
    }
    if (indent) {
        for (int i = 0; i < m_indentLevel; ++i)
            writeBoth(L"\t", L"  ");
    }
    if (kind == Error)
        writeBoth(L"ERROR ", L"ERROR ");
    writeBoth(message, message);
    // Console and file are synced per message, so the text is handed on even if the program ends
    // abruptly afterwards.
    pubsync();
    m_logFile->pubsync();
}

void VelLogger_buff::logAndTell(int priority, unsigned kind, std::wstring_view message)
{
    // Repeats the test that log() makes, to know whether the console side will write the message.
    // If so, the direct write below would print it twice.
    const bool shown = m_consoleShown && (kind > Misc || priority >= getThreshold(kind));
    log(priority, kind, message);
    if (shown)
        return;
    const std::string text = platform::utf16ToUtf8(message);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void VelLogger_buff::writeBoth(std::wstring_view fileText, std::wstring_view consoleText)
{
    sputn(consoleText.data(), static_cast<std::streamsize>(consoleText.size()));
    m_logFile->sputn(fileText.data(), static_cast<std::streamsize>(fileText.size()));
}

void VelLogger_buff::setPriority(int value, const unsigned &mask)
{
    if (mask & ErrorMask)
        m_errorThreshold = value;
    if (mask & WarningMask)
        m_warningThreshold = value;
    if (mask & InfoMask)
        m_infoThreshold = value;
}

int VelLogger_buff::getThreshold(unsigned kind) const
{
    // Info and Misc share a threshold. An unknown kind gets 0, though log() does not ask for one
    // in that case.
    switch (kind) {
    case Error:
        return m_errorThreshold;
    case Warning:
        return m_warningThreshold;
    case Info:
    case Misc:
        return m_infoThreshold;
    default:
        return 0;
    }
}

void VelLogger_buff::showConsole(const bool &show)
{
    // Text buffered so far is dealt with under the old setting: it is shown or discarded as it
    // would have been before the switch.
    flushConsole();
    m_consoleShown = show;
}

void VelLogger_buff::reset()
{
    flushConsole();
    m_infoThreshold = m_warningThreshold = m_errorThreshold = 0;
    m_consoleShown = false;
}

void VelLogger_buff::setConsoleColour(unsigned kind)
{
    // Indexed by kind in the order Error, Warning, Info, Misc, so kind must not exceed Misc; log()
    // checks that before calling.
    static const char *const colours[] = {"\x1b[31m", "\x1b[33m", "\x1b[32m", "\x1b[37m"};
    // Earlier text goes out before the escape sequence and so keeps its own colour.
    flushConsole();
    // The sequence is written only to a terminal, which keeps escape codes out of redirected
    // output.
    if (m_consoleShown && isatty(fileno(stderr))) {
        std::fputs(colours[kind], stderr);
        m_colourSet = true;
    }
}

void VelLogger_buff::flushConsole()
{
    if (pptr() > pbase()) {
        // Encoded even while the console is hidden, so that the carry stays in step with the text.
        const std::string bytes =
            encodeChunk(m_consoleCarry, std::wstring_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        if (m_consoleShown) {
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            std::fflush(stderr);
        }
    }
    setp(m_consoleBuffer, m_consoleBuffer + kConsoleBufferSize);
}

VelLogger_buff::int_type VelLogger_buff::overflow(int_type c)
{
    flushConsole();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int VelLogger_buff::sync()
{
    flushConsole();
    return 0;
}

} // namespace Vel3D
