/*
 * Runs the game's tutorials on a table screen, plays clicks on them and reports where they stand.
 * setUp hooks begin, a per-frame update and end into a TableScreen, so it has to come before
 * showTableScreen. begin makes a player, loads the tutorial files and connects the handlers; from
 * then on positions, picks and text changes arrive as signals, while runLine feeds in clicks. The
 * managers are shared single instances, which end destroys, both as the screen's finish and from
 * the destructor.
 */
#include "TutorialScreen.h"

#include "TableScreen.h"

#include "engine/core/property/XMLNode.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "game/cardtable/model/KartenObjekt.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Utf.h"

#include <sstream>

namespace solcli {

namespace {

std::wstring withTutorialExtension(const std::wstring &definition)
{
    // Only a dot after the last slash starts an extension: "a.b\spider" and "a.b\spider.txt" both
    // become "a.b\spider.tut".
    const std::size_t dot = definition.rfind(L'.');
    const std::size_t slash = definition.find_last_of(L"\\/");
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    return (hasExtension ? definition.substr(0, dot) : definition) + L".tut";
}

} // namespace

// The table and camera are kept by reference; the table must outlive this object, whose destructor
// still disconnects from it.
TutorialScreen::TutorialScreen(Solitaire::Kartenmanager &table, Solitaire::SolitaireCamera &camera,
                               std::wstring pileTutorial, std::wstring scripted, const std::wstring &definition)
    : m_table(table), m_camera(camera), m_pileTutorial(std::move(pileTutorial)), m_scripted(std::move(scripted)),
      m_variantTutorials(withTutorialExtension(definition))
{
}

TutorialScreen::~TutorialScreen() { end(); }

void TutorialScreen::end()
{
    // onPicked reaches for the scripted tutorials' instance, so the table is disconnected before
    // that instance is destroyed.
    m_table.signalPicked.disconnect(this);
    // Gives back the reference taken in begin; the null afterwards makes a second call skip this
    // block.
    if (m_text) {
        m_text->signalTextChanged.disconnect(this);
        m_text->signalRectChanged.disconnect(this);
        m_text->release();
        m_text = nullptr;
    }
    Solitaire::ExtendedTutorialManager::destroyInstance();
    Solitaire::SolTutorialManager::destroyInstance();
    Solitaire::ProfileManager::resetInstance();
}

void TutorialScreen::setUp(TableScreen &screen)
{
    // The pointer is kept and the callbacks hold this, so the screen and this object must both
    // stay in place until showTableScreen has returned. The file lists are appended to, so a
    // second call on the same screen would add the files twice.
    m_screen = &screen;
    screen.moreGuiFiles.push_back(L"data\\GUI\\Screens\\common.gui");
    screen.moreGuiFiles.push_back(L"data\\GUI\\Screens\\Tutorial.gui");
    screen.tutorialFile = L"data\\tutorial.tut";
    screen.languageFiles.push_back(L"data\\Tutorial\\Tutorial.lng");
    screen.prepare = [this](std::string &error) { return begin(error); };
    screen.frame = [](double dt) { Solitaire::ExtendedTutorialManager::getInstance().update(dt); };
    // The shown strips belong to the screen's overlay.
    screen.finish = [this] { end(); };
}

// A failure undoes nothing here: connections and player stay until end, which showTableScreen
// reaches through finish after a failed prepare too.
bool TutorialScreen::begin(std::string &error)
{
    // A fresh player, who has seen no tutorial.
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    auto *player = new Solitaire::Profil(L"solcli");
    profiles.addProfil(player);
    profiles.setActiveProfil(player);

    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    // Connected before anything is shown, so a tutorial started at the end of begin already gets
    // its positions through the handlers.
    tutorials.signalPosition.connect(this, &TutorialScreen::onPosition);
    tutorials.signalTableArea.connect(this, &TutorialScreen::onTableArea);
    m_table.signalPicked.connect(this, &TutorialScreen::onPicked);
    // The pages' text in its scrolled view, fitted as the game fits it.
    m_text = dynamic_cast<Vel3D::GUILabel *>(Vel3D::GUISystem::getInstance().findWindow(L"T_HELP_TEXT"));
    // Without a label of that name the tutorials still run, just without the fitting. The added
    // reference holds the label until end; the first fit is made by hand because the signals tell
    // only of later changes.
    if (m_text) {
        m_text->addRef();
        m_text->signalTextChanged.connect(this, &TutorialScreen::onTextChanged);
        m_text->signalRectChanged.connect(this, &TutorialScreen::onTextResized);
        onTextResized(*m_text);
    }
    if (!tutorials.loadUserTutorialFile(L"data\\loctutorials.tut")) {
        error = "cannot read data\\loctutorials.tut";
        return false;
    }
    // A variant without a tutorial file of its own has no pile tutorials.
    tutorials.loadUserTutorialFile(m_variantTutorials);
    Solitaire::ExtendedTutorialManager &scripted = Solitaire::ExtendedTutorialManager::getInstance();
    if (!scripted.loadFile(L"data\\exttutorial.tut")) {
        error = "cannot read data\\exttutorial.tut";
        return false;
    }
    // An empty name skips its step; both steps come after the files are loaded, because they look
    // tutorials up by name.
    if (!m_scripted.empty() && !scripted.start(m_scripted)) {
        error = "no scripted tutorial \"";
        error += platform::utf16ToUtf8(m_scripted);
        error += "\" to start";
        return false;
    }
    if (!m_pileTutorial.empty() && !tutorials.showTutorial(m_pileTutorial, true)) {
        error = "no tutorial \"";
        error += platform::utf16ToUtf8(m_pileTutorial);
        error += "\" to show";
        return false;
    }
    return true;
}

void TutorialScreen::onPosition(D3DXVECTOR2 &position)
{
    // The camera gives the table's virtual screen; the arrows are drawn on
    // the real one.
    position = m_camera.tableToScreen(position);
    // toScreen is empty again once show has returned, and calling an empty std::function throws.
    if (m_screen && m_screen->toScreen)
        m_screen->toScreen(position);
}

void TutorialScreen::onTableArea(Vel3D::FRect &area)
{
    if (m_screen)
        area = m_screen->tableArea;
}

void TutorialScreen::onTextChanged(Vel3D::GUILabel &label) { onTextResized(label); }

void TutorialScreen::onTextResized(Vel3D::GUIWindow &window)
{
    auto *label = dynamic_cast<Vel3D::GUILabel *>(&window);
    if (!label || m_fitting)
        return;
    // Fitting can change the label's rectangle, whose signal leads back here; the flag stops that
    // second entry.
    m_fitting = true;
    Vel3D::fitLabelToText(*label, true);
    m_fitting = false;
}

void TutorialScreen::onPicked(Solitaire::KartenObjekt &object, bool success)
{
    Solitaire::ExtendedTutorialManager::getInstance().onCard(object.getUserName(), success);
}

// A false result leaves the line to the caller's other commands. A failed click returns true, so
// the caller must look at error as well, which is not cleared here.
bool TutorialScreen::runLine(const std::string &line, std::string &output, std::string &error)
{
    std::istringstream words(line);
    std::string command, name, extra;
    if (!(words >> command) || command != "click")
        return false;
    if (!(words >> name) || (words >> extra)) {
        error = "click takes one window name: " + line;
        return true;
    }
    // The game's order: the scripted tutorial first (it refuses by name, so
    // a refused window need not be on this screen), then the shown one.
    const std::wstring windowName = platform::utf8ToUtf16(name);
    Solitaire::ExtendedTutorialManager &scripted = Solitaire::ExtendedTutorialManager::getInstance();
    if (!scripted.isButtonAllowed(windowName)) {
        output += "click " + name + ": refused\n";
        return true;
    }
    // Looked up before the scripted tutorial hears of the click, so a missing window does not move
    // it on.
    Vel3D::GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(windowName);
    if (!window) {
        error = "no window \"" + name + "\" to click";
        return true;
    }
    scripted.onGui(windowName);
    Solitaire::SolTutorialManager::getInstance().onClick(*window);
    output += "click " + name + "\n";
    return true;
}

std::string TutorialScreen::stateText() const
{
    std::string text;
    const Solitaire::ExtendedTutorialManager &scripted = Solitaire::ExtendedTutorialManager::getInstance();
    // With no scripted tutorial running this line is absent, while a line about the strip always
    // follows. A possible result is "tutorial intro page first cards 3 piles 1", then "strip help
    // page 2" for a strip index of 1.
    if (const Solitaire::ExtendedTutorial *running = scripted.getRunning()) {
        const Solitaire::ExtendedTutorialPage *page = running->getCurrentPage();
        text += "tutorial ";
        text += platform::utf16ToUtf8(running->getName());
        if (page) {
            text += " page ";
            text += platform::utf16ToUtf8(page->getName());
        } else {
            text += " ended";
        }
        text += " cards ";
        text += std::to_string(m_table.getAllowedCards().size());
        text += " piles ";
        text += std::to_string(m_table.getAllowedPiles().size());
        text += '\n';
    }
    if (const Vel3D::TutorialStrip *strip = Solitaire::SolTutorialManager::getInstance().getShownStrip()) {
        text += "strip ";
        text += platform::utf16ToUtf8(strip->getName());
        text += " page ";
        text += std::to_string(strip->getCurrentIndex() + 1);
        text += '\n';
    } else {
        text += "no strip shown\n";
    }
    return text;
}

} // namespace solcli
