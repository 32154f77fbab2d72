// The #include handler of effect compiles: a name is looked for relative to
// the effect file's folder, then as it stands, through the DEFAULT search
// order. Absolute names and names whose ".." would climb above the data
// root count as missing. (Cycles and the depth of includes are the
// preprocessor's to refuse.)
#pragma once

#include "platform/gl/D3DXEffect.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Vel3D {

class EffectInclude : public platform::ID3DXInclude {
public:
    explicit EffectInclude(const std::wstring &folder = std::wstring()) : m_folder(folder) {}
    void setFolder(const std::wstring &folder) { m_folder = folder; }
    const std::wstring &getFolder() const { return m_folder; }

    bool Open(platform::D3DXINCLUDE_TYPE type, const char *fileName, const void *parentData, const void **data,
              platform::UINT *bytes, std::wstring *openedAs) override;
    bool Close(const void *data) override;

    // Reads a file by a name the include handler gave out (a compiled
    // form's file), whole; false when it cannot be.
    static bool readSource(const std::wstring &name, std::string &bytes);

private:
    std::wstring m_folder;
    std::list<std::string> m_open; // the data handed out until Close
};

// `name` joined to `folder` with "." and ".." resolved, '\' between parts;
// false when the name is absolute or climbs above the folder's root.
bool joinDataPath(const std::wstring &folder, const std::wstring &name, std::wstring &out);

} // namespace Vel3D
