// UTF-16 <-> UTF-8 at the SDL and file-name boundaries of the platform layer
// (short names for the conversions of platform/Utf.h).
#pragma once

#include <string>

namespace platform::internal {

std::string toUtf8(const std::wstring &text);
std::wstring fromUtf8(const std::string &text);

} // namespace platform::internal
