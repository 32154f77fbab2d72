/*
 * Keeps the list of players and moves it between memory and one UTF-16LE XML file. Loading empties
 * the list, judges the raw bytes, sets a damaged file aside and only then turns elements into
 * profiles; saving builds the element tree and replaces the file. Both paths meet in
 * m_fileProtected: load sets it when the bytes on disk could be neither read nor copied, and save
 * refuses to write while it stands. Changes of the active profile are announced before the manager
 * releases the old one.
 */
#include "game/progress/profile/ProfileManager.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLFileSource.h"
#include "platform/base/Utf.h"
#include "platform/window/Shell.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Solitaire {

using Vel3D::XMLNode;

namespace {

// getInstance and resetInstance share this slot, so after a reset the next getInstance finds it
// empty and builds a new manager.
std::unique_ptr<ProfileManager> &profileManagerSlot()
{
    static std::unique_ptr<ProfileManager> instance;
    return instance;
}

// Warnings and errors of the profile file pass the default threshold.
constexpr int kProfileLogPriority = 200;

void logLine(unsigned kind, const std::wstring &text)
{
    Vel3D::VelLogger_buff::getInstance().logAndTell(kProfileLogPriority, kind, text + L"\n");
}

enum class ReadResult { Read, Missing, Unreadable };

// Missing is told apart from Unreadable because load takes the first as a fresh start and the
// second as a file it must not overwrite. After a read error `bytes` may hold the blocks read so
// far, so it counts only with Read.
ReadResult readWholeFile(const std::string &path, std::string &bytes, std::string &reason)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // fread gives 0 both at the end and on an error, so the stream is asked which it was before
    // fclose ends it.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        reason = "read error";
        return ReadResult::Unreadable;
    }
    return ReadResult::Read;
}

// For the root PROFILE the text must end in its 10-character closing tag, trailing blanks and line
// ends aside. The length check keeps the subtraction from wrapping on a shorter text.
bool endsWithRootClose(const std::wstring &text, const std::wstring &rootName)
{
    const std::size_t last = text.find_last_not_of(L" \t\r\n");
    if (last == std::wstring::npos)
        return false;
    std::wstring close = L"</";
    close += rootName;
    close += L'>';
    return last + 1 >= close.size() && text.compare(last + 1 - close.size(), close.size(), close) == 0;
}

// Parses the file's bytes into root; what is wrong with the structure, empty
// when the file is whole. `parsed` says whether any element was read.
std::wstring parseProfileBytes(const std::string &bytes, const std::wstring &path, XMLNode &root, bool &parsed)
{
    parsed = false;
    // Decoding and parsing come before the checks, so that a damaged file still fills root with
    // whatever could be read.
    std::wstring text = Vel3D::decodePropertyFileText(bytes);
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    Vel3D::DataWarningLog warnings;
    parsed = Vel3D::parseXMLText(root, text, path);
    // The first finding is the one reported, the byte checks ahead of those on the parsed tree. An
    // existing file of no bytes is damage, unlike a missing one.
    if (bytes.empty())
        return L"the file is empty";
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return L"the file does not begin with the UTF-16LE byte-order mark";
    if (bytes.size() % 2 != 0)
        return L"the file has an odd number of bytes";
    if (!parsed)
        return L"the file holds no element";
    if (!warnings.empty())
        return L"its structure is broken (" + warnings.warnings().front().toString() + L")";
    if (!endsWithRootClose(text, root.getName()))
        return L"the root element is not closed";
    return std::wstring();
}

} // namespace

ProfileManager &ProfileManager::getInstance()
{
    std::unique_ptr<ProfileManager> &instance = profileManagerSlot();
    if (!instance)
        instance.reset(new ProfileManager());
    return *instance;
}

void ProfileManager::resetInstance() { profileManagerSlot().reset(); }

ProfileManager::~ProfileManager()
{
    for (Profil *profil : m_profiles)
        profil->release();
}

// When names repeat, the first in the list is found, which also decides who becomes active in
// parse.
Profil *ProfileManager::findProfil(const std::wstring &name) const
{
    for (Profil *profil : m_profiles)
        if (profil->getName() == name)
            return profil;
    return nullptr;
}

void ProfileManager::addProfil(Profil *profil)
{
    if (!profil || std::find(m_profiles.begin(), m_profiles.end(), profil) != m_profiles.end())
        return;
    m_profiles.push_back(profil);
    signalProfilesChanged.emit();
    // With nobody active the new profile takes the place, after it is listed, so listeners can
    // already find it there.
    if (!m_active) {
        m_active = profil;
        signalActiveChanged.emit(nullptr, profil);
    }
}

void ProfileManager::removeProfil(Profil *profil)
{
    if (!profil)
        return;
    const auto count = std::count(m_profiles.begin(), m_profiles.end(), profil);
    if (count == 0)
        return;
    std::erase(m_profiles, profil);
    if (m_active == profil) {
        m_active = nullptr;
        signalActiveChanged.emit(profil, nullptr);
    }
    signalProfilesChanged.emit();
    // Released last, since this may be the final reference and the signals above still let
    // listeners use the profile.
    profil->release();
}

// Neither checks the list nor takes a reference, and signals even when the profile stays the same.
// m_active changes first, so listeners asking getActiveProfil get the new one.
void ProfileManager::setActiveProfil(Profil *profil)
{
    Profil *previous = m_active;
    m_active = profil;
    signalActiveChanged.emit(previous, profil);
}

void ProfileManager::clearList()
{
    Profil *previous = m_active;
    m_active = nullptr;
    signalActiveChanged.emit(previous, nullptr);
    // The list is emptied before the releases, so it never holds a pointer the manager has given
    // up.
    std::vector<Profil *> released;
    released.swap(m_profiles);
    for (Profil *profil : released)
        profil->release();
    signalProfilesChanged.emit();
}

std::wstring ProfileManager::getFilePath() const
{
    if (!m_filePath.empty())
        return m_filePath;
    return Vel3D::AppInfo::getInstance().getSavePath() + L"\\profile.prf";
}

void ProfileManager::load()
{
    clearList();
    // Every load judges the file anew; a missing file leaves saving allowed, and the next save can
    // create it.
    m_fileProtected = false;
    m_damagedCopy.clear();

    const std::wstring path = getFilePath();
    std::string bytes;
    std::string reason;
    switch (readWholeFile(platform::nativePath(path), bytes, reason)) {
    case ReadResult::Missing:
        return;
    case ReadResult::Unreadable:
        m_fileProtected = true;
        logLine(Vel3D::VelLogger_buff::Warning, path + L" cannot be read (" + platform::utf8ToUtf16(reason) +
                                                    L"); it is left as it is and profiles are not saved");
        return;
    case ReadResult::Read:
        break;
    }

    XMLNode root;
    bool parsed = false;
    const std::wstring damage = parseProfileBytes(bytes, path, root, parsed);
    if (damage.empty()) {
        parse(root);
        return;
    }
    // Without a copy nothing is loaded, and the flag set in keepDamagedCopy stops a later save
    // from replacing the only bytes there are.
    if (!keepDamagedCopy(bytes, damage))
        return;
    if (parsed)
        parse(root);
    signalFileDamaged.emit(m_damagedCopy);
}

// With copies 1 and 2 present the bytes go to the name ending in .damaged-3. A name taken in the
// meantime moves on to the next number; a failed write ends the search at once.
bool ProfileManager::keepDamagedCopy(const std::string &bytes, const std::wstring &why)
{
    const std::wstring path = getFilePath();
    std::string reason = "no free name";
    for (int n = 1; n < 100000; ++n) {
        std::wstring copy = path;
        copy += L".damaged-";
        copy += std::to_wstring(n);
        // Taken names are passed over without writing (the write itself
        // still refuses one taken meanwhile).
        std::error_code taken;
        if (std::filesystem::exists(platform::nativePath(copy), taken))
            continue;
        switch (platform::writeNewFileAtomically(copy, bytes, &reason)) {
        case platform::NewFileResult::Exists:
            continue;
        case platform::NewFileResult::Written:
            m_damagedCopy = copy;
            Vel3D::reportDataWarning(Vel3D::DataPlace{path, 0, {}},
                                     L"the profile file is damaged: " + why + L"; it is kept as " + copy +
                                         L" and what could be read is loaded");
            return true;
        case platform::NewFileResult::Failed:
            break;
        }
        break;
    }
    // Also reached when the names 1 to 99999 are all taken; the reason then still reads "no free
    // name".
    m_fileProtected = true;
    logLine(Vel3D::VelLogger_buff::Error, path + L" is damaged (" + why + L") and could not be copied aside (" +
                                              platform::utf8ToUtf16(reason) +
                                              L"); it is left as it is and profiles are not saved");
    return false;
}

// Appends to the list, so load clears it first. The PROFIL children are read before ACTIVE_PROFIL
// is looked up in the list; a name that matches none makes the active profile null, and a missing
// attribute leaves it unchanged.
void ProfileManager::parse(const XMLNode &root)
{
    for (const XMLNode *child : root.getChildren()) {
        if (child->getName() == L"PROFIL")
            m_profiles.push_back(new Profil(*child));
        else if (child->getName() != L"HIGHSCORES")
            Vel3D::warnAt(*child, L"unknown element " + child->getName());
    }
    signalProfilesChanged.emit();
    for (const Vel3D::XMLAttribute *attribute : root.getAttributes())
        if (attribute->getName() != L"ACTIVE_PROFIL")
            Vel3D::warnAt(root, *attribute, L"unknown attribute " + attribute->getName());
    if (const Vel3D::XMLAttribute *active = root.getAttribute(L"ACTIVE_PROFIL"))
        setActiveProfil(findProfil(active->getValue()));
    if (const XMLNode *highscores = root.getChild(L"HIGHSCORES"))
        getLinks().loadHighscores(*highscores);
}

void ProfileManager::write(XMLNode &root)
{
    for (Profil *profil : m_profiles)
        profil->save(*root.addChild(new XMLNode(L"PROFIL")));
    if (m_active)
        root.addAttribute(new Vel3D::XMLAttribute(L"ACTIVE_PROFIL", m_active->getName()));
    getLinks().saveHighscores(*root.addChild(new XMLNode(L"HIGHSCORES")));
}

bool ProfileManager::save()
{
    const std::wstring path = getFilePath();
    if (m_fileProtected) {
        logLine(Vel3D::VelLogger_buff::Error, L"profiles not saved: " + path + L" is kept as it is");
        return false;
    }
    XMLNode root(L"PROFILE");
    write(root);
    // The byte-order mark that parseProfileBytes asks for; without it the next load would take the
    // file as damaged.
    std::string bytes("\xFF\xFE", 2);
    root.writeBinary(bytes);
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0)
        platform::createDirectories(path.substr(0, slash));
    std::string reason;
    if (!platform::writeFileAtomically(path, bytes, &reason)) {
        logLine(Vel3D::VelLogger_buff::Error,
                L"profiles not saved to " + path + L": " + platform::utf8ToUtf16(reason));
        return false;
    }
    return true;
}

} // namespace Solitaire
