// A property element from a test's inline text, named as read from a file
// (for the places the warnings name); the test fails when it does not parse.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <string>

namespace progresstest {

inline Vel3D::XMLNode parse(const std::wstring &text, const std::wstring &file)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, file)) << "unreadable test text";
    return node;
}

} // namespace progresstest
