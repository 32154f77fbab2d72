// Speed terms of 2D frame animations: small arithmetic expressions over the
// game clock, such as "1 + 0.5 * sin[ TIME_UP ]", parsed once into a tree
// and evaluated on every animation update.
//
// Tokens: the characters ( ) + - * / ] , stand alone and "[" ends a word
// ("sin[x]" is sin[, x and ]); everything else is split at blanks (0x20)
// only, so "2MIN3" is one word. The vocabulary is case-sensitive:
// variables TIME, D_TIME (game clock: total and last step), TIME_UP,
// D_TIME_UP (real time: total and last step); operators + - * / MIN MAX
// MOD; functions sin[ cos[ asin[ acos[ rand[ closed by "]" with "," between
// two arguments; any other word is the number it starts with (0 if none).
//
// Building has no precedence: the first operator or function opener at
// bracket depth 0 splits the list, so "2 * 3 + 4" is 2 * (3 + 4). Brackets
// around a whole list are dropped; an empty list is 0; a list with neither
// an operator nor a function (such as "3 4") is 0. Tokens after a
// function's closing "]" are ignored. Every node built draws one value from
// the engine's generator (randomDouble (0, 1)) in the order the nodes are
// built; "rand[ a , b ]" is a + (b - a) x that value, "rand[ b ]" is b x it.
//
// Malformed text never fails. Building, copying, evaluating and destroying
// use no recursion, so terms of any length and nesting are safe.
//
// Ownership: a node owns its children; parseTerm hands the root to the
// caller. Copies are deep and keep the random values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

class PerfTimer;

class TermNode {
public:
    enum class Kind : std::uint8_t {
        Number,
        Time, DeltaTime, RealTime, DeltaRealTime,
        Add, Subtract, Multiply, Divide, Min, Max, Mod,
        Sin, Cos, Asin, Acos, Rand,
    };

    // The tree of the whole token list.
    explicit TermNode(const std::vector<std::wstring> &tokens);
    TermNode(const TermNode &other);
    TermNode &operator=(const TermNode &) = delete;
    ~TermNode();

    // The value now; the variables read the term clock (0 without one).
    double evaluate() const;

    const std::wstring &getToken() const { return m_token; }
    Kind getKind() const { return m_kind; }
    const TermNode *getLeft() const { return m_left.get(); }
    const TermNode *getRight() const { return m_right.get(); }
    double getRandomValue() const { return m_random; }
    // Nodes of this subtree, this one included.
    std::size_t countNodes() const;

private:
    struct Builder;
    TermNode() = default;
    void setToken(const std::wstring &token);

    std::wstring m_token;
    std::unique_ptr<TermNode> m_left;
    std::unique_ptr<TermNode> m_right;
    double m_random = 0.0;
    double m_number = 0.0;
    Kind m_kind = Kind::Number;
};

// The words of a term as the builder takes them.
std::vector<std::wstring> splitTermTokens(std::wstring_view text);
// The tree of a term text (never null).
std::unique_ptr<TermNode> parseTerm(std::wstring_view text);

// The clock the variables read (the engine registers its game clock; not
// owned). Null makes every variable 0.
void setTermClock(const PerfTimer *clock);
const PerfTimer *getTermClock();

} // namespace Vel3D
