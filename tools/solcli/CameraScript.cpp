/*
 * Turns script lines into calls on a camera that belongs to the caller. run splits a line into a
 * verb and its arguments and checks the numbers before it touches the camera, so a refused line
 * moves nothing. Zoom and pan take effect within run, and drag-edge plays its own frames there.
 * The wheel verb just feeds input, so what it sets going moves on with later updates, usually
 * through advance. The pause verb leaves the camera alone and raises a flag that the caller reads.
 */
#include "CameraScript.h"

#include "engine/core/input/InputState.h"
#include "game/presentation/style/SolitaireCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace solcli {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kZoomButton = 1;

// The numbers of "A,B" or "A,B,C" after the verb; false unless exactly
// `count` finite numbers stand there.
bool numbers(const std::string &text, float *out, int count)
{
    // Commas become blanks, so "1,2" and "1 2" read alike. The classic locale keeps the point as
    // decimal sign whatever the user's settings are.
    std::string list = text;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    in.imbue(std::locale::classic());
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]) || !std::isfinite(out[i]))
            return false;
    // Anything left over refuses the line: "1,2,3" read with a count of 2 leaves "3" behind.
    std::string rest;
    return !(in >> rest);
}

} // namespace

CameraScript::CameraScript(Solitaire::SolitaireCamera &camera, bool pausable) : m_camera(camera), m_pausable(pausable)
{
    m_camera.setPanButtons(-2, kZoomButton);
    m_camera.setEdgeScrollMargins(0.1f, 0.1f, 0.1f, 0.0f);
    m_camera.setEdgeScrollSpeed(D3DXVECTOR2(500.0f, 500.0f));
}

bool CameraScript::run(const std::string &line, std::string &error)
{
    std::istringstream words(line);
    std::string verb, args;
    words >> verb;
    std::getline(words >> std::ws, args);
    // For arguments without any other character the search gives npos, and npos + 1 wraps to 0,
    // which erases the whole string.
    args.erase(args.find_last_not_of(" \t\r") + 1);
    float v[3] = {0.0f, 0.0f, 0.0f};
    const platform::RECT &view = m_camera.getViewRect();
    if (verb == "zoom") {
        if (!numbers(args, v, 1) || !(v[0] > 0.0f)) {
            error = "zoom needs a factor above 0";
            return false;
        }
        // The table point under the view's centre must stay there. With the centre at 400, that
        // point at 100 and the zoom going from 2 to 3, the pan becomes 400 - 100 * 3 = 100. The
        // point has to be taken before setZoom changes the target.
        const D3DXVECTOR2 centre(static_cast<float>(view.left + view.right) * 0.5f,
                                 static_cast<float>(view.top + view.bottom) * 0.5f);
        const D3DXVECTOR2 table = m_camera.screenToTable(centre, true);
        const float zoom = m_camera.getTargetZoom() * v[0];
        m_camera.setZoom(zoom, 0.0f);
        const D3DXVECTOR2 pan = centre - table * m_camera.getTargetZoom();
        m_camera.setPanX(pan.x, 0.0f);
        m_camera.setPanY(pan.y, 0.0f);
        m_camera.update(0.0, nullptr, false);
    } else if (verb == "pan") {
        if (!numbers(args, v, 2)) {
            error = "pan needs X,Y";
            return false;
        }
        const D3DXVECTOR2 pan = m_camera.getTargetPosition();
        m_camera.setPanX(pan.x + v[0], 0.0f);
        m_camera.setPanY(pan.y + v[1], 0.0f);
        m_camera.update(0.0, nullptr, false);
    } else if (verb == "wheel") {
        if (!numbers(args, v, 3) || std::fabs(v[2]) > 100.0f || v[2] != std::floor(v[2])) {
            error = "wheel needs X,Y,STEPS (whole steps, at most 100 either way)";
            return false;
        }
        Vel3D::MouseState mouse;
        mouse.x = v[0];
        mouse.y = v[1];
        mouse.raw.rgbButtons[kZoomButton] = 0x80;
        // One call stands for one notch, and the sign of STEPS picks the direction: -3 makes three
        // calls with -120, and 0 makes none.
        mouse.lastDz = v[2] < 0.0f ? -120.0f : 120.0f;
        for (int i = 0; i < static_cast<int>(std::fabs(v[2])); ++i)
            m_camera.handleInput(mouse, Vel3D::ACHSE_W);
    } else if (verb == "drag-edge") {
        if (!numbers(args, v, 3) || v[2] < 0.0f || v[2] > 600.0f) {
            error = "drag-edge needs X,Y,SECONDS (0 to 600 seconds)";
            return false;
        }
        const D3DXVECTOR2 at(v[0], v[1]);
        // The last frame is cut to what remains, so 0.025 s runs as one frame of 1/60 s and one of
        // about 0.0083 s.
        for (float done = 0.0f; done < v[2]; done += kFrame)
            m_camera.update(std::min(kFrame, v[2] - done), &at, true);
    } else if (verb == "pause") {
        if (!m_pausable) {
            error = "pause is shown only with --gui";
            return false;
        }
        m_pause = true;
    } else {
        error = "not understood: " + line;
        return false;
    }
    return true;
}

// Steps like drag-edge, but with no pointer and no held card, so that waiting does not count as
// dragging.
void CameraScript::advance(float seconds)
{
    for (float done = 0.0f; done < seconds; done += kFrame)
        m_camera.update(std::min(kFrame, seconds - done), nullptr, false);
}

} // namespace solcli
