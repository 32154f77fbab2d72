// The structure parser of the effect format (see EffectSource.h and
// docs/effect-format.md). GLSL blocks are taken as they stand, with their
// lines' origins, by counting braces.
#include "platform/fx/EffectSource.h"

#include "platform/fx/EffectText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::fx {

namespace {

using internal::equalsNoCase;
using internal::isDigit;
using internal::isIdentChar;
using internal::isIdentStart;
using internal::isSpace;

// Parses a preprocessed effect into an EffectDescription by recursive descent. A cursor of line
// and column runs over the source lines, next() cuts one token of lookahead from it, and the item
// methods test that token and append finished declarations to the description. Bodies of stages
// and common blocks bypass the tokeniser: block() copies their raw text from the cursor. The first
// error ends the parse by clearing a shared flag and moving the cursor to the end, so the parsing
// loops test that flag.
enum class Kind { End, Ident, Number, String, Punct };

// The text is the exact source slice, so a string still has its quotes and escapes until
// unquote(). The origin is what error messages point at.
struct Token {
    Kind kind = Kind::End;
    std::string text;
    Origin origin;
};

struct TypeName {
    const char *name;
    ParamType type;
};
// Serves three lookups: the declared type of a parameter, the constructor names allowed in its
// value, and the GLSL spelling of a type.
constexpr TypeName kTypes[] = {
    {"bool", ParamType::Bool},           {"int", ParamType::Int},           {"float", ParamType::Float},
    {"vec2", ParamType::Vec2},           {"vec3", ParamType::Vec3},         {"vec4", ParamType::Vec4},
    {"mat4", ParamType::Mat4},           {"sampler2D", ParamType::Sampler2D}, {"sampler3D", ParamType::Sampler3D},
    {"samplerCube", ParamType::SamplerCube},
};

// Between calls m_token is the current, not yet consumed token and the cursor stands right behind
// it. A method that needs a token's text or origin later must copy it before next().
class Parser {
public:
    Parser(const Preprocessed &source, EffectDescription &out, std::string &errors)
        : m_src(source), m_out(out), m_errors(errors)
    {
    }

    bool run()
    {
        next();
        while (m_ok && m_token.kind != Kind::End) {
            // Stray semicolons between items are skipped, so a block may be closed with "};".
            if (accept(";"))
                continue;
            if (isWord("shared") || isWord("uniform"))
                parameter();
            else if (isWord("sampler"))
                sampler();
            else if (isWord("common"))
                common();
            else if (isWord("vertex") || isWord("fragment"))
                stage();
            else if (isWord("technique"))
                technique();
            else
                error("unexpected '" + m_token.text + "'");
        }
        return m_ok;
    }

private:
    // ---- tokens ----

    char peekChar() const
    {
        return m_line < m_src.lines.size() && m_col < m_src.lines[m_line].text.size() ? m_src.lines[m_line].text[m_col]
                                                                                       : '\0';
    }

    // Past the last line this falls back to that line's origin, so an error at the end of input
    // still names a real place.
    Origin here() const
    {
        if (m_line < m_src.lines.size())
            return Origin{m_src.lines[m_line].file, m_src.lines[m_line].line};
        if (!m_src.lines.empty())
            return Origin{m_src.lines.back().file, m_src.lines.back().line};
        return Origin{0, 1};
    }

    void next()
    {
        for (;;) {
            if (m_line >= m_src.lines.size()) {
                // The text is worded for the messages, which then read "expected ';' instead of
                // 'end of file'".
                m_token = Token{Kind::End, "end of file", here()};
                return;
            }
            // White space may run over several lines, but a token is cut from a single line and
            // ends with it at the latest.
            const std::string &text = m_src.lines[m_line].text;
            while (m_col < text.size() && isSpace(text[m_col]))
                ++m_col;
            if (m_col < text.size())
                break;
            ++m_line;
            m_col = 0;
        }
        const std::string &text = m_src.lines[m_line].text;
        const std::size_t start = m_col;
        const char c = text[m_col++];
        Kind kind = Kind::Punct;
        if (isIdentStart(c)) {
            kind = Kind::Ident;
            while (m_col < text.size() && isIdentChar(text[m_col]))
                ++m_col;
        } else if (isDigit(c) || (c == '.' && m_col < text.size() && isDigit(text[m_col]))) {
            kind = Kind::Number;
            // Takes letters and dots greedily, so "1.5f" and "0x1F" come out whole, and so does
            // "1.2.3"; number() decides what is valid.
            while (m_col < text.size()) {
                const char d = text[m_col];
                // A sign after an e belongs to the exponent, except in hex where e is a digit:
                // "1e-3" is one token, while "0x1E-3" stops after "0x1E".
                if ((d == '+' || d == '-') && (text[m_col - 1] == 'e' || text[m_col - 1] == 'E') &&
                    !(text[start] == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X')))
                    ++m_col;
                else if (isIdentChar(d) || d == '.')
                    ++m_col;
                else
                    break;
            }
        } else if (c == '"') {
            kind = Kind::String;
            while (m_col < text.size() && text[m_col] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                if (text[m_col] == '\\' && m_col + 1 < text.size())
                    ++m_col;
                ++m_col;
            }
            if (m_col >= text.size()) {
                // error() reports at m_token, which is still the previous token here; it is
                // replaced first so that the message names the string's line.
                m_token = Token{kind, "", here()};
                error("unterminated string");
                return;
            }
            ++m_col;
        }
        // Punctuation comes out one character at a time, which is why is() and accept() are given
        // single characters.
        m_token = Token{kind, text.substr(start, m_col - start), here()};
    }

    void error(const std::string &what) { error(m_token.origin, what); }
    // Later calls return at once, so one parse adds a single message and not the follow-up errors
    // of the first. The End token and the moved cursor leave nothing more to read. The origin
    // comes by value because m_token, often its source, is overwritten here.
    void error(Origin at, const std::string &what)
    {
        if (!m_ok)
            return;
        m_ok = false;
        m_errors += formatMessage(m_src.files, at.file, at.line, what);
        m_token = Token{Kind::End, "", at};
        m_line = m_src.lines.size();
    }

    // False (with an error at `at`) when the list has an entry of the name.
    template <class List>
    bool unique(const List &list, const std::string &name, Origin at, const std::string &what)
    {
        // The comparison is case-sensitive, so "Main" and "main" can stand in one list.
        for (const auto &entry : list) {
            if (entry.name == name) {
                error(at, "duplicate " + what + " '" + name + "'");
                return false;
            }
        }
        return true;
    }

    bool isWord(const char *word) const { return m_token.kind == Kind::Ident && m_token.text == word; }
    bool is(const char *punct) const { return m_token.kind == Kind::Punct && m_token.text == punct; }
    // Returns false after an error as well, so a loop waiting for a closing token must also test
    // m_ok or it would not end.
    bool accept(const char *punct)
    {
        if (!m_ok || !is(punct))
            return false;
        next();
        return true;
    }
    void expect(const char *punct)
    {
        if (!m_ok)
            return;
        if (!is(punct))
            return error(std::string("expected '") + punct + "' instead of '" + m_token.text + "'");
        next();
    }
    // Gives an empty string on failure, so check m_ok before relying on the name. Words such as
    // "pass" or "uniform" are accepted as names, since keywords have no kind of their own.
    std::string identifier(const char *what)
    {
        if (!m_ok)
            return {};
        if (m_token.kind != Kind::Ident) {
            error(std::string("expected ") + what + " instead of '" + m_token.text + "'");
            return {};
        }
        std::string name = m_token.text;
        next();
        return name;
    }

    // A number with an optional sign; false (with an error) otherwise.
    bool number(double &value, bool integer)
    {
        if (!m_ok)
            return false;
        bool negative = false;
        // The tokeniser leaves a sign as a separate token, so it is taken here and applied after
        // the digits are checked; "- 3" with a space works too.
        if (is("-") || is("+")) {
            negative = is("-");
            next();
        }
        if (m_token.kind != Kind::Number) {
            error("expected a number instead of '" + m_token.text + "'");
            return false;
        }
        std::string digits = m_token.text;
        bool parsed = false;
        // Hex is handled before suffixes are stripped because F is a digit there: 0xFF is 255. All
        // characters must be hex digits and the value must fit 32 bits.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            std::uint64_t v = 0;
            const auto r = std::from_chars(digits.data() + 2, digits.data() + digits.size(), v, 16);
            parsed = r.ec == std::errc() && r.ptr == digits.data() + digits.size() && v <= 0xFFFFFFFFull;
            value = static_cast<double>(v);
        } else {
            // from_chars knows no GLSL suffixes, so "1.5f" is cut to "1.5" first.
            while (!digits.empty() && (digits.back() == 'f' || digits.back() == 'F' || digits.back() == 'u' ||
                                       digits.back() == 'U'))
                digits.pop_back();
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The end pointer must reach the end of the text: for "1.2.3" it stops after "1.2" and
            // the number is refused.
            parsed = r.ec == std::errc() && r.ptr == digits.data() + digits.size() && std::isfinite(value);
        }
        // The integer test looks at the value and not the spelling, so 2.0 passes and 2.5 does
        // not.
        if (!parsed || (integer && value != std::floor(value))) {
            error("'" + m_token.text + "' is not " + (integer ? "an integer" : "a number"));
            return false;
        }
        if (negative)
            value = -value;
        next();
        return true;
    }

    bool boolean(bool &value)
    {
        if (m_token.kind == Kind::Ident && (equalsNoCase(m_token.text, "true") || equalsNoCase(m_token.text, "false"))) {
            value = equalsNoCase(m_token.text, "true");
            next();
            return true;
        }
        // A whole number also serves as a boolean, with anything but zero as true; 0.5 is an
        // error.
        double v = 0;
        if (!number(v, true))
            return false;
        value = v != 0;
        return true;
    }

    // ---- annotations ----

    void annotations(std::vector<Annotation> &out)
    {
        // The list is optional: without "<" nothing is consumed and out stays as it was.
        if (!accept("<"))
            return;
        while (m_ok && !accept(">")) {
            Annotation a;
            a.origin = m_token.origin;
            const std::string type = identifier("an annotation type");
            if (type == "int")
                a.type = AnnotationType::Int;
            else if (type == "float")
                a.type = AnnotationType::Float;
            else if (type == "bool")
                a.type = AnnotationType::Bool;
            else if (type == "string")
                a.type = AnnotationType::String;
            else if (m_ok)
                return error(a.origin, "unknown annotation type '" + type + "'");
            a.name = identifier("an annotation name");
            expect("=");
            if (!m_ok)
                return;
            if (a.type == AnnotationType::String) {
                if (m_token.kind != Kind::String)
                    return error("expected a string instead of '" + m_token.text + "'");
                a.text = unquote(m_token.text);
                next();
            } else if (a.type == AnnotationType::Bool) {
                bool b = false;
                if (boolean(b))
                    a.intValue = b ? 1 : 0;
            } else {
                double v = 0;
                if (number(v, a.type == AnnotationType::Int)) {
                    if (a.type == AnnotationType::Int) {
                        // Checked while still a double, because converting an out-of-range double
                        // to int32 is undefined. -2147483648 passes and 2147483648 does not.
                        if (v < -2147483648.0 || v > 2147483647.0)
                            return error(a.origin, "annotation '" + a.name + "' is out of range");
                        a.intValue = static_cast<std::int32_t>(v);
                    } else {
                        a.floatValue = static_cast<float>(v);
                    }
                }
            }
            expect(";");
            if (!m_ok)
                return;
            if (!unique(out, a.name, a.origin, "annotation"))
                return;
            out.push_back(std::move(a));
        }
    }

    // Drops the outer quotes and resolves escapes: \n and \t become control characters, and a
    // backslash before another character yields that character, so \" gives a plain quote.
    static std::string unquote(const std::string &quoted)
    {
        std::string out;
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            char c = quoted[i];
            if (c == '\\' && i + 2 < quoted.size()) {
                c = quoted[++i];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            out += c;
        }
        return out;
    }

    // ---- items ----

    void parameter()
    {
        ParameterDecl p;
        p.origin = m_token.origin;
        if (isWord("shared")) {
            p.shared = true;
            next();
        }
        if (!isWord("uniform"))
            return error("expected 'uniform' instead of '" + m_token.text + "'");
        next();
        // Saved before identifier() moves on, so an unknown type is reported where it stands and
        // not at the token after it.
        const Origin typeAt = m_token.origin;
        const std::string type = identifier("a type");
        const auto found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                        [&](const TypeName &t) { return type == t.name; });
        if (m_ok && found == std::end(kTypes))
            return error(typeAt, "unknown parameter type '" + type + "'");
        if (!m_ok)
            return;
        p.type = found->type;
        p.name = identifier("a parameter name");
        if (accept("[")) {
            if (isSamplerType(p.type))
                return error("a texture parameter cannot be an array");
            double n = 0;
            if (!number(n, true))
                return;
            // The range is checked on the double, so the cast below cannot overflow or turn a
            // negative size into a huge one.
            if (n < 1 || n > kMaxArrayElements)
                return error("array size of '" + p.name + "' must be 1 to " + std::to_string(kMaxArrayElements));
            p.elements = static_cast<std::uint32_t>(n);
            expect("]");
        }
        annotations(p.annotations);
        if (accept("=")) {
            if (isSamplerType(p.type))
                return error("a texture parameter takes no value");
            const Origin valueAt = m_token.origin;
            initializer(p.values, 0);
            // Only the total number of floats is compared, not how they are grouped. A vec4 array
            // of 3 needs 12 values, and an element count of 0 is treated as one, so a plain vec4
            // needs 4. vec4(1) gives a single value and is refused, as it is not spread over the
            // components.
            const std::size_t want = componentCount(p.type) * std::max<std::uint32_t>(1, p.elements);
            if (m_ok && p.values.size() != want)
                return error(valueAt, "'" + p.name + "' needs " + std::to_string(want) + " values, not " +
                                          std::to_string(p.values.size()));
            p.hasValue = true;
        }
        expect(";");
        if (!m_ok)
            return;
        if (unique(m_out.parameters, p.name, p.origin, "parameter"))
            m_out.parameters.push_back(std::move(p));
    }

    // Flattens a value into floats in reading order. Braces and type constructors merely group:
    // {vec2(1, 2), 3, 4} yields 1, 2, 3, 4, and the caller checks the count.
    void initializer(std::vector<float> &values, int depth)
    {
        if (!m_ok)
            return;
        // Bounds the recursion, so deeply nested braces cannot exhaust the stack; the outermost
        // value has depth 0.
        if (depth > 8)
            return error("values nested too deeply");
        // Stops runaway lists early. Sixteen floats for each element is what the largest legal
        // value, a full mat4 array, needs; the exact count is checked by parameter().
        if (values.size() > 16u * kMaxArrayElements)
            return error("too many values");
        const bool constructor =
            m_token.kind == Kind::Ident && std::any_of(std::begin(kTypes), std::end(kTypes), [&](const TypeName &t) {
                return m_token.text == t.name;
            });
        if (constructor)
            next();
        if (constructor || is("{")) {
            // Chosen before the opening token is consumed. For a constructor without "(" the
            // choice does not matter, since expect() then fails and the loop is skipped.
            const char *close = is("(") ? ")" : "}";
            if (constructor)
                expect("(");
            else
                next();
            // Testing for the closer at the top as well allows an empty list and a trailing comma,
            // as in {1, 2,}.
            while (m_ok && !accept(close)) {
                initializer(values, depth + 1);
                if (!m_ok || accept(close))
                    break;
                expect(",");
            }
            return;
        }
        bool b = false;
        // true and false become 1 and 0; another identifier falls through boolean() to number(),
        // which reports it.
        if (m_token.kind == Kind::Ident) {
            if (boolean(b))
                values.push_back(b ? 1.0f : 0.0f);
            return;
        }
        double v = 0;
        if (number(v, false))
            values.push_back(static_cast<float>(v));
    }

    // Reads "name = value;" pairs up to the closing brace. Values stay text and are not checked
    // against the state's name, and repeated states are kept in order. Pass is null for a sampler
    // block.
    void states(std::vector<StateAssignment> &out, PassDecl *pass)
    {
        expect("{");
        while (m_ok && !accept("}")) {
            StateAssignment s;
            s.origin = m_token.origin;
            s.name = identifier("a state name");
            expect("=");
            if (!m_ok)
                return;
            // The sign is a token of its own and is joined to the value here, so "= -1" is stored
            // as "-1".
            if (is("-") || is("+")) {
                s.value = m_token.text;
                next();
            }
            if (m_token.kind != Kind::Ident && m_token.kind != Kind::Number)
                return error("expected a value instead of '" + m_token.text + "'");
            s.value += m_token.text;
            next();
            expect(";");
            if (!m_ok)
                return;
            // Within a pass these two names select the stages and do not enter the state list. If
            // one is given twice, the later value replaces the earlier.
            if (pass && equalsNoCase(s.name, "VertexShader")) {
                pass->vertexStage = s.value;
                pass->vertexOrigin = s.origin;
            } else if (pass && equalsNoCase(s.name, "PixelShader")) {
                pass->fragmentStage = s.value;
                pass->fragmentOrigin = s.origin;
            } else {
                out.push_back(std::move(s));
            }
        }
    }

    void sampler()
    {
        SamplerDecl s;
        s.origin = m_token.origin;
        next();
        s.name = identifier("a texture parameter name");
        states(s.states, nullptr);
        if (!m_ok)
            return;
        if (unique(m_out.samplers, s.name, s.origin, "sampler"))
            m_out.samplers.push_back(std::move(s));
    }

    // The text up to the brace that closes the one just read, with origins.
    void block(std::vector<SourceLine> &lines)
    {
        if (!m_ok)
            return;
        // Tested with is() and not expect(), because expect() would call next() and swallow the
        // first token of the GLSL text.
        if (!is("{"))
            return error("expected '{' instead of '" + m_token.text + "'");
        // The token was read; the cursor stands right after the brace.
        const Origin open = m_token.origin;
        int depth = 1;
        while (m_line < m_src.lines.size()) {
            const SourceLine &src = m_src.lines[m_line];
            std::size_t end = m_col;
            bool closed = false;
            // Depth starts at 1 for the brace already read. In "{ if (a) { b; } }" it goes to 2,
            // back to 1, and reaches 0 at the last brace, which is left out of the text.
            for (; end < src.text.size(); ++end) {
                if (src.text[end] == '{') {
                    ++depth;
                } else if (src.text[end] == '}' && --depth == 0) {
                    closed = true;
                    break;
                }
            }
            // The first piece starts behind the opening brace and the last ends before the closing
            // one. Blank pieces can be dropped because each kept piece carries its own file and
            // line.
            std::string piece = src.text.substr(m_col, end - m_col);
            if (piece.find_first_not_of(" \t") != std::string::npos)
                lines.push_back(SourceLine{std::move(piece), src.file, src.line});
            if (closed) {
                // Step over the closing brace, then load the token behind it, so the caller is
                // back in normal token reading.
                m_col = end + 1;
                next();
                return;
            }
            ++m_line;
            m_col = 0;
        }
        // Reported at the opening brace, since by now the cursor has run to the end of the source.
        error(open, "'{' without its '}'");
    }

    void common()
    {
        next();
        // Blocks append to one list, so several common blocks add up in source order.
        block(m_out.common);
    }

    void stage()
    {
        // Remembered now, as next() replaces the token that tells the two kinds apart. Each kind
        // has its own list, so a vertex and a fragment stage may share a name.
        const bool vertex = isWord("vertex");
        StageBlock s;
        s.origin = m_token.origin;
        next();
        s.name = identifier("a stage name");
        block(s.lines);
        if (!m_ok)
            return;
        std::vector<StageBlock> &list = vertex ? m_out.vertexStages : m_out.fragmentStages;
        if (unique(list, s.name, s.origin, vertex ? "vertex stage" : "fragment stage"))
            list.push_back(std::move(s));
    }

    void technique()
    {
        TechniqueDecl t;
        t.origin = m_token.origin;
        next();
        t.name = identifier("a technique name");
        annotations(t.annotations);
        expect("{");
        while (m_ok && !accept("}")) {
            if (!isWord("pass"))
                return error("expected 'pass' instead of '" + m_token.text + "'");
            PassDecl p;
            p.origin = m_token.origin;
            next();
            // A pass may go unnamed; such passes skip the duplicate test below, so a technique can
            // hold several.
            if (m_token.kind == Kind::Ident)
                p.name = identifier("a pass name");
            annotations(p.annotations);
            states(p.states, &p);
            if (!m_ok)
                return;
            if (!p.name.empty() && !unique(t.passes, p.name, p.origin, "pass"))
                return;
            t.passes.push_back(std::move(p));
        }
        if (!m_ok)
            return;
        // An empty technique is an error at its own origin, so those stored have at least one
        // pass.
        if (t.passes.empty())
            return error(t.origin, "technique '" + t.name + "' has no pass");
        if (unique(m_out.techniques, t.name, t.origin, "technique"))
            m_out.techniques.push_back(std::move(t));
    }

    // The parser holds references to its source and both outputs, so all three must outlive it.
    const Preprocessed &m_src;
    EffectDescription &m_out;
    std::string &m_errors;
    std::size_t m_line = 0;
    std::size_t m_col = 0;
    Token m_token;
    // Cleared by the first error and not set again, so a parser object serves a single run.
    bool m_ok = true;
};

} // namespace

// The number of floats one element takes in a parameter's value. The default covers the scalars
// and also the samplers, which parameter() refuses values for.
unsigned componentCount(ParamType type)
{
    switch (type) {
    case ParamType::Vec2: return 2;
    case ParamType::Vec3: return 3;
    case ParamType::Vec4: return 4;
    case ParamType::Mat4: return 16;
    default: return 1;
    }
}

bool isSamplerType(ParamType type)
{
    return type == ParamType::Sampler2D || type == ParamType::Sampler3D || type == ParamType::SamplerCube;
}

// Searches the table in reverse, from type to name; a type absent from it comes back as "float".
const char *glslTypeName(ParamType type)
{
    for (const TypeName &t : kTypes)
        if (t.type == type)
            return t.name;
    return "float";
}

// Clears out but only appends to errors, so messages from earlier steps survive. On failure out
// keeps the items finished before the error and should not be used as a whole effect.
bool parseEffect(const Preprocessed &source, EffectDescription &out, std::string &errors)
{
    out = EffectDescription{};
    Parser parser(source, out, errors);
    return parser.run();
}

} // namespace platform::fx
