/*
 * Holds the program's identity and works out where player files go. The single object is created
 * on the first getInstance call, which also captures the working directory and module path. The
 * save folder name and the path mode are kept apart, and getSavePath combines them on each call,
 * so a change to either affects the next createSaveDirectory.
 */
#include "engine/core/app/AppInfo.h"

#include "engine/core/text/NumberText.h"
#include "platform/window/Shell.h"

#include <memory>

#ifndef SOL_VERSION_MAJOR
#define SOL_VERSION_MAJOR 0
#define SOL_VERSION_MINOR 0
#define SOL_VERSION_PATCH 0
#endif

namespace Vel3D {

namespace {

// The program's version information (what a version resource holds).
constexpr const wchar_t *kProductName = L"Solitaire";
constexpr const wchar_t *kFileDescription = L"Solitaire";
constexpr const wchar_t *kInternalName = L"Solitaire";
constexpr const wchar_t *kSavePath = L"Solitaire";

// The slot is a function-local static, so it exists before its first use. Resetting it destroys
// the object, and references obtained from getInstance earlier must not be used afterwards.
std::unique_ptr<AppInfo> &appInfoSlot()
{
    static std::unique_ptr<AppInfo> instance;
    return instance;
}

std::wstring versionText(const std::uint16_t (&v)[4])
{
    return intToText(v[0]) + L"." + intToText(v[1]) + L"." + intToText(v[2]) + L"." + intToText(v[3]);
}

} // namespace

AppInfo &AppInfo::getInstance()
{
    std::unique_ptr<AppInfo> &slot = appInfoSlot();
    if (!slot)
        slot.reset(new AppInfo());
    return *slot;
}

void AppInfo::resetInstance() { appInfoSlot().reset(); }

AppInfo::AppInfo()
    : m_workingDirectory(platform::currentDirectory()), m_modulePath(platform::modulePath()),
      m_productVersion{SOL_VERSION_MAJOR, SOL_VERSION_MINOR, SOL_VERSION_PATCH, 0},
      m_fileVersion{SOL_VERSION_MAJOR, SOL_VERSION_MINOR, SOL_VERSION_PATCH, 0}, m_productName(kProductName),
      m_fileDescription(kFileDescription), m_catalogueProductName(kInternalName)
{
    // Either kind of slash ends the folder part: "C:\Games\Sol.exe" gives "Sol.exe". A path
    // without a slash is taken whole.
    const std::size_t slash = m_modulePath.find_last_of(L"\\/");
    m_moduleFileName = slash == std::wstring::npos ? m_modulePath : m_modulePath.substr(slash + 1);
    m_productVersionText = versionText(m_productVersion);
    m_fileVersionText = versionText(m_fileVersion);
    // The module name without extension, replaced by InternalName and that by
    // SavePath when the version information has them (ours has both).
    m_saveFolder = kSavePath[0] ? kSavePath : kInternalName[0] ? kInternalName
                                                  : m_moduleFileName.substr(0, m_moduleFileName.rfind(L'.'));
}

std::wstring AppInfo::getSavePath() const
{
    // Modes 0 to 2 expand the variable anew on each call. Mode 3, the initial one, returns the
    // folder captured at construction and does not append the save folder name.
    switch (m_savePathMode) {
    case 0: return platform::expandEnvironmentStrings(L"%USERPROFILE%") + L"\\" + m_saveFolder;
    case 1: return platform::expandEnvironmentStrings(L"%APPDATA%") + L"\\" + m_saveFolder;
    case 2: return platform::expandEnvironmentStrings(L"%ALLUSERSPROFILE%") + L"\\" + m_saveFolder;
    case 3: return m_workingDirectory;
    default: return std::wstring();
    }
}

bool AppInfo::setSaveFolder(const std::wstring &folder)
{
    // The name is later appended to a user folder, so separators, a drive colon and the dot names
    // are refused to keep it one level below.
    if (folder.empty() || folder == L"." || folder == L".." || folder.find_first_of(L"\\/:") != std::wstring::npos)
        return false;
    m_saveFolder = folder;
    return true;
}

bool AppInfo::createSaveDirectory() const
{
    const std::wstring path = getSavePath();
    // An unknown mode gives an empty path, which reports false before any directory is created.
    return !path.empty() && platform::createDirectories(path);
}

void AppInfo::getFileVersion(int &major, int &minor, int &build, int &revision) const
{
    major = m_productVersion[0];
    minor = m_productVersion[1];
    build = m_productVersion[2];
    revision = m_productVersion[3];
}

} // namespace Vel3D
