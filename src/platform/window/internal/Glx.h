// What the window layer's GLX code shares: the entry points come from SDL's
// loader, so this layer links no GL library.
#pragma once

#include <cstring>

namespace platform::internal {

// A name in a space-separated extension list.
inline bool extensionListed(const char *list, const char *name)
{
    const std::size_t length = std::strlen(name);
    for (const char *at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

} // namespace platform::internal
