// The game's tutorials over the dealt table in solcli's GUI screen
// (--tutorial, --exttutorial): the tutorial frame of the game's screens
// ("data\GUI\Screens\common.gui", "data\GUI\Screens\Tutorial.gui"), the
// overlay's templates ("data\tutorial.tut"), the tutorial texts
// ("data\Tutorial\Tutorial.lng"), the game's tutorial settings
// ("data\loctutorials.tut"), the variant's pile tutorials (its definition's
// file with ".tut") and the scripted tutorials ("data\exttutorial.tut"),
// read as the game reads them, for a fresh player.
//
// A pile tutorial is shown by name as the game's help shows it; a scripted
// tutorial starts as the variant's start starts it. As in the game, the
// table's positions reach the screen through the camera, the table's picks
// go to the scripted tutorial, and a click on a window goes first to the
// scripted tutorial (which may refuse it), then to the shown tutorial.
// Each frame updates the scripted tutorial. The pages' text grows to its
// height in its scrolled view, as the game fits it.
//
// One at a time; it lets go of the tutorials and the player before the
// screen closes (the overlay's strips go with the screen).
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "signals/sigslot.h"
#include "platform/base/D3DXMath.h"

#include <string>
#include <vector>

namespace Vel3D {
class GUILabel;
class GUIWindow;
} // namespace Vel3D

namespace Solitaire {
class Kartenmanager;
class KartenObjekt;
class SolitaireCamera;
} // namespace Solitaire

namespace solcli {

struct TableScreen;

class TutorialScreen : public sigslot::has_slots<> {
public:
    // pileTutorial or scripted (or both) name what is shown; definition is
    // the table's definition file.
    TutorialScreen(Solitaire::Kartenmanager &table, Solitaire::SolitaireCamera &camera, std::wstring pileTutorial,
                   std::wstring scripted, const std::wstring &definition);
    ~TutorialScreen() override;
    TutorialScreen(const TutorialScreen &) = delete;
    TutorialScreen &operator=(const TutorialScreen &) = delete;

    // Adds the files above to the screen and sets its prepare and frame
    // steps.
    void setUp(TableScreen &screen);
    // "click WINDOW": true when the line is one (handled or failed: `error`
    // then); what happened goes to `output` ("click NAME: refused" when the
    // scripted tutorial refused it).
    bool runLine(const std::string &line, std::string &output, std::string &error);
    // One line of where the tutorials stand ("tutorial NAME page P" or
    // "tutorial NAME ended", "strip S page N", "no strip shown").
    std::string stateText() const;

private:
    bool begin(std::string &error);
    // Lets go of the tutorials and the player (again: nothing).
    void end();
    void onPosition(D3DXVECTOR2 &position);
    void onTableArea(Vel3D::FRect &area);
    void onPicked(Solitaire::KartenObjekt &object, bool success);
    void onTextChanged(Vel3D::GUILabel &label);
    void onTextResized(Vel3D::GUIWindow &window);

    Solitaire::Kartenmanager &m_table;
    Solitaire::SolitaireCamera &m_camera;
    std::wstring m_pileTutorial;
    std::wstring m_scripted;
    std::wstring m_variantTutorials;
    const TableScreen *m_screen = nullptr;
    Vel3D::GUILabel *m_text = nullptr;
    bool m_fitting = false;
};

} // namespace solcli
