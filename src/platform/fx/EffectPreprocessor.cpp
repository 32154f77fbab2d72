// The effect preprocessor (see EffectSource.h).
//
// Macro expansion follows the C rules closely enough for shader code: a
// token carries the set of macros it came out of and is never expanded by
// one of those again, arguments are expanded before they are put in, and a
// replacement is rescanned together with the rest of the line. # and ## are
// not operators here. Work is counted: a run that produces more than
// kMaxExpansionTokens tokens, nests arguments deeper than
// kMaxArgumentDepth or writes more than kMaxOutputBytes stops with an error.
#include "platform/fx/EffectSource.h"

#include "platform/base/Utf.h"
#include "platform/fx/EffectText.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <unordered_map>

namespace platform::fx {

namespace {

// Turns effect source into a flat list of output lines, each tagged with the file and line it came
// from. The text is cut into logical lines without comments; lines starting with # drive the
// conditionals, macros and includes, while active text lines are macro-expanded and written out.
// An include recurses into the same line loop, so macros, the conditional stack and the work
// counters are shared by the whole chain of files. #if reuses the macro expander before a small
// recursive parser computes the value. The first failure appends one message to the caller's error
// text and ends the run.
constexpr std::size_t kMaxExpansionTokens = 1u << 16;
// Counted over the whole run, not per file: 4u << 20 is 4,194,304 bytes, checked in emit().
constexpr std::size_t kMaxOutputBytes = 4u << 20;
constexpr int kMaxArgumentDepth = 64;
// Bounds the recursion of the #if parser, which parentheses, unary operators, right operands and
// ?: all deepen.
constexpr int kMaxExpressionDepth = 200;

using internal::isDigit;
using internal::isIdentChar;
using internal::isIdentStart;
using internal::isSpace;

// The empty check has to come first, since text[0] is read right after it. The whole text must
// fit, so "A B" fails, which is how #ifdef and #undef reject trailing words.
bool isIdentifier(std::string_view text)
{
    if (text.empty() || !isIdentStart(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(), isIdentChar);
}

// Punct covers whatever the other kinds do not, one character per token. An operator such as << is
// therefore two tokens here and is put together again by the #if parser.
enum class PpKind { Ident, Number, String, Punct, Space };

// A token views text that outlives it (the line being read, a macro's
// body); `hide` names the set of macros it came out of (HideSets).
struct PpToken {
    PpKind kind = PpKind::Punct;
    std::string_view text;
    // An index into HideSets, not a macro id. Tokens fresh from tokenize() and tokens in a stored
    // macro body have 0; expandTokens() sets it on the copies it puts in.
    std::uint32_t hide = 0;
};

// Sets of macro ids, each kept once and named by its index (0: empty), with
// the unions the expansion asks for remembered.
class HideSets {
public:
    // Puts the empty set at index 0, so a default token hides nothing. It is not entered in
    // m_index, which is fine because join() and unite() only intern sets with at least one id.
    HideSets() { m_sets.emplace_back(); }
    bool contains(std::uint32_t set, std::uint32_t id) const
    {
        const std::vector<std::uint32_t> &s = m_sets[set];
        return std::binary_search(s.begin(), s.end(), id);
    }
    // The set of a, b and the id.
    std::uint32_t join(std::uint32_t a, std::uint32_t b, std::uint32_t id)
    {
        // Ordering the pair lets (a, b) and (b, a) share one remembered union, and leaves the
        // empty set, if there is one, in a.
        if (a > b)
            std::swap(a, b);
        // The cheap cases skip the union: with a = 0 the answer is b, and with equal sets it is
        // either one. unite() thus sees two different sets that are not empty.
        const std::uint32_t both = a == 0 ? b : (a == b ? a : unite(a, b));
        const std::uint64_t key = (static_cast<std::uint64_t>(both) << 32) | id;
        const auto found = m_withId.find(key);
        if (found != m_withId.end())
            return found->second;
        // A copy is needed, not a reference: the id may be inserted into it, and intern() can grow
        // m_sets, which would leave a reference dangling. For set {2, 7} and id 5 the copy becomes
        // {2, 5, 7}.
        std::vector<std::uint32_t> s = m_sets[both];
        const auto at = std::lower_bound(s.begin(), s.end(), id);
        if (at == s.end() || *at != id)
            s.insert(at, id);
        const std::uint32_t result = intern(std::move(s));
        m_withId.emplace(key, result);
        return result;
    }

private:
    std::uint32_t unite(std::uint32_t a, std::uint32_t b)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
        const auto found = m_unions.find(key);
        if (found != m_unions.end())
            return found->second;
        std::vector<std::uint32_t> s;
        std::set_union(m_sets[a].begin(), m_sets[a].end(), m_sets[b].begin(), m_sets[b].end(), std::back_inserter(s));
        const std::uint32_t result = intern(std::move(s));
        m_unions.emplace(key, result);
        return result;
    }
    // Returns the index of an equal set if there is one and appends the set otherwise. Indices
    // stay valid for the life of the object because sets are not removed or changed after this.
    std::uint32_t intern(std::vector<std::uint32_t> set)
    {
        const auto found = m_index.find(set);
        if (found != m_index.end())
            return found->second;
        const std::uint32_t id = static_cast<std::uint32_t>(m_sets.size());
        m_sets.push_back(set);
        m_index.emplace(std::move(set), id);
        return id;
    }

    std::vector<std::vector<std::uint32_t>> m_sets;
    std::map<std::vector<std::uint32_t>, std::uint32_t> m_index;
    std::unordered_map<std::uint64_t, std::uint32_t> m_unions, m_withId;
};

// Splits a logical line into tokens; runs of white space become one blank.
std::vector<PpToken> tokenize(std::string_view s)
{
    std::vector<PpToken> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t j = i + 1;
        PpKind kind = PpKind::Punct;
        if (isSpace(c)) {
            while (j < s.size() && isSpace(s[j]))
                ++j;
            out.push_back(PpToken{PpKind::Space, " ", 0});
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            kind = PpKind::Ident;
            while (j < s.size() && isIdentChar(s[j]))
                ++j;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            kind = PpKind::Number;
            while (j < s.size()) {
                const char d = s[j];
                // A sign right after e or E belongs to the number, so "1.0e-5f" is one token. The
                // letters inside a number are not looked up as macro names.
                if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))
                    ++j;
                else if (isIdentChar(d) || d == '.')
                    ++j;
                else
                    break;
            }
        } else if (c == '"') {
            kind = PpKind::String;
            while (j < s.size() && s[j] != '"') {
                // Steps over the escaped character too, so \" does not end the string. The bound
                // check keeps j inside the text when a backslash is the last character.
                if (s[j] == '\\' && j + 1 < s.size())
                    ++j;
                ++j;
            }
            if (j < s.size())
                ++j;
        }
        out.push_back(PpToken{kind, s.substr(i, j - i), 0});
        i = j;
    }
    return out;
}

// A logical line of a file: continuation lines joined, comments gone.
struct LogicalLine {
    std::string text;
    // The first physical line of the joined text, which is the one used in messages and in the
    // output.
    std::uint32_t line = 0;
};

// The file's logical lines; `unclosedComment` gets the line of a "/*" that
// the file does not close (0 when every one is closed).
std::vector<LogicalLine> logicalLines(std::string_view text, std::uint32_t &unclosedComment)
{
    std::vector<LogicalLine> lines;
    std::string current;
    std::uint32_t physical = 1, start = 1, commentStart = 0;
    bool inBlock = false, inString = false;
    std::size_t i = 0;
    // Called after physical has been advanced past a newline, so start is then the number of the
    // following line. The clear() is needed because a moved-from string has no specified content.
    auto endLine = [&] {
        lines.push_back(LogicalLine{std::move(current), start});
        current.clear();
        start = physical;
    };
    while (i < text.size()) {
        const char c = text[i];
        // Line splicing comes first.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n'))) {
            i += text[i + 1] == '\n' ? 2 : 3;
            ++physical;
            continue;
        }
        // Handled before the comment and string states, so a block comment over several lines
        // still yields one entry per line and the numbers stay right. A quote left open affects
        // its own line only.
        if (c == '\n') {
            ++physical;
            inString = false;
            ++i;
            endLine();
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (inBlock) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                inBlock = false;
                current += ' ';
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (inString) {
            current += c;
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') {
                current += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            inBlock = true;
            // Remembered because the error is found only at the end of the text, where physical is
            // already far past the opening.
            commentStart = physical;
            i += 2;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // To the end of the line, continuation lines included.
            while (i < text.size() && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++physical;
                    i += 2;
                    continue;
                }
                ++i;
            }
            // The newline is left unread, so the main loop counts it and ends the logical line.
            continue;
        }
        if (c == '"')
            inString = true;
        current += c;
        ++i;
    }
    // Takes up a last line that has no newline after it.
    if (!current.empty())
        endLine();
    unclosedComment = inBlock ? commentStart : 0;
    return lines;
}

std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// body points into text, so a definition must not be copied or moved once body is filled: the
// views would still refer to the old string, and short strings hold their characters inside the
// object.
struct MacroDef {
    std::uint32_t id = 0;
    bool functionLike = false;
    std::vector<std::string> params;
    std::string text;        // the body as written; `body` views it
    std::vector<PpToken> body;
};

// One open #if. taken records that some branch has already been chosen, which rules out the later
// #elif and #else branches; parentActive keeps the state of the region around it, so nothing
// inside a skipped region can become active.
struct Conditional {
    bool parentActive = true;
    bool active = true;
    bool taken = false;
    bool sawElse = false;
};

// Holds the state of one run. out and errors belong to the caller and are kept as references, and
// includes may be null, in which case an #include fails. Macros from the caller must be defined
// before run().
class Preprocessor {
public:
    Preprocessor(IncludeSource *includes, Preprocessed &out, std::string &errors)
        : m_includes(includes), m_out(out), m_errors(errors)
    {
    }

    bool defineMacro(const Macro &macro)
    {
        // "defined" is refused as a macro name because evaluate() treats it as an operator in #if.
        if (!isIdentifier(macro.name) || macro.name == "defined") {
            m_errors += "error: invalid macro name '" + macro.name + "'\n";
            return false;
        }
        MacroDef &def = m_macros[macro.name];
        // Clears the previous definition first, so a name given twice ends up with the later text.
        // Macros defined this way take no parameters: "F(x)" is not an identifier and is refused
        // above.
        def = MacroDef{};
        def.id = m_nextId++;
        def.text = macro.definition;
        // Tokenized from the stored copy, not from macro.definition, because the tokens keep views
        // into it.
        def.body = trimmed(tokenize(def.text));
        return true;
    }

    bool run(std::string_view source, const std::wstring &name)
    {
        // The source must be the first entry, since processFile() is told that its file index is
        // 0.
        m_out.files.push_back(SourceFile{name, effectHash(source)});
        // The source itself goes on the stack, so an include that leads back to it is found as a
        // cycle.
        m_stack.push_back(lowerName(name));
        const bool ok = processFile(source, 0);
        m_stack.pop_back();
        return ok;
    }

private:
    // Makes a key for comparing file names: ASCII letters are lowered and slashes unified, so
    // "FX/Common.fxh" and "fx\common.fxh" are the same file. The names in the output keep their
    // spelling.
    static std::wstring lowerName(std::wstring name)
    {
        for (wchar_t &c : name) {
            c = asciiLower(c);
            if (c == L'/')
                c = L'\\';
        }
        return name;
    }

    // Returns false so that callers can report and leave in one statement. file must be an index
    // into m_out.files for the message to carry the file's name.
    bool fail(std::uint32_t file, std::uint32_t line, std::string_view what)
    {
        m_errors += formatMessage(m_out.files, file, line, what);
        return false;
    }

    // Removes blanks at both ends only; those between tokens stay, as join() turns them into the
    // blanks of the output.
    static std::vector<PpToken> trimmed(std::vector<PpToken> tokens)
    {
        while (!tokens.empty() && tokens.back().kind == PpKind::Space)
            tokens.pop_back();
        std::size_t b = 0;
        while (b < tokens.size() && tokens[b].kind == PpKind::Space)
            ++b;
        tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(b));
        return tokens;
    }

    // Reads one file, the source or an include, line by line. Directives are recognized before
    // expansion, so a # that comes out of a macro does not start one.
    bool processFile(std::string_view text, std::uint32_t file)
    {
        // The conditionals open on entry belong to the including files. This mark keeps an #endif
        // or #else here from touching them and shows at the end whether this file closed its own.
        const std::size_t conditionalBase = m_conditionals.size();
        std::uint32_t unclosedComment = 0;
        const std::vector<LogicalLine> lines = logicalLines(text, unclosedComment);
        if (unclosedComment != 0)
            return fail(file, unclosedComment, "the comment \"/*\" is not closed before the end of the file");
        for (const LogicalLine &l : lines) {
            std::size_t p = 0;
            while (p < l.text.size() && isSpace(l.text[p]))
                ++p;
            if (p < l.text.size() && l.text[p] == '#') {
                if (!directive(std::string_view(l.text).substr(p + 1), file, l.line, conditionalBase))
                    return false;
                continue;
            }
            // Skipped lines are dropped before expansion, so a wrong macro call in them is no
            // error and costs no expansion work.
            if (!active())
                continue;
            std::string expanded;
            if (!expandText(l.text, expanded, file, l.line))
                return false;
            if (!emit(trim(expanded), file, l.line))
                return false;
        }
        if (m_conditionals.size() != conditionalBase) {
            m_conditionals.resize(conditionalBase);
            return fail(file, lines.empty() ? 1 : lines.back().line, "#if without #endif");
        }
        return true;
    }

    // Looking at the innermost conditional is enough, because it can be active only if its parent
    // was.
    bool active() const { return m_conditionals.empty() || m_conditionals.back().active; }

    // Blank lines are left out, so positions in m_out.lines do not follow the source; the file and
    // line stored with each entry do.
    bool emit(std::string text, std::uint32_t file, std::uint32_t line)
    {
        if (text.empty())
            return true;
        // The 16 added per line makes many very short lines count toward the limit as well, not
        // just their characters.
        m_outBytes += text.size() + 16;
        if (m_outBytes > kMaxOutputBytes)
            return fail(file, line, "the preprocessed effect is too large");
        m_out.lines.push_back(SourceLine{std::move(text), file, line});
        return true;
    }

    // rest is what follows the #. Blanks before the name are allowed, so "#  define" works, and
    // args starts directly after the name, which define() relies on to tell "A(" from "A (".
    bool directive(std::string_view rest, std::uint32_t file, std::uint32_t line, std::size_t conditionalBase)
    {
        std::size_t p = 0;
        while (p < rest.size() && isSpace(rest[p]))
            ++p;
        std::size_t e = p;
        while (e < rest.size() && isIdentChar(rest[e]))
            ++e;
        const std::string name(rest.substr(p, e - p));
        const std::string_view args = rest.substr(e);

        // Conditionals are followed even inside skipped regions.
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            // The stack is shared by all files being read, so the limit holds for the include
            // chain as a whole.
            if (m_conditionals.size() >= static_cast<std::size_t>(kMaxConditionalDepth))
                return fail(file, line, "conditionals nested too deeply");
            Conditional c;
            c.parentActive = active();
            bool value = false;
            // In a skipped region the condition is not evaluated, so a bad expression there is no
            // error. The entry is still pushed, with active false, so that its #endif finds its
            // match.
            if (c.parentActive) {
                if (name == "if") {
                    if (!evaluate(args, file, line, value))
                        return false;
                } else {
                    const std::string macro = trim(args);
                    if (!isIdentifier(macro))
                        return fail(file, line, "#" + name + " expects a macro name");
                    value = m_macros.count(macro) != 0;
                    if (name == "ifndef")
                        value = !value;
                }
            }
            c.active = c.parentActive && value;
            c.taken = c.active;
            m_conditionals.push_back(c);
            return true;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            // At or below the base, the innermost conditional belongs to an including file, or
            // there is none at all.
            if (m_conditionals.size() <= conditionalBase)
                return fail(file, line, "#" + name + " without #if");
            Conditional &c = m_conditionals.back();
            if (name == "endif") {
                // Ends the lifetime of c, so it must not be used after this.
                m_conditionals.pop_back();
                return true;
            }
            if (c.sawElse)
                return fail(file, line, "#" + name + " after #else");
            if (name == "else") {
                c.sawElse = true;
                // In a skipped region taken is false, and parentActive is what keeps the #else
                // branch off.
                c.active = c.parentActive && !c.taken;
                c.taken = c.taken || c.active;
                return true;
            }
            bool value = false;
            // The condition is evaluated only when this branch could still be chosen. After "#if
            // 1", an "#elif 1/0" is passed over without a division error.
            if (c.parentActive && !c.taken && !evaluate(args, file, line, value))
                return false;
            // For "#if 0", "#elif 1", "#elif 1": the first #elif finds taken false and becomes
            // active, setting taken; the second finds taken true and stays off, although its
            // condition would hold.
            c.active = c.parentActive && !c.taken && value;
            c.taken = c.taken || c.active;
            return true;
        }
        // From here on directives have an effect, so they are ignored in skipped regions, #error
        // and #include among them.
        if (!active())
            return true;
        if (name == "define")
            return define(args, file, line);
        if (name == "undef") {
            const std::string macro = trim(args);
            if (!isIdentifier(macro))
                return fail(file, line, "#undef expects a macro name");
            // Removing a name that is not defined does nothing and is no error.
            m_macros.erase(macro);
            return true;
        }
        if (name == "include")
            return include(args, file, line);
        if (name == "error")
            return fail(file, line, "#error " + trim(args));
        // #line and a lone # are dropped; positions come from the reader's own line count.
        if (name == "line" || name.empty())
            return true;
        // #pragma, #extension and the like are GLSL's.
        return emit("#" + trim(rest), file, line);
    }

    bool define(std::string_view args, std::uint32_t file, std::uint32_t line)
    {
        std::size_t p = 0;
        while (p < args.size() && isSpace(args[p]))
            ++p;
        std::size_t e = p;
        while (e < args.size() && isIdentChar(args[e]))
            ++e;
        const std::string name(args.substr(p, e - p));
        if (!isIdentifier(name) || name == "defined")
            return fail(file, line, "#define expects a macro name");
        MacroDef def;
        std::string_view body = args.substr(e);
        // The parenthesis must touch the name to start a parameter list. "#define A(x) x" takes
        // one argument, while "#define A (x)" takes none and has the body "(x)".
        if (!body.empty() && body[0] == '(') {
            def.functionLike = true;
            const std::size_t close = body.find(')');
            if (close == std::string_view::npos)
                return fail(file, line, "missing ')' in the parameters of macro '" + name + "'");
            for (const PpToken &t : tokenize(body.substr(1, close - 1))) {
                if (t.kind == PpKind::Space)
                    continue;
                if (t.kind == PpKind::Ident) {
                    if (std::find(def.params.begin(), def.params.end(), t.text) != def.params.end())
                        return fail(file, line,
                                    "duplicate parameter '" + std::string(t.text) + "' of macro '" + name + "'");
                    // Stored as a string of its own, because the token views the line, which is
                    // gone once its file has been read.
                    def.params.emplace_back(t.text);
                } else if (t.text != ",") {
                    return fail(file, line, "bad parameter list of macro '" + name + "'");
                }
            }
            body = body.substr(close + 1);
        }
        MacroDef &stored = m_macros[name];
        // Moved in while body is still empty; text is set next and tokenized last, in its final
        // place. Map nodes do not move on a rehash, so the views stay good until the macro is
        // redefined or removed.
        stored = std::move(def);
        stored.id = m_nextId++;
        stored.text = std::string(body);
        stored.body = trimmed(tokenize(stored.text));
        return true;
    }

    bool include(std::string_view args, std::uint32_t file, std::uint32_t line)
    {
        const std::string target = trim(args);
        const bool quoted = target.size() >= 2 && target.front() == '"' && target.back() == '"';
        const bool angled = target.size() >= 2 && target.front() == '<' && target.back() == '>';
        if (!quoted && !angled)
            return fail(file, line, "#include expects \"name\" or <name>");
        const std::string name = target.substr(1, target.size() - 2);
        // The stack also holds the source itself, so a direct include from it sees size 1. With
        // the > this permits kMaxIncludeDepth levels of includes below the source.
        if (static_cast<int>(m_stack.size()) > kMaxIncludeDepth)
            return fail(file, line, "includes nested too deeply at \"" + name + "\"");
        std::wstring openedAs;
        std::string text;
        if (!m_includes || name.empty() ||
            !m_includes->open(name, target.front() == '<', m_out.files[file].name, openedAs, text))
            return fail(file, line, "cannot open include file \"" + name + "\"");
        // Cycles are judged by the opened name, not the written one, so two spellings that lead to
        // the same file are caught. Including a file twice in a row is fine, since only files
        // still being read are on the stack.
        const std::wstring key = lowerName(openedAs);
        if (std::find(m_stack.begin(), m_stack.end(), key) != m_stack.end())
            return fail(file, line, "include cycle: \"" + name + "\" includes itself");
        // A file included again keeps its first index, so m_out.files lists it once, with the hash
        // of its text from the first time.
        std::uint32_t index = 0;
        while (index < m_out.files.size() && lowerName(m_out.files[index].name) != key)
            ++index;
        if (index == m_out.files.size())
            m_out.files.push_back(SourceFile{openedAs, effectHash(text)});
        m_stack.push_back(key);
        const bool ok = processFile(text, index);
        m_stack.pop_back();
        return ok;
    }

    // ---- expansion ----

    bool expandTokens(std::vector<PpToken> input, std::vector<PpToken> &out, int depth, std::uint32_t file,
                      std::uint32_t line)
    {
        if (depth > kMaxArgumentDepth)
            return fail(file, line, "macro arguments nested too deeply");
        std::deque<PpToken> work(std::make_move_iterator(input.begin()), std::make_move_iterator(input.end()));
        while (!work.empty()) {
            PpToken tok = std::move(work.front());
            work.pop_front();
            const auto found = tok.kind == PpKind::Ident ? m_macros.find(tok.text) : m_macros.end();
            // Hidden tokens pass through, which ends recursion. With "#define A B" (id 1) and
            // "#define B A" (id 2), A gives B with {1}, B gives A with {1, 2}, and this A is
            // hidden by id 1 and written out.
            if (found == m_macros.end() || m_hideSets.contains(tok.hide, found->second.id)) {
                out.push_back(std::move(tok));
                continue;
            }
            const MacroDef &def = found->second;
            std::vector<PpToken> replacement;
            if (def.functionLike) {
                std::size_t k = 0;
                while (k < work.size() && work[k].kind == PpKind::Space)
                    ++k;
                // A function-like macro without an argument list is plain text. Lines are expanded
                // one at a time, so the parenthesis cannot be on the next logical line either.
                if (k == work.size() || work[k].text != "(") {
                    out.push_back(std::move(tok));
                    continue;
                }
                work.erase(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(k + 1));
                // Starts with one empty argument, so "F()" gives one and "F(a,)" gives two. Commas
                // inside inner parentheses do not split: "F((a,b),c)" has two arguments.
                std::vector<std::vector<PpToken>> args(1);
                int level = 1;
                for (;;) {
                    if (work.empty())
                        return fail(file, line, "unterminated arguments of macro '" + std::string(tok.text) + "'");
                    PpToken t = std::move(work.front());
                    work.pop_front();
                    if (t.text == "(") {
                        ++level;
                    } else if (t.text == ")") {
                        if (--level == 0)
                            break;
                    } else if (t.text == "," && level == 1) {
                        args.emplace_back();
                        continue;
                    }
                    args.back().push_back(std::move(t));
                }
                // "F()" yields one empty argument, which has to be accepted for a macro with no
                // parameters. With one parameter the same call passes an empty argument, as the
                // counts already agree.
                const bool noArgs = args.size() == 1 && trimmed(args[0]).empty();
                if (!(def.params.empty() && noArgs) && args.size() != def.params.size())
                    return fail(file, line,
                                "macro '" + std::string(tok.text) + "' takes " + std::to_string(def.params.size()) +
                                    " arguments");
                std::vector<std::vector<PpToken>> expandedArgs(def.params.empty() ? 0 : args.size());
                for (std::size_t a = 0; a < expandedArgs.size(); ++a)
                    if (!expandTokens(trimmed(std::move(args[a])), expandedArgs[a], depth + 1, file, line))
                        return false;
                for (const PpToken &b : def.body) {
                    // A parameter used twice gets the expanded argument copied in twice; its
                    // tokens keep the hide sets they gained in their own expansion.
                    const auto param = b.kind == PpKind::Ident ? std::find(def.params.begin(), def.params.end(), b.text)
                                                             : def.params.end();
                    if (param == def.params.end()) {
                        replacement.push_back(b);
                    } else {
                        const auto &arg = expandedArgs[static_cast<std::size_t>(param - def.params.begin())];
                        replacement.insert(replacement.end(), arg.begin(), arg.end());
                    }
                }
            } else {
                replacement = def.body;
            }
            // The extra 1 makes macros with an empty body count as well. The counter is not reset
            // between lines or files, so the limit is on the whole run.
            m_expansionTokens += replacement.size() + 1;
            if (m_expansionTokens > kMaxExpansionTokens)
                return fail(file, line, "macro expansion too large at '" + std::string(tok.text) + "'");
            for (PpToken &t : replacement)
                t.hide = m_hideSets.join(t.hide, tok.hide, def.id);
            work.insert(work.begin(), std::make_move_iterator(replacement.begin()),
                        std::make_move_iterator(replacement.end()));
        }
        return true;
    }

    bool expandText(std::string_view text, std::string &out, std::uint32_t file, std::uint32_t line)
    {
        std::vector<PpToken> tokens;
        if (!expandTokens(tokenize(text), tokens, 0, file, line))
            return false;
        out = join(tokens);
        return true;
    }

    // Rebuilds text from tokens: leading blanks go and runs of blanks shrink to one, which is
    // needed because a macro with an empty body leaves the blanks on both sides of it.
    static std::string join(const std::vector<PpToken> &tokens)
    {
        std::string out;
        for (const PpToken &t : tokens) {
            if (t.text.empty() || (t.kind == PpKind::Space && (out.empty() || out.back() == ' ')))
                continue;
            // Tokens that came together from different places stay apart.
            if (!out.empty() && isIdentChar(out.back()) && isIdentChar(t.text.front()))
                out += ' ';
            out += t.text;
        }
        return out;
    }

    // ---- #if ----

    bool evaluate(std::string_view text, std::uint32_t file, std::uint32_t line, bool &result)
    {
        // defined X and defined(X) are decided before expansion.
        std::vector<PpToken> tokens = tokenize(text);
        std::vector<PpToken> resolved;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind != PpKind::Ident || tokens[i].text != "defined") {
                resolved.push_back(tokens[i]);
                continue;
            }
            std::size_t j = i + 1;
            auto skipSpace = [&] {
                while (j < tokens.size() && tokens[j].kind == PpKind::Space)
                    ++j;
            };
            skipSpace();
            const bool paren = j < tokens.size() && tokens[j].text == "(";
            if (paren) {
                ++j;
                skipSpace();
            }
            if (j >= tokens.size() || tokens[j].kind != PpKind::Ident)
                return fail(file, line, "defined expects a macro name");
            // Looked up by name here because expansion would put the macro's body in its place:
            // with "#define X 0", "defined(X)" must be 1, not a test of 0.
            const bool isDefined = m_macros.count(tokens[j].text) != 0;
            ++j;
            if (paren) {
                skipSpace();
                if (j >= tokens.size() || tokens[j].text != ")")
                    return fail(file, line, "missing ')' after defined");
                ++j;
            }
            // The text is a string literal, so the token's view needs no owner, and as a Number it
            // is left alone by the expansion.
            resolved.push_back(PpToken{PpKind::Number, isDefined ? "1" : "0", 0});
            // The loop's ++i then lands on j, the first token after the operator.
            i = j - 1;
        }
        std::vector<PpToken> expanded;
        if (!expandTokens(std::move(resolved), expanded, 0, file, line))
            return false;
        ExpressionParser parser(join(expanded));
        std::int64_t value = 0;
        std::string what;
        if (!parser.parse(value, what))
            return fail(file, line, "#if: " + what);
        result = value != 0;
        return true;
    }

    // A recursive parser that computes while it reads. m_token is always one token ahead, and an
    // empty one means the end. The first error stays in m_error, after which the values returned
    // mean nothing. live is false for operands whose value is not needed: they are still parsed,
    // but a division by zero in them is no error.
    class ExpressionParser {
    public:
        explicit ExpressionParser(std::string text) : m_text(std::move(text)) {}

        bool parse(std::int64_t &value, std::string &what)
        {
            next();
            if (m_token.empty() && m_error.empty())
                m_error = "missing expression";
            if (m_error.empty())
                value = ternary(true, 0);
            // Anything left after a full expression is an error, such as the 2 in "1 2".
            if (m_error.empty() && !m_token.empty())
                m_error = "unexpected '" + m_token + "'";
            what = m_error;
            return m_error.empty();
        }

    private:
        using U = std::uint64_t;

        void next()
        {
            while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
                ++m_pos;
            m_token.clear();
            m_isNumber = false;
            if (m_pos >= m_text.size())
                return;
            const char c = m_text[m_pos];
            std::size_t e = m_pos + 1;
            if (isIdentChar(c)) {
                // Dots are taken along so that "1.5" reaches number() as one token and is refused
                // as a whole, instead of leaving ".5" behind.
                while (e < m_text.size() && (isIdentChar(m_text[e]) || m_text[e] == '.'))
                    ++e;
                m_isNumber = isDigit(c);
            } else {
                static const char *const kTwo[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
                for (const char *two : kTwo)
                    if (m_text.compare(m_pos, 2, two) == 0)
                        e = m_pos + 2;
            }
            m_token = m_text.substr(m_pos, e - m_pos);
            m_pos = e;
        }

        // Consumes the token only on a match, so callers can try one operator after another.
        bool accept(const char *op)
        {
            if (m_token != op)
                return false;
            next();
            return true;
        }

        // Reads the whole token as decimal, hex or octal after dropping u and l suffixes: "0x1F"
        // is 31, "017" is 15, "10u" is 10. Values too large for 64 bits wrap, which is why the sum
        // is unsigned.
        std::int64_t number()
        {
            std::string digits = m_token;
            while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' ||
                                       digits.back() == 'L'))
                digits.pop_back();
            int base = 10;
            std::size_t start = 0;
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
                base = 16;
                start = 2;
            } else if (digits.size() > 1 && digits[0] == '0') {
                base = 8;
                start = 1;
            }
            U value = 0;
            for (std::size_t i = start; i < digits.size(); ++i) {
                const char c = digits[i];
                // 99 is above any base, so a character that is no digit fails the test below, as
                // does the 8 in "08".
                int d = 99;
                if (isDigit(c))
                    d = c - '0';
                else if (c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d >= base) {
                    m_error = "'" + m_token + "' is not an integer";
                    return 0;
                }
                value = value * static_cast<U>(base) + static_cast<U>(d);
            }
            next();
            return static_cast<std::int64_t>(value);
        }

        std::int64_t primary(bool live, int depth)
        {
            // Stops at once after an error, which keeps the callers from reading further tokens
            // and replacing the first message.
            if (!m_error.empty())
                return 0;
            if (depth > kMaxExpressionDepth) {
                m_error = "expression nested too deeply";
                return 0;
            }
            if (m_token.empty()) {
                m_error = "missing operand";
                return 0;
            }
            if (accept("(")) {
                const std::int64_t v = ternary(live, depth + 1);
                if (m_error.empty() && !accept(")"))
                    m_error = "missing ')'";
                return v;
            }
            if (accept("+"))
                return primary(live, depth + 1);
            if (accept("-"))
                return static_cast<std::int64_t>(U{0} - static_cast<U>(primary(live, depth + 1)));
            if (accept("!"))
                return primary(live, depth + 1) == 0 ? 1 : 0;
            if (accept("~"))
                return static_cast<std::int64_t>(~static_cast<U>(primary(live, depth + 1)));
            if (m_isNumber)
                return number();
            if (isIdentStart(m_token[0])) {
                next(); // an identifier that is no macro counts as 0
                return 0;
            }
            m_error = "unexpected '" + m_token + "'";
            return 0;
        }

        // Binary operators by level, loosest first.
        static int level(const std::string &op)
        {
            static const std::pair<const char *, int> kLevels[] = {
                {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
                {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},  {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10},
            };
            for (const auto &[name, l] : kLevels)
                if (op == name)
                    return l;
            return 0;
        }

        // Reads operands joined by operators of at least minLevel. In "1 + 2 * 3" the + (9) reads
        // its right side with level 10, which takes "2 * 3", so the result is 1 + 6 = 7.
        std::int64_t binary(int minLevel, bool live, int depth)
        {
            std::int64_t left = primary(live, depth + 1);
            for (;;) {
                const int l = level(m_token);
                if (!m_error.empty() || l == 0 || l < minLevel)
                    return left;
                const std::string op = m_token;
                next();
                // The right side of && and || must be read in any case to get past it, but it is
                // not live when the left side decides. This makes "0 && 1/0" give 0 rather than an
                // error.
                const bool rightLive = live && !((op == "&&" && left == 0) || (op == "||" && left != 0));
                // l + 1 leaves operators of the same level to this loop and so groups them from
                // the left: "10 - 3 - 2" is (10 - 3) - 2 = 5, not 10 - (3 - 2) = 9.
                const std::int64_t right = binary(l + 1, rightLive, depth + 1);
                if (!m_error.empty())
                    return 0;
                left = apply(op, left, right, rightLive);
            }
        }

        // Adds, subtracts, multiplies and shifts left as unsigned, so overflow wraps instead of
        // being undefined. Comparisons, right shift and division use the signed values.
        std::int64_t apply(const std::string &op, std::int64_t a, std::int64_t b, bool live)
        {
            const U ua = static_cast<U>(a), ub = static_cast<U>(b);
            if (op == "||")
                return (a != 0 || b != 0) ? 1 : 0;
            if (op == "&&")
                return (a != 0 && b != 0) ? 1 : 0;
            if (op == "|")
                return static_cast<std::int64_t>(ua | ub);
            if (op == "^")
                return static_cast<std::int64_t>(ua ^ ub);
            if (op == "&")
                return static_cast<std::int64_t>(ua & ub);
            if (op == "==")
                return a == b;
            if (op == "!=")
                return a != b;
            if (op == "<")
                return a < b;
            if (op == ">")
                return a > b;
            if (op == "<=")
                return a <= b;
            if (op == ">=")
                return a >= b;
            if (op == "<<")
                return static_cast<std::int64_t>(ua << (ub & 63));
            if (op == ">>")
                return a >> (ub & 63);
            if (op == "+")
                return static_cast<std::int64_t>(ua + ub);
            if (op == "-")
                return static_cast<std::int64_t>(ua - ub);
            if (op == "*")
                return static_cast<std::int64_t>(ua * ub);
            // Only / and % get this far. In an operand that is not live the result is 0 without an
            // error, as nothing depends on it.
            if (b == 0) {
                if (live)
                    m_error = "division by zero";
                return 0;
            }
            // The smallest 64-bit value divided by -1 does not fit and would be undefined, for %
            // as well. The quotient is a wrapping negation and the remainder is 0.
            if (b == -1) // a / -1 and a % -1 without overflow
                return op == "/" ? static_cast<std::int64_t>(U{0} - ua) : 0;
            return op == "/" ? a / b : a % b;
        }

        std::int64_t ternary(bool live, int depth)
        {
            if (depth > kMaxExpressionDepth) {
                m_error = "expression nested too deeply";
                return 0;
            }
            const std::int64_t condition = binary(1, live, depth);
            if (!m_error.empty() || !accept("?"))
                return condition;
            // Both branches are parsed so that the text is consumed, but only the chosen one is
            // live: "1 ? 5 : 1/0" gives 5. Since the last operand is again a ternary, "a ? b : c ?
            // d : e" groups from the right.
            const std::int64_t a = ternary(live && condition != 0, depth + 1);
            if (m_error.empty() && !accept(":"))
                m_error = "missing ':'";
            const std::int64_t b = ternary(live && condition == 0, depth + 1);
            return condition != 0 ? a : b;
        }

        std::string m_text;
        std::size_t m_pos = 0;
        std::string m_token;
        bool m_isNumber = false;
        std::string m_error;
    };

    IncludeSource *m_includes;
    Preprocessed &m_out;
    std::string &m_errors;
    // Together with std::equal_to<> this lets m_macros be searched by a string_view, so looking up
    // each identifier does not build a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, MacroDef, NameHash, std::equal_to<>> m_macros;
    HideSets m_hideSets;
    std::uint32_t m_nextId = 1;
    std::vector<Conditional> m_conditionals;
    std::vector<std::wstring> m_stack; // the files being read, outermost first
    // This and m_outBytes grow over the whole run and are not reset, which is what makes the
    // limits hold across includes.
    std::size_t m_expansionTokens = 0;
    std::size_t m_outBytes = 0;
};

} // namespace

// Feeding one result in as the next seed equals hashing the joined bytes: hashing "b" with the
// hash of "a" as its seed gives the hash of "ab". macroSetHash() builds on this.
std::uint64_t effectHash(std::string_view bytes, std::uint64_t seed)
{
    std::uint64_t h = seed;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the upper bits and make the hash depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

// The order of the macros counts, so the same macros in another order give another hash.
std::uint64_t macroSetHash(const std::vector<Macro> &macros)
{
    std::uint64_t h = effectHash("macros");
    for (const Macro &m : macros) {
        h = effectHash(m.name, h);
        // The separators keep the borders in the hash: name "AB" with "C" and name "A" with "BC"
        // would otherwise feed in the same bytes. The explicit length is needed, as a view made
        // from "\0" alone would be empty.
        h = effectHash(std::string_view("\0", 1), h);
        h = effectHash(m.definition, h);
        h = effectHash(std::string_view("\1", 1), h);
    }
    return h;
}

// Gives lines such as "name(12): error: text". An index outside files is allowed and prints
// "(effect)" in place of the name.
std::string formatMessage(const std::vector<SourceFile> &files, std::uint32_t file, std::uint32_t line,
                          std::string_view what)
{
    std::string out = file < files.size() ? utf16ToWindows1252(files[file].name) : std::string("(effect)");
    out += "(" + std::to_string(line) + "): error: ";
    out += what;
    out += '\n';
    return out;
}

bool preprocess(std::string_view source, const std::wstring &sourceName, const std::vector<Macro> &macros,
                IncludeSource *includes, Preprocessed &out, std::string &errors)
{
    // out is replaced, while errors is only appended to, so messages already in it stay. On
    // failure out may hold the part done so far.
    out = Preprocessed{};
    out.macroHash = macroSetHash(macros);
    Preprocessor pre(includes, out, errors);
    // Defined in the given order, so a later entry with the same name wins. The first invalid name
    // ends the call before any source is read.
    for (const Macro &m : macros)
        if (!pre.defineMacro(m))
            return false;
    return pre.run(source, sourceName);
}

} // namespace platform::fx
