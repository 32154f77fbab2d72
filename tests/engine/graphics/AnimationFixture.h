// Helpers for the animation tests: animations read from inline node text,
// run in a data folder (the shipped gamedata by default) with the global
// texture manager emptied afterwards, and a receiver that counts signals.
#pragma once

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TextureManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace graphicstest {

// The colours of the example sheet's cells, as tools/animpics draws them.
inline constexpr platform::D3DCOLOR kSheetColours[8] = {0xFFD03030u, 0xFFE08020u, 0xFFE0D020u, 0xFF30B040u,
                                                        0xFF20B0C0u, 0xFF3050D0u, 0xFF9040C0u, 0xFF808080u};

// The TEXTURES node of the example sheet under the name "SHEET".
inline constexpr const wchar_t *kSheetTextures =
    L"<TEXTURES><TEXTUR2D NAME=\"SHEET\"><FILE FILENAME=\"data\\textures\\anim_sheet.png\"/></TEXTUR2D></TEXTURES>";

inline Vel3D::XMLNode nodeOf(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT)) << std::string(text.begin(), text.end());
    return node;
}

// An animation made from node text; released when it goes.
class Animation {
public:
    explicit Animation(const std::wstring &text) : m_animation(Vel3D::createAnimation(nodeOf(text))) {}
    explicit Animation(Vel3D::Texture2DAnimation *adopted) : m_animation(adopted) {}
    ~Animation()
    {
        if (m_animation)
            m_animation->release();
    }
    Animation(const Animation &) = delete;
    Animation &operator=(const Animation &) = delete;
    Vel3D::Texture2DAnimation *operator->() const { return m_animation; }
    Vel3D::Texture2DAnimation &operator*() const { return *m_animation; }
    Vel3D::Texture2DAnimation *get() const { return m_animation; }

private:
    Vel3D::Texture2DAnimation *m_animation;
};

class SignalCounter : public sigslot::has_slots<> {
public:
    void watch(Vel3D::Texture2DAnimation &animation)
    {
        animation.started.connect(this, &SignalCounter::onStarted);
        animation.stopped.connect(this, &SignalCounter::onStopped);
        animation.rewound.connect(this, &SignalCounter::onRewound);
        animation.outOfRange.connect(this, &SignalCounter::onOutOfRange);
    }
    void onStarted(Vel3D::Texture2DAnimation &) { ++started; }
    void onStopped(Vel3D::Texture2DAnimation &) { ++stopped; }
    void onRewound(Vel3D::Texture2DAnimation &) { ++rewound; }
    void onOutOfRange(Vel3D::Texture2DAnimation &) { ++outOfRange; }
    int started = 0, stopped = 0, rewound = 0, outOfRange = 0;
};

// Runs in a data folder with a fresh archive manager and the engine's
// generator at its start; the global texture manager is emptied after.
class AnimationTest : public ::testing::Test {
protected:
    explicit AnimationTest(const std::filesystem::path &folder = testsupport::sourceDir() / "gamedata")
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
        Vel3D::ArchiveManager::resetInstance();
        Vel3D::resetRandomGenerators();
    }
    ~AnimationTest() override
    {
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::TextureManager::getInstance().releaseAll();
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
    }

private:
    std::filesystem::path m_previous;
};

} // namespace graphicstest
