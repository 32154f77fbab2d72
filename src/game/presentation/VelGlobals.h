// The game's settings object: its block API_PARAMS of "config.cfg" (the
// volumes, the mouse cursor choice and the style manager's SOLITAIRE
// element) and its steps around engine init.
//
// Created by the entry point and handed to the engine, which owns it. After
// the devices start (afterInit) it loads the menus' frame texture "RECTS"
// from "Data\Menu\rects.tex" into the device's texture manager, which owns
// it; without it the frame texture stays null and drawFrame draws nothing.
//
// Volumes: a block with VOLUME, and every setter, hands the volumes to the
// sound system (its "SoundVolume" and "MusicVolume" variables, kept for a
// sound definition read later) and to the music player, which the settings
// own once the game has made one. Values read are stored as read; what
// reaches the sound system is held to 0 to 100 (not a number: 0).
#pragma once

#include "engine/core/property/XMLNode.h"
#include "engine/runtime/UserGlobals.h"
#include "platform/gl/Direct3D.h"

#include <array>
#include <string>

namespace Vel3D {
class Texture2D;
}

namespace Solitaire {

class MediaPlayer;

class VelGlobals : public Vel3D::UserGlobals {
public:
    VelGlobals() : m_solitaire(L"SOLITAIRE") {}
    // Closes and deletes the music player.
    ~VelGlobals() override;
    VelGlobals(const VelGlobals &) = delete;
    VelGlobals &operator=(const VelGlobals &) = delete;

    bool load(const Vel3D::XMLNode &apiParams) override;
    bool save(Vel3D::XMLNode &apiParams) override;
    // Switches the sound system's 3D set-up off; true.
    bool beforeInit(Vel3D::VelEngineParams &params) override;
    // Loads the frame texture; true in every case.
    bool afterInit(Vel3D::VelEngineParams &params) override;

    float getMusicVolume() const { return m_musicVolume; }
    float getSoundVolume() const { return m_soundVolume; }
    // Clamped to 0 to 100, then applied.
    void setMusicVolume(const float &volume);
    void setSoundVolume(const float &volume);
    // Hands both volumes to the sound system and the music player.
    void applyVolumes();
    // The music player's volume for a music volume of 0 to 100, in
    // hundredths of a decibel: 0 at 100, -669 at 50, -10000 at 0.
    static long musicPlayerVolume(float volume);
    // The music player slot (owned; null until the game makes a player).
    MediaPlayer *&getMusicPlayer() { return m_musicPlayer; }
    int getMouseCursor() const { return m_mouseCursor; }
    void setMouseCursor(const int &cursor) { m_mouseCursor = cursor; }
    unsigned getGodCount() const { return m_godCount; }
    void setGodCount(unsigned count) { m_godCount = count; }
    Vel3D::XMLNode &getSolitaireNode() { return m_solitaire; }
    // The language the player chose (LANGUAGE of API_PARAMS), kept as read;
    // empty: the system's locale decides at start.
    const std::wstring &getLanguage() const { return m_language; }
    void setLanguage(const std::wstring &language) { m_language = language; }

    // The frame texture (null until afterInit found it) and its nine 30 x 30
    // cells: top-left, top, top-right, left, centre, right, bottom-left,
    // bottom, bottom-right.
    Vel3D::Texture2D *getFrameTexture() const { return m_frameTexture; }
    const std::array<platform::RECT, 9> &getFrameCells() const { return m_frameCells; }
    // Only tests and tools that have no device set the texture themselves.
    void setFrameTexture(Vel3D::Texture2D *texture);

    // A framed rectangle in three layers through the GUI's current sprite
    // drawer (while a GUI draw pass is open): the frame texture's style of
    // the row at column `firstColumn` in `firstColour`, then at column
    // `secondColumn` + 3 in `secondColour`, then at `thirdColumn` + 6 in
    // `thirdColour` (mind the order: third before second). Each style is a
    // 90 x 90 block of nine 30 x 30 cells, 100 pixels apart; the corners are
    // `corner` pixels, at most half the rectangle's smaller side. A colour
    // with alpha 0 leaves its layer out in effect; no frame texture, no
    // drawing.
    void drawFrame(const platform::RECT &rect, int corner, platform::D3DCOLOR firstColour,
                   platform::D3DCOLOR thirdColour, platform::D3DCOLOR secondColour, int row, int firstColumn,
                   int thirdColumn, int secondColumn);

private:
    static constexpr platform::RECT frameCell(int i)
    {
        return platform::RECT{(i % 3) * 30, (i / 3) * 30, (i % 3) * 30 + 30, (i / 3) * 30 + 30};
    }
    void drawFrameLayer(const std::array<platform::RECT, 9> &targets, platform::D3DCOLOR colour, int row,
                        int column);

    Vel3D::XMLNode m_solitaire;
    MediaPlayer *m_musicPlayer = nullptr;
    std::wstring m_language;
    Vel3D::Texture2D *m_frameTexture = nullptr;
    std::array<platform::RECT, 9> m_frameCells{frameCell(0), frameCell(1), frameCell(2), frameCell(3), frameCell(4),
                                               frameCell(5), frameCell(6), frameCell(7), frameCell(8)};
    std::array<platform::RECT, 9> m_shiftedCells{};
    float m_musicVolume = 50.0f;
    float m_soundVolume = 75.0f;
    int m_mouseCursor = 3;
    unsigned m_godCount = 3;
};

} // namespace Solitaire
