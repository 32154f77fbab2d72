// The language the game starts in.
//
// The player's stored choice (LANGUAGE of "config.cfg") when the language
// texts hold that language; otherwise the system's locale: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, where a locale
// starting with "de" gives "GER" and anything else, or none, "ENG". The
// stored choice is never changed here.
#pragma once

#include <functional>
#include <string>

namespace Vel3D {
class LanguageManager;
class XMLNode;
}

namespace Solitaire {

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char *(const char *name)>;

// "GER" or "ENG" by the locale the environment names.
std::wstring localeLanguage(const EnvironmentReader &environment);

// The language to make current: the stored one when the manager holds it,
// else the locale's.
std::wstring chooseLanguage(const Vel3D::LanguageManager &languages, const std::wstring &stored,
                            const EnvironmentReader &environment);

// Makes the chosen language current through the language texts' own switch
// (a node naming it as DEF_LANGUAGE); returns its name.
std::wstring applyStartLanguage(Vel3D::LanguageManager &languages, const std::wstring &stored,
                                const EnvironmentReader &environment);

// The card-set group a language deals with when the player has chosen none
// (`saved`, the player's SOLITAIRE element, names no ACTUAL_CARDSET_SET):
// German shows the court letters B, D, K of the group "DEUTSCH" when the
// styles hold it. The player's own choice always stands.
void selectLanguageCardSetGroup(const std::wstring &language, const Vel3D::XMLNode *saved);

// The process environment.
const char *processEnvironment(const char *name);

} // namespace Solitaire
