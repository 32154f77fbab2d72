/*
 * Turns a text expression into a binary tree and computes its value from that tree whenever asked.
 * The text becomes a word list in splitTermTokens; Builder marks each word's syntax and bracket
 * partner once, then carves the list into index ranges, one per node. evaluate works through the
 * finished tree from the leaves up, reading variables from g_termClock and numbers from what was
 * parsed at build time. Operators keep their operands left and right, while functions keep their
 * last argument left and the one before it right. Random values are drawn while building, so
 * repeated evaluations of one tree use the same ones.
 */
#include "engine/graphics/animations/TermNode.h"

#include "engine/core/app/PerfTimer.h"
#include "engine/core/math/Random.h"
#include "engine/core/text/NumberText.h"

#include <cmath>

namespace Vel3D {

namespace {

// Shared by all terms and read at evaluation, not at parsing, so a clock set later also drives
// trees that already exist. It must be reset before the clock it points to is destroyed.
const PerfTimer *g_termClock = nullptr;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// What a token means to the builder.
enum class Syntax : std::uint8_t { Other, Open, Close, Comma, CloseFunction, Operator, Function };

// One vocabulary entry: `kind` decides how a node is evaluated, `syntax` how the builder cuts the
// list at this word.
struct Word {
    std::wstring_view text;
    TermNode::Kind kind;
    Syntax syntax;
};

// Function names include their "[", matching the tokens splitTermTokens makes. Brackets and commas
// carry Kind::Number because they compute nothing; a node left with one of them alone is a plain
// leaf.
constexpr Word kVocabulary[] = {
    {L"TIME", TermNode::Kind::Time, Syntax::Other},
    {L"D_TIME", TermNode::Kind::DeltaTime, Syntax::Other},
    {L"TIME_UP", TermNode::Kind::RealTime, Syntax::Other},
    {L"D_TIME_UP", TermNode::Kind::DeltaRealTime, Syntax::Other},
    {L"+", TermNode::Kind::Add, Syntax::Operator},
    {L"-", TermNode::Kind::Subtract, Syntax::Operator},
    {L"*", TermNode::Kind::Multiply, Syntax::Operator},
    {L"/", TermNode::Kind::Divide, Syntax::Operator},
    {L"MIN", TermNode::Kind::Min, Syntax::Operator},
    {L"MAX", TermNode::Kind::Max, Syntax::Operator},
    {L"MOD", TermNode::Kind::Mod, Syntax::Operator},
    {L"sin[", TermNode::Kind::Sin, Syntax::Function},
    {L"cos[", TermNode::Kind::Cos, Syntax::Function},
    {L"asin[", TermNode::Kind::Asin, Syntax::Function},
    {L"acos[", TermNode::Kind::Acos, Syntax::Function},
    {L"rand[", TermNode::Kind::Rand, Syntax::Function},
    {L"(", TermNode::Kind::Number, Syntax::Open},
    {L")", TermNode::Kind::Number, Syntax::Close},
    {L",", TermNode::Kind::Number, Syntax::Comma},
    {L"]", TermNode::Kind::Number, Syntax::CloseFunction},
};

const Word *lookUp(std::wstring_view token)
{
    for (const Word &word : kVocabulary)
        if (word.text == token)
            return &word;
    return nullptr;
}

Syntax syntaxOf(std::wstring_view token)
{
    const Word *word = lookUp(token);
    return word ? word->syntax : Syntax::Other;
}

// "[" is not listed because it must stay attached to the word before it; splitTermTokens handles
// it separately.
bool isSeparated(wchar_t c)
{
    switch (c) {
    case L'(': case L')': case L'+': case L'-': case L'*': case L'/': case L']': case L',':
        return true;
    default:
        return false;
    }
}

} // namespace

void setTermClock(const PerfTimer *clock) { g_termClock = clock; }
const PerfTimer *getTermClock() { return g_termClock; }

// "2*sin[TIME]" becomes 2, *, sin[, TIME and ]. With a blank before the bracket, "sin [" gives the
// two words "sin" and "[", and neither is in the vocabulary. A minus is a word of its own too, so
// "-5" reaches the builder as two tokens.
std::vector<std::wstring> splitTermTokens(std::wstring_view text)
{
    std::vector<std::wstring> tokens;
    std::wstring current;
    auto flush = [&] {
        if (!current.empty())
            tokens.push_back(std::move(current));
        // A moved-from string has an unspecified value, so it is emptied before the next word is
        // gathered.
        current.clear();
    };
    for (const wchar_t c : text) {
        if (c == L' ') {
            flush();
        } else if (isSeparated(c)) {
            flush();
            tokens.emplace_back(1, c);
        } else if (c == L'[') {
            current += c;
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return tokens;
}

// Builds a tree from a token list with an explicit work list. Nodes are built
// in the order a recursive builder would visit them (a node, then its
// subtrees in their building order), so the random draws land on the same
// nodes. Matching brackets are found once for the whole list, which keeps
// the dropping of outer brackets and the skipping of groups cheap.
struct TermNode::Builder {
    struct Item {
        TermNode *node;
        std::size_t begin, end;
    };

    // Only a reference: the list must outlive the builder. The nodes copy their words, so the tree
    // does not need the list afterwards.
    const std::vector<std::wstring> &tokens;
    std::vector<Syntax> syntax;
    std::vector<std::size_t> closingParen;    // for "(": its ")" or kNone
    std::vector<std::size_t> closingFunction; // for an opener: its "]" or kNone
    std::vector<Item> work;
    // Right children replaced by a later "," are built (they take their
    // draws) and then dropped.
    std::vector<std::unique_ptr<TermNode>> dropped;

    explicit Builder(const std::vector<std::wstring> &list)
        : tokens(list), syntax(list.size()), closingParen(list.size(), kNone),
          closingFunction(list.size(), kNone)
    {
        // Indices of openers still waiting for a partner. Round and function brackets are matched
        // on separate stacks, so a missing one of one sort does not upset the pairs of the other.
        // A closer with no opener waiting is ignored here.
        std::vector<std::size_t> parens, functions;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            syntax[i] = syntaxOf(tokens[i]);
            switch (syntax[i]) {
            case Syntax::Open:
                parens.push_back(i);
                break;
            case Syntax::Close:
                if (!parens.empty()) {
                    closingParen[parens.back()] = i;
                    parens.pop_back();
                }
                break;
            case Syntax::Function:
                functions.push_back(i);
                break;
            case Syntax::CloseFunction:
                if (!functions.empty()) {
                    closingFunction[functions.back()] = i;
                    functions.pop_back();
                }
                break;
            default:
                break;
            }
        }
    }

    void run(TermNode &root)
    {
        // Items point at nodes already owned by the tree or by `dropped`, so the pointers stay
        // valid while `work` grows.
        work.push_back({&root, 0, tokens.size()});
        while (!work.empty()) {
            const Item item = work.back();
            work.pop_back();
            build(item);
        }
    }

    void build(Item item)
    {
        TermNode &node = *item.node;
        // Drawn for every node, not just for `rand[`, and before its children are queued. Skipping
        // or moving a draw would shift the values that all later nodes get.
        node.m_random = randomDouble(0.0, 1.0);
        std::size_t b = item.begin, e = item.end;
        // The partner test keeps "( 1 ) + ( 2 )" whole: its first bracket closes at index 2, not
        // at the last index 6. "( ( 7 ) )" loses both pairs and ends as the single word 7.
        while (e - b >= 2 && syntax[b] == Syntax::Open && closingParen[b] == e - 1) {
            ++b;
            --e;
        }
        // Reached for "()" and for a missing operand: "-5" splits at the minus with nothing on its
        // left, giving 0 - 5.
        if (b == e) {
            node.setToken(L"0");
            return;
        }
        if (e - b == 1) {
            node.setToken(tokens[b]);
            return;
        }
        const std::size_t split = findSplit(b, e);
        if (split == kNone) {
            node.setToken(std::wstring());
            return;
        }
        node.setToken(tokens[split]);
        // The split word goes to neither side. As everything after the first operator goes right,
        // "1 - 2 - 3" is 1 - (2 - 3) = 2.
        if (syntax[split] == Syntax::Operator) {
            node.m_left.reset(new TermNode);
            node.m_right.reset(new TermNode);
            // The list is last in, first out: the right side is queued first so that the left
            // subtree is built, and takes its draws, before it.
            work.push_back({node.m_right.get(), split + 1, e});
            work.push_back({node.m_left.get(), b, split});
        } else {
            splitArguments(node, split, e);
        }
    }

    // The first operator or function opener at bracket depth 0, or kNone.
    std::size_t findSplit(std::size_t b, std::size_t e) const
    {
        // Stays at 0 or below: a group opened at depth 0 is jumped over, not counted, and a ")"
        // without its opener lowers the depth. Operators after such a ")" cannot split until a
        // later "(" brings the depth back to 0.
        long depth = 0;
        for (std::size_t i = b; i < e; ++i) {
            switch (syntax[i]) {
            case Syntax::Open:
                // A group closed inside the list comes back to this depth;
                // one that is not closed never does.
                if (depth >= 0) {
                    if (closingParen[i] == kNone || closingParen[i] >= e)
                        return kNone;
                    // Lands on the ")" itself; the loop's own step then moves past it, so the
                    // Close case does not see it.
                    i = closingParen[i];
                } else {
                    ++depth;
                }
                break;
            case Syntax::Close:
                --depth;
                break;
            case Syntax::Operator:
            case Syntax::Function:
                if (depth == 0)
                    return i;
                break;
            default:
                break;
            }
        }
        return kNone;
    }

    // The arguments of the function opened at `opener`: every "," at its
    // own level makes the tokens since the previous one (or the opener) the
    // right child, the last one wins; the tokens after the last "," up to
    // the closing "]" (or the end) are the left child.
    void splitArguments(TermNode &node, std::size_t opener, std::size_t e)
    {
        // The partner may lie beyond this range, since the matching covered the whole list. Then
        // the function counts as unclosed and its arguments run to the end of the range.
        std::size_t close = closingFunction[opener];
        const bool closed = close != kNone && close < e;
        if (!closed)
            close = e;
        std::vector<std::size_t> commas;
        for (std::size_t j = opener + 1; j < close; ++j) {
            if (syntax[j] == Syntax::Comma) {
                commas.push_back(j);
            } else if (syntax[j] == Syntax::Function) {
                // Jumping over an inner function keeps its commas out of this one: "rand[ rand[ 1
                // , 2 ] , 9 ]" has one comma of its own, at index 6.
                const std::size_t inner = closingFunction[j];
                if (inner == kNone || inner >= close)
                    break; // the level never comes back within the list
                j = inner;
            }
        }
        const std::size_t leftBegin = commas.empty() ? opener + 1 : commas.back() + 1;
        node.m_left.reset(new TermNode);
        // Queued before the other arguments and therefore built after them, which makes the draws
        // follow reading order.
        work.push_back({node.m_left.get(), leftBegin, close});
        // Counts down from the last comma to the first, so the first argument ends on top of the
        // work list. For "rand[ 1 , 2 , 3 ]" the left child is 3, the right child 2, and 1 goes to
        // `dropped`.
        for (std::size_t k = commas.size(); k-- > 0;) {
            const std::size_t from = k == 0 ? opener + 1 : commas[k - 1] + 1;
            TermNode *child = new TermNode;
            if (k + 1 == commas.size()) {
                node.m_right.reset(child);
            } else {
                dropped.emplace_back(child);
            }
            work.push_back({child, from, commas[k]});
        }
    }
};

TermNode::TermNode(const std::vector<std::wstring> &tokens)
{
    // Living only as long as this constructor, the builder frees the dropped subtrees after every
    // queued item has been built.
    Builder builder(tokens);
    builder.run(*this);
}

void TermNode::setToken(const std::wstring &token)
{
    m_token = token;
    const Word *word = lookUp(token);
    m_kind = word ? word->kind : Kind::Number;
    // Parsed once here so that evaluate does no text work.
    m_number = m_kind == Kind::Number ? textToDouble(std::wstring_view(token)) : 0.0;
}

// Copies node by node with a work list. It makes no random draws, so copying leaves the generator
// where it was and the copy evaluates with the same random values.
TermNode::TermNode(const TermNode &other)
{
    struct Pair {
        TermNode *to;
        const TermNode *from;
    };
    std::vector<Pair> work{{this, &other}};
    while (!work.empty()) {
        const Pair p = work.back();
        work.pop_back();
        p.to->m_token = p.from->m_token;
        p.to->m_random = p.from->m_random;
        p.to->m_number = p.from->m_number;
        p.to->m_kind = p.from->m_kind;
        if (p.from->m_left) {
            p.to->m_left.reset(new TermNode);
            work.push_back({p.to->m_left.get(), p.from->m_left.get()});
        }
        if (p.from->m_right) {
            p.to->m_right.reset(new TermNode);
            work.push_back({p.to->m_right.get(), p.from->m_right.get()});
        }
    }
}

TermNode::~TermNode()
{
    // Children are taken off before they go, so no destructor recurses.
    std::vector<std::unique_ptr<TermNode>> pending;
    if (m_left)
        pending.push_back(std::move(m_left));
    if (m_right)
        pending.push_back(std::move(m_right));
    while (!pending.empty()) {
        // Once its children have moved to `pending`, this node dies childless at the end of the
        // pass. A long sum nests one level per operator, so recursive destruction could exhaust
        // the call stack.
        std::unique_ptr<TermNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->m_left)
            pending.push_back(std::move(node->m_left));
        if (node->m_right)
            pending.push_back(std::move(node->m_right));
    }
}

// Arguments dropped while building are not part of the tree: "rand[ 1 , 2 , 3 ]" counts 3 nodes,
// not 4.
std::size_t TermNode::countNodes() const
{
    std::size_t count = 0;
    std::vector<const TermNode *> work{this};
    while (!work.empty()) {
        const TermNode *node = work.back();
        work.pop_back();
        ++count;
        if (node->m_left)
            work.push_back(node->m_left.get());
        if (node->m_right)
            work.push_back(node->m_right.get());
    }
    return count;
}

namespace {

// A combining node is met twice: first to queue its children, then, with `childrenDone` set, to
// use their values.
struct Frame {
    const TermNode *node;
    bool childrenDone;
};

double leafValue(TermNode::Kind kind, double number)
{
    const PerfTimer *clock = g_termClock;
    switch (kind) {
    case TermNode::Kind::Time:
        return clock ? clock->getGameTime() : 0.0;
    case TermNode::Kind::DeltaTime:
        return clock ? clock->getGameDelta() : 0.0;
    case TermNode::Kind::RealTime:
        return clock ? clock->getRealTime() : 0.0;
    case TermNode::Kind::DeltaRealTime:
        return clock ? clock->getRealDelta() : 0.0;
    default:
        return number;
    }
}

// Functions of one argument read only `left`. Nothing is checked here: asin and acos outside [-1,
// 1] give NaN, and angles are in radians.
double combine(TermNode::Kind kind, double left, double right, bool hasRight, double random)
{
    switch (kind) {
    case TermNode::Kind::Add: return left + right;
    case TermNode::Kind::Subtract: return left - right;
    case TermNode::Kind::Multiply: return left * right;
    case TermNode::Kind::Divide: return left / right;
    // Comparisons with NaN are false, so MIN and MAX return the left value whenever either side is
    // NaN.
    case TermNode::Kind::Min: return right < left ? right : left;
    case TermNode::Kind::Max: return right > left ? right : left;
    // fmod keeps the sign of the left operand: -7 MOD 3 is -1, not 2.
    case TermNode::Kind::Mod: return std::fmod(left, right);
    case TermNode::Kind::Sin: return std::sin(left);
    case TermNode::Kind::Cos: return std::cos(left);
    case TermNode::Kind::Asin: return std::asin(left);
    case TermNode::Kind::Acos: return std::acos(left);
    case TermNode::Kind::Rand: {
        // The right child is the first argument, the left one the last.
        const double low = hasRight ? right : 0.0;
        // With a random value of 0.25, "rand[ 2 , 6 ]" gives 2 + 4 x 0.25 = 3. The bounds may come
        // in either order.
        return low + (left - low) * random;
    }
    default:
        return 0.0;
    }
}

// Relies on the order of Kind: the number and the four variables come before Add, everything with
// operands from Add on. A new kind must go on the proper side.
bool isCombining(TermNode::Kind kind) { return kind >= TermNode::Kind::Add; }

} // namespace

double TermNode::evaluate() const
{
    if (!isCombining(m_kind))
        return leafValue(m_kind, m_number);
    // Post-order over an explicit stack; the values of finished subtrees
    // wait on a second stack (left below right). Missing operands are 0.
    thread_local std::vector<Frame> frames;
    thread_local std::vector<double> values;
    // The stacks keep their capacity between calls on a thread. Working only above these marks
    // leaves entries already present untouched.
    const std::size_t frameBase = frames.size(), valueBase = values.size();
    frames.push_back({this, false});
    while (frames.size() > frameBase) {
        Frame &top = frames.back();
        const TermNode *node = top.node;
        if (!isCombining(node->m_kind)) {
            values.push_back(leafValue(node->m_kind, node->m_number));
            frames.pop_back();
            continue;
        }
        if (!top.childrenDone) {
            // Set before the pushes below, which may reallocate `frames` and leave `top` dangling;
            // `node` is a copy of the pointer for the same reason.
            top.childrenDone = true;
            if (node->m_right)
                frames.push_back({node->m_right.get(), false});
            if (node->m_left)
                frames.push_back({node->m_left.get(), false});
            continue;
        }
        double right = 0.0, left = 0.0;
        // Each finished subtree leaves exactly one value. The left one was evaluated first, so the
        // right one lies on top and must be taken first; swapping the two blocks would turn 5 - 3
        // into 3 - 5.
        if (node->m_right) {
            right = values.back();
            values.pop_back();
        }
        if (node->m_left) {
            left = values.back();
            values.pop_back();
        }
        frames.pop_back();
        values.push_back(combine(node->m_kind, left, right, node->m_right != nullptr, node->m_random));
    }
    const double result = values.back();
    // Removes the root's value, the only one left above the mark.
    values.resize(valueBase);
    return result;
}

std::unique_ptr<TermNode> parseTerm(std::wstring_view text)
{
    return std::make_unique<TermNode>(splitTermTokens(text));
}

} // namespace Vel3D
