/*
 * Builds texts from nodes, files them by language and id, and looks them up in the current
 * language. Loading goes through LanguageManager::addText for each TEXT child, which creates the
 * language on first need, and ends in finishLoad, which picks the current language and gathers the
 * characters. Texts are reference counted: a language takes its own reference, so a creator still
 * has to release the one it holds. Lookups depend on the current language that finishLoad sets.
 */
#include "engine/core/text/LanguageManager.h"

#include "engine/core/text/TextConvert.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"

#include <unordered_set>

namespace Vel3D {

// ---- Text ----

Text::Text(const std::wstring &id, const std::wstring &language, const std::string &locale)
    : NamedObject(id), m_language(language), m_locale(locale),
      m_decimalPoint(locale.empty() ? L'.' : decimalPointOfLocale(locale))
{
}

Text::Text(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"LANG", L"SET_LOCALE", L"USE_COMMA"}, {});
    readText(node, L"LANG", m_language);
    if (std::wstring locale; readText(node, L"SET_LOCALE", locale))
        m_locale = toNarrow(locale);
    // Read after SET_LOCALE, so a true USE_COMMA wins over any locale the node names.
    if (bool comma = false; readBool(node, L"USE_COMMA", comma) && comma)
        m_locale = kCommaLocale;
    // This constructor sets the decimal point only here, once both attributes have settled the
    // locale; without a locale it is a point.
    m_decimalPoint = m_locale.empty() ? L'.' : decimalPointOfLocale(m_locale);
    for (const XMLProperty *value : node.getValues())
        addLine(value->getValue());
}

void Text::addLine(const std::wstring &line)
{
    // The first value starts at 0 and is not recorded. Adding "ab" and then "c" gives the text
    // "abc" and the starts {2}.
    if (m_lineCount > 0)
        m_lineStarts.push_back(m_text.size());
    m_text += line;
    ++m_lineCount;
}

std::vector<std::wstring> Text::getLines() const
{
    std::vector<std::wstring> lines;
    lines.reserve(m_lineCount);
    std::size_t start = 0;
    for (const std::size_t next : m_lineStarts) {
        lines.push_back(m_text.substr(start, next - start));
        start = next;
    }
    // The last value has no following start and runs to the end. The count tells a text without
    // values (no lines) from one empty value (one empty line).
    if (m_lineCount > 0)
        lines.push_back(m_text.substr(start));
    return lines;
}

std::wstring &Text::formatArgs(std::wstring &result, std::span<const FormatArg> args) const
{
    result = formatText(m_text, args, m_decimalPoint);
    return result;
}

void Text::collectCharacters(std::vector<wchar_t> &set) const
{
    // The hash set mirrors the vector for quick tests, while the vector keeps the order in which
    // characters were first seen.
    std::unordered_set<wchar_t> known(set.begin(), set.end());
    for (const wchar_t c : m_text) {
        if (known.insert(c).second)
            set.push_back(c);
    }
}

// ---- Language ----

Language::~Language()
{
    std::vector<Text *> texts;
    texts.swap(m_order);
    // The map's keys are views of the texts' own names, so they have to go before a release can
    // destroy a text.
    m_texts.clear();
    for (Text *text : texts)
        text->release();
}

Text *Language::getText(const std::wstring &id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : it->second;
}

bool Language::addText(Text *text)
{
    // The test comes before addRef, so a refused text keeps its count unchanged.
    if (!text || m_texts.count(text->getName()))
        return false;
    text->addRef();
    m_texts.emplace(text->getName(), text);
    m_order.push_back(text);
    return true;
}

// ---- LanguageManager ----

LanguageManager::LanguageManager() : m_defaultText(L"Default_Error", std::wstring(), std::string()) {}

Language *LanguageManager::getLanguage(const std::wstring &name) const
{
    for (const auto &language : m_languages) {
        if (language->getName() == name)
            return language.get();
    }
    return nullptr;
}

void LanguageManager::load(const XMLNode &node)
{
    checkNames(node, {L"DEF_LANGUAGE"}, {L"TEXT"});
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"TEXT")
            continue;
        Text *text = new Text(*child);
        addText(text);
        text->release(); // a dropped text goes here
    }
    const XMLAttribute *defaultLanguage = node.getAttribute(L"DEF_LANGUAGE");
    const std::wstring name = defaultLanguage ? defaultLanguage->getValue() : std::wstring();
    // A null pointer means the attribute is absent; an empty attribute is still looked up, as a
    // language with an empty name.
    finishLoad(defaultLanguage ? &name : nullptr);
}

bool LanguageManager::addText(Text *text)
{
    if (!text)
        return false;
    Language *language = getLanguage(text->getLanguage());
    if (!language) {
        // Languages live on the heap, so m_current stays valid when the vector grows.
        m_languages.push_back(std::make_unique<Language>(text->getLanguage()));
        language = m_languages.back().get();
    }
    return language->addText(text);
}

void LanguageManager::finishLoad(const std::wstring *defaultLanguage)
{
    if (defaultLanguage) {
        if (Language *named = getLanguage(*defaultLanguage))
            makeCurrent(named);
    }
    // A later load without a matching default keeps the language that is already current.
    if (!m_current && !m_languages.empty())
        makeCurrent(m_languages.front().get());
    rebuildCharacterSet();
}

void LanguageManager::makeCurrent(Language *language)
{
    m_current = language;
    m_currentName = language->getName();
    // Slots get a local copy, so one that switches the language again does not change the string
    // under the others.
    const std::wstring name = m_currentName;
    languageChanged.emit(name);
}

void LanguageManager::rebuildCharacterSet()
{
    m_characterSet.clear();
    // One set serves all texts of all languages, so each character enters the result once, in
    // order of first appearance.
    std::unordered_set<wchar_t> known;
    for (const auto &language : m_languages) {
        for (const Text *text : language->getTexts()) {
            for (const wchar_t c : text->getString()) {
                if (known.insert(c).second)
                    m_characterSet.push_back(c);
            }
        }
    }
}

Text *LanguageManager::getText(const std::wstring &id) const
{
    if (!m_current)
        return const_cast<Text *>(&m_defaultText);
    return m_current->getText(id);
}

std::wstring LanguageManager::getString(const std::wstring &id) const
{
    const Text *text = getText(id);
    return text ? text->getString() : std::wstring();
}

} // namespace Vel3D
