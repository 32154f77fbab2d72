/*
 * Settles the language at start and makes it current: applyStartLanguage asks chooseLanguage,
 * which turns to localeLanguage when the stored name is of no use, and loads the answer into the
 * language manager. The environment comes in as a function, so a caller can supply its own values
 * instead of processEnvironment. The card-set choice is a separate step that changes the style
 * manager and takes the language by name.
 */
#include "game/app/GameLanguage.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/text/LanguageManager.h"
#include "game/presentation/style/StyleManager.h"

#include <cstdlib>

namespace Solitaire {

std::wstring localeLanguage(const EnvironmentReader &environment)
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = environment ? environment(name) : nullptr;
        if (!value || !*value)
            continue;
        const std::string locale(value);
        // Searching backwards from position 0 tests the start only: "de_DE.UTF-8" gives GER. The
        // first variable with a value decides alone, so LC_ALL set to "C" gives ENG even if LANG
        // is German.
        return locale.rfind("de", 0) == 0 ? L"GER" : L"ENG";
    }
    return L"ENG";
}

std::wstring chooseLanguage(const Vel3D::LanguageManager &languages, const std::wstring &stored,
                            const EnvironmentReader &environment)
{
    if (!stored.empty() && languages.getLanguage(stored))
        return stored;
    return localeLanguage(environment);
}

std::wstring applyStartLanguage(Vel3D::LanguageManager &languages, const std::wstring &stored,
                                const EnvironmentReader &environment)
{
    const std::wstring chosen = chooseLanguage(languages, stored, environment);
    Vel3D::XMLNode choice(L"LANGUAGES");
    choice.addAttribute(new Vel3D::XMLAttribute(L"DEF_LANGUAGE", chosen));
    languages.load(choice);
    return chosen;
}

void selectLanguageCardSetGroup(const std::wstring &language, const Vel3D::XMLNode *saved)
{
    // A null `saved` counts as no choice made.
    if ((saved && saved->getAttribute(L"ACTUAL_CARDSET_SET")) || language != L"GER")
        return;
    StyleManager &styles = StyleManager::getInstance();
    if (styles.findKartensetSet(L"DEUTSCH"))
        styles.selectKartensetSet(L"DEUTSCH");
}

const char *processEnvironment(const char *name) { return std::getenv(name); }

} // namespace Solitaire
