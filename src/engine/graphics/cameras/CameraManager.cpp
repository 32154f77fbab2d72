/*
 * Keeps a list of cameras and lets console commands pick, move, query and save them by name. The
 * constructor registers a fixed table of commands; execute then tells them apart by name, looks
 * the camera up with getCamera and leaves its answer in the line's result. Saving builds the whole
 * XML tree in memory before it touches the disk. While a line is being typed, complete offers
 * camera names that fit it. The single instance lives in a static slot that getInstance fills and
 * destroyInstance empties.
 */
#include "engine/graphics/cameras/CameraManager.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/cameras/Camera.h"
#include "platform/window/Shell.h"

#include <algorithm>

namespace Vel3D {

namespace {

struct CommandSpec {
    const wchar_t *name;
    int parameters;
    const wchar_t *help;
};

// Each name here needs a branch of the same name in execute, which has no fallback for an
// unmatched command. The second column is the parameter count, so CAM_setEyePosition has 4: the
// name and three coordinates.
const CommandSpec kCommands[] = {
    {L"CAM_setActiveCamera", 1, L"CAM_setActiveCamera Cameraname; macht Camera aktiv!"},
    {L"CAM_getAllCameraNames", 0, L"CAM_getAllCameraNames; gibt eine List der erstellten Cameras zurück!"},
    {L"CAM_setEyePosition", 4,
     L"CAM_setEyePosition Cameraname x y z; setzt die Camera auf die angegebene Position"},
    {L"CAM_getEyePosition", 1, L"CAM_getEyePosition Cameraname; gibt die Cameraposition zurück"},
    {L"CAM_turnPhysicsOn", 1, L"CAM_turnPhysicsOn 0/1; soll aktuelle Camera Physics zu Kollisionsberechnung nutzen"},
    {L"CAM_saveCamera", 1, L"CAM_saveCamera filename [name] ; Cameras speichern"},
};

std::unique_ptr<CameraManager> &cameraManagerSlot()
{
    static std::unique_ptr<CameraManager> instance;
    return instance;
}

// compare cuts the range to the length of the text, so a text shorter than the prefix simply
// doesn't match. An empty prefix matches every name.
bool startsWith(const std::wstring &text, const std::wstring &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring positionText(const D3DXVECTOR3 &p)
{
    return L"Camera auf Position " + doubleToText(p.x) + L" " + doubleToText(p.y) + L" " + doubleToText(p.z);
}

// Where "CAM_saveCamera" puts a file of that name: the save folder's
// sub-folder "Cameras"; empty when the name is refused or there is no save
// folder.
std::wstring cameraFilePath(const std::wstring &name)
{
    const std::wstring saveFolder = AppInfo::getInstance().getSavePath();
    if (saveFolder.empty() || !isSafeDataName(name))
        return std::wstring();
    return saveFolder + L"\\Cameras\\" + name;
}

} // namespace

CameraManager &CameraManager::getInstance()
{
    std::unique_ptr<CameraManager> &slot = cameraManagerSlot();
    // The check takes no lock, so the first call must not race with another. The constructor is
    // private, which rules out std::make_unique here.
    if (!slot)
        slot.reset(new CameraManager());
    return *slot;
}

void CameraManager::destroyInstance() { cameraManagerSlot().reset(); }

CameraManager::CameraManager()
{
    for (const CommandSpec &c : kCommands)
        registerCommand(new ConsoleCommand(c.name, c.parameters, c.help));
}

CameraManager::~CameraManager()
{
    // The active camera is a plain pointer into the list, so it is cleared before the references
    // that keep its camera alive are released.
    m_activeCamera = nullptr;
    m_cameras.clear();
}

void CameraManager::addCamera(Camera *camera)
{
    if (camera)
        m_cameras.push_back(camera);
}

// Searches in the order of registration, so when two cameras share a name the later one can't be
// reached by a command. The result carries no extra reference for the caller.
Camera *CameraManager::getCamera(const std::wstring &name) const
{
    for (Camera *camera : m_cameras)
        if (camera->getName() == name)
            return camera;
    return nullptr;
}

void CameraManager::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    if (command.is(L"CAM_setActiveCamera")) {
        // An unknown name changes only the reply; the camera that was active stays active.
        if (Camera *camera = getCamera(line.getString(0))) {
            m_activeCamera = camera;
            line.result = L"Camera ist Aktiv!";
        } else {
            line.result = kCameraNotFound;
        }
    } else if (command.is(L"CAM_getAllCameraNames")) {
        line.result.clear();
        for (const Camera *camera : m_cameras)
            line.result += camera->getName() + L"\n";
    } else if (command.is(L"CAM_setEyePosition")) {
        if (Camera *camera = getCamera(line.getString(0))) {
            // Parameter 0 is the camera's name, so the coordinates start at 1. The reply repeats
            // the typed position and doesn't read it back from the camera.
            const D3DXVECTOR3 eye(line.getFloat(1), line.getFloat(2), line.getFloat(3));
            camera->setEyePosition(eye);
            line.result = positionText(eye) + L" gesetzt!";
        } else {
            line.result = kCameraNotFound;
        }
    } else if (command.is(L"CAM_getEyePosition")) {
        if (const Camera *camera = getCamera(line.getString(0)))
            line.result = positionText(camera->getEyePosition());
        else
            line.result = kCameraNotFound;
    } else if (command.is(L"CAM_turnPhysicsOn")) {
        // Cameras have no physics; the command is kept and answers nothing.
        line.result.clear();
    } else if (command.is(L"CAM_saveCamera")) {
        saveCameras(line);
    }
}

// The path is checked first, so a refused name costs no work and creates no folder. The count in
// the reply is given only after the file has been written.
void CameraManager::saveCameras(TypedConsoleCommand &line)
{
    const std::wstring path = cameraFilePath(line.getString(0));
    if (path.empty()) {
        line.result = kCameraFileRefused;
        return;
    }
    XMLNode root(L"CAMERAS");
    unsigned written = 0;
    for (Camera *camera : m_cameras) {
        // With just a file name every camera is written; further parameters restrict the output to
        // cameras with those names. A typed name that fits no camera gets no message and shows
        // only in the count.
        const bool wanted = line.getParameterCount() == 1 ||
                            std::find(line.parameters.begin(), line.parameters.end(), camera->getName()) !=
                                line.parameters.end();
        if (!wanted)
            continue;
        // The child is linked into the tree first and filled by the camera afterwards, through the
        // virtual save, so each camera type adds its own entries.
        camera->save(*root.addChild(new XMLNode(L"CAMERA")));
        ++written;
    }
    // Everything before the last separator is the folder to create. cameraFilePath puts
    // "\Cameras\" in front of the name, so a separator is always found; a name such as "a/b" also
    // needs the sub-folder "a".
    const std::size_t cut = path.find_last_of(L"\\/");
    if (!platform::createDirectories(path.substr(0, cut)) || !saveXMLNode(root, path)) {
        line.result = kCameraFileNotWritten;
        return;
    }
    line.result = unsignedToText(written) + L" Cameras saved!";
}

void CameraManager::complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions)
{
    const int typed = line.getParameterCount();
    if (line.is(L"CAM_setActiveCamera") || line.is(L"CAM_getEyePosition") || line.is(L"CAM_setEyePosition")) {
        // A second parameter means the name is already complete, and coordinates have no
        // suggestions.
        if (typed >= 2)
            return;
        const std::wstring prefix = line.getString(0);
        for (const Camera *camera : m_cameras)
            if (startsWith(camera->getName(), prefix))
                suggestions.push_back(camera->getName());
    } else if (line.is(L"CAM_saveCamera")) {
        if (typed == 1) {
            // The only parameter so far is the file name, which says nothing about cameras, so all
            // of them are offered, each behind that file name.
            for (const Camera *camera : m_cameras)
                suggestions.push_back(line.getString(0) + L" " + camera->getName());
        } else if (typed >= 2) {
            // A suggestion has to carry all parameters, not just the last. For "set1 a bo" the
            // head is "set1 a " and the prefix "bo", so a camera "bob" yields "set1 a bob".
            std::wstring head;
            for (int i = 0; i + 1 < typed; ++i)
                head += line.getString(i) + L" ";
            const std::wstring prefix = line.getString(typed - 1);
            for (const Camera *camera : m_cameras)
                if (startsWith(camera->getName(), prefix))
                    suggestions.push_back(head + camera->getName());
        }
    }
}

} // namespace Vel3D
