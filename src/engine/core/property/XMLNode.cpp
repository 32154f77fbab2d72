/*
 * Holds a property tree in memory, with copying, deletion, lookup, paths for warnings and writing
 * as text. Each node owns its children, values and attributes through raw pointers and deletes
 * them in clear; the parent link owns nothing. Copying, clearing and writing keep their own lists
 * of pending nodes, so depth is not bound by the call stack. The source name is looked up at the
 * root, so every report from a subtree names the root's file. The writing calls share writeTree,
 * and saveXMLNode adds the encoding mark and the file handling.
 */
#include "engine/core/property/XMLNode.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLWrite.h"
#include "engine/core/text/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Vel3D {

XMLNode::XMLNode(const XMLNode &other) { copyFrom(other); }

XMLNode &XMLNode::operator=(const XMLNode &other)
{
    // Without this test, assigning a node to itself would clear the very tree it is about to copy.
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

XMLNode::~XMLNode() { clear(); }

void XMLNode::copyFrom(const XMLNode &other)
{
    // A copied subtree keeps the name of the file it was read from.
    setSourceName(other.getSourceName());
    // Breadth-first with an explicit list, so depth costs no stack.
    std::vector<std::pair<const XMLNode *, XMLNode *>> pending{{&other, this}};
    while (!pending.empty()) {
        // The pair is copied out, not referenced, because the pop and the later emplace_back would
        // leave a reference dangling.
        const auto [source, target] = pending.back();
        pending.pop_back();
        target->m_name = source->m_name;
        target->m_line = source->m_line;
        for (const XMLNode *child : source->m_children) {
            auto *copy = new XMLNode();
            copy->m_parent = target;
            // Attached to its parent at once and in source order, so the order in which pending
            // nodes are handled does not affect the order of children.
            target->m_children.push_back(copy);
            pending.emplace_back(child, copy);
        }
        for (const XMLProperty *value : source->m_values)
            target->m_values.push_back(value->clone());
        // Clones give the copy objects of its own to delete. The cast relies on the clone of an
        // attribute being an attribute.
        for (const XMLAttribute *attribute : source->m_attributes)
            target->m_attributes.push_back(static_cast<XMLAttribute *>(attribute->clone()));
    }
}

// Leaves m_parent alone: a cleared node that sits in a tree stays there as an empty child, which
// also lets assignment replace a node in place.
void XMLNode::clear()
{
    // Children first; each child's own children are taken over before it is
    // deleted, so no destructor recurses.
    std::vector<XMLNode *> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        XMLNode *node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        // The pointers now belong to the pending list; left in the node, they would be deleted a
        // second time by its destructor.
        node->m_children.clear();
        delete node;
    }
    for (XMLProperty *value : m_values)
        delete value;
    m_values.clear();
    for (XMLAttribute *attribute : m_attributes)
        delete attribute;
    m_attributes.clear();
    m_name.clear();
    m_sourceName.reset();
    m_line = 0;
}

const std::wstring &XMLNode::getSourceName() const
{
    // Lives for the whole program, so a reference to it can be returned when the root has no name.
    static const std::wstring none;
    const XMLNode *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_sourceName ? *root->m_sourceName : none;
}

// Stored on this node, but getSourceName asks the root alone, so a name set on a child shows only
// while that child has no parent.
void XMLNode::setSourceName(const std::wstring &name)
{
    if (name.empty())
        m_sourceName.reset();
    else
        m_sourceName = std::make_unique<std::wstring>(name);
}

std::wstring XMLNode::getPath() const
{
    // Collected from this node upwards, then read backwards so the path starts at the root.
    std::vector<const XMLNode *> chain;
    for (const XMLNode *node = this; node; node = node->m_parent)
        chain.push_back(node);
    std::wstring path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const XMLNode &node = **it;
        if (!path.empty())
            path.push_back(L'/');
        path += node.m_name;
        // A NAME attribute is preferred over a position. Otherwise a number is added only if
        // siblings share the name: among children A, B, A the last is A[2] and B stays plain.
        if (const XMLAttribute *name = node.getAttribute(L"NAME")) {
            path += L"[" + name->getValue() + L"]";
        } else if (node.m_parent && node.m_parent->countChildren(node.m_name) > 1) {
            int position = 1;
            for (const XMLNode *sibling : node.m_parent->m_children) {
                if (sibling == &node)
                    break;
                if (sibling->m_name == node.m_name)
                    ++position;
            }
            path += L"[" + intToText(position) + L"]";
        }
    }
    return path;
}

// A line of 0 or less stands for unknown and gives the node's own line.
DataPlace XMLNode::getPlace(int line) const { return {getSourceName(), line > 0 ? line : m_line, getPath()}; }

XMLAttribute *XMLNode::getAttribute(const std::wstring &name) const
{
    for (XMLAttribute *attribute : m_attributes)
        if (attribute->getName() == name)
            return attribute;
    return nullptr;
}

XMLProperty *XMLNode::getValue(unsigned index) const
{
    return index < m_values.size() ? m_values[index] : nullptr;
}

XMLNode *XMLNode::getChild(const std::wstring &name, int index) const
{
    // A negative index counts as 0, the first match.
    std::size_t wanted = index < 0 ? 0 : static_cast<std::size_t>(index);
    // An empty name matches any child, so the index is then the plain position; countChildren
    // treats an empty name the same way.
    if (name.empty())
        return wanted < m_children.size() ? m_children[wanted] : nullptr;
    for (XMLNode *child : m_children) {
        if (child->m_name == name) {
            if (wanted == 0)
                return child;
            --wanted;
        }
    }
    return nullptr;
}

std::size_t XMLNode::countChildren(const std::wstring &name) const
{
    if (name.empty())
        return m_children.size();
    std::size_t count = 0;
    for (const XMLNode *child : m_children)
        if (child->m_name == name)
            ++count;
    return count;
}

namespace {

// Most nodes hold a few items of each kind; starting with room for four
// saves the reader most of the small regrowths.
template <class T>
void append(std::vector<T *> &items, T *item)
{
    if (items.capacity() == 0)
        items.reserve(4);
    items.push_back(item);
}

} // namespace

// The node takes ownership and later deletes the attribute. Null is ignored and handed back;
// addValue follows the same rules.
XMLAttribute *XMLNode::addAttribute(XMLAttribute *attribute)
{
    if (attribute)
        append(m_attributes, attribute);
    return attribute;
}

XMLProperty *XMLNode::addValue(XMLProperty *value)
{
    if (value)
        append(m_values, value);
    return value;
}

// The child must not be in another node's list already: nothing is removed there, and both parents
// would delete it. Null or the node itself is returned without being added.
XMLNode *XMLNode::addChild(XMLNode *child)
{
    if (child && child != this) {
        append(m_children, child);
        child->m_parent = this;
    }
    return child;
}

namespace {

// What the writer left out or replaced, and where the first of it stood.
struct WriteRepairs {
    std::size_t count = 0;
    const XMLNode *node = nullptr;
    std::wstring piece;

    void note(std::size_t changed, const XMLNode &at, const std::wstring &what)
    {
        // Place and piece are kept from the first repair only, while the count adds up over the
        // whole tree.
        if (count == 0) {
            node = &at;
            piece = what;
        }
        count += changed;
    }
};

// The written form of the tree at depth 0 (see XMLNode.h); once done, one
// data warning names what could not be written as held.
constexpr std::size_t kMaxIndent = 32;

void writeTree(const XMLNode &root, std::wstring &out, const std::wstring &fileName)
{
    WriteRepairs repairs;
    // Depth-first with an explicit stack: each entry is a node whose opening
    // part is written and whose children are written one by one.
    struct Open {
        const XMLNode *node;
        std::size_t nextChild;
    };
    std::vector<Open> stack;

    auto name = [&](const XMLNode &node) {
        if (const std::size_t changed = appendElementName(out, node.getName()))
            repairs.note(changed, node, L"the element's name");
    };
    // Writes a node's opening part; true when it needs a closing part.
    auto open = [&](const XMLNode &node, std::size_t depth) {
        out.append(depth, L'\t');
        out.push_back(L'<');
        name(node);
        for (const XMLAttribute *attribute : node.getAttributes()) {
            out.push_back(L' ');
            if (const std::size_t changed = appendAttributeItem(out, attribute->getName(), attribute->getValue()))
                repairs.note(changed, node, L"attribute \"" + attribute->getName() + L"\"");
        }
        const bool hasChildren = !node.getChildren().empty();
        const std::vector<XMLProperty *> &values = node.getValues();
        // The short form needs at least one attribute. An element with no content at all is
        // written as an opening and a closing tag with a space between.
        if (!hasChildren && values.empty() && !node.getAttributes().empty()) {
            out.append(L"/>");
            return false;
        }
        out.push_back(L'>');
        // With children, the values get a line of their own, indented like the tag; without, tag
        // and values share one line with a space after each.
        out.push_back(hasChildren ? L'\n' : L' ');
        if (hasChildren && !values.empty())
            out.append(depth, L'\t');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const std::size_t changed = appendValueItem(out, values[i]->getValue()))
                repairs.note(changed, node, L"value " + unsignedToText(static_cast<std::uint32_t>(i + 1)));
            const bool last = i + 1 == values.size();
            out.push_back(last && hasChildren ? L'\n' : L' ');
        }
        return true;
    };
    auto close = [&](const XMLNode &node, std::size_t depth) {
        if (!node.getChildren().empty())
            out.append(depth, L'\t');
        out.append(L"</");
        // The same characters again; counted at the opening tag.
        std::wstring closing;
        appendElementName(closing, node.getName());
        out.append(closing);
        out.push_back(L'>');
    };

    // A root in the short form needs no closing part, so the stack stays empty and the loop does
    // not run.
    if (open(root, 0))
        stack.push_back({&root, 0});
    while (!stack.empty()) {
        Open &top = stack.back();
        // A tab per level, up to a limit: a tree thousands of levels deep
        // would otherwise be written in a text that grows with the square of
        // its depth.
        const std::size_t depth = std::min<std::size_t>(stack.size() - 1, kMaxIndent);
        if (top.nextChild < top.node->getChildren().size()) {
            // nextChild moves on before the push below, which may relocate the stack and leave top
            // dangling; that is why the branch ends in continue.
            const XMLNode *child = top.node->getChildren()[top.nextChild++];
            if (open(*child, depth + 1)) {
                stack.push_back({child, 0});
            } else {
                // A child in the short form never gets a stack entry, so its line is ended here;
                // other children get their newline after their closing tag.
                out.push_back(L'\n');
            }
            continue;
        }
        close(*top.node, depth);
        stack.pop_back();
        if (!stack.empty())
            out.push_back(L'\n');
    }

    // One warning covers the whole tree, placed at the first node repaired and under the name of
    // the file being written, not the one the tree was read from.
    if (repairs.count > 0)
        reportDataWarning({fileName, 0, repairs.node->getPath()},
                          L"characters the property format cannot carry were left out or replaced in the written "
                          L"text (" + unsignedToText(static_cast<std::uint32_t>(repairs.count)) +
                              L"; the first in " + repairs.piece + L")");
}

} // namespace

bool XMLNode::writeText(std::wstring &out) const
{
    // The empty name is for the warning, as no file is involved. The text is appended to what out
    // already holds.
    writeTree(*this, out, std::wstring());
    return true;
}

bool XMLNode::writeBinary(std::string &out) const
{
    std::wstring text;
    writeText(text);
    // No FF FE mark is put in front here; saveXMLNode writes its own.
    appendUtf16LE(out, text);
    return true;
}

bool saveXMLNode(const XMLNode &node, const std::wstring &fileName)
{
    std::wstring text;
    writeTree(node, text, fileName);
    // The reader recognises UTF-16LE by these two bytes; without them it would take each byte as a
    // character.
    std::string bytes("\xFF\xFE", 2);
    appendUtf16LE(bytes, text);

    const std::string path = propertyFileSystemName(fileName);
    // A zero character inside the path would end it early in c_str and name a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    // Opening with "wb" empties an existing file, so the bytes and the path are made ready before
    // this.
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may reach the disk only on closing, so a failure here counts as a failed save.
    // The file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace Vel3D
