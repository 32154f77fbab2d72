// Feeds arbitrary bytes, read as a property file arrives, to the language
// texts' reader (as "data\texte.lng"), then uses what it built: every text
// of every language looked up by its id, formatted with numbers, a text and
// a missing argument, its characters collected, and each language made
// current in turn by a second load that names it.
// Run with: fuzz_language -dict=fuzz/fuzz_language.dict corpus/
#include "FuzzTree.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"data\\texte.lng", root))
        return 0;
    Vel3D::LanguageManager languages;
    languages.load(root);
    std::uint64_t sink = languages.getCharacterSet().size() + languages.getLanguageName().size();
    std::vector<std::wstring> ids;
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME"))
            ids.push_back(name->getValue());
    for (const std::wstring &id : ids) {
        if (const Vel3D::Text *found = languages.getText(id)) {
            std::wstring out;
            found->format(out, 3, 12, 1.5, std::wstring(L"Wort"));
            sink += out.size();
            found->format(out, 0);
            sink += out.size() + found->getLines().size();
        }
        sink += languages.getString(id).size();
    }
    // Another load whose DEF_LANGUAGE names each language met.
    std::set<std::wstring> named;
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (const Vel3D::XMLAttribute *language = child->getAttribute(L"LANG");
            language && named.insert(language->getValue()).second) {
            Vel3D::XMLNode again(L"TEXTE");
            again.addAttribute(new Vel3D::XMLAttribute(L"DEF_LANGUAGE", language->getValue()));
            languages.load(again);
            sink += languages.getLanguageName().size();
        }
    return static_cast<int>(sink & 0);
}
