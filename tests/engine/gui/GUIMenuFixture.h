// What the menu tests share: an empty GUI system and a fresh menu manager
// per test, menu files loaded from the test data folder (GUI files named
// relative to it), and a record of the menu-changed signal.
#pragma once

#include "GUIFixture.h"
#include "support/TestSupport.h"

#include "engine/gui/menus/GUIMenuLinkN.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"

#include <filesystem>
#include <string>
#include <vector>

namespace guitest {

// Records every menu change as "new<previous" ("-" for none).
struct MenuChanges : sigslot::has_slots<> {
    std::vector<std::wstring> log;
    void onChanged(GUIMenuN &menu, GUIMenuN *previous)
    {
        log.push_back(menu.getName() + L"<" + (previous ? previous->getName() : std::wstring(L"-")));
    }
};

class GUIMenuFixture : public GUISystemFixture {
protected:
    void SetUp() override
    {
        GUISystemFixture::SetUp();
        GUIMenuManagerN::destroyInstance();
    }
    void TearDown() override
    {
        GUIMenuManagerN::destroyInstance();
        GUISystemFixture::TearDown();
    }

    static GUIMenuManagerN &menus() { return GUIMenuManagerN::getInstance(); }

    // Loads a menu file of the test data folder, with that folder as the
    // working directory while it loads.
    static void loadMenuFile(const char *name)
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "tests/engine/gui/data");
        const bool read = menus().loadFile(std::filesystem::path(name).wstring());
        std::filesystem::current_path(previous);
        ASSERT_TRUE(read) << name;
    }

    static GUIMenuN &menu(const wchar_t *name)
    {
        GUIMenuN *found = menus().findMenu(name);
        EXPECT_NE(found, nullptr) << "no menu " << testing::PrintToString(std::wstring(name));
        return *found;
    }
    static GUIWindow &window(const wchar_t *name)
    {
        GUIWindow *found = GUISystem::getInstance().findWindow(name);
        EXPECT_NE(found, nullptr) << "no window " << testing::PrintToString(std::wstring(name));
        return *found;
    }
    // The goal the window heads for (the one it stands in after a jump).
    static std::wstring heading(const wchar_t *name)
    {
        GUIAnimationsGoal goal;
        return window(name).getCurrentGoal(goal).NAME;
    }
    static std::wstring standing(const wchar_t *name) { return window(name).getStateGoal().NAME; }
    // The names of the active menus, in file order, blank-separated.
    static std::wstring activeMenus()
    {
        std::wstring out;
        for (const GUIMenuN *m : menus().getMenus())
            if (m->isActive())
                out += (out.empty() ? L"" : L" ") + m->getName();
        return out;
    }
    static std::wstring historyNames()
    {
        std::wstring out;
        for (const GUIMenuN *m : menus().getHistory())
            out += (out.empty() ? L"" : L" ") + m->getName();
        return out;
    }
};

} // namespace guitest
