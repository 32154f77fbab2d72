/*
 * Fills plain parameter records from texture resource nodes and works out the limited sides of
 * pictures. Each load first resets its record to the defaults, then overwrites the fields whose
 * keys the node has. Words for usage, pool and filters go through the constant tables, and a word
 * outside its table is logged without changing the field. When apply computes the final sides, it
 * puts the shared quality settings before the limits read from the node.
 */
#include "engine/graphics/textures/TextureParams.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/device/FormatNames.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Vel3D {

namespace {

struct NamedValue {
    const wchar_t *name;
    std::uint32_t value;
};

constexpr NamedValue kUsageFlags[] = {
    {L"RENDERTARGET", platform::D3DUSAGE_RENDERTARGET},
    {L"DEPTHSTENCIL", platform::D3DUSAGE_DEPTHSTENCIL},
    {L"DYNAMIC", platform::D3DUSAGE_DYNAMIC},
    {L"AUTOGENMIPMAP", platform::D3DUSAGE_AUTOGENMIPMAP},
};

constexpr NamedValue kPools[] = {
    {L"DEFAULT", platform::D3DPOOL_DEFAULT},
    {L"MANAGED", platform::D3DPOOL_MANAGED},
    {L"SYSTEMMEM", platform::D3DPOOL_SYSTEMMEM},
    {L"SCRATCH", platform::D3DPOOL_SCRATCH},
};

// A node's text is compared whole with one entry, so two filter words in one value match nothing.
constexpr NamedValue kFilters[] = {
    {L"NONE", platform::D3DX_FILTER_NONE},
    {L"POINT", platform::D3DX_FILTER_POINT},
    {L"LINEAR", platform::D3DX_FILTER_LINEAR},
    {L"TRIANGLE", platform::D3DX_FILTER_TRIANGLE},
    {L"BOX", platform::D3DX_FILTER_BOX},
};

// Case-sensitive match of the whole text. The pointer leads into the static table, so it stays
// valid; null means no entry has the name.
template <std::size_t N>
const NamedValue *findName(const NamedValue (&table)[N], const std::wstring &name)
{
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [&](const NamedValue &entry) { return name == entry.name; });
    return it == std::end(table) ? nullptr : it;
}

// A named attribute: its value when the table has the text, else the
// default stays and the text is reported.
template <std::size_t N>
void readNamed(const XMLNode &node, const wchar_t *key, const NamedValue (&table)[N], std::uint32_t &out)
{
    std::wstring text;
    if (!readText(node, key, text))
        return;
    if (const NamedValue *entry = findName(table, text))
        out = entry->value;
    else
        warnAt(node, std::wstring(key) + L" \"" + text + L"\" is not known; kept " + unsignedToText(out));
}

// "64" or "64 0": the size, switched on unless a second word says otherwise.
void readLimit(const XMLNode &node, const wchar_t *key, std::uint32_t &size, bool &on)
{
    std::vector<std::wstring> words;
    if (!readWords(node, key, words) || words.empty())
        return;
    std::int32_t value = 0;
    intFromText(node, key, words[0], value);
    size = static_cast<std::uint32_t>(value);
    // A size alone switches the limit on; "64 0" stores 64 and then switches it off again.
    on = true;
    if (words.size() > 1) {
        std::int32_t flag = 0;
        intFromText(node, key, words[1], flag);
        on = flag != 0;
    }
}

} // namespace

std::uint32_t powerOfTwoAtLeast(std::uint32_t side)
{
    std::uint32_t p = 1;
    // The second test stops at the highest power of two that 32 bits hold, as one more shift would
    // give 0 and the loop would not end. 100 gives 128 and 0 gives 1.
    while (p < side && p < 0x80000000u)
        p <<= 1;
    return p;
}

void textureWarning(const XMLNode *node, const std::wstring &file, const std::wstring &what)
{
    if (node)
        warnAt(*node, what);
    else
        reportDataWarning(DataPlace{file, 0, {}}, what);
}

void TextureFileInfo::load(const XMLNode &node)
{
    *this = TextureFileInfo();
    readUnsigned(node, L"MipLevels", MipLevels);
    // The flags are the values of a child node and are combined by OR. An unknown flag is logged
    // and skipped while the others still count.
    if (const XMLNode *usage = node.getChild(L"Usage")) {
        Usage = 0;
        for (const XMLProperty *value : usage->getValues()) {
            if (const NamedValue *flag = findName(kUsageFlags, value->getValue()))
                Usage |= flag->value;
            else
                warnAt(*usage, L"the flag \"" + value->getValue() + L"\" is not known");
        }
    }
    readNamed(node, L"Pool", kPools, Pool);
    readNamed(node, L"MipFilter", kFilters, MipFilter);
    readNamed(node, L"Filter", kFilters, Filter);
    readHex(node, L"ColorKey", ColorKey);
    if (std::wstring name; readText(node, L"Format", name))
        Format = formatFromName(name);
}

void TextureFileInfo::load2D(const XMLNode &node)
{
    // Must come first, as load resets the whole record and would wipe sizes read before it.
    load(node);
    readUnsigned(node, L"Width", Width);
    readUnsigned(node, L"Height", Height);
}

void TextureFileInfo::load3D(const XMLNode &node)
{
    load2D(node);
    readUnsigned(node, L"DEpth", Depth);
}

void TextureFileInfo::loadCube(const XMLNode &node)
{
    load(node);
    readUnsigned(node, L"Size", Size);
}

// One object shared by reference, built on the first call; a change made through it affects later
// calls of apply.
TextureQuality &TextureQuality::get()
{
    static TextureQuality quality;
    return quality;
}

void TextureSizeLimits::load(const XMLNode &node)
{
    *this = TextureSizeLimits();
    readLimit(node, L"MIN_SIZE", minimum, minimumOn);
    readLimit(node, L"MAX_SIZE", maximum, maximumOn);
}

void TextureSizeLimits::apply(float &scaleX, float &scaleY, std::uint32_t &width, std::uint32_t &height) const
{
    const TextureQuality &quality = TextureQuality::get();
    auto limit = [&](std::uint32_t &side, float &scale) {
        const std::uint32_t w = side;
        scale = 1.0f;
        const std::uint32_t scaled =
            quality.factorOn ? static_cast<std::uint32_t>(static_cast<float>(w) * quality.factor) : w;
        // A quality switch that is on replaces the node's own limit rather than combining with it.
        // With neither minimum on, lower is all ones, so the side keeps its full size.
        const std::uint32_t lower = quality.minimumOn ? quality.minimumSize : minimumOn ? minimum : 0xFFFFFFFFu;
        const std::uint32_t upper = quality.maximumOn ? quality.maximumSize : maximumOn ? maximum : 0xFFFFFFFFu;
        // With w = 1000, factor 0.5, minimum 0 and maximum 256, this is max(0, min(500, 256)) =
        // 256 and the scale becomes 0.256. With w = 200, factor 0.25, minimum 64 and no maximum,
        // the minimum wins over 50 and gives 64.
        const std::uint32_t result = std::max(std::min(w, lower), std::min(scaled, std::min(w, upper)));
        // A side of 0 keeps the scale 1 set above instead of dividing by zero.
        if (w != 0)
            scale = static_cast<float>(result) / static_cast<float>(w);
        side = result;
    };
    limit(width, scaleX);
    limit(height, scaleY);
}

} // namespace Vel3D
