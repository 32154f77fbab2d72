// A clean particle manager, both random generators at their start and the
// cues recorded, for the particle tests; templates come from inline text.
#pragma once

#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/PlaySound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace particletest {

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Solitaire::PartikelManager::destroyInstance();
        Vel3D::resetRandomGenerators();
        Solitaire::StyleManager::getInstance().setParticleSpawnMultiplier(1.0f);
        Solitaire::setCuePlayer([this](const std::wstring &cue) { cues.push_back(cue); });
    }
    void TearDown() override
    {
        Solitaire::setCuePlayer({});
        Solitaire::PartikelManager::destroyInstance();
    }

    Solitaire::PartikelManager &manager() { return Solitaire::PartikelManager::getInstance(); }

    // The templates of a particle file's text (root element added).
    void load(const std::wstring &elements, const std::wstring &file = L"test.par")
    {
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLText(root, L"<PARTIKEL>" + elements + L"</PARTIKEL>", file));
        manager().load(root);
    }

    std::size_t particleCount() { return manager().getRunningParticles().size(); }

    std::vector<std::wstring> cues;
};

} // namespace particletest
