// The score of the running game: its plus and minus parts, the credit, and
// the shown values that ease towards them each frame for the display.
//
// A value record of the card table (Kartenmanager::score). The table's
// reset starts plus at 1000 and minus at 0 and leaves the credit alone;
// SCORE_START of the definition and the deal set plus and credit; the quick
// save stores plus and minus; the table's undo snapshots restore the credit.
#pragma once

namespace Solitaire {

struct TableScore {
    float plus = 1000.0f, shownPlus = 1000.0f;
    float minus = 0.0f, shownMinus = 0.0f;
    float credit = 0.0f, shownCredit = 0.0f;

    float total() const { return plus + minus; }
    float shownTotal() const { return shownPlus + shownMinus; }
    // Plus and minus back to the start of a game; the credit stays.
    void restart()
    {
        plus = shownPlus = 1000.0f;
        minus = shownMinus = 0.0f;
    }
    // Every value, shown ones included, to `start` (SCORE_START).
    void startAt(float start) { plus = shownPlus = credit = shownCredit = start; }
};

} // namespace Solitaire
