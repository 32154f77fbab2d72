// The game's settings object: its block API_PARAMS of "config.cfg" (the
// volumes, the mouse cursor choice and the style manager's SOLITAIRE
// element) and its steps around engine init.
//
// Created by the entry point and handed to the engine, which owns it. After
// the devices start (afterInit) it loads the menus' frame texture "RECTS"
// from "Data\Menu\rects.tex" into the device's texture manager, which owns
// it; without it the frame texture stays null. The music player and the
// volumes reaching the sound system join with those subsystems.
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

class VelGlobals : public Vel3D::UserGlobals {
public:
    VelGlobals() : m_solitaire(L"SOLITAIRE") {}

    bool load(const Vel3D::XMLNode &apiParams) override;
    bool save(Vel3D::XMLNode &apiParams) override;
    // Switches the sound system's 3D set-up off; true.
    bool beforeInit(Vel3D::VelEngineParams &params) override;
    // Loads the frame texture; true in every case.
    bool afterInit(Vel3D::VelEngineParams &params) override;

    float getMusicVolume() const { return m_musicVolume; }
    float getSoundVolume() const { return m_soundVolume; }
    // Clamped to 0 to 100.
    void setMusicVolume(const float &volume);
    void setSoundVolume(const float &volume);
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

private:
    Vel3D::XMLNode m_solitaire;
    std::wstring m_language;
    Vel3D::Texture2D *m_frameTexture = nullptr;
    std::array<platform::RECT, 9> m_frameCells{};
    float m_musicVolume = 50.0f;
    float m_soundVolume = 75.0f;
    int m_mouseCursor = 3;
    unsigned m_godCount = 3;
};

} // namespace Solitaire
