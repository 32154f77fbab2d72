// The property-file reader: declarations and comments are cut out of the
// text, the rest is scanned once into tokens, and each token is placed into
// the tree as soon as it is made. The open elements are kept on an explicit
// stack, so nesting depth costs no call stack.
#include "engine/core/diagnostics/DataWarningHold.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLKeptFiles.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Vel3D {

namespace {

// A stretch of a cut's output that was copied from its input.
struct Segment {
    std::size_t out;
    std::size_t in;
};

// What a cut found wrong, as offsets in its input text (npos: nothing).
struct CutFaults {
    std::size_t unclosed = std::wstring_view::npos;   // an opener without a closer
    std::size_t swallowing = std::wstring_view::npos; // the first stretch holding another opener,
    std::size_t swallowed = std::wstring_view::npos;  // that opener,
    std::size_t swallowEnd = std::wstring_view::npos; // and the closer that ends the stretch
};

// Repeatedly cuts the first stretch from `opener` through the next `closer`
// out of the text, or everything from an `opener` without a closer. A cut
// may join text to form a new opener; that one is found as well. Linear in
// the text's length. Returns false when the text has no opener at all.
// `segments` records where each kept stretch came from.
bool cutStretches(std::wstring_view text, std::wstring_view opener, std::wstring_view closer, std::wstring &out,
                  std::vector<Segment> &segments, CutFaults &faults)
{
    faults = CutFaults();
    std::size_t k = text.find(opener);
    if (k == std::wstring_view::npos)
        return false;
    auto keep = [&](std::size_t from, std::size_t count) {
        if (count == 0)
            return;
        segments.push_back({out.size(), from});
        out.append(text.substr(from, count));
    };
    keep(0, k);
    k += opener.size();
    for (;;) {
        // k is just past an opener: drop through the next closer.
        const std::size_t end = text.find(closer, k);
        if (end == std::wstring_view::npos) {
            faults.unclosed = k - opener.size();
            return true;
        }
        // An opener inside the stretch: most likely the closer of this one
        // was left out, and the stretch runs on through the next one.
        if (faults.swallowing == std::wstring_view::npos) {
            const std::size_t inner = text.substr(k, end - k).find(opener);
            if (inner != std::wstring_view::npos) {
                faults.swallowing = k - opener.size();
                faults.swallowed = k + inner;
                faults.swallowEnd = end;
            }
        }
        k = end + closer.size();

        // An opener that begins in the kept text and ends in what follows.
        bool joined = false;
        for (std::size_t j = opener.size() - 1; j >= 1 && !joined; --j) {
            if (out.size() >= j && std::wstring_view(out).substr(out.size() - j) == opener.substr(0, j) &&
                text.substr(k).starts_with(opener.substr(j))) {
                out.resize(out.size() - j);
                while (!segments.empty() && segments.back().out >= out.size())
                    segments.pop_back();
                k += opener.size() - j;
                joined = true;
            }
        }
        if (joined)
            continue;

        const std::size_t next = text.find(opener, k);
        if (next == std::wstring_view::npos) {
            keep(k, text.size() - k);
            return true;
        }
        keep(k, next - k);
        k = next + opener.size();
    }
}

// Lines of positions in the scanned text, which is the file's text with
// declarations and comments cut out. The original's line breaks are listed
// at the first question; each answer is a search among them.
class LineMap {
public:
    explicit LineMap(std::wstring_view original) : m_original(original) {}

    // A cut made after the ones before: its output is the text scanned now.
    void addCut(std::vector<Segment> segments) { m_cuts.push_back(std::move(segments)); }

    int lineAt(std::size_t offset)
    {
        for (auto cut = m_cuts.rbegin(); cut != m_cuts.rend(); ++cut) {
            auto after = std::upper_bound(cut->begin(), cut->end(), offset,
                                          [](std::size_t value, const Segment &s) { return value < s.out; });
            if (after != cut->begin()) {
                const Segment &segment = *(after - 1);
                offset = segment.in + (offset - segment.out);
            }
        }
        offset = std::min(offset, m_original.size());
        // The breaks are listed once, so that places asked in any order (a
        // fault's far end, then the tags before it) cost no walk of the text.
        if (!m_listed) {
            for (std::size_t i = 0; i < m_original.size(); ++i)
                if (m_original[i] == L'\n')
                    m_breaks.push_back(i);
            m_listed = true;
        }
        return 1 + static_cast<int>(std::lower_bound(m_breaks.begin(), m_breaks.end(), offset) - m_breaks.begin());
    }

private:
    std::wstring_view m_original;
    std::vector<std::vector<Segment>> m_cuts;
    std::vector<std::size_t> m_breaks; // where the original text's lines end
    bool m_listed = false;
};

// Places tokens into the tree rooted at the node being filled.
class TreeBuilder {
public:
    TreeBuilder(XMLNode &root, LineMap &lines, const std::wstring &sourceName)
        : m_root(root), m_lines(lines), m_sourceName(sourceName)
    {
    }

    // False once the tree is finished (or failed) and further tokens are
    // of no interest.
    bool wantsMore() const { return !m_finished; }
    int lineAt(std::size_t offset) { return m_lines.lineAt(offset); }
    bool succeeded() const { return m_started; }
    // Set while the tokens of a tag already reported as damaged are added,
    // so that one fault gives one warning.
    void setTagReported(bool reported) { m_tagReported = reported; }
    bool tagReported() const { return m_tagReported; }

    // Reports a fault of the text's structure at that offset; after a few,
    // one last line says that more are not listed.
    void warn(std::size_t offset, const std::wstring &what)
    {
        // Past the last line listed nothing is said: where the fault lies
        // is not worked out (a text of many faults would pay for each).
        if (!listsWarnings())
            return;
        // The innermost element still open (a self-closing one has ended).
        const XMLNode *inner = innermostOpen();
        report(DataPlace{m_sourceName, m_lines.lineAt(offset), inner ? inner->getPath() : std::wstring()}, what);
    }

    // Reports a fault that throws the reading of what follows off (a tag or
    // a value that runs on into the text after it): the stray end tags and
    // open elements that follow from it are not reported as faults of their
    // own.
    bool listsWarnings() const { return m_warnings <= kMaxWarnings; }

    void warnMisread(std::size_t offset, const std::wstring &what)
    {
        warn(offset, what);
        m_misread = true;
    }
    void setMisread() { m_misread = true; }

    // Reports the element left open when the text ends, at the line of its
    // start tag (with how many hold it); each ends there. Said once per
    // element: one whose end tag was reported missing before is not named
    // again.
    void reportOpenElements()
    {
        std::size_t open = 0;
        for (const Open &entry : m_open)
            open += entry.selfClosing ? 0 : 1;
        const XMLNode *inner = innermostOpen();
        if (!inner || m_finished || m_misread || inner == m_reportedUnclosed)
            return;
        std::wstring what = L"the element <" + inner->getName() + L"> is not closed before the end of the text";
        if (open == 2)
            what += L" (nor is the element around it)";
        else if (open > 2)
            what += L" (nor are the " + intToText(static_cast<std::int32_t>(open - 1)) + L" elements around it)";
        report(DataPlace{m_sourceName, inner->getLine(), inner->getPath()}, what);
    }

    void add(XMLToken::Kind kind, std::wstring_view text, std::size_t offset)
    {
        const bool isStart = kind == XMLToken::Kind::ElementStart || kind == XMLToken::Kind::SelfClosingStart;
        if (!m_started) {
            if (!isStart) {
                m_finished = true;
                return;
            }
            m_started = true;
            m_root.setName(std::wstring(text));
            m_root.setLine(m_lines.lineAt(offset));
            m_open.push_back({&m_root, kind == XMLToken::Kind::SelfClosingStart});
            return;
        }

        // Close what this token ends. A self-closing element has ended at
        // anything but its own attributes, even at an end tag of its own
        // name: that one belongs to an element further out.
        while (!m_open.empty()) {
            const Open &top = m_open.back();
            if (top.selfClosing && kind != XMLToken::Kind::Attribute) {
                m_open.pop_back();
                continue;
            }
            if (isStart && isEndOf(text, top.node->getName())) {
                m_open.pop_back();
                m_finished = m_open.empty();
                return;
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
                child->setLine(m_lines.lineAt(offset));
                m_open.push_back({child, kind == XMLToken::Kind::SelfClosingStart});
            } else if (!text.empty() && !m_tagReported && !m_misread) {
                reportStrayEndTag(text, offset);
            }
            break;
        case XMLToken::Kind::Value:
            parent.addValue(new XMLProperty())->parse(token);
            break;
        case XMLToken::Kind::Attribute: {
            XMLAttribute *attribute = parent.addAttribute(new XMLAttribute());
            attribute->parse(token);
            // The line of its name: blanks and line breaks may come first.
            const std::size_t name = text.find_first_not_of(L" \t\r\n");
            attribute->setLine(m_lines.lineAt(offset + (name == std::wstring_view::npos ? 0 : name)));
            break;
        }
        }
    }

private:
    struct Open {
        XMLNode *node;
        bool selfClosing;
    };

    // An end tag that ends nothing. When it belongs to an element further
    // out, the innermost open one was not closed (its end tag is the likely
    // damage): that is said once, at the line of its start tag; the end tags
    // further out that come while it stays open follow from it.
    void reportStrayEndTag(std::wstring_view text, std::size_t offset)
    {
        const std::wstring tag = L"the end tag \"<" + std::wstring(text) + L">\"";
        const XMLNode *inner = innermostOpen();
        for (const Open &open : m_open)
            if (!open.selfClosing && isEndOf(text, open.node->getName())) {
                if (inner == m_reportedUnclosed)
                    return;
                m_reportedUnclosed = inner;
                report(DataPlace{m_sourceName, inner->getLine(), inner->getPath()},
                       L"the element <" + inner->getName() + L"> is not closed: " + tag + L" on line " +
                           intToText(m_lines.lineAt(offset)) + L" comes first and is skipped");
                return;
            }
        warn(offset, tag + L" ends no open element and is skipped");
    }

    const XMLNode *innermostOpen() const
    {
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open)
            if (!open->selfClosing)
                return open->node;
        return nullptr;
    }

    void report(DataPlace place, const std::wstring &what)
    {
        if (m_warnings > kMaxWarnings)
            return;
        const bool last = ++m_warnings > kMaxWarnings;
        reportDataWarning(place, last ? std::wstring(L"further faults of the text are not listed") : what);
    }

    // Only element starts end elements, so a value reading "/NAME" stays a
    // value.
    static bool isEndOf(std::wstring_view text, const std::wstring &name)
    {
        return text.size() == name.size() + 1 && text.front() == L'/' && text.substr(1) == name;
    }

    static constexpr int kMaxWarnings = 10;

    XMLNode &m_root;
    LineMap &m_lines;
    const std::wstring &m_sourceName;
    std::vector<Open> m_open;
    bool m_started = false;
    bool m_finished = false;
    bool m_tagReported = false;
    bool m_misread = false;
    const XMLNode *m_reportedUnclosed = nullptr;
    int m_warnings = 0;
};

// The beginning of a tag text for a report: up to its first blank or line
// break.
std::wstring_view tagStart(std::wstring_view tag)
{
    return tag.substr(0, std::min(tag.find_first_of(L" \t\r\n"), std::min<std::size_t>(tag.size(), 40)));
}

// Whether a quoted attribute value holds a blank or a line break followed
// by a name and '=': the sign that it runs on over the next attribute.
bool holdsAttributeName(std::wstring_view value)
{
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    const auto isNameCharacter = [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!isBlank(value[i]))
            continue;
        std::size_t name = i + 1;
        while (name < value.size() && isBlank(value[name]))
            ++name;
        std::size_t end = name;
        while (end < value.size() && isNameCharacter(value[end]))
            ++end;
        if (end > name && end < value.size() && value[end] == L'=')
            return true;
        i = end > i ? end - 1 : i;
    }
    return false;
}

// Splits a tag text (between '<' and '>') into its element start and its
// attribute tokens; `offset` is where the tag text begins.
void addTag(TreeBuilder &builder, std::wstring_view tag, std::size_t offset)
{
    const std::size_t blank = tag.find(L' ');
    // Only a blank ends an element's name: a tab or line break before it is
    // read into the name, and the element under its real name is lost (with
    // its end tag, which is not named again).
    const std::size_t otherBlank = tag.substr(0, blank).find_first_of(L"\t\r\n");
    if (otherBlank != std::wstring_view::npos && !tag.starts_with(L'/') && !builder.tagReported()) {
        builder.warnMisread(offset + otherBlank, L"the tag \"<" + std::wstring(tagStart(tag)) +
                                                     L"\" has a tab or line break after its name: only a blank ends "
                                                     L"an element's name, so the element is read under another name");
    }
    std::size_t last = tag.find_last_not_of(L" \t");
    const bool selfClosing = last != std::wstring_view::npos && tag[last] == L'/';
    const XMLToken::Kind kind = selfClosing ? XMLToken::Kind::SelfClosingStart : XMLToken::Kind::ElementStart;
    if (blank != std::wstring_view::npos) {
        builder.add(kind, tag.substr(0, blank), offset);
    } else if (selfClosing) {
        // Only blanks separate; a '/' before trailing tabs goes, the tabs stay.
        std::wstring name(tag);
        name.erase(last, 1);
        builder.add(kind, name, offset);
    } else {
        builder.add(kind, tag, offset);
    }
    if (blank == std::wstring_view::npos)
        return;

    std::wstring_view rest = tag.substr(blank);
    // A closing quotation mark left out pairs the marks after it wrongly:
    // the value it left open runs on over the next attribute's name, and
    // that value's attribute is the one named (else the last mark's place).
    const bool unpaired = std::count(rest.begin(), rest.end(), L'"') % 2 != 0 && !builder.tagReported();
    std::size_t runOn = std::wstring_view::npos; // in the tag text
    while (builder.wantsMore()) {
        const std::size_t eq = rest.find(L'=');
        if (eq == std::wstring_view::npos)
            break;
        // Line breaks and tabs part attributes as blanks do.
        const std::size_t firstBlank = rest.substr(0, eq).find_first_of(L" \t\r\n");
        const std::size_t start = firstBlank == std::wstring_view::npos ? 0 : firstBlank + 1;
        const std::size_t open = rest.find(L'"', eq + 1);
        if (open == std::wstring_view::npos)
            break;
        const std::size_t close = rest.find(L'"', open + 1);
        if (close == std::wstring_view::npos)
            break;
        const std::size_t at = static_cast<std::size_t>(rest.data() - tag.data()) + start;
        if (unpaired && runOn == std::wstring_view::npos && holdsAttributeName(rest.substr(open + 1, close - open - 1)))
            runOn = at;
        builder.add(XMLToken::Kind::Attribute, rest.substr(start, close + 1 - start), offset + at);
        rest = rest.substr(close + 1);
    }
    if (unpaired) {
        std::wstring what = L"the tag \"<";
        what.append(tagStart(tag));
        what += L"\" has an attribute value without its closing quotation mark";
        builder.warn(offset + (runOn != std::wstring_view::npos ? runOn : tag.rfind(L'"')), what);
    }
}

// The first '<' of a tag text outside quotation marks: the sign of a '>'
// left out, so that the tag runs on into the next one.
std::size_t openerInTag(std::wstring_view tag)
{
    if (tag.find(L'<') == std::wstring_view::npos)
        return std::wstring_view::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] == L'"')
            quoted = !quoted;
        else if (tag[i] == L'<' && !quoted)
            return i;
    }
    return std::wstring_view::npos;
}

// Text between tags that is no value ("|...|" in quotation marks) is
// ignored; anything but blanks there is reported, since it is most likely a
// value written without its marks.
void reportStrayText(TreeBuilder &builder, std::wstring_view stretch, std::size_t offset)
{
    const std::size_t first = stretch.find_first_not_of(L" \t\r\n\xFEFF");
    if (first == std::wstring_view::npos || !builder.listsWarnings())
        return;
    std::wstring_view shown = stretch.substr(first);
    shown = shown.substr(0, std::min(shown.find_first_of(L"\r\n"), std::min<std::size_t>(shown.size(), 40)));
    shown = shown.substr(0, shown.find_last_not_of(L" \t") + 1);
    builder.warn(offset + first, L"the text \"" + std::wstring(shown) +
                                     L"\" is ignored: values are written \"|...|\" in quotation marks");
}

// A value whose closing quotation mark is missing runs on over what follows
// its last bar: the first single bar that is followed by a blank, a line
// break or '<' is taken as that sign (`runOn`, an offset in the text).
void reportRunOnValue(TreeBuilder &builder, std::wstring_view text, std::size_t valueStart, std::size_t runOn,
                      std::size_t end)
{
    std::wstring_view shown = text.substr(valueStart + 2, runOn - valueStart - 2);
    shown = shown.substr(0, std::min<std::size_t>(shown.size(), 40));
    std::wstring what = L"the value \"|" + std::wstring(shown) + L"|\" has no closing quotation mark: ";
    if (end == std::wstring_view::npos)
        what += L"it runs on to the end of the text";
    else
        what += L"what follows up to line " + intToText(builder.lineAt(end)) + L" is read as part of it";
    builder.warnMisread(valueStart, what);
}

// Scans the text into tokens; false when the text ended inside a tag or a
// value (reported).
bool scan(TreeBuilder &builder, std::wstring_view text)
{
    enum class State { Outside, AfterQuote, InValue, AfterBar };
    State state = State::Outside;
    std::wstring value;
    std::size_t valueStart = 0;
    std::size_t runOn = std::wstring_view::npos;
    int bars = 0; // the bars of the run being read after a value's text
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && builder.wantsMore()) {
        switch (state) {
        case State::Outside: {
            const std::size_t next = text.find_first_of(L"<\"", i);
            reportStrayText(builder, text.substr(i, next == std::wstring_view::npos ? n - i : next - i), i);
            if (next == std::wstring_view::npos)
                return true;
            i = next + 1;
            if (text[next] == L'"') {
                state = State::AfterQuote;
                valueStart = next;
                break;
            }
            const std::size_t close = text.find(L'>', i);
            if (close == std::wstring_view::npos) {
                // An unterminated tag is dropped.
                builder.warn(next, L"the tag \"<" + std::wstring(tagStart(text.substr(i))) +
                                       L"\" has no '>' before the end of the text");
                return false;
            }
            const std::wstring_view tag = text.substr(i, close - i);
            const std::size_t inner = openerInTag(tag);
            if (inner != std::wstring_view::npos) {
                // The tag runs on into the next one, which is lost with all
                // it holds.
                builder.warnMisread(next, L"the tag \"<" + std::wstring(tagStart(tag)) +
                                              L"\" has no '>': the tag on line " + intToText(builder.lineAt(i + inner)) +
                                              L" is read as part of it");
            }
            builder.setTagReported(inner != std::wstring_view::npos);
            addTag(builder, tag, i);
            builder.setTagReported(false);
            i = close + 1;
            break;
        }
        case State::AfterQuote:
            // Any other character is consumed, even a '<'.
            state = text[i] == L'|' ? State::InValue : State::Outside;
            value.clear();
            runOn = std::wstring_view::npos;
            ++i;
            break;
        case State::InValue: {
            const std::size_t bar = text.find(L'|', i);
            if (bar == std::wstring_view::npos) {
                // An unterminated value is dropped.
                if (runOn != std::wstring_view::npos)
                    reportRunOnValue(builder, text, valueStart, runOn, std::wstring_view::npos);
                else
                    builder.warn(valueStart, L"a value is not closed: '|' is missing before the end of the text");
                return false;
            }
            value.append(text.substr(i, bar - i));
            i = bar + 1;
            state = State::AfterBar;
            bars = 1;
            break;
        }
        case State::AfterBar: {
            const wchar_t c = text[i++];
            if (c == L'"') {
                if (runOn != std::wstring_view::npos)
                    reportRunOnValue(builder, text, valueStart, runOn, i - 1);
                builder.add(XMLToken::Kind::Value, value, valueStart);
                state = State::Outside;
            } else {
                value.push_back(c);
                if (c == L'|') {
                    ++bars;
                    break;
                }
                state = State::InValue;
                // A single bar before a blank, a line break or a tag.
                if (runOn == std::wstring_view::npos && bars == 1 &&
                    (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'<'))
                    runOn = i - 2;
            }
            break;
        }
        }
    }
    if (state == State::AfterBar && builder.wantsMore()) {
        // The text ends right after a value's last bar.
        if (runOn != std::wstring_view::npos)
            reportRunOnValue(builder, text, valueStart, runOn, std::wstring_view::npos);
        else
            builder.warn(valueStart, L"a value is not closed: its quotation mark is missing at the end of the text");
        return false;
    }
    return true;
}

bool parseText(XMLNode &node, std::wstring_view text, const std::wstring &sourceName)
{
    LineMap lines(text);
    // An opener without its closer cuts off the rest of the text, one whose
    // closer was left out swallows what stands up to the next one: said
    // where it stands (its offset is one in the text as the cuts before left
    // it).
    bool cutOff = false;
    bool swallowed = false;
    auto cut = [&](std::wstring_view opener, std::wstring_view closer, std::wstring &out, const wchar_t *what) {
        std::vector<Segment> segments;
        CutFaults faults;
        if (!cutStretches(text, opener, closer, out, segments, faults))
            return;
        const std::wstring quoted = L" \"" + std::wstring(opener) + L"\"";
        if (faults.swallowing != std::wstring_view::npos) {
            swallowed = true;
            const int line = lines.lineAt(faults.swallowing);
            std::wstring message = std::wstring(what) + quoted + L" holds another" + quoted + L" on line " +
                                   intToText(lines.lineAt(faults.swallowed)) + L": its \"" + std::wstring(closer) +
                                   L"\" is missing, and what stands up to line " +
                                   intToText(lines.lineAt(faults.swallowEnd)) + L" is not read";
            reportDataWarning(DataPlace{sourceName, line, std::wstring()}, message);
        }
        if (faults.unclosed != std::wstring_view::npos) {
            cutOff = true;
            reportDataWarning(DataPlace{sourceName, lines.lineAt(faults.unclosed), std::wstring()},
                              std::wstring(what) + quoted + L" has no \"" + std::wstring(closer) +
                                  L"\": the rest of the text is not read");
        }
        text = out;
        lines.addCut(std::move(segments));
    };
    std::wstring withoutDeclarations;
    cut(L"<?xml", L"?>", withoutDeclarations, L"the declaration");
    std::wstring withoutComments;
    cut(L"<!--", L"-->", withoutComments, L"the comment");

    TreeBuilder builder(node, lines, sourceName);
    // The end tags a swallowing stretch took leave elements open: that is
    // its fault, already said.
    if (swallowed)
        builder.setMisread();
    if (scan(builder, text) && !cutOff)
        builder.reportOpenElements();
    if (builder.succeeded())
        node.setSourceName(sourceName);
    return builder.succeeded();
}

} // namespace

namespace {

// The outcomes parseXMLNodeAndKeep kept, by file name: the tree, or null
// for a file that gave none.
std::vector<std::pair<std::wstring, std::unique_ptr<XMLNode>>> &keptFiles()
{
    static std::vector<std::pair<std::wstring, std::unique_ptr<XMLNode>>> kept;
    return kept;
}

} // namespace

bool parseXMLNodeAndKeep(XMLNode &node, const std::wstring &fileName)
{
    // A file kept again is read again.
    std::erase_if(keptFiles(), [&fileName](const auto &entry) { return entry.first == fileName; });
    auto tree = std::make_unique<XMLNode>();
    if (!parseXMLNode(*tree, fileName))
        tree.reset();
    else if (node.isEmpty())
        node = *tree;
    else
        parseXMLNode(node, fileName);
    const bool parsed = tree != nullptr;
    keptFiles().emplace_back(fileName, std::move(tree));
    return parsed;
}

namespace {

// A file parsed ahead: its tree (null when the text gave none) and the
// warnings of its parse; not done when the parse itself failed (out of
// memory), and the file is then read where it is used.
struct ParsedAhead {
    bool done = false;
    std::unique_ptr<XMLNode> tree;
    std::vector<DataWarning> warnings;
};

// The files handed to parseXMLFilesAhead and not taken yet, in order, and
// the thread that parses them. Letting go of them (or the program's end)
// waits for that thread.
struct FilesAhead {
    std::vector<std::pair<std::wstring, std::future<ParsedAhead>>> files;
    std::thread parser;

    ~FilesAhead() { clear(); }
    void clear()
    {
        if (parser.joinable())
            parser.join();
        files.clear();
    }
};

FilesAhead &filesAhead()
{
    static FilesAhead ahead;
    return ahead;
}

// Hands a tree built on the parsing thread to the node it was read for
// without copying it: its children, values and attributes are appended to
// the node (which becomes the children's parent) and the lists that held
// them are emptied without deleting what they pointed to. The lists belong
// to `tree`, which is not const; only their getters are.
void takeTree(XMLNode &node, XMLNode &tree)
{
    node.setName(tree.getName());
    node.setLine(tree.getLine());
    node.setSourceName(tree.getSourceName());
    auto &children = const_cast<std::vector<XMLNode *> &>(tree.getChildren());
    for (XMLNode *child : children)
        node.addChild(child);
    children.clear();
    auto &values = const_cast<std::vector<XMLProperty *> &>(tree.getValues());
    for (XMLProperty *value : values)
        node.addValue(value);
    values.clear();
    auto &attributes = const_cast<std::vector<XMLAttribute *> &>(tree.getAttributes());
    for (XMLAttribute *attribute : attributes)
        node.addAttribute(attribute);
    attributes.clear();
}

// The outcome of a file parsed ahead, waited for, when one is waiting.
bool takeParsedAhead(const std::wstring &name, ParsedAhead &parsed)
{
    auto &files = filesAhead().files;
    const auto found =
        std::find_if(files.begin(), files.end(), [&name](const auto &entry) { return entry.first == name; });
    if (found == files.end())
        return false;
    parsed = found->second.get();
    files.erase(found);
    return parsed.done;
}

} // namespace

void parseXMLFilesAhead(const std::vector<std::wstring> &fileNames)
{
    struct Job {
        std::wstring name;
        std::wstring text;
        std::promise<ParsedAhead> outcome;
    };
    FilesAhead &ahead = filesAhead();
    std::vector<Job> jobs;
    for (const std::wstring &name : fileNames) {
        const auto waiting = [&name](const auto &entry) { return entry.first == name; };
        if (std::any_of(ahead.files.begin(), ahead.files.end(), waiting))
            continue;
        // A file that cannot be read now is read, and said missing, where
        // it is used.
        Job job{name, std::wstring(), std::promise<ParsedAhead>()};
        if (!readPropertyFileText(name, job.text))
            continue;
        ahead.files.emplace_back(name, job.outcome.get_future());
        jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return;
    std::thread before = std::move(ahead.parser);
    ahead.parser = std::thread([jobs = std::move(jobs), before = std::move(before)]() mutable {
        if (before.joinable())
            before.join();
        for (Job &job : jobs) {
            ParsedAhead parsed;
            try {
                DataWarningHold hold;
                auto tree = std::make_unique<XMLNode>();
                if (parseText(*tree, job.text, job.name))
                    parsed.tree = std::move(tree);
                parsed.warnings = hold.take();
                parsed.done = true;
            } catch (...) {
                parsed = ParsedAhead();
            }
            std::wstring().swap(job.text);
            job.outcome.set_value(std::move(parsed));
        }
    });
}

bool parseXMLNodeAhead(XMLNode &node, const std::wstring &fileName)
{
    FilesAhead &ahead = filesAhead();
    const auto waiting = [&fileName](const auto &entry) { return entry.first == fileName; };
    if (std::any_of(ahead.files.begin(), ahead.files.end(), waiting))
        return parseXMLNode(node, fileName);
    std::wstring text;
    if (!readPropertyFileText(fileName, text))
        return false;
    ParsedAhead parsed;
    {
        DataWarningHold hold;
        auto tree = std::make_unique<XMLNode>();
        if (parseText(*tree, text, fileName))
            parsed.tree = std::move(tree);
        parsed.warnings = hold.take();
    }
    parsed.done = true;
    if (parsed.tree)
        node = *parsed.tree;
    const bool built = parsed.tree != nullptr;
    std::promise<ParsedAhead> outcome;
    ahead.files.emplace_back(fileName, outcome.get_future());
    outcome.set_value(std::move(parsed));
    return built;
}

void dropKeptXMLFiles()
{
    std::vector<std::pair<std::wstring, std::unique_ptr<XMLNode>>>().swap(keptFiles());
    filesAhead().clear();
}

bool parseXMLNode(XMLNode &node, const std::wstring &source, int kind)
{
    switch (kind) {
    case XML_SOURCE_FILE: {
        if (ParsedAhead parsed; node.isEmpty() && takeParsedAhead(source, parsed)) {
            // Its warnings are said now, where its parse would have said them.
            reportDataWarnings(parsed.warnings);
            if (parsed.tree)
                takeTree(node, *parsed.tree);
            return parsed.tree != nullptr;
        }
        auto &kept = keptFiles();
        const auto found = node.isEmpty() ? std::find_if(kept.begin(), kept.end(),
                                                         [&source](const auto &entry) { return entry.first == source; })
                                          : kept.end();
        if (found != kept.end()) {
            const std::unique_ptr<XMLNode> tree = std::move(found->second);
            kept.erase(found);
            if (tree)
                node = *tree;
            return tree != nullptr;
        }
        std::wstring text;
        if (!readPropertyFileText(source, text))
            return false;
        return parseText(node, text, source);
    }
    case XML_SOURCE_TEXT:
        return parseText(node, source, std::wstring());
    default:
        // Nothing ever fills the list of pre-opened files.
        return false;
    }
}

bool parseXMLText(XMLNode &node, std::wstring_view text, const std::wstring &sourceName)
{
    return parseText(node, text, sourceName);
}

} // namespace Vel3D
