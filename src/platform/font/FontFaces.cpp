/*
 * Keeps the list of installed font files and opens faces from it or from the bundled fonts. Both
 * install calls wrap their bytes and pass them to install, which reads each face's family and
 * style into an entry and adds the resource to a global list. openFace later searches that list by
 * family, opens the best style and marks what must be imitated, bold or slant. FreeType reads a
 * face from memory in place, so the bytes must outlive it; resources and opened faces therefore
 * each hold them.
 */
#include "platform/font/Font.h"
#include "platform/font/internal/FontFaces.h"

#include "platform/base/MappedFile.h"

#include <algorithm>
#include <cwctype>

namespace platform {

struct FontResourceData {
    struct Entry {
        std::wstring family;
        bool bold = false;
        bool italic = false;
        // The face's number within its file, needed to open it again. It can differ from the place
        // in faces, as faces without a name are left out.
        long index = 0;
    };
    internal::FontBytes bytes;
    std::vector<Entry> faces;
};

namespace internal {
namespace {

// Kept to the end of the process: resources of global objects are removed
// late, after ordinary statics are gone.
std::vector<FontResourceData *> &resources()
{
    static auto *list = new std::vector<FontResourceData *>();
    return *list;
}

// Changes case one wchar_t at a time; openFace passes both sides of its comparison through it.
std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

std::wstring widen(const char *text)
{
    std::wstring out;
    // Each byte becomes one character. The unsigned cast keeps bytes from 0x80 up from turning
    // negative: 0xE9 becomes U+00E9. A null name gives an empty string.
    for (const char *p = text; p && *p; ++p)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return out;
}

FontBytes mappedBytes(std::shared_ptr<const MappedFile> file)
{
    if (!file)
        return {};
    // Read before the move below, which empties file.
    const std::uint8_t *data = file->data();
    const std::size_t size = file->size();
    return FontBytes{std::move(file), data, size};
}

FontBytes readFile(const std::string &path) { return mappedBytes(MappedFile::map(path.c_str())); }

// The bundled file below the working folder, else the build's copy.
FontBytes bundled(const char *file)
{
    if (FontBytes local = readFile(std::string("data/fonts/") + file))
        return local;
    return readFile(std::string(buildFontFolder()) + "/" + file);
}

const FontBytes &bundledRegular()
{
    // Looked up once per process; if the file was absent then, the empty result stays.
    static const FontBytes bytes = bundled("DejaVuSans.ttf");
    return bytes;
}

const FontBytes &bundledBold()
{
    static const FontBytes bytes = bundled("DejaVuSans-Bold.ttf");
    return bytes;
}

// Opens one face and notes which of the wanted styles the file itself lacks, for the caller to
// imitate. Null when there are no bytes, no library or no readable face.
std::unique_ptr<OpenFace> open(const FontBytes &bytes, long index, const std::wstring &family, bool wantBold,
                               bool hasBold, bool wantItalic, bool hasItalic)
{
    if (!bytes || !fontLibrary())
        return nullptr;
    auto result = std::make_unique<OpenFace>();
    if (FT_New_Memory_Face(fontLibrary(), bytes.data, static_cast<FT_Long>(bytes.size), index, &result->face) != 0) {
        // Cleared so that the destructor does not release a face that was never opened.
        result->face = nullptr;
        return nullptr;
    }
    // Characters are looked up by Unicode value; a face without such a map uses its first one.
    if (FT_Select_Charmap(result->face, FT_ENCODING_UNICODE) != 0 && result->face->num_charmaps > 0)
        FT_Set_Charmap(result->face, result->face->charmaps[0]);
    // Shares the bytes with the new face, so removing the resource leaves it readable.
    result->bytes = bytes;
    result->family = family;
    result->syntheticBold = wantBold && !hasBold;
    result->syntheticItalic = wantItalic && !hasItalic;
    return result;
}

} // namespace

// The body runs before the members are destroyed, so FreeType lets go of the face while its bytes
// still exist.
OpenFace::~OpenFace()
{
    if (face)
        FT_Done_Face(face);
}

FT_Library fontLibrary()
{
    // Kept to the end of the process: fonts of global objects may go late.
    static FT_Library library = [] {
        // Tried once; a failure stays null, and then neither open nor install succeeds.
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

std::unique_ptr<OpenFace> openFace(const std::wstring &name, bool bold, bool italic)
{
    const std::wstring wanted = lower(name);
    const FontResourceData *bestResource = nullptr;
    const FontResourceData::Entry *best = nullptr;
    // Below the lowest score, so a family match with both styles wrong (0) still beats no match.
    int bestScore = -1;
    for (const FontResourceData *resource : resources())
        for (const FontResourceData::Entry &entry : resource->faces) {
            if (lower(entry.family) != wanted)
                continue;
            // Weight first, then slant; the first installed wins a tie.
            const int score = (entry.bold == bold ? 2 : 0) + (entry.italic == italic ? 1 : 0);
            if (score > bestScore) {
                bestScore = score;
                best = &entry;
                bestResource = resource;
            }
        }
    // If the chosen face cannot be opened, the search goes on to the bundled fonts below.
    if (best) {
        // A bold face asked for plain text is used as it is.
        if (auto face = open(bestResource->bytes, best->index, best->family, bold, best->bold, italic, best->italic))
            return face;
    }
    // The bold file counts as having bold, so it is not thickened again; a wanted italic is
    // sheared, as neither bundled file is treated as italic.
    if (bold && bundledBold())
        if (auto face = open(bundledBold(), 0, kDefaultFontFace, true, true, italic, false))
            return face;
    return open(bundledRegular(), 0, kDefaultFontFace, bold, false, italic, false);
}

} // namespace internal

namespace {

FontResource install(internal::FontBytes bytes, DWORD *fonts)
{
    // Set first, so failed calls report 0 as well.
    if (fonts)
        *fonts = 0;
    if (!bytes || !internal::fontLibrary())
        return nullptr;
    auto resource = std::make_unique<FontResourceData>();
    // One until the first face tells how many the file holds; a collection of 4 is then read from
    // 0 to 3. At most 256 are tried.
    long count = 1;
    for (long index = 0; index < count && index < 256; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(internal::fontLibrary(), bytes.data, static_cast<FT_Long>(bytes.size), index, &face) !=
            0)
            break;
        count = face->num_faces;
        FontResourceData::Entry entry;
        entry.family = internal::widen(face->family_name);
        entry.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        entry.index = index;
        // The face was opened only to be described. The entry has its own copy of the name, which
        // goes with the face.
        FT_Done_Face(face);
        if (!entry.family.empty())
            resource->faces.push_back(entry);
    }
    if (resource->faces.empty())
        return nullptr;
    resource->bytes = std::move(bytes);
    if (fonts)
        *fonts = static_cast<DWORD>(resource->faces.size());
    // Added while the unique_ptr still owns the resource; ownership passes to the caller's handle
    // afterwards.
    internal::resources().push_back(resource.get());
    return resource.release();
}

} // namespace

FontResource AddFontMemResourceEx(const void *data, DWORD size, void *, DWORD *fonts)
{
    if (!data || size == 0)
        return install({}, fonts);
    const auto *begin = static_cast<const std::uint8_t *>(data);
    // The copy lets the caller free its buffer as soon as the call returns.
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(begin, begin + size);
    const std::uint8_t *bytes = copy->data();
    return install(internal::FontBytes{std::move(copy), bytes, size}, fonts);
}

FontResource AddFontMappedResource(std::shared_ptr<const MappedFile> file, DWORD *fonts)
{
    return install(internal::mappedBytes(std::move(file)), fonts);
}

bool RemoveFontMemResourceEx(FontResource resource)
{
    auto &list = internal::resources();
    // The handle is only compared until it is found in the list, so one already removed gives
    // false instead of being read.
    const auto found = std::find(list.begin(), list.end(), resource);
    if (found == list.end())
        return false;
    list.erase(found);
    delete resource;
    return true;
}

std::vector<std::wstring> fontResourceFamilies(FontResource resource)
{
    std::vector<std::wstring> families;
    const auto &list = internal::resources();
    if (std::find(list.begin(), list.end(), resource) == list.end())
        return families;
    for (const FontResourceData::Entry &entry : resource->faces)
        families.push_back(entry.family);
    return families;
}

// Counts faces, not distinct names: a family installed in four styles adds 4.
std::size_t privateFontFaceCount()
{
    std::size_t count = 0;
    for (const FontResourceData *resource : internal::resources())
        count += resource->faces.size();
    return count;
}

} // namespace platform
