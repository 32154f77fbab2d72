// The property-file reader: declarations and comments are cut out of the
// text, the rest is scanned once into tokens, and each token is placed into
// the tree as soon as it is made. The open elements are kept on an explicit
// stack, so nesting depth costs no call stack.
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"

#include <string_view>
#include <vector>

namespace Vel3D {

namespace {

// Repeatedly cuts the first stretch from `opener` through the next `closer`
// out of the text, or everything from an `opener` without a closer. A cut
// may join text to form a new opener; that one is found as well. Linear in
// the text's length. Returns false when the text has no opener at all.
bool cutStretches(std::wstring_view text, std::wstring_view opener, std::wstring_view closer, std::wstring &out)
{
    std::size_t k = text.find(opener);
    if (k == std::wstring_view::npos)
        return false;
    out.assign(text.substr(0, k));
    k += opener.size();
    for (;;) {
        // k is just past an opener: drop through the next closer.
        const std::size_t end = text.find(closer, k);
        if (end == std::wstring_view::npos)
            return true;
        k = end + closer.size();

        // An opener that begins in the kept text and ends in what follows.
        bool joined = false;
        for (std::size_t j = opener.size() - 1; j >= 1 && !joined; --j) {
            if (out.size() >= j && std::wstring_view(out).substr(out.size() - j) == opener.substr(0, j) &&
                text.substr(k).starts_with(opener.substr(j))) {
                out.resize(out.size() - j);
                k += opener.size() - j;
                joined = true;
            }
        }
        if (joined)
            continue;

        const std::size_t next = text.find(opener, k);
        if (next == std::wstring_view::npos) {
            out.append(text.substr(k));
            return true;
        }
        out.append(text.substr(k, next - k));
        k = next + opener.size();
    }
}

// Places tokens into the tree rooted at the node being filled.
class TreeBuilder {
public:
    explicit TreeBuilder(XMLNode &root) : m_root(root) {}

    // False once the tree is finished (or failed) and further tokens are
    // of no interest.
    bool wantsMore() const { return !m_finished; }
    bool succeeded() const { return m_started; }

    void add(XMLToken::Kind kind, std::wstring_view text)
    {
        const bool isStart = kind == XMLToken::Kind::ElementStart || kind == XMLToken::Kind::SelfClosingStart;
        if (!m_started) {
            if (!isStart) {
                m_finished = true;
                return;
            }
            m_started = true;
            m_root.setName(std::wstring(text));
            m_open.push_back({&m_root, kind == XMLToken::Kind::SelfClosingStart});
            return;
        }

        // Close what this token ends.
        while (!m_open.empty()) {
            const Open &top = m_open.back();
            if (isStart && isEndOf(text, top.node->getName())) {
                m_open.pop_back();
                m_finished = m_open.empty();
                return;
            }
            if (top.selfClosing && kind != XMLToken::Kind::Attribute) {
                m_open.pop_back();
                continue;
            }
            break;
        }
        if (m_open.empty()) {
            m_finished = true;
            return;
        }

        XMLNode &parent = *m_open.back().node;
        const XMLToken token{kind, text};
        switch (kind) {
        case XMLToken::Kind::ElementStart:
        case XMLToken::Kind::SelfClosingStart:
            // Stray end tags and "<>" are skipped.
            if (!text.empty() && text.front() != L'/') {
                XMLNode *child = parent.addChild(new XMLNode(std::wstring(text)));
                m_open.push_back({child, kind == XMLToken::Kind::SelfClosingStart});
            }
            break;
        case XMLToken::Kind::Value:
            parent.addValue(new XMLProperty())->parse(token);
            break;
        case XMLToken::Kind::Attribute:
            parent.addAttribute(new XMLAttribute())->parse(token);
            break;
        }
    }

private:
    struct Open {
        XMLNode *node;
        bool selfClosing;
    };

    // Only element starts end elements, so a value reading "/NAME" stays a
    // value.
    static bool isEndOf(std::wstring_view text, const std::wstring &name)
    {
        return text.size() == name.size() + 1 && text.front() == L'/' && text.substr(1) == name;
    }

    XMLNode &m_root;
    std::vector<Open> m_open;
    bool m_started = false;
    bool m_finished = false;
};

// Splits a tag text (between '<' and '>') into its element start and its
// attribute tokens.
void addTag(TreeBuilder &builder, std::wstring_view tag)
{
    const std::size_t blank = tag.find(L' ');
    std::size_t last = tag.find_last_not_of(L" \t");
    const bool selfClosing = last != std::wstring_view::npos && tag[last] == L'/';
    const XMLToken::Kind kind = selfClosing ? XMLToken::Kind::SelfClosingStart : XMLToken::Kind::ElementStart;
    if (blank != std::wstring_view::npos) {
        builder.add(kind, tag.substr(0, blank));
    } else if (selfClosing) {
        // Only blanks separate; a '/' before trailing tabs goes, the tabs stay.
        std::wstring name(tag);
        name.erase(last, 1);
        builder.add(kind, name);
    } else {
        builder.add(kind, tag);
    }
    if (blank == std::wstring_view::npos)
        return;

    std::wstring_view rest = tag.substr(blank);
    while (builder.wantsMore()) {
        const std::size_t eq = rest.find(L'=');
        if (eq == std::wstring_view::npos)
            return;
        const std::size_t firstBlank = rest.substr(0, eq).find(L' ');
        const std::size_t start = firstBlank == std::wstring_view::npos ? 0 : firstBlank + 1;
        const std::size_t open = rest.find(L'"', eq + 1);
        if (open == std::wstring_view::npos)
            return;
        const std::size_t close = rest.find(L'"', open + 1);
        if (close == std::wstring_view::npos)
            return;
        builder.add(XMLToken::Kind::Attribute, rest.substr(start, close + 1 - start));
        rest = rest.substr(close + 1);
    }
}

void scan(TreeBuilder &builder, std::wstring_view text)
{
    enum class State { Outside, AfterQuote, InValue, AfterBar };
    State state = State::Outside;
    std::wstring value;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && builder.wantsMore()) {
        switch (state) {
        case State::Outside: {
            const std::size_t next = text.find_first_of(L"<\"", i);
            if (next == std::wstring_view::npos)
                return;
            i = next + 1;
            if (text[next] == L'"') {
                state = State::AfterQuote;
                break;
            }
            const std::size_t close = text.find(L'>', i);
            if (close == std::wstring_view::npos)
                return; // an unterminated tag is dropped
            addTag(builder, text.substr(i, close - i));
            i = close + 1;
            break;
        }
        case State::AfterQuote:
            // Any other character is consumed, even a '<'.
            state = text[i] == L'|' ? State::InValue : State::Outside;
            value.clear();
            ++i;
            break;
        case State::InValue: {
            const std::size_t bar = text.find(L'|', i);
            if (bar == std::wstring_view::npos)
                return; // an unterminated value is dropped
            value.append(text.substr(i, bar - i));
            i = bar + 1;
            state = State::AfterBar;
            break;
        }
        case State::AfterBar: {
            const wchar_t c = text[i++];
            if (c == L'"') {
                builder.add(XMLToken::Kind::Value, value);
                state = State::Outside;
            } else {
                value.push_back(c);
                if (c != L'|')
                    state = State::InValue;
            }
            break;
        }
        }
    }
}

bool parseText(XMLNode &node, std::wstring_view text)
{
    std::wstring withoutDeclarations;
    if (cutStretches(text, L"<?xml", L"?>", withoutDeclarations))
        text = withoutDeclarations;
    std::wstring withoutComments;
    if (cutStretches(text, L"<!--", L"-->", withoutComments))
        text = withoutComments;

    TreeBuilder builder(node);
    scan(builder, text);
    return builder.succeeded();
}

} // namespace

bool parseXMLNode(XMLNode &node, const std::wstring &source, int kind)
{
    switch (kind) {
    case XML_SOURCE_FILE: {
        std::wstring text;
        if (!readPropertyFileText(source, text))
            return false;
        return parseText(node, text);
    }
    case XML_SOURCE_TEXT:
        return parseText(node, source);
    default:
        // Nothing ever fills the list of pre-opened files.
        return false;
    }
}

} // namespace Vel3D
