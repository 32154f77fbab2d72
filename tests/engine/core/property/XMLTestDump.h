// A one-line picture of a property tree for comparing in tests:
// name(attr=value;...)[value|...]{child,child}; empty parts are left out.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <string>

// Walks the tree depth first, calling itself for the children, so that two trees can be compared
// as plain strings. Values stand in single quotes, so an empty value shows as [''] while a node
// without values shows no brackets. Nothing is escaped: a quote or bracket inside a value appears
// as it is.
inline std::wstring dumpXML(const Vel3D::XMLNode &node)
{
    std::wstring out = node.getName();
    if (node.countAttributes() > 0) {
        out += L'(';
        for (std::size_t i = 0; i < node.getAttributes().size(); ++i) {
            const Vel3D::XMLAttribute *a = node.getAttributes()[i];
            out += (i ? L";" : L"") + a->getName() + L"=" + a->getValue();
        }
        out += L')';
    }
    if (node.countValues() > 0) {
        out += L'[';
        for (std::size_t i = 0; i < node.countValues(); ++i)
            out += (i ? L"," : L"") + std::wstring(L"'") + node.getValue(static_cast<unsigned>(i))->getValue() + L"'";
        out += L']';
    }
    if (node.countChildren() > 0) {
        out += L'{';
        for (std::size_t i = 0; i < node.countChildren(); ++i)
            out += (i ? L"," : L"") + dumpXML(*node.getChildren()[i]);
        out += L'}';
    }
    return out;
}
