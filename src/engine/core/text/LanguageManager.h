// Language texts: every text the user reads, by text id, in the current
// language.
//
// Text is one text of one language (a named object named by its id): its
// lines (joined into the text) and the number locale it is formatted under.
// A Language holds one reference to each of its texts and releases them when
// it goes; the LanguageManager (held by value in the engine) owns the
// languages, in the order each name was first met, keeps one current and the
// set of every character of all texts (for the fonts). Texts only
// accumulate: the first text of an id and language wins, also across several
// loads. load() reads the TEXT children of a node ("data\texte.lng"); a
// missing or damaged file gives an empty node and changes nothing.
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

#include "engine/core/object/NamedObject.h"
#include "engine/core/text/TextFormat.h"
#include "signals/sigslot.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vel3D {

class XMLNode;

class Text : public NamedObject {
public:
    // The locale a TEXT node gets from USE_COMMA.
    static constexpr const char *kCommaLocale = "French_Canada.1252";

    Text(const std::wstring &id, const std::wstring &language, const std::string &locale);
    // From a TEXT node: NAME (else the object's identifier), LANG,
    // SET_LOCALE, USE_COMMA and the values as lines.
    explicit Text(const XMLNode &node);
    const std::wstring &getString() const { return m_text; }
    // The values the text was made of, in order (the string is their
    // concatenation).
    std::vector<std::wstring> getLines() const;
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
    std::wstring m_text;
    // Where each value after the first starts in the text: a text of one
    // value, as most are, keeps nothing beside its string.
    std::vector<std::size_t> m_lineStarts;
    std::size_t m_lineCount = 0;
    std::wstring m_language;
    std::string m_locale;
    wchar_t m_decimalPoint;
};

class Language : public NamedObject {
public:
    explicit Language(const std::wstring &name) : NamedObject(name) {}
    ~Language() override;
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

    // Null when the language has no text of that id (exact, case counts).
    Text *getText(const std::wstring &id) const;
    // Stores the text with a reference of its own; false (nothing taken)
    // when the id is taken already.
    bool addText(Text *text);
    // Texts in the order they were added.
    const std::vector<Text *> &getTexts() const { return m_order; }

private:
    // Keyed by each text's own name (a text keeps its name while a language
    // holds it), not by a copy of it.
    std::unordered_map<std::wstring_view, Text *> m_texts;
    std::vector<Text *> m_order;
};

class LanguageManager {
public:
    LanguageManager();
    LanguageManager(const LanguageManager &) = delete;
    LanguageManager &operator=(const LanguageManager &) = delete;

    // Name of the language made current.
    sigslot::signal1<const std::wstring &> languageChanged;

    // Adds the node's TEXT children and chooses the current language.
    void load(const XMLNode &node);

    // The pieces of load: add one text (the language takes a reference of
    // its own; false when it already has the id), then finish with the
    // node's DEF_LANGUAGE (null for none): it becomes current when such a
    // language exists; without a current language the first one met does.
    // Finishing also rebuilds the character set.
    bool addText(Text *text);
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
