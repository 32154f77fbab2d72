// Script lines that move the table camera the way the game's input does.
//
// The camera is set up as the game sets up its table camera: no panning by
// mouse movement (the view scrolls while a dragged card is held near an
// edge), the wheel zooms while the right button is held, edge zones of a
// tenth of the view on the left, top and right. Points are in the camera's
// screen (the picture's pixels when the table is drawn directly):
//   zoom Z                  the zoom times Z about the view's centre, at once
//   pan X,Y                 the view moved by X, Y pixels, at once
//   wheel X,Y,STEPS         STEPS wheel notches (negative: towards the
//                           player, zooming out) with the pointer at X,Y
//   drag-edge X,Y,SECONDS   a card held at X,Y for SECONDS, in frames of 1/60 s
//   pause                   the pause dimmer over the screen (only where the
//                           table is shown in its GUI screen)
// The wheel and the edge scrolling animate as in the game; `advance` (the
// script's wait) moves the camera on. The camera is not owned.
#pragma once

#include <string>

namespace Solitaire {
class SolitaireCamera;
}

namespace solcli {

class CameraScript {
public:
    // `pausable`: the picture can show the pause dimmer.
    CameraScript(Solitaire::SolitaireCamera &camera, bool pausable);

    // Runs one script line. False with `error` set when the line is no
    // camera line or its numbers are wrong.
    bool run(const std::string &line, std::string &error);
    // The camera's animation moves on by that many seconds.
    void advance(float seconds);
    bool pauseAsked() const { return m_pause; }

private:
    Solitaire::SolitaireCamera &m_camera;
    bool m_pausable;
    bool m_pause = false;
};

} // namespace solcli
