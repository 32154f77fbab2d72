// The help screen: one page picture at a time, the section buttons marking
// the current section, the credits with the program's version, and the
// in-game help button's call for attention.
//
// Section s has the button "H_HELP_S<s>" and the pages "H_HELP_S<s>_P<p>"
// (textures of the device); section -1 is the credits page, whose button is
// "H_HELP_CREDITS" and which has no picture. A marked section button keeps
// the pictures its marking replaced in its TEX_DISABLE and TEX_PRESS_MARK
// slots, and gets them back when another section is shown.
#include "game/app/SolitaireGame2.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"

#include <algorithm>
#include <string>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

// A section's button by its number alone ("H_HELP_S-1" for -1).
std::wstring numberedButtonName(int section)
{
    std::wstring name = L"H_HELP_S";
    name += std::to_wstring(section);
    return name;
}

// The button of a section; the credits have their own.
std::wstring sectionButtonName(int section)
{
    return section == -1 ? std::wstring(L"H_HELP_CREDITS") : numberedButtonName(section);
}

std::wstring pageName(int section, int page)
{
    std::wstring name = L"H_HELP_S";
    name += std::to_wstring(section);
    name += L"_P";
    name += std::to_wstring(page);
    return name;
}

// The button shows its normal and mark pictures again.
void unmark(GUIWindow &button)
{
    Vel3D::GUIDrawOptions &o = button.getDrawOptions();
    o.setNormalTexture(o.getDisabledTexture());
    if (o.getPressTexture())
        o.setMarkTexture(o.getPressMarkTexture());
}

// The button shows its pressed picture (its mark picture without one), its
// own pictures kept aside.
void mark(GUIWindow &button)
{
    Vel3D::GUIDrawOptions &o = button.getDrawOptions();
    o.setDisabledTexture(o.getNormalTexture());
    if (Vel3D::Texture2D *press = o.getPressTexture()) {
        o.setNormalTexture(press);
        o.setPressMarkTexture(o.getMarkTexture());
        o.setMarkTexture(press);
    } else {
        o.setNormalTexture(o.getMarkTexture());
    }
}

} // namespace

void SolitaireGame2::showHelpPage(int &section, int &page)
{
    const int s = section;
    const int p = page;
    GUIWindow *helpWindow = guiSystem->findWindow(L"H_HELP_FENSTER");
    GUIWindow *previous = guiSystem->findWindow(L"H_PREV");
    GUIWindow *next = guiSystem->findWindow(L"H_NEXT");
    GUIWindow *credits = guiSystem->findWindow(L"H_C_Credits");
    GUIWindow *version = guiSystem->findWindow(L"H_C_Version");
    // The credits' button is not the section before section 0.
    GUIWindow *previousSection = guiSystem->findWindow(numberedButtonName(s - 1));

    // The old section's button first, so a page of the same section keeps
    // its button marked over the pictures it saved.
    if (GUIWindow *oldButton = guiSystem->findWindow(sectionButtonName(help.section)))
        unmark(*oldButton);
    if (GUIWindow *newButton = guiSystem->findWindow(sectionButtonName(s)))
        mark(*newButton);

    if (credits)
        credits->getOptions().VISIBLE = s == -1;
    if (version) {
        version->getOptions().VISIBLE = s == -1;
        if (auto *label = dynamic_cast<Vel3D::GUILabel *>(version)) {
            std::wstring text;
            if (const Vel3D::Text *pattern = engine->getLanguageManager().getText(L"VERSION")) {
                int major = 0, minor = 0, build = 0, revision = 0;
                Vel3D::AppInfo::getInstance().getFileVersion(major, minor, build, revision);
                pattern->format(text, 2, major, minor);
            }
            label->setText(text);
        }
    }

    Vel3D::TextureManager *textures = device->getTextureManager();
    Vel3D::Texture2D *previousPage = textures ? textures->getTexture(pageName(s, p - 1)) : nullptr;
    Vel3D::Texture2D *pagePicture = textures && s != -1 ? textures->getTexture(pageName(s, p)) : nullptr;
    if (previous)
        previous->getOptions().ENABLED = s == -1 || previousPage || previousSection;
    if (next)
        next->getOptions().ENABLED = s != -1;
    if (helpWindow)
        helpWindow->getDrawOptions().setBackgroundTexture(pagePicture);

    help.section = s;
    help.page = p;
}

void SolitaireGame2::showHelpPopup()
{
    if (!help.helpButton)
        return;
    help.helpButton->setAnimationGoal(L"CENTER", 1.0, false);
    help.helpPulse = D3DXVECTOR2(1.0f, 1.0f);
}

void SolitaireGame2::stepHelpPage(int &section, int &page, bool forward) const
{
    Vel3D::TextureManager *textures = device->getTextureManager();
    auto pictureExists = [textures](int s, int p) { return textures && textures->getTexture(pageName(s, p)); };
    auto sectionExists = [this](int s) { return guiSystem->findWindow(numberedButtonName(s)) != nullptr; };
    // The last of the numbers from 0 on for which `exists` holds without a
    // gap (at most 255); -1 when not even 0 does.
    auto last = [](auto exists) {
        int n = -1;
        while (n < 255 && exists(n + 1))
            ++n;
        return n;
    };
    if (forward) {
        if (pictureExists(section, page + 1)) {
            ++page;
        } else if (sectionExists(section + 1)) {
            ++section;
            page = 0;
        } else if (guiSystem->findWindow(L"H_HELP_CREDITS")) {
            section = -1;
            page = 0;
        }
        return;
    }
    if (section == -1) {
        const int lastSection = last(sectionExists);
        if (lastSection < 0)
            return;
        section = lastSection;
        page = std::max(0, last([&](int p) { return pictureExists(lastSection, p); }));
        return;
    }
    if (pictureExists(section, page - 1)) {
        --page;
    } else if (sectionExists(section - 1)) {
        --section;
        const int s = section;
        page = std::max(0, last([&](int p) { return pictureExists(s, p); }));
    }
}

} // namespace Solitaire
