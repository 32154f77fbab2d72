// The process-wide registry of named cameras with one active camera, and the
// owner of the CAM_* console commands.
//
// Life: getInstance builds it on first use (the engine fetches it in its
// constructor); destroyInstance is for tests. The registry holds one
// reference on every camera registered with addCamera and releases them when
// it goes; the active camera is one of them, without a reference of its own.
// Nothing in the game registers a camera, so the list normally stays empty,
// the active camera null and the commands that name a camera answer
// "Camera nicht gefunden!". Names are compared exactly (case matters); the
// command words ignore case.
//
// "CAM_saveCamera file [names]" writes a camera file (a CAMERAS node with one
// CAMERA child per camera written) as UTF-16LE below the user's save folder,
// in its sub-folder "Cameras": a name that is absolute or climbs out with
// ".." is refused with a reply and nothing is written, so the console never
// reaches "config.cfg", "profile.prf" or any other file. Nothing reads
// camera files.
#pragma once

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/object/NamedObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class Camera;

inline constexpr const wchar_t *kCameraNotFound = L"Camera nicht gefunden!";
inline constexpr const wchar_t *kCameraFileRefused = L"Ungültiger Dateiname!";
inline constexpr const wchar_t *kCameraFileNotWritten = L"Datei konnte nicht geschrieben werden!";

class CameraManager : public ConsoleCommandReceiver {
public:
    static CameraManager &getInstance();
    // For tests: destroys the instance (the next getInstance builds a new one).
    static void destroyInstance();
    ~CameraManager() override;

    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions) override;

    // Adds a camera at the end of the list, with a reference of the registry
    // (null is ignored).
    void addCamera(Camera *camera);
    std::size_t countCameras() const { return m_cameras.size(); }
    // The first camera with exactly that name, or null.
    Camera *getCamera(const std::wstring &name) const;
    Camera *getActiveCamera() const { return m_activeCamera; }

private:
    CameraManager();
    void saveCameras(TypedConsoleCommand &line);

    NamedObjectRefList<Camera> m_cameras;
    Camera *m_activeCamera = nullptr;
};

} // namespace Vel3D
