// The dealt table shown the way the game shows it: inside the windows of a
// GUI screen ("I_RenderWindow" behind, "I_DRAW" for the table,
// "I_RenderWindowOverlay" on top) through the table renderer, drawn
// off-screen and written as PNG (solcli --gui).
//
// The camera shows the whole table in the table window, then zooms by the
// factor about the window's centre and pans by the offset in pixels. With
// render-to-texture the table is drawn into a texture of the table window's
// size, which the window then shows. `pause` puts the game's pause dimmer
// (the settings' frame, corner 0, black of alpha 160) over the screen.
//
// `drive` runs once the camera is placed, before the picture is drawn (a
// script of the table's and the camera's input); it may draw the screen as
// it is then into a file with `snapshot`, move the screen's time on with
// `step` and may set `pause`. `prepare` runs before it, once the screen is
// open and the camera placed (the tutorials start there); `frame` runs at
// the start of every step of the screen; `finish` runs once the picture is
// written or the screen failed, before the screen closes.
#pragma once

#include "TablePicture.h"

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace solcli {

struct TableScreen {
    std::wstring guiFile = L"data\\GUI\\Demo\\table.gui";
    std::filesystem::path png;
    int width = 1024;
    int height = 768;
    std::wstring cardSetFile;
    bool renderToTexture = false;
    float zoom = 1.0f;
    D3DXVECTOR2 pan{0.0f, 0.0f};
    bool pause = false;
    // Read after the screen file: more GUI files, a tutorial overlay file,
    // language files and the language made current ("" keeps the file's).
    std::vector<std::wstring> moreGuiFiles;
    std::wstring tutorialFile;
    std::vector<std::wstring> languageFiles;
    std::wstring language;
    using Snapshot = std::function<bool(const std::string &file, std::string &error)>;
    using Step = std::function<void(double seconds)>;
    std::function<bool(std::string &error)> prepare;
    std::function<void(double seconds)> frame;
    // Runs last, while the screen is still open.
    std::function<void()> finish;
    std::function<bool(const Snapshot &snapshot, const Step &step, std::string &error)> drive;
    // Set while the screen is open (from before `prepare` on): a point of
    // the camera's virtual screen to the screen's pixels (through the
    // texture with render-to-texture), and the table window's rectangle.
    std::function<void(D3DXVECTOR2 &point)> toScreen;
    Vel3D::FRect tableArea;
};

// False with `error` set when the screen, its table window or the device
// cannot be had or the picture cannot be written.
bool showTableScreen(Solitaire::Kartenmanager &table, Solitaire::SolitaireCamera &camera, TableScreen &screen,
                     std::string &error);

} // namespace solcli
