// Language texts: every text the user reads, by text id, in the current
// language.
//
// Text is one text of one language: its id, its lines (joined into the text)
// and the number locale it is formatted under. A Language owns its texts; the
// LanguageManager (held by value in the engine) owns the languages, in the
// order each name was first met, keeps one current and the set of every
// character of all texts (for the fonts). Texts only accumulate: the first
// text of an id and language wins, also across several loads.
//
// Lookups: getText gives the "Default_Error" text (empty) while no language
// is current, and null for an id the current language lacks. Pointers stay
// valid as long as the manager.
//
// Formatting is the type-checked printf of TextFormat.h: a text from a data
// file can never crash, truncate or read past the arguments. A text with
// USE_COMMA (or a SET_LOCALE whose language writes a decimal comma) formats
// 1.5 as "1,5"; the process locale is never touched.
#pragma once

#include "engine/core/TextFormat.h"
#include "signals/sigslot.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vel3D {

class Text {
public:
    // The locale a TEXT node gets from USE_COMMA.
    static constexpr const char *kCommaLocale = "French_Canada.1252";

    Text(const std::wstring &id, const std::wstring &language, const std::string &locale);

    const std::wstring &getName() const { return m_id; }
    const std::wstring &getString() const { return m_text; }
    const std::vector<std::wstring> &getLines() const { return m_lines; }
    const std::wstring &getLanguage() const { return m_language; }
    const std::string &getLocale() const { return m_locale; }
    wchar_t getDecimalPoint() const { return m_decimalPoint; }

    // Appends one value of the node: to the text and as a line.
    void addLine(const std::wstring &line);

    // Formats the text as a pattern with the arguments; the count is kept for
    // the callers' habit and not used.
    template <class... Args>
    std::wstring &format(std::wstring &result, int /*count*/, const Args &...args) const
    {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        return formatArgs(result, std::span<const FormatArg>(list, sizeof...(Args)));
    }
    std::wstring &formatArgs(std::wstring &result, std::span<const FormatArg> args) const;

    // Appends every character of the text that the set does not hold yet.
    void collectCharacters(std::vector<wchar_t> &set) const;

private:
    std::wstring m_id;
    std::wstring m_text;
    std::vector<std::wstring> m_lines;
    std::wstring m_language;
    std::string m_locale;
    wchar_t m_decimalPoint;
};

class Language {
public:
    explicit Language(const std::wstring &name) : m_name(name) {}
    const std::wstring &getName() const { return m_name; }
    // Null when the language has no text of that id (exact, case counts).
    Text *getText(const std::wstring &id) const;
    // Takes the text; false (and the text is dropped) when the id is taken.
    bool addText(std::unique_ptr<Text> text);
    // Texts in the order they were added.
    const std::vector<Text *> &getTexts() const { return m_order; }

private:
    std::wstring m_name;
    std::unordered_map<std::wstring, std::unique_ptr<Text>> m_texts;
    std::vector<Text *> m_order;
};

class LanguageManager {
public:
    LanguageManager();
    LanguageManager(const LanguageManager &) = delete;
    LanguageManager &operator=(const LanguageManager &) = delete;

    // Name of the language made current.
    sigslot::signal1<const std::wstring &> languageChanged;

    // Loading: add each text (false when its language already has the id),
    // then finish with the node's DEF_LANGUAGE (null for none): it becomes
    // current when such a language exists; without a current language the
    // first one met does. Finishing also rebuilds the character set.
    bool addText(std::unique_ptr<Text> text);
    void finishLoad(const std::wstring *defaultLanguage);

    Text *getText(const std::wstring &id) const;
    std::wstring getString(const std::wstring &id) const;
    const std::wstring &getLanguageName() const { return m_currentName; }
    std::vector<wchar_t> getCharacterSet() const { return m_characterSet; }
    Language *getLanguage(const std::wstring &name) const;
    std::size_t getLanguageCount() const { return m_languages.size(); }

private:
    void makeCurrent(Language *language);
    void rebuildCharacterSet();

    std::vector<std::unique_ptr<Language>> m_languages; // first met first
    std::vector<wchar_t> m_characterSet;
    Language *m_current = nullptr;
    Text m_defaultText;
    std::wstring m_currentName;
};

} // namespace Vel3D
