/*
 * Checks three small rules: which text language and card set group a start picks, how numbers are
 * grouped per language, and how frame time is cut into fixed steps. Each test walks a table of
 * cases and names the failing case in its message. The language test feeds a map in place of the
 * process environment, so the machine's own locale does not decide the result. The card set test
 * works on the shared StyleManager and therefore resets it before each case and once at the end.
 */
#include "game/app/FormatNumber.h"
#include "game/app/GameLanguage.h"
#include "game/app/SolitaireGame2.h"

#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/text/LanguageManager.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, std::string>;

Solitaire::EnvironmentReader readerOf(const Environment &environment)
{
    // The lambda holds the map by reference and returns pointers into its strings, so the map must
    // outlive the reader and stay unchanged. An unset name gives null, while a name set to ""
    // gives an empty string; the cases rely on that difference.
    return [&environment](const char *name) -> const char * {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
}

// Texts of both languages, the English one first (so it is current after
// loading unless something else is chosen).
void loadTwoLanguages(Vel3D::LanguageManager &languages)
{
    Vel3D::XMLNode node(L"TEXTE");
    for (const wchar_t *language : {L"ENG", L"GER"}) {
        auto *text = new Vel3D::XMLNode(L"TEXT");
        text->addAttribute(new Vel3D::XMLAttribute(L"NAME", L"PAUSE"));
        text->addAttribute(new Vel3D::XMLAttribute(L"LANG", language));
        // Wrapping the name in a wstring compares the characters; two bare wide pointers would
        // compare addresses.
        text->addValue(new Vel3D::XMLProperty(std::wstring(language) == L"GER" ? L"Pause" : L"Paused"));
        node.addChild(text);
    }
    languages.load(node);
}

TEST(GameLanguage, StoredChoiceThenLocaleDecide)
{
    struct Case {
        const char *what;
        Environment environment;
        std::wstring stored;
        std::wstring expected;
    };
    // The order tested is stored choice, then LC_ALL, then LANG. A stored language counts only if
    // the texts have it: FRE is not loaded, so de_DE decides and GER results.
    const Case cases[] = {
        {"LC_ALL German", {{"LC_ALL", "de_DE.UTF-8"}}, L"", L"GER"},
        {"LC_MESSAGES alone", {{"LC_MESSAGES", "de_AT"}}, L"", L"GER"},
        {"LANG alone", {{"LANG", "de_CH.UTF-8"}}, L"", L"GER"},
        {"LANG English", {{"LANG", "en_GB.UTF-8"}}, L"", L"ENG"},
        {"LANG C", {{"LANG", "C"}}, L"", L"ENG"},
        {"nothing set", {}, L"", L"ENG"},
        {"empty LC_ALL is skipped", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, L"", L"GER"},
        {"LC_ALL over LANG", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, L"", L"ENG"},
        {"stored German over English locale", {{"LANG", "en_US.UTF-8"}}, L"GER", L"GER"},
        {"stored English over German locale", {{"LANG", "de_DE.UTF-8"}}, L"ENG", L"ENG"},
        {"stored language the texts lack", {{"LANG", "de_DE.UTF-8"}}, L"FRE", L"GER"},
    };
    for (const Case &c : cases) {
        // A new manager per case keeps the language chosen by the case before from carrying over.
        Vel3D::LanguageManager languages;
        loadTwoLanguages(languages);
        const std::wstring chosen = Solitaire::applyStartLanguage(languages, c.stored, readerOf(c.environment));
        EXPECT_EQ(chosen, c.expected) << c.what;
        EXPECT_EQ(languages.getLanguageName(), c.expected) << c.what;
        EXPECT_EQ(languages.getString(L"PAUSE"), c.expected == L"GER" ? L"Pause" : L"Paused") << c.what;
    }
}

TEST(GameLanguage, GermanDealsTheGermanLettersUnlessThePlayerChose)
{
    using Solitaire::StyleManager;
    struct Case {
        const char *what;
        std::wstring language;
        bool withGermanGroup;
        const wchar_t *saved; // the player's ACTUAL_CARDSET_SET, or none
        std::wstring expected;
    };
    const Case cases[] = {
        {"German without a choice", L"GER", true, nullptr, L"DEUTSCH"},
        {"English without a choice", L"ENG", true, nullptr, L"KLASSISCH"},
        {"the player's choice stands", L"GER", true, L"KLASSISCH", L"KLASSISCH"},
        {"styles without the German group", L"GER", false, nullptr, L"KLASSISCH"},
    };
    for (const Case &c : cases) {
        StyleManager::resetInstance();
        StyleManager &styles = StyleManager::getInstance();
        for (const wchar_t *name : {L"KLASSISCH", L"DEUTSCH"}) {
            if (std::wstring(name) == L"DEUTSCH" && !c.withGermanGroup)
                continue;
            auto group = std::make_unique<Solitaire::KartensetSet>(name);
            auto *set = new Solitaire::Kartenset(name);
            group->add(set, L"STANDARD");
            // The test gives up its own hold only after the group has been handed the set.
            set->release();
            styles.addKartensetSet(std::move(group));
        }
        // Starting from KLASSISCH means that DEUTSCH can only come from a switch, and the other
        // cases show that none took place.
        styles.selectKartensetSet(L"KLASSISCH");
        Vel3D::XMLNode saved(L"SOLITAIRE");
        // No choice is a node without the attribute, not a missing node.
        if (c.saved)
            saved.addAttribute(new Vel3D::XMLAttribute(L"ACTUAL_CARDSET_SET", c.saved));
        Solitaire::selectLanguageCardSetGroup(c.language, &saved);
        ASSERT_NE(styles.getKartensetSet(), nullptr) << c.what;
        EXPECT_EQ(styles.getKartensetSet()->getName(), c.expected) << c.what;
    }
    StyleManager::resetInstance();
}

TEST(FormatNumber, GroupsDigitsByLanguage)
{
    struct Case {
        std::int64_t value;
        const wchar_t *language;
        std::wstring expected;
    };
    // ENG groups with dots like GER, and FRE with spaces. The smallest value has no positive
    // counterpart in 64 bits, so plain negation before formatting would overflow.
    const Case cases[] = {
        {0, L"ENG", L"0"},
        {999, L"ENG", L"999"},
        {1000, L"GER", L"1.000"},
        {-1234567, L"ENG", L"-1.234.567"},
        {1234567, L"FRE", L"1 234 567"},
        {std::numeric_limits<std::int64_t>::min(), L"ENG", L"-9.223.372.036.854.775.808"},
        {std::numeric_limits<std::int64_t>::max(), L"ENG", L"9.223.372.036.854.775.807"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Solitaire::formatNumber(c.value, c.language), c.expected) << c.value;
}

} // namespace

namespace {

TEST(FixedStep, RunsWholeStepsAndKeepsTheRest)
{
    constexpr double kStep = 1.0 / 60.0;
    struct Case {
        double before, gameDt, dt, after;
    };
    // With steps of 1/60 s, 0.04 s holds two whole steps and leaves about 0.0067 s. Five seconds
    // yield only 1.0 s, and the steps beyond that are dropped rather than kept for the next call.
    // The fourth case shows the rest counting: 0.01 left plus 0.01 new makes one step.
    const Case cases[] = {
        {0.0, 0.04, 2 * kStep, 0.04 - 2 * kStep},
        {0.0, 5.0, 1.0, std::fmod(5.0, kStep)},
        {0.0, 0.01, 0.0, 0.01},
        {0.01, 0.01, kStep, 0.02 - kStep},
        {0.0, 0.0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        // The call changes the accumulator in place, so it gets a copy of the constant case value.
        double accumulator = c.before;
        EXPECT_NEAR(Solitaire::takeFixedSteps(accumulator, c.gameDt, kStep), c.dt, 1e-9) << c.before << " + " << c.gameDt;
        EXPECT_NEAR(accumulator, c.after, 1e-9) << c.before << " + " << c.gameDt;
    }
}

} // namespace
