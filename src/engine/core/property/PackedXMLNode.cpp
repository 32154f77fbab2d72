/*
 * Flattens a property tree into one byte string and rebuilds it. pack walks the tree with its own
 * stack and writes the source name once, then for each node its line, name, attributes, values and
 * child count; unpack reads the same fields in the same order. Nothing in the block marks a
 * field's kind, so a change to the order on one side must be made on the other. Neither walk
 * recurses, so a deep tree costs heap and not call stack.
 */
#include "engine/core/property/PackedXMLNode.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vel3D {

namespace {

// Low seven bits go first: 300 (0x12C) gives 0xAC, its low bits 0x2C with the high bit set, then
// 0x02. Zero still takes one byte.
void putNumber(std::string &out, std::uint32_t number)
{
    while (number >= 0x80) {
        out.push_back(static_cast<char>((number & 0x7F) | 0x80));
        number >>= 7;
    }
    out.push_back(static_cast<char>(number));
}

void putText(std::string &out, const std::wstring &text)
{
    putNumber(out, static_cast<std::uint32_t>(text.size()));
    for (const wchar_t unit : text)
        putNumber(out, static_cast<std::uint32_t>(unit));
}

// Reads what put* wrote, from the front of the block.
class PackedReader {
public:
    explicit PackedReader(const std::string &bytes) : m_at(bytes.data()) {}

    // Each byte lands seven bits above the last: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. The high
    // bit alone ends a number, so the reader must stand at the start of one.
    std::uint32_t number()
    {
        std::uint32_t number = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*m_at++);
            number |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return number;
        }
    }

    int line() { return static_cast<int>(number()); }

    std::wstring text()
    {
        std::wstring text(number(), L'\0');
        for (wchar_t &unit : text)
            unit = static_cast<wchar_t>(number());
        return text;
    }

private:
    const char *m_at;
};

} // namespace

void PackedXMLNode::pack(const XMLNode &node)
{
    std::string out;
    putText(out, node.getSourceName());
    // Pre-order: a node's record, then its children's trees in order.
    std::vector<const XMLNode *> pending{&node};
    while (!pending.empty()) {
        const XMLNode *current = pending.back();
        pending.pop_back();
        putNumber(out, static_cast<std::uint32_t>(current->getLine()));
        putText(out, current->getName());
        putNumber(out, static_cast<std::uint32_t>(current->getAttributes().size()));
        for (const XMLAttribute *attribute : current->getAttributes()) {
            putNumber(out, static_cast<std::uint32_t>(attribute->getLine()));
            putText(out, attribute->getName());
            putText(out, attribute->getValue());
        }
        putNumber(out, static_cast<std::uint32_t>(current->getValues().size()));
        for (const XMLProperty *value : current->getValues())
            putText(out, value->getValue());
        const std::vector<XMLNode *> &children = current->getChildren();
        putNumber(out, static_cast<std::uint32_t>(children.size()));
        // Pushed in reverse, so the first child is at the back and its whole subtree is written
        // before the second child's record.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    out.shrink_to_fit();
    // The old block is replaced only here, so an exception during the walk leaves it as it was.
    m_bytes = std::move(out);
}

XMLNode PackedXMLNode::unpack() const
{
    XMLNode root;
    if (m_bytes.empty())
        return root;
    PackedReader in(m_bytes);
    root.setSourceName(in.text());
    // Each entry: a node whose children are still to come, and how many.
    std::vector<std::pair<XMLNode *, std::uint32_t>> open;
    XMLNode *current = &root;
    for (;;) {
        current->setLine(in.line());
        current->setName(in.text());
        for (std::uint32_t n = in.number(); n > 0; --n) {
            const int line = in.line();
            // Read in a statement of its own, since the order in which call arguments are
            // evaluated is not fixed and the value follows the name in the block.
            std::wstring name = in.text();
            auto *attribute = new XMLAttribute(name, in.text());
            attribute->setLine(line);
            current->addAttribute(attribute);
        }
        for (std::uint32_t n = in.number(); n > 0; --n)
            current->addValue(new XMLProperty(in.text()));
        if (const std::uint32_t children = in.number())
            open.emplace_back(current, children);
        // The last leaf of a branch can finish several levels at once, so each entry with no
        // children left is dropped before the next node is placed.
        while (!open.empty() && open.back().second == 0)
            open.pop_back();
        if (open.empty())
            return root;
        --open.back().second;
        current = open.back().first->addChild(new XMLNode());
    }
}

} // namespace Vel3D
