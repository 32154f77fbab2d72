// The compiled form of an effect: the preprocessed lines with their origins,
// the files they came from with the hash of each, and the macro set's hash,
// closed by a checksum. Numbers are little-endian; names are UTF-16 units.
#include "platform/fx/EffectSource.h"

namespace platform::fx {

namespace {

// Turns a preprocessed effect into one byte string and back. The writer lays out the magic, the
// counted file table, the macro hash and the counted lines, then appends a hash of all that. The
// reader checks magic and hash before it parses the rest, then walks the same order with a
// bounds-checked cursor. Fields carry no tags, so both functions must change together.
constexpr std::string_view kMagic = "SOLFX01\n";
// Ceilings the reader puts on the stored counts before it loops on them; 1u << 22 allows 4194304
// lines.
constexpr std::uint32_t kMaxFiles = 4096;
constexpr std::uint32_t kMaxLines = 1u << 22;

void put32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put64(std::string &out, std::uint64_t v)
{
    put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(v >> 32));
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool get32(std::uint32_t &v)
    {
        // m_pos stays at or below the size, so this subtraction cannot wrap, whereas adding a
        // large count to m_pos could.
        if (m_bytes.size() - m_pos < 4)
            return false;
        v = 0;
        // Going through unsigned char keeps a byte of 0x80 or more from sign-extending into the
        // higher bits.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool get64(std::uint64_t &v)
    {
        std::uint32_t lo = 0, hi = 0;
        if (!get32(lo) || !get32(hi))
            return false;
        v = (static_cast<std::uint64_t>(hi) << 32) | lo;
        return true;
    }
    bool bytes(std::size_t count, std::string_view &out)
    {
        if (m_bytes.size() - m_pos < count)
            return false;
        out = m_bytes.substr(m_pos, count);
        m_pos += count;
        return true;
    }
    std::size_t position() const { return m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::string writeCompiled(const Preprocessed &effect)
{
    std::string out(kMagic);
    put32(out, static_cast<std::uint32_t>(effect.files.size()));
    for (const SourceFile &f : effect.files) {
        put64(out, f.hash);
        put32(out, static_cast<std::uint32_t>(f.name.size()));
        for (const wchar_t c : f.name) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
        }
    }
    put64(out, effect.macroHash);
    put32(out, static_cast<std::uint32_t>(effect.lines.size()));
    for (const SourceLine &l : effect.lines) {
        put32(out, l.file);
        put32(out, l.line);
        put32(out, static_cast<std::uint32_t>(l.text.size()));
        out += l.text;
    }
    // The hash is computed before put64 appends, so it covers the magic through the last line and
    // not itself.
    put64(out, effectHash(out));
    return out;
}

bool readCompiled(std::string_view bytes, Preprocessed &effect)
{
    effect = Preprocessed{};
    // The 8 is the trailing checksum; testing the size first keeps the subtractions below from
    // wrapping.
    if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic)
        return false;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    std::uint64_t checksum = 0;
    if (!tail.get64(checksum) || checksum != effectHash(body))
        return false;
    Reader r(body);
    std::string_view skip;
    r.bytes(kMagic.size(), skip);
    std::uint32_t files = 0;
    if (!r.get32(files) || files == 0 || files > kMaxFiles)
        return false;
    for (std::uint32_t i = 0; i < files; ++i) {
        SourceFile f;
        std::uint32_t length = 0;
        std::string_view name;
        // The length counts 16-bit units, hence twice as many bytes; the cap holds a name to 8192
        // bytes.
        if (!r.get64(f.hash) || !r.get32(length) || length > 4096 || !r.bytes(2u * length, name))
            return false;
        for (std::size_t c = 0; c < length; ++c)
            f.name += static_cast<wchar_t>(static_cast<unsigned char>(name[2 * c]) |
                                           (static_cast<unsigned char>(name[2 * c + 1]) << 8));
        effect.files.push_back(std::move(f));
    }
    std::uint32_t lines = 0;
    if (!r.get64(effect.macroHash) || !r.get32(lines) || lines > kMaxLines)
        return false;
    for (std::uint32_t i = 0; i < lines; ++i) {
        SourceLine l;
        std::uint32_t length = 0;
        std::string_view text;
        // A line's file is an index into the table just read, so one past its end is refused here.
        if (!r.get32(l.file) || !r.get32(l.line) || l.file >= files || !r.get32(length) || !r.bytes(length, text))
            return false;
        l.text = std::string(text);
        effect.lines.push_back(std::move(l));
    }
    // Leftover bytes are a failure too. A false result can leave effect partly filled, so callers
    // must go by the result.
    return r.atEnd();
}

} // namespace platform::fx
