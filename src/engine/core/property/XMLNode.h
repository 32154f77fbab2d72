// One element of a property file, and the reader and writer of the format.
//
// A node has a name, attributes, values and child nodes, each kept in file
// order and owned by the node: the destructor and clear() delete them, and
// add* take ownership of what they are handed. Users keep a root node by
// value (on the stack), fill it with parseXMLNode, read it and let it go;
// inside a tree nodes are held by their parent. Pointers handed out by the
// lookups stay valid until the owning node is cleared, assigned or destroyed.
// Copying is deep. Trees of any depth are built, copied, written and
// destroyed without recursion.
//
// Names are compared exactly (case-sensitive). Lookups that find nothing
// give null (counts give 0); callers test before converting.
//
// Where a node came from: a node read by parseXMLNode knows the line of its
// start tag, a child knows its parent, and the root knows the name of the
// file it was read from, so a reader can say where a value it did not
// understand stands (getPlace: the start tag's line, which is also that of
// the attributes unless the tag spans lines). Copies keep lines and the file
// name; built nodes have line 0.
//
// parseXMLNode fills a node from a file or a text (see its comment). It never
// throws and never crashes on damaged input: unbalanced tags, stray text and
// unterminated items are not errors. It gives false, leaving the node as it
// was, only when there is no file or the text yields no element; loaders then
// keep their defaults. saveXMLNode writes UTF-16LE with a byte-order mark.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/property/XMLPropertyList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vel3D {

class XMLNode {
public:
    XMLNode() = default;
    explicit XMLNode(const std::wstring &name) : m_name(name) {}
    explicit XMLNode(std::wstring &&name) : m_name(std::move(name)) {}
    explicit XMLNode(const wchar_t *name) : m_name(name ? name : L"") {}
    XMLNode(const XMLNode &other);
    XMLNode &operator=(const XMLNode &other);
    ~XMLNode();

    const std::wstring &getName() const { return m_name; }
    void setName(const std::wstring &name) { m_name = name; }

    // The line of the start tag (1-based), 0 for a built node.
    int getLine() const { return m_line; }
    void setLine(int line) { m_line = line; }
    // The node this one is a child of; null for a root.
    const XMLNode *getParent() const { return m_parent; }
    // The file the tree was read from (kept by the root), empty for text.
    const std::wstring &getSourceName() const;
    void setSourceName(const std::wstring &name);
    // The names from the root down, '/'-separated; an element with a NAME
    // attribute shows it in brackets ("SPIEL/STAPEL[T1]/ANORDNUNG[r]"), one
    // of several same-named siblings without NAME its 1-based position.
    std::wstring getPath() const;
    // File, line and path together; `line` > 0 replaces the node's own.
    DataPlace getPlace(int line = 0) const;

    // The first attribute with exactly that name, or null.
    XMLAttribute *getAttribute(const std::wstring &name) const;
    // The value at that position, or null past the end.
    XMLProperty *getValue(unsigned index) const;
    std::size_t countValues() const { return m_values.size(); }
    // With a name: the index-th child of that name (a negative index counts
    // as 0). With an empty name: the index-th child of all. Null when there
    // are not enough.
    XMLNode *getChild(const std::wstring &name, int index = 0) const;
    // Children with that name; all children for an empty name.
    std::size_t countChildren(const std::wstring &name = std::wstring()) const;
    std::size_t countAttributes() const { return m_attributes.size(); }

    const std::vector<XMLAttribute *> &getAttributes() const { return m_attributes; }
    const std::vector<XMLProperty *> &getValues() const { return m_values; }
    const std::vector<XMLNode *> &getChildren() const { return m_children; }

    // Append and take ownership; each gives back what it was handed (null is
    // ignored).
    XMLAttribute *addAttribute(XMLAttribute *attribute);
    XMLProperty *addValue(XMLProperty *value);
    XMLNode *addChild(XMLNode *child);

    // Deletes all children, values and attributes and empties the name.
    void clear();
    // No children, no values and no attributes (the name does not count).
    bool isEmpty() const { return m_children.empty() && m_values.empty() && m_attributes.empty(); }

    // The written form at depth 0 (tabs, line breaks, no byte-order mark).
    bool writeText(std::wstring &out) const;
    // The written form as UTF-16LE bytes.
    bool writeBinary(std::string &out) const;

private:
    void copyFrom(const XMLNode &other);

    std::wstring m_name;
    // Kept by roots read from a file; null otherwise (nodes stay small).
    std::unique_ptr<std::wstring> m_sourceName;
    const XMLNode *m_parent = nullptr;
    int m_line = 0;
    std::vector<XMLAttribute *> m_attributes;
    std::vector<XMLProperty *> m_values;
    std::vector<XMLNode *> m_children;
};

// Where parseXMLNode takes its text from.
enum XMLSourceKind {
    XML_SOURCE_FILE = 0, // a file name, found through the "DEFAULT" search order
    XML_SOURCE_TEXT = 1, // the text itself
    XML_SOURCE_OPEN_FILE = 2, // a pre-opened file by object name (none exist: always false)
};

// Fills `node` from the source. The node is not cleared first: its name is
// replaced and what is read is appended. True when a tree was built; false,
// with the node unchanged, when the file cannot be opened, the text has no
// token, the first token is not an element, or the kind is unknown.
// A file's name is kept by the root (getSourceName). Faults of the text's
// structure that lose what follows them (a tag without '>', a value without
// its closing bar) are reported as data warnings naming the file and line.
bool parseXMLNode(XMLNode &node, const std::wstring &source, int kind = XML_SOURCE_FILE);
// Text read by the caller from the file of that name (for the warnings).
bool parseXMLText(XMLNode &node, std::wstring_view text, const std::wstring &sourceName);

// Writes the file by that name directly (no search order): the bytes FF FE,
// then the node's written form as UTF-16LE. False when the file cannot be
// created or written.
bool saveXMLNode(const XMLNode &node, const std::wstring &fileName);

} // namespace Vel3D
