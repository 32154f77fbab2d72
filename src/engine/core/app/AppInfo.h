// The application information: the program's file, its version and the
// folder the player's files are saved in.
//
// One process-wide object built on first use (getInstance). The version
// numbers and texts are the program's own build-time constants (product
// "Solitaire"). The save folder is <user folder>\<save sub-folder>; the
// sub-folder defaults to the version's SavePath and is replaced only by a
// single plain folder name (the option APPPATH). Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace Vel3D {

class AppInfo {
public:
    static AppInfo &getInstance();
    // For tests: back to the values of construction.
    static void resetInstance();

    // By save-path mode: 0 "%USERPROFILE%", 1 "%APPDATA%", 2
    // "%ALLUSERSPROFILE%", each expanded and followed by "\" and the save
    // sub-folder; 3 the working folder at start-up; otherwise empty.
    std::wstring getSavePath() const;
    void setSavePathMode(const int &mode) { m_savePathMode = mode; }
    int getSavePathMode() const { return m_savePathMode; }
    // Takes the folder only when it is one plain folder name: not empty, no
    // '\', '/' or ':', not "." or "..". False (nothing changed) otherwise.
    bool setSaveFolder(const std::wstring &folder);
    const std::wstring &getSaveFolder() const { return m_saveFolder; }
    // Creates the save folder with every missing parent; true when it exists.
    bool createSaveDirectory() const;

    void getFileVersion(int &major, int &minor, int &build, int &revision) const;
    const std::wstring &getProductVersionText() const { return m_productVersionText; }
    const std::wstring &getFileVersionText() const { return m_fileVersionText; }
    const std::wstring &getProductName() const { return m_productName; }
    const std::wstring &getFileDescription() const { return m_fileDescription; }
    const std::wstring &getCatalogueProductName() const { return m_catalogueProductName; }
    const std::wstring &getHomePage() const { return m_homePage; }
    const std::wstring &getUpdatePage() const { return m_updatePage; }
    const std::wstring &getWorkingDirectory() const { return m_workingDirectory; }
    const std::wstring &getModuleFileName() const { return m_moduleFileName; }
    const std::wstring &getModulePath() const { return m_modulePath; }

private:
    AppInfo();

    std::wstring m_workingDirectory;
    std::wstring m_moduleFileName;
    std::wstring m_modulePath;
    std::uint16_t m_productVersion[4] = {0, 0, 0, 0};
    std::wstring m_productVersionText;
    std::uint16_t m_fileVersion[4] = {0, 0, 0, 0};
    std::wstring m_fileVersionText;
    std::wstring m_productName;
    std::wstring m_fileDescription;
    std::wstring m_catalogueProductName;
    std::wstring m_homePage;
    std::wstring m_updatePage;
    std::wstring m_saveFolder;
    int m_savePathMode = 3;
};

} // namespace Vel3D
