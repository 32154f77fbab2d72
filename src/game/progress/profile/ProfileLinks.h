// Where the active player's data lives while they play: the statistics
// registry, the achievements, the catalogue's variant data and the
// highscores. Profiles reach those managers only through these links.
//
// Each load gets the stored element of the profile (or the file's HIGHSCORES
// element) and makes it the managers' state, replacing what they held; each
// save appends the managers' state to an element emptied by the caller
// (children, values, attributes; the caller names it).
//
// KeptProfileData is the link used until a manager takes its part over: it
// keeps a copy of what it was given and writes exactly that back, so no
// player's data is lost by passing through it.
#pragma once

#include "engine/core/property/XMLNode.h"

namespace Solitaire {

class ProfileLinks {
public:
    virtual ~ProfileLinks() = default;

    // Resets the registry and reads the element's STATISTIK child into it.
    virtual void loadStatistik(const Vel3D::XMLNode &stored) = 0;
    virtual void saveStatistik(Vel3D::XMLNode &stored) = 0;
    // Resets the achievements and reads the player's progress.
    virtual void loadAchivements(const Vel3D::XMLNode &stored) = 0;
    virtual void saveAchivements(Vel3D::XMLNode &stored) = 0;
    virtual void loadVariantData(const Vel3D::XMLNode &stored) = 0;
    virtual void saveVariantData(Vel3D::XMLNode &stored) = 0;
    virtual void loadHighscores(const Vel3D::XMLNode &highscores) = 0;
    virtual void saveHighscores(Vel3D::XMLNode &highscores) = 0;
};

class KeptProfileData : public ProfileLinks {
public:
    void loadStatistik(const Vel3D::XMLNode &stored) override { m_statistik = stored; }
    void saveStatistik(Vel3D::XMLNode &stored) override { appendContent(m_statistik, stored); }
    void loadAchivements(const Vel3D::XMLNode &stored) override { m_achivements = stored; }
    void saveAchivements(Vel3D::XMLNode &stored) override { appendContent(m_achivements, stored); }
    void loadVariantData(const Vel3D::XMLNode &stored) override { m_variantData = stored; }
    void saveVariantData(Vel3D::XMLNode &stored) override { appendContent(m_variantData, stored); }
    void loadHighscores(const Vel3D::XMLNode &highscores) override { m_highscores = highscores; }
    void saveHighscores(Vel3D::XMLNode &highscores) override { appendContent(m_highscores, highscores); }

    // Copies the attributes, values and children of `from` into `to`.
    static void appendContent(const Vel3D::XMLNode &from, Vel3D::XMLNode &to);

private:
    Vel3D::XMLNode m_statistik;
    Vel3D::XMLNode m_achivements;
    Vel3D::XMLNode m_variantData;
    Vel3D::XMLNode m_highscores;
};

} // namespace Solitaire
