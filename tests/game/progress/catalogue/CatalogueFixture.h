// What the catalogue tests share: a scratch data folder to run in (with the
// definitions' preview pictures data\Level\a.png, 4 x 2, and b.png, 8 x 4),
// a display of 1024 x 768 answered without a device, the widgets known to
// the GUI factory, a fresh catalogue, GUI system and language manager for
// each test, and catalogues from inline text.
#pragma once

#include "../ParseText.h"

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "game/progress/StatistikManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace cataloguetest {

// The file name matters just for the places in warnings; nothing is opened under it.
inline Vel3D::XMLNode parse(const std::wstring &text, const std::wstring &file = L"Level.dat")
{
    return progresstest::parse(text, file);
}

using testsupport::narrow;

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        writePicture("data/Level/a.png", 4, 2);
        writePicture("data/Level/b.png", 8, 4);
        // The tests name files relative to the working folder, such as data\Level\a.png, so the
        // scratch folder has to be current before anything is loaded. The archive manager is reset
        // after the change, here and in TearDown, so that no instance from the other folder stays
        // in use.
        std::filesystem::current_path(scratch.path());
        Vel3D::ArchiveManager::resetInstance();
        Vel3D::D3DInterface::destroyInstance();
        screen.desiredMode.Width = 1024;
        screen.desiredMode.Height = 768;
        // The interface is given the address of a member, so it has to be destroyed in TearDown
        // while the fixture still exists.
        Vel3D::D3DInterface::getInstance().setInitParams(&screen);
        Vel3D::GUISystem::destroyInstance();
        Vel3D::registerGUIWidgets();
        Solitaire::SolitaireManager::destroyInstance();
        Solitaire::StatistikManager::resetInstance();
        // Comes after destroyInstance, since the language manager has to be set on the new
        // instance that the test will use.
        Solitaire::SolitaireManager::getInstance().setLanguageManager(&languages);
    }

    void TearDown() override
    {
        // The catalogue goes first, while the device interface that its preview textures were made
        // with is still there.
        Solitaire::SolitaireManager::destroyInstance();
        Solitaire::StatistikManager::resetInstance();
        Vel3D::GUISystem::destroyInstance();
        Vel3D::D3DInterface::destroyInstance();
        // Leaves the scratch folder before the TempDir member is destroyed, for Windows does not
        // delete a folder that is current.
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
    }

    Solitaire::SolitaireManager &manager() { return Solitaire::SolitaireManager::getInstance(); }

    void load(const std::wstring &text, const std::wstring &file = L"Level.dat") { manager().load(parse(text, file)); }

    // Returns void because ASSERT_TRUE needs that. A failed write ends this function but not the
    // SetUp that called it.
    void writePicture(const std::string &relative, int width, int height)
    {
        platform::Image image;
        image.width = width;
        image.height = height;
        // One value for the whole picture is enough, as the preview tests tell pictures apart by
        // their width.
        image.pixels.assign(static_cast<std::size_t>(width * height), 0xFF336699u);
        std::filesystem::create_directories((scratch.path() / relative).parent_path());
        ASSERT_TRUE(platform::writePngFile(image, scratch.path() / relative));
    }

    testsupport::TempDir scratch;
    Vel3D::LanguageManager languages;
    Vel3D::D3DInitParams screen{nullptr};

private:
    std::filesystem::path m_previous;
};

} // namespace cataloguetest
