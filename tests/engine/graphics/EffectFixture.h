// The off-screen device with a data folder of the test's own (searched
// after the working folder), a save folder of its own (for the effect
// cache) and a fresh effect manager.
#pragma once

#include "GraphicsFixture.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/effects/EffectManager.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace graphicstest {

class EffectDevice : public OffscreenDevice {
protected:
    using OffscreenDevice::OffscreenDevice;
    void SetUp() override
    {
        if (const char *old = std::getenv("XDG_DATA_HOME")) {
            m_hadXdg = true;
            m_oldXdg = old;
        }
        setenv("XDG_DATA_HOME", save.path().c_str(), 1);
        Vel3D::AppInfo::getInstance().setSavePathMode(1);
        Vel3D::addSearchFolder(data.path().wstring());
        Vel3D::EffectManager::destroyInstance();
        Vel3D::Effect::readCache = true;
        Vel3D::Effect::writeCache = true;
        OffscreenDevice::SetUp();
    }
    void TearDown() override
    {
        Vel3D::EffectManager::destroyInstance();
        OffscreenDevice::TearDown();
        Vel3D::clearSearchFolders();
        Vel3D::AppInfo::resetInstance();
        Vel3D::Effect::readCache = true;
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    Vel3D::EffectManager &manager() { return Vel3D::EffectManager::getInstance(); }

    // Reads an effect list given as text.
    void loadList(const std::wstring &text)
    {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT));
        manager().loadEffectList(node);
    }

    // The same, and what it wrote to stderr (messages and the log's warnings).
    std::string loadListSaying(const std::wstring &text)
    {
        Vel3D::VelLogger_buff &log = Vel3D::VelLogger_buff::getInstance();
        log.showConsole(true);
        ::testing::internal::CaptureStderr();
        loadList(text);
        std::wcout.flush();
        const std::string said = ::testing::internal::GetCapturedStderr();
        log.showConsole(false);
        return said;
    }

    // The shipped Sprite effect built for eight textures, with its TEX_COUNT
    // annotation replaced (or removed when `texCount` is empty), loaded under
    // another name.
    Vel3D::Effect *spriteEffectWithTexCount(const std::string &texCount)
    {
        std::ifstream in(testsupport::sourceDir() / "gamedata" / "data" / "FX" / "sprite.glfx");
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        const auto replace = [&source](const std::string &shipped, const std::string &by) {
            const std::size_t at = source.find(shipped);
            EXPECT_NE(at, std::string::npos) << "the shipped effect has " << shipped;
            if (at != std::string::npos)
                source.replace(at, shipped.size(), by);
        };
        replace("#define SPRITE_TEXTURES 1", "#define SPRITE_TEXTURES 8");
        replace("< int TEX_COUNT = SPRITE_TEXTURES; >", texCount.empty() ? "" : "< int TEX_COUNT = " + texCount + "; >");
        const std::string tag = texCount.empty() ? "None" : texCount;
        const std::string file = "sprite" + tag + ".glfx";
        std::filesystem::create_directories(data.path() / "data" / "FX");
        std::ofstream(data.path() / "data" / "FX" / file) << source;
        const std::wstring name = L"Sprite" + std::wstring(tag.begin(), tag.end());
        loadList(L"<EFFECTE><EFFECT NAME=\"" + name + L"\"><FILE FILENAME=\"data\\FX\\" +
                 std::wstring(file.begin(), file.end()) + L"\"/></EFFECT></EFFECTE>");
        return manager().findEffect(name);
    }

    std::wstring cachePath(const std::wstring &file) const
    {
        return Vel3D::AppInfo::getInstance().getSavePath() + L"\\FXCache\\" + file;
    }
    std::filesystem::path cacheFile(const std::string &file) const
    {
        return save.path() / "Solitaire" / "FXCache" / file;
    }

    testsupport::TempDir data;
    testsupport::TempDir save;

private:
    bool m_hadXdg = false;
    std::string m_oldXdg;
};

// A stage pair and a technique that use a colour parameter.
inline const char *const kPlainEffect = R"(
uniform vec4 g_Colour = vec4(1, 1, 1, 1);
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position); } }
fragment FS { out vec4 c; void main() { c = g_Colour; } }
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";

} // namespace graphicstest
