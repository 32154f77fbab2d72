// A property tree kept for later, in one block of bytes.
//
// Objects that rebuild themselves from the node they were loaded from (a
// texture after suspension or a device reset) keep that node for as long as
// they live. As a tree of nodes, attributes and strings a small node costs
// a kilobyte in a few dozen heap blocks; packed it costs its text once, a
// few bytes per name and value. Unpacking gives the tree a copy would have
// given: names, attributes with their lines, values, children, lines and
// the name of the file the tree was read from, every code unit as it was.
//
// Layout: a pre-order walk of the tree, every number and every code unit
// written as a variable-length unsigned integer (seven bits a byte, the high
// bit set on every byte but the last), so ASCII text takes a byte a letter.
// The block is read only by unpack, which trusts it: it is never read from
// or written to a file.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <string>

namespace Vel3D {

class PackedXMLNode {
public:
    PackedXMLNode() = default;
    explicit PackedXMLNode(const XMLNode &node) { pack(node); }

    // Replaces what is kept by the node's tree.
    void pack(const XMLNode &node);
    // The kept tree as a new root (an empty node when nothing was packed).
    XMLNode unpack() const;
    void clear() { std::string().swap(m_bytes); }
    bool empty() const { return m_bytes.empty(); }
    // The bytes kept (for measuring).
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

} // namespace Vel3D
