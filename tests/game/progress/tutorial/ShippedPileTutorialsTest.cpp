// The shipped pile tutorials: every variant of the variants table has its
// tutorial file, which loads over the screens' tutorial templates without a
// warning, with one page per pile type of the variant and long and short
// texts in German and in English whose patterns are all filled; and what
// each page says its piles take is what the piles' rules let them take.
#include "game/progress/tutorial/SolTutorialFixture.h"

#include "game/cardtable/GamedataDir.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/rules/MoveLegality.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

using namespace tuttest;

namespace {

// One V row of the variants table together with the P rows that follow it; a set, because several
// piles may share a type.
struct ShippedVariant {
    std::string file;             // data\Level\...\X.def
    std::set<std::string> types;  // the pile types it deals
};

// A V row opens a variant and takes its file from the fifth column; the P rows after it add their
// type from the third column to the variant opened last. An unreadable table yields an empty list,
// which is why both tests assert that it is not empty.
std::vector<ShippedVariant> shippedVariants()
{
    std::vector<ShippedVariant> variants;
    std::ifstream in(testsupport::sourceDir() / "tests/game/cardtable/play/variants.tsv", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // The size checks come first because the columns are read by index, and a P row before the
        // first V row has no variant to go to.
        if (fields.size() > 4 && fields[0] == "V")
            variants.push_back(ShippedVariant{fields[4], {}});
        else if (fields.size() > 2 && fields[0] == "P" && !variants.empty())
            variants.back().types.insert(fields[2]);
    }
    return variants;
}

// Widens byte by byte, which is right for plain ASCII only; that is enough for paths and
// upper-case names.
std::wstring wide(const std::string &text) { return std::wstring(text.begin(), text.end()); }

// The variant's tutorial file and its start tutorial's name.
std::wstring tutorialFile(const std::string &definition)
{
    // Only the part after the last dot is exchanged: data\Level\Foo.def becomes
    // data\Level\Foo.tut.
    return wide(definition.substr(0, definition.rfind('.')) + ".tut");
}
std::wstring startTutorial(const std::string &definition)
{
    // A path without a backslash works too: rfind() then gives npos, and npos + 1 wraps to 0,
    // which keeps the whole string. data\Level\Foo.def ends up as FOO_START.
    std::string stem = definition.substr(definition.rfind('\\') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    // toupper() is undefined for negative values, hence the detour over unsigned char.
    for (char &c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return wide(stem + "_START");
}

class ShippedPileTutorials : public SolTutorialTest {};

// ---- what a page's lines claim, read from their English texts ----

using Solitaire::Karte;

// What a rule text says of the arriving card `upper` on `lower` (null: on
// the empty pile).
using CardClaim = std::function<bool(const Karte *lower, const Karte &upper)>;

bool sameSuit(const Karte &a, const Karte &b) { return a.getFarbe() == b.getFarbe(); }
// Suits are numbered in the order clubs, diamonds, spades, hearts, as cardName() spells them, so
// the odd numbers 1 and 3 are the red ones.
bool red(const Karte &card) { return card.getFarbe() % 2 == 1; }
// Positive when b is the higher card. Values run from 0 for the ace to 12 for the king, so a 6
// arriving on a 5 gives 5 - 4 = 1.
int rankGap(const Karte &a, const Karte &b) { return b.getWert() - a.getWert(); }

// The keys must match the English texts letter for letter, so rewording a text in the language
// file means changing it here as well. Texts that compare with the top card hold for every card
// when there is none, leaving the other half of the claim to decide.
const std::map<std::wstring, CardClaim> kSuitTexts = {
    {L"any suit", [](const Karte *, const Karte &) { return true; }},
    {L"no card", [](const Karte *, const Karte &) { return false; }},
    {L"the suit of the top card", [](const Karte *l, const Karte &u) { return !l || sameSuit(*l, u); }},
    {L"the colour of the top card", [](const Karte *l, const Karte &u) { return !l || red(*l) == red(u); }},
    {L"the same colour as the top card", [](const Karte *l, const Karte &u) { return !l || red(*l) == red(u); }},
    {L"the other colour than the top card", [](const Karte *l, const Karte &u) { return !l || red(*l) != red(u); }},
    {L"a red card", [](const Karte *, const Karte &u) { return red(u); }},
    {L"a black card", [](const Karte *, const Karte &u) { return !red(u); }},
};

// Values count from 0, so a pip card is anything from ace to ten (0 to 9) and a face card is 10 to
// 12. King and ace as neighbours show up as a distance of 12, in either direction.
const std::map<std::wstring, CardClaim> kValueTexts = {
    {L"any value", [](const Karte *, const Karte &) { return true; }},
    {L"no value", [](const Karte *, const Karte &) { return false; }},
    {L"an ace", [](const Karte *, const Karte &u) { return u.getWert() == Solitaire::WERT_ASS; }},
    {L"a king", [](const Karte *, const Karte &u) { return u.getWert() == Solitaire::WERT_KOENIG; }},
    {L"a pip card", [](const Karte *, const Karte &u) { return u.getWert() <= 9; }},
    {L"a face card", [](const Karte *, const Karte &u) { return u.getWert() >= 10; }},
    {L"the value of the top card", [](const Karte *l, const Karte &u) { return !l || rankGap(*l, u) == 0; }},
    {L"one below the top card", [](const Karte *l, const Karte &u) { return !l || rankGap(*l, u) == -1; }},
    {L"one above the top card", [](const Karte *l, const Karte &u) { return !l || rankGap(*l, u) == 1; }},
    {L"one above or below the top card",
     [](const Karte *l, const Karte &u) { return !l || std::abs(rankGap(*l, u)) == 1; }},
    {L"one above or below the top card, king and ace counting as neighbours",
     [](const Karte *l, const Karte &u) {
         return !l || std::abs(rankGap(*l, u)) == 1 || std::abs(rankGap(*l, u)) == 12;
     }},
};

// The whole runs a value text may ask for: +1 from the ace up, -1 from the king down.
const std::map<std::wstring, int> kRunTexts = {
    {L"a whole run from king down to ace", -1},
    {L"a whole run from ace up to king", 1},
};

// What a card pairs with on a pairing pile (always on a card there).
const std::map<std::wstring, CardClaim> kPairTexts = {
    {L"a card making 13 with a free one here (jack 11, queen 12)",
     [](const Karte *l, const Karte &u) { return l && l->getWert() + u.getWert() + 2 == 13; }},
    {L"a card of the rank of a free one here",
     [](const Karte *l, const Karte &u) { return l && rankGap(*l, u) == 0; }},
};

// Most kinds open a new rule on the page. WhenEmpty and WhenEmptyNothing complete the rule before
// them, and PairGoal speaks of the whole page instead of a rule.
enum class Line {
    Takes,
    OthersTake,
    TakesPair,
    TakesOnlyWhenEmpty,
    TakesNothing,
    WhenEmpty,
    WhenEmptyNothing,
    PairGoal,
    TakesKingAlone
};

// The patterns are matched with their %s still in place, because the language manager is asked for
// the bare line and the parts are looked up separately.
const std::map<std::wstring, Line> kLineTexts = {
    {L"Takes: %s, %s.", Line::Takes},
    {L"Others take: %s, %s.", Line::OthersTake},
    {L"Takes: %s; both are put away.", Line::TakesPair},
    {L"Takes only when empty: %s, %s.", Line::TakesOnlyWhenEmpty},
    {L"Takes no card.", Line::TakesNothing},
    {L"When empty: %s, %s.", Line::WhenEmpty},
    {L"When empty: no card.", Line::WhenEmptyNothing},
    {L"Pairs put away land here.", Line::PairGoal},
    {L"Takes a king on its own, empty or not: a king makes 13 by itself.", Line::TakesKingAlone},
};

// What a page's first line says of its piles beyond their names.
enum class About { Rearranged, PlayedOff, Pairs };
const std::map<std::wstring, About> kAboutTexts = {
    {L"The columns: cards are rearranged here.", About::Rearranged},
    {L"The columns: their top cards are played off.", About::PlayedOff},
    {L"The cards in play: they pair up.", About::Pairs},
    {L"The reserve: it pairs up too.", About::Pairs},
};

// One rule a page states: what a single card (or a whole run) needs on the
// pile's cards and on the empty pile; nullopt: the page does not say.
struct RuleClaim {
    // Both claims have to be set before disagreement() calls them, since calling an empty
    // std::function throws. For a whole run the claim is kNothing and the direction carries the
    // meaning.
    CardClaim onCards, whenEmpty;
    int runOnCards = 0, runWhenEmpty = 0; // a whole run's direction, 0: single cards
    bool pairs = false;
    bool saysEmpty = false;
};

// Refuses every card. It also stands in for a run's claim and for unknown texts, so that the
// comparison can go on after a fault has been noted.
const CardClaim kNothing = [](const Karte *, const Karte &) { return false; };

// A page as its English texts read: its first line and its rules.
struct PageClaims {
    // Stays empty when the first line says nothing about how the piles are used; the test then
    // skips that check.
    std::optional<About> about;
    std::vector<RuleClaim> rules;
    bool pairGoal = false;
    std::string faults; // lines whose meaning the test does not know
};

// Holds text ids, not texts: the id of the line's pattern and those of the parts that fill it, in
// the order of the placeholders.
struct PageText {
    std::wstring id;
    std::vector<std::wstring> parts;
};

// Adds a line "what: "text"" to the faults.
void note(std::string &faults, const char *what, const std::wstring &text)
{
    faults.append(what).append(": \"").append(narrow(text)).append("\"\n");
}

// Reads the lines from top to bottom and keeps the rule opened last as the current one, so their
// order matters. "Takes: %s, %s." followed by "When empty: no card." makes one rule; a second
// "Others take" line would open another. Unknown texts are gathered as faults instead of stopping,
// so one run reports all of a page's problems.
PageClaims readClaims(const std::vector<PageText> &lines, const Vel3D::LanguageManager &english)
{
    PageClaims page;
    // The suit and value parts as one claim (or a run's direction).
    const auto rule = [&](const std::vector<std::wstring> &parts, CardClaim &claim, int &run) {
        // at() throws when a line has fewer than two parts, so an incomplete line cannot pass as a
        // rule.
        const std::wstring suit = english.getString(parts.at(0)), value = english.getString(parts.at(1));
        const auto s = kSuitTexts.find(suit);
        if (s == kSuitTexts.end())
            note(page.faults, "unknown suit text", suit);
        // A run is known by its value text alone. The single-card claim becomes kNothing because
        // one card is not a whole run and must be refused.
        if (const auto r = kRunTexts.find(value); r != kRunTexts.end()) {
            run = r->second;
            claim = kNothing;
            return;
        }
        const auto v = kValueTexts.find(value);
        if (v == kValueTexts.end() || s == kSuitTexts.end()) {
            note(page.faults, "unknown value text", value);
            claim = kNothing;
            return;
        }
        // The two functions are copied into the lambda, as the iterators s and v are gone by the
        // time the claim is called.
        claim = [sc = s->second, vc = v->second](const Karte *l, const Karte &u) { return sc(l, u) && vc(l, u); };
    };
    for (const PageText &line : lines) {
        const std::wstring text = english.getString(line.id);
        // A page's first line may have a text that is not in kAboutTexts; that is no fault, since
        // many pile names say nothing about use.
        if (line.id.rfind(L"TUT_PILE_", 0) == 0) {
            if (const auto about = kAboutTexts.find(text); about != kAboutTexts.end())
                page.about = about->second;
            continue;
        }
        if (line.id == L"TUT_HELP_SHORT")
            continue;
        const auto kind = kLineTexts.find(text);
        if (kind == kLineTexts.end()) {
            note(page.faults, "a line of unknown meaning", text);
            continue;
        }
        // These three kinds never begin a rule.
        const bool opens = kind->second != Line::WhenEmpty && kind->second != Line::WhenEmptyNothing &&
                           kind->second != Line::PairGoal;
        if (opens)
            page.rules.emplace_back();
        else if (kind->second != Line::PairGoal && page.rules.empty()) {
            // An empty-pile line needs a rule to belong to; without one there would be nothing to
            // write its claim into.
            note(page.faults, "before any rule", text);
            continue;
        }
        // Taken anew for each line, because emplace_back() above may move the rules. It is null
        // only for a PairGoal line on a page without rules, and that case does not use it.
        RuleClaim *current = page.rules.empty() ? nullptr : &page.rules.back();
        switch (kind->second) {
        case Line::Takes:
        case Line::OthersTake:
            rule(line.parts, current->onCards, current->runOnCards);
            break;
        case Line::TakesPair: {
            const auto pair = kPairTexts.find(english.getString(line.parts.at(0)));
            if (pair == kPairTexts.end())
                note(page.faults, "unknown pair text", english.getString(line.parts.at(0)));
            current->onCards = pair == kPairTexts.end() ? kNothing : pair->second;
            current->pairs = true;
            // A pair needs a card on the pile: the empty pile takes none.
            current->whenEmpty = kNothing;
            current->saysEmpty = true;
            break;
        }
        case Line::TakesOnlyWhenEmpty:
            // Cards already lying there rule out any further one, so the two parts describe the
            // empty pile alone.
            current->onCards = kNothing;
            rule(line.parts, current->whenEmpty, current->runWhenEmpty);
            current->saysEmpty = true;
            break;
        case Line::TakesNothing:
            current->onCards = current->whenEmpty = kNothing;
            current->saysEmpty = true;
            break;
        case Line::WhenEmpty:
            rule(line.parts, current->whenEmpty, current->runWhenEmpty);
            current->saysEmpty = true;
            break;
        case Line::WhenEmptyNothing:
            current->whenEmpty = kNothing;
            current->saysEmpty = true;
            break;
        case Line::PairGoal:
            page.pairGoal = true;
            break;
        case Line::TakesKingAlone:
            // The same claim serves both states, because the king needs no partner. The rule does
            // not count as pairing, so disagreement() expects a pile whose pairs flag is off.
            current->onCards = current->whenEmpty = kValueTexts.at(L"a king");
            current->saysEmpty = true;
            break;
        }
    }
    // Silence about the empty pile counts as a fault, as a player could not tell what may be laid
    // there.
    for (const RuleClaim &claim : page.rules)
        if (!claim.saysEmpty)
            page.faults += "a rule that says nothing of the empty pile\n";
    return page;
}

// ---- what the piles take ----

// Every card of a deck, and the two whole runs of hearts.
class Cards {
public:
    // Builds 52 single cards with ids 0 to 51, then 26 more for the two runs, which have cards of
    // their own.
    Cards()
    {
        for (std::int32_t suit = 0; suit < 4; ++suit)
            for (std::int32_t rank = 0; rank < 13; ++rank)
                m_deck.push_back(std::make_unique<Karte>(suit, rank, suit * 13 + rank, 0));
        // The plain pointers are collected before the run cards join m_deck, so deck() stays at
        // 52. They remain valid when m_deck grows, since only the owning pointers move and not the
        // cards.
        for (const auto &card : m_deck)
            m_cards.push_back(card.get());
        for (const int direction : {1, -1}) {
            Karte::Run &run = m_runs[direction];
            for (std::int32_t i = 0; i < 13; ++i) {
                // Direction 1 begins with the ace at 0, direction -1 with the king at 12 - 0 = 12;
                // the first entry is the bottom card.
                const std::int32_t rank = direction > 0 ? i : 12 - i;
                m_deck.push_back(std::make_unique<Karte>(Solitaire::FARBE_HERZ, rank, 100 + i, 0));
                run.emplace_back(m_deck.back().get(), i);
            }
        }
    }
    const std::vector<const Karte *> &deck() const { return m_cards; }
    const Karte::Run &run(int direction) const { return m_runs.at(direction); }

private:
    std::vector<std::unique_ptr<Karte>> m_deck;
    std::vector<const Karte *> m_cards; // the 52 cards of the deck
    std::map<int, Karte::Run> m_runs;
};

// Short names for failure messages: value 10 of suit 3 reads "Jh".
std::string cardName(const Karte &card)
{
    static const char *const suits = "cdsh";
    static const char *const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return std::string(ranks[card.getWert()]) + suits[card.getFarbe()];
}

// Whether the pile takes the run (bottom card first) dropped on `lower`
// (null: the empty pile), by its lists, sizes and card rules.
bool pileTakes(const Solitaire::Kartenstapel &pile, const Karte *lower, const Karte::Run &run)
{
    // A pile without source piles takes nothing, whatever its card rules say. Both size limits are
    // inclusive. A negative acceptRunSize turns into a huge number through the cast and thus sets
    // no upper limit.
    const auto n = static_cast<std::uint32_t>(run.size());
    if (pile.sourcePiles.empty() || n > static_cast<std::uint32_t>(pile.acceptRunSize) ||
        n < static_cast<std::uint32_t>(pile.minAcceptRunSize))
        return false;
    // Only the run's bottom card touches the pile, so it alone is measured against the top card or
    // against the rules for the empty pile. In the empty case it takes the first card's place in
    // matchesRule() and the second stays null.
    const Karte &first = *run.front().first;
    bool seen = false;
    const bool firstFits =
        lower ? Solitaire::matchesRule(pile, *lower, &first, pile.acceptSuitRule, pile.acceptValueRule, seen, run)
              : Solitaire::matchesRule(pile, first, nullptr, pile.acceptSuitRuleEmpty, pile.acceptValueRuleEmpty, seen,
                                       run);
    // Without acceptRunCheck the bottom card decides for the whole run.
    if (!firstFits || !pile.acceptRunCheck)
        return firstFits;
    // Each card must also fit on the one below it by the rules for occupied piles, even if the run
    // lands on an empty one. A single card has no neighbours and passes straight through.
    for (std::size_t i = 0; i + 1 < run.size(); ++i)
        if (!Solitaire::matchesRule(pile, *run[i].first, run[i + 1].first, pile.acceptSuitRule, pile.acceptValueRule,
                                    seen, run))
            return false;
    return true;
}

// The first place where the pile's rules and the claim differ; empty when
// they agree on every single card on every card and on the empty pile, and
// on the whole runs where the claim speaks of them.
std::string disagreement(const Solitaire::Kartenstapel &pile, const RuleClaim &claim, const Cards &cards)
{
    const auto says = [](bool taken) { return taken ? "takes" : "refuses"; };
    // Pairing is compared before any card, because a pile that puts cards away differs from one
    // that keeps them even where both accept the same cards.
    if (claim.pairs != pile.pairs)
        return claim.pairs ? "the page puts pairs away; the pile does not pair"
                           : "the pile pairs; the page does not say so";
    for (const Karte *upper : cards.deck()) {
        // Karte::Run holds pointers to changeable cards, hence the cast; pileTakes() receives the
        // run as const.
        const Karte::Run single{{const_cast<Karte *>(upper), 0}};
        const bool empty = pileTakes(pile, nullptr, single);
        // If the page asks for a whole run, the expected answer for a single card is false, and
        // the claim itself is not called.
        if (empty != (!claim.runWhenEmpty && claim.whenEmpty(nullptr, *upper)))
            return std::string("the empty pile ") + says(empty) + " " + cardName(*upper);
        for (const Karte *lower : cards.deck()) {
            // A card cannot lie on itself, which leaves 52 * 51 = 2652 combinations for each pile
            // and rule.
            if (lower == upper)
                continue;
            const bool taken = pileTakes(pile, lower, single);
            if (taken != (!claim.runOnCards && claim.onCards(lower, *upper)))
                return std::string("the pile ") + says(taken) + " " + cardName(*upper) + " on " + cardName(*lower);
        }
    }
    // Both directions are tried whenever a run is claimed: with -1 the pile must take king down to
    // ace and must refuse ace up to king. The message names what the pile does, which at this
    // point is the opposite of the claim.
    for (const int direction : {1, -1}) {
        const Karte::Run &run = cards.run(direction);
        const char *name = direction > 0 ? "ace up to king" : "king down to ace";
        if (claim.runWhenEmpty && pileTakes(pile, nullptr, run) != (claim.runWhenEmpty == direction))
            return std::string("the empty pile ") + says(claim.runWhenEmpty != direction) + " a run from " + name;
        if (claim.runOnCards)
            for (const Karte *lower : cards.deck())
                if (pileTakes(pile, lower, run) != (claim.runOnCards == direction))
                    return std::string("the pile ") + says(claim.runOnCards != direction) + " a run from " + name +
                           " on " + cardName(*lower);
    }
    return {};
}

// Whether some card may be laid on some card of the pile.
bool takesOnCards(const Solitaire::Kartenstapel &pile, const Cards &cards)
{
    // Single cards suffice here, and the first accepted combination settles the answer.
    for (const Karte *upper : cards.deck())
        for (const Karte *lower : cards.deck())
            if (lower != upper && pileTakes(pile, lower, Karte::Run{{const_cast<Karte *>(upper), 0}}))
                return true;
    return false;
}

// A node without TEXT_ID gives an empty id rather than a crash; readClaims() then reports whatever
// text belongs to it as unknown.
std::wstring textId(const Vel3D::XMLNode &node)
{
    const Vel3D::XMLAttribute *id = node.getAttribute(L"TEXT_ID");
    return id ? id->getValue() : std::wstring();
}

// Keeps the lines in file order, which readClaims() relies on to attach empty-pile lines to their
// rule.
std::vector<PageText> pageTexts(const Vel3D::XMLNode &page)
{
    std::vector<PageText> lines;
    for (const Vel3D::XMLNode *text : page.getChildren()) {
        if (text->getName() != L"TEXT")
            continue;
        PageText line{textId(*text), {}};
        for (const Vel3D::XMLNode *part : text->getChildren())
            line.parts.push_back(textId(*part));
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ShippedPileTutorials, EveryPageSaysWhatItsPilesTake)
{
    GamedataDir gamedata(testsupport::sourceDir() / "gamedata");
    Vel3D::XMLNode texts;
    ASSERT_TRUE(Vel3D::parseXMLNode(texts, L"data\\Tutorial\\Tutorial.lng"));
    Vel3D::XMLNode only(L"TEXTE");
    // Entries of other languages are left out because the same id occurs once per language, and
    // the claims are keyed by English wording.
    for (const Vel3D::XMLNode *text : texts.getChildren())
        if (const Vel3D::XMLAttribute *lang = text->getAttribute(L"LANG"); lang && lang->getValue() == L"ENG")
            only.addChild(new Vel3D::XMLNode(*text));
    Vel3D::LanguageManager english;
    english.load(only);
    const Cards cards;

    const std::vector<ShippedVariant> variants = shippedVariants();
    ASSERT_FALSE(variants.empty());
    for (const ShippedVariant &variant : variants) {
        table().reset();
        ASSERT_TRUE(table().loadFile(wide(variant.file))) << variant.file;
        Vel3D::XMLNode file;
        ASSERT_TRUE(Vel3D::parseXMLNode(file, tutorialFile(variant.file))) << variant.file;
        // A goal pile does not itself know that pairs land on it; the pairing piles name it. So
        // the names are gathered from the whole table before any page is judged.
        std::set<std::wstring> pairGoals;
        for (const Solitaire::Kartenstapel *pile : table().getPiles())
            pairGoals.insert(pile->pairGoalPiles.begin(), pile->pairGoalPiles.end());
        for (const Vel3D::XMLNode *tutorial : file.getChildren())
            for (const Vel3D::XMLNode *pageNode : tutorial->getChildren()) {
                const std::wstring type = pageNode->getAttribute(L"STAPEL_TYP")->getValue();
                const std::string where = variant.file + " " + narrow(type) + ": ";
                const PageClaims page = readClaims(pageTexts(*pageNode), english);
                EXPECT_EQ(page.faults, "") << where;
                // Marks the rules that describe at least one pile, so that a page cannot promise
                // something none of its piles does.
                std::vector<bool> ruleUsed(page.rules.size(), false);
                bool anyGoal = false;
                for (const Solitaire::Kartenstapel *pile : table().getPilesOfType(Solitaire::textToStapelTyp(type))) {
                    anyGoal = anyGoal || pairGoals.count(pile->getName()) > 0;
                    // Never empty at the start, so a page without rules fails for each of its
                    // piles with this text.
                    std::string why = "no rule on the page";
                    // Piles of one type may follow different rules, as the "Others take" lines
                    // say, so a pile needs to agree with just one. The search stops at the first
                    // that fits; if none does, the reason from the last rule is reported.
                    for (std::size_t r = 0; r < page.rules.size() && !why.empty(); ++r) {
                        why = disagreement(*pile, page.rules[r], cards);
                        ruleUsed[r] = ruleUsed[r] || why.empty();
                    }
                    EXPECT_EQ(why, "") << where << narrow(pile->getName());
                    const std::string name = narrow(pile->getName());
                    if (page.about == About::Pairs) {
                        EXPECT_TRUE(pile->pairs) << where << name << " said to pair";
                    } else if (page.about == About::PlayedOff) {
                        // Played off means cards only leave: such a pile must refuse every card,
                        // even when empty, and must not pair.
                        EXPECT_EQ(disagreement(*pile, RuleClaim{kNothing, kNothing}, cards), "")
                            << where << name << " said to be played off";
                    } else if (page.about == About::Rearranged) {
                        EXPECT_TRUE(!pile->pairs && takesOnCards(*pile, cards))
                            << where << name << " said to be rearranged";
                    }
                }
                for (std::size_t r = 0; r < ruleUsed.size(); ++r)
                    EXPECT_TRUE(ruleUsed[r]) << where << "rule " << r + 1 << " fits none of its piles";
                // Checked in both directions: the line must be there if any pile of the type is a
                // goal, and must be absent otherwise.
                EXPECT_EQ(page.pairGoal, anyGoal) << where << "pairs put away "
                                                   << (anyGoal ? "land here unsaid" : "said to land here");
            }
    }
}

TEST_F(ShippedPileTutorials, EveryVariantExplainsItsPilesInBothLanguages)
{
    GamedataDir gamedata(testsupport::sourceDir() / "gamedata");
    // The fixture's own templates go with the old instance, so the strips found below can only
    // come from the shipped files.
    Vel3D::TutorialManager::destroyInstance();
    // Created ahead of the first load, so that warnings from the shared template files count as
    // well as those from the variants.
    Vel3D::DataWarningLog warnings;
    ASSERT_TRUE(Vel3D::TutorialManager::getInstance().loadFile(L"data\\tutorial.tut"));
    ASSERT_TRUE(manager().loadUserTutorialFile(L"data\\loctutorials.tut"));
    EXPECT_EQ(manager().getTutorialMenu(), L"TUTORIALMENU");
    EXPECT_EQ(manager().getNextOnClick(), std::vector<std::wstring>{L"T_WEITER"});

    Vel3D::XMLNode texts;
    ASSERT_TRUE(Vel3D::parseXMLNode(texts, L"data\\Tutorial\\Tutorial.lng"));
    // Owns both managers for the whole test, since the GUI is given plain pointers to them.
    std::map<std::wstring, std::unique_ptr<Vel3D::LanguageManager>> languages;
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        Vel3D::XMLNode only(L"TEXTE");
        for (const Vel3D::XMLNode *text : texts.getChildren()) {
            const Vel3D::XMLAttribute *lang = text->getAttribute(L"LANG");
            if (lang && lang->getValue() == language)
                only.addChild(new Vel3D::XMLNode(*text));
        }
        languages[language] = std::make_unique<Vel3D::LanguageManager>();
        languages[language]->load(only);
    }

    const std::vector<ShippedVariant> variants = shippedVariants();
    ASSERT_FALSE(variants.empty());
    for (const ShippedVariant &variant : variants) {
        ASSERT_TRUE(manager().loadUserTutorialFile(tutorialFile(variant.file))) << variant.file;
        const std::wstring name = startTutorial(variant.file);
        const SolTutorialManager::UserTutorial *tutorial = manager().findUserTutorial(name);
        ASSERT_NE(tutorial, nullptr) << variant.file;
        EXPECT_NE(Vel3D::TutorialManager::getInstance().findStrip(name), nullptr) << variant.file;
        // Compares the number of pages with the number of distinct pile types from the variants
        // table, not with the number of piles.
        EXPECT_EQ(tutorial->pages.size(), variant.types.size()) << variant.file;
        for (const auto &[language, texts] : languages) {
            // The language has to be switched before getText() is called, as the text is put
            // together from the current GUI language.
            Vel3D::setGUILanguageManager(texts.get());
            for (const bool longText : {true, false}) {
                const std::wstring text = tutorial->getText(longText);
                EXPECT_FALSE(text.empty()) << variant.file << " " << narrow(language) << " long " << longText;
                // A remaining percent sign means a placeholder that no part has filled.
                EXPECT_EQ(text.find(L'%'), std::wstring::npos)
                    << variant.file << " " << narrow(language) << ": " << narrow(text);
            }
        }
    }
    // Puts the fixture's manager back before the local ones are destroyed; otherwise the GUI would
    // keep a dangling pointer after this test.
    Vel3D::setGUILanguageManager(&m_languages);
    std::string log;
    // All warnings are joined so that a failure shows the complete list at once.
    for (const std::wstring &line : warnings.texts())
        log += narrow(line) + "\n";
    EXPECT_TRUE(warnings.empty()) << log;
}

} // namespace
