// Pictures of the table drawn off-screen and written as PNG (solcli --png and
// the script line "png FILE").
//
// A painter opens one device for the whole run (off-screen when there is no
// display), makes the card set of its file current for as long as it lives
// (the previous one comes back when it goes, before the device does), gives
// the current background its pictures for as long (the table pass draws it
// first) and
// draws the table's piles and cards in their order through the chosen
// drawer: the engine's own batcher with the "Sprite" effect of
// "data\FX\effecte.fxf", as the game draws, or the D3DX drawer.
#pragma once

#include <memory>
#include <string>

namespace Solitaire {
class Background;
class Kartenmanager;
class Kartenset;
class SolitaireCamera;
} // namespace Solitaire

namespace platform {
class ScopedDisplay;
class ScriptedDisplay;
} // namespace platform

namespace Vel3D {
class AppWindow;
class D3DInitParams;
class Effect;
} // namespace Vel3D

namespace solcli {

enum class Drawer { Own, D3DX };

// While it lives, the card set of a file is current and the current
// background has its pictures (the previous set comes back when it goes);
// it must go before the device does.
class TablePictures {
public:
    TablePictures() = default;
    ~TablePictures() { restore(); }
    TablePictures(const TablePictures &) = delete;
    TablePictures &operator=(const TablePictures &) = delete;

    void install(const std::wstring &cardSetFile);
    void restore();

private:
    Solitaire::Kartenset *m_previousSet = nullptr;
    Solitaire::Background *m_background = nullptr;
    bool m_installed = false;
};

class TablePainter {
public:
    TablePainter();
    ~TablePainter();
    TablePainter(const TablePainter &) = delete;
    TablePainter &operator=(const TablePainter &) = delete;

    // False with `error` set when no device can be made or the own batcher
    // finds no "Sprite" effect.
    bool open(int width, int height, Drawer drawer, const std::wstring &cardSetFile, std::string &error);
    // Draws the table through the camera and writes the picture; false with
    // `error` set when it cannot be read back or written.
    bool write(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera, const std::string &file,
               std::string &error);

private:
    void close();

    std::unique_ptr<platform::ScriptedDisplay> m_display;
    std::unique_ptr<platform::ScopedDisplay> m_useDisplay;
    std::unique_ptr<Vel3D::AppWindow> m_window;
    std::unique_ptr<Vel3D::D3DInitParams> m_params;
    Drawer m_drawer = Drawer::Own;
    Vel3D::Effect *m_effect = nullptr;
    TablePictures m_pictures;
    bool m_open = false;
};

} // namespace solcli
