// The game's settings object: its block API_PARAMS of "config.cfg" (the
// volumes, the mouse cursor choice and the style manager's SOLITAIRE
// element) and its steps around engine init.
//
// Created by the entry point and handed to the engine, which owns it. The
// music player, the menus' frame texture and the volumes reaching the sound
// system join with those subsystems.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "engine/runtime/UserGlobals.h"

namespace Solitaire {

class VelGlobals : public Vel3D::UserGlobals {
public:
    VelGlobals() : m_solitaire(L"SOLITAIRE") {}

    bool load(const Vel3D::XMLNode &apiParams) override;
    bool save(Vel3D::XMLNode &apiParams) override;
    // Switches the sound system's 3D set-up off; true.
    bool beforeInit(Vel3D::VelEngineParams &params) override;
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

private:
    Vel3D::XMLNode m_solitaire;
    float m_musicVolume = 50.0f;
    float m_soundVolume = 75.0f;
    int m_mouseCursor = 3;
    unsigned m_godCount = 3;
};

} // namespace Solitaire
