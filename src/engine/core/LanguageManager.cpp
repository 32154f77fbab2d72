/*
 * Stores texts by language and id, looks them up in the current language and collects the
 * characters they use. LanguageManager::addText routes each text to its Language, creating that on
 * first sight, and finishLoad then picks the current language and rebuilds the character set.
 * Lookups go through m_current, so the same id can give another text after a language change. The
 * maps own the texts, while the order lists and lookups hand out plain pointers.
 */
#include "engine/core/LanguageManager.h"

#include <unordered_set>

namespace Vel3D {

// ---- Text ----

Text::Text(const std::wstring &id, const std::wstring &language, const std::string &locale)
    : m_id(id), m_language(language), m_locale(locale),
      m_decimalPoint(locale.empty() ? L'.' : decimalPointOfLocale(locale))
{
}

void Text::addLine(const std::wstring &line)
{
    m_text += line;
    m_lines.push_back(line);
}

std::wstring &Text::formatArgs(std::wstring &result, std::span<const FormatArg> args) const
{
    result = formatText(m_text, args, m_decimalPoint);
    return result;
}

void Text::collectCharacters(std::vector<wchar_t> &set) const
{
    // Seeding from the caller's set lets several texts be collected into one vector without
    // duplicates; new characters go to the end in order of appearance.
    std::unordered_set<wchar_t> known(set.begin(), set.end());
    for (const wchar_t c : m_text) {
        if (known.insert(c).second)
            set.push_back(c);
    }
}

// ---- Language ----

Text *Language::getText(const std::wstring &id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : it->second.get();
}

bool Language::addText(std::unique_ptr<Text> text)
{
    if (!text || m_texts.count(text->getName()))
        return false;
    // The plain pointer is taken before ownership moves into the map. The Text stays at its heap
    // address when the map rehashes, so m_order remains valid.
    Text *raw = text.get();
    m_texts.emplace(text->getName(), std::move(text));
    m_order.push_back(raw);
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

bool LanguageManager::addText(std::unique_ptr<Text> text)
{
    if (!text)
        return false;
    Language *language = getLanguage(text->getLanguage());
    if (!language) {
        m_languages.push_back(std::make_unique<Language>(text->getLanguage()));
        language = m_languages.back().get();
    }
    return language->addText(std::move(text));
}

void LanguageManager::finishLoad(const std::wstring *defaultLanguage)
{
    if (defaultLanguage) {
        // An unknown default name leaves the current language as it is; the first language is used
        // only when there is still none.
        if (Language *named = getLanguage(*defaultLanguage))
            makeCurrent(named);
    }
    if (!m_current && !m_languages.empty())
        makeCurrent(m_languages.front().get());
    rebuildCharacterSet();
}

void LanguageManager::makeCurrent(Language *language)
{
    m_current = language;
    m_currentName = language->getName();
    // Slots receive a local copy, so the name they hold does not change if one of them causes
    // another language switch during the emit.
    const std::wstring name = m_currentName;
    languageChanged.emit(name);
}

void LanguageManager::rebuildCharacterSet()
{
    m_characterSet.clear();
    std::unordered_set<wchar_t> known;
    // Characters appear in the order first met, by language and then by text, each once.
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
    // An id the current language lacks gives an empty string here, where getText gives null.
    const Text *text = getText(id);
    return text ? text->getString() : std::wstring();
}

} // namespace Vel3D
