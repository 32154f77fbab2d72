/*
 * Forwards the internal UTF-8 helpers to the platform's general UTF-16 and UTF-8 converters.
 */
#include "platform/internal/Utf8.h"

#include "platform/Utf.h"

namespace platform::internal {

std::string toUtf8(const std::wstring &text) { return utf16ToUtf8(text); }

std::wstring fromUtf8(const std::string &text) { return utf8ToUtf16(text); }

} // namespace platform::internal
