// sceneview: the demo scene drawn through a render configuration, without
// the game: off-screen to a PNG or live in a window.
//
//   sceneview [--root DIR] [--size WxH] --config FILE [--eye X,Y,Z]
//             [--look X,Y,Z] [--frames N] [--dt S] [--console LINE]...
//             [--target NAME] [--pick U,V] [--autofocus]
//             (--png OUT.png | --window)
//
// It opens the device at the size (off-screen when there is no display),
// reads the effect lists "data\FX\effecte.fxf" and "data\FX\demo.fxf" and
// the configuration (a data file name below the root, found as the game
// finds its files) into a render manager of that size, builds the demo
// scene, runs the console lines (RP_, FX_, CAM_; each line and its answer go
// to stdout), then draws N frames (1), moving the post effects and the clock
// on by the step (1/60 s), and writes the back buffer, or with --target the picture of a
// named target: "FORWARD" (the forward stage's target), "ZBUFFER" (the
// render manager's depth pass), "PASS:shadow" (the first shadow pass's map
// of its nearest slice), "PASS:reflection", "PASS:refraction" and
// "PASS:depth" (the maps of the first water pass; the reflection map also
// of the first reflection pass), "PASS:+X" ... "PASS:-Z" (a face of the
// first cube-map pass's cube; the configuration finds a 256-edge
// render-target cube "DemoCube" in the texture manager) or a post effect's
// extra target; one-channel float and luminance formats as grey. --pick prints the world point the
// depth pass finds under a screen point (fractions from the top-left) as
// "pick U,V: X,Y,Z", or "pick U,V: nothing". --autofocus focuses the
// camera on the distance the depth pass finds at the screen's centre before
// each frame (at once: the picture is a still), for depth-of-field effects.
//
// Exit codes: 0 done; 1 no configuration, no device, no such target or the
// PNG not written (a message on stderr); 2 bad arguments. A damaged
// configuration is no failure: its warnings go to stderr and the picture
// is still drawn.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/D3DXMath.h"

namespace sceneview {

struct Options {
    std::filesystem::path root = ".";
    int width = 640;
    int height = 480;
    std::wstring config;
    std::optional<D3DXVECTOR3> eye;
    std::optional<D3DXVECTOR3> look;
    int frames = 1;
    double dt = 1.0 / 60.0;
    std::vector<std::wstring> console;
    std::wstring target;
    std::optional<D3DXVECTOR2> pick;
    std::filesystem::path png;
    bool window = false;
    bool autofocus = false;
};

std::string usage();
// False with a message for arguments that make no run.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error);
// The whole run; the exit code.
int run(const Options &options);

} // namespace sceneview
