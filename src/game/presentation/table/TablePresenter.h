// What the card table sounds and shows: the listener of the table's
// feedback (Kartenmanager::signalFeedback) that plays every cue and starts
// every effect the table names, in the order and at the moment it names
// them.
//
// A cue's event key becomes the cue name of the table's game style
// (GameStyle::getSoundName), played with playSound; no game style, no
// sound. An effect's key becomes the emitter of the current card set
// (Kartenset::getEmitterName) started with the particle spawner
// (TableParticles.h): on a card or pile, along a path between two screen
// points, or following the held cards until the drag ends. The presenter
// holds the table by reference (it must outlive the presenter) and keeps
// the handle of the drag's effect, which it lets finish when it goes.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>

namespace Solitaire {

class Kartenmanager;
struct Feedback;

class TablePresenter : public sigslot::has_slots<sigslot::single_threaded> {
public:
    explicit TablePresenter(Kartenmanager &table);
    ~TablePresenter() override;
    TablePresenter(const TablePresenter &) = delete;
    TablePresenter &operator=(const TablePresenter &) = delete;

private:
    void onFeedback(const Feedback &item);

    Kartenmanager &m_table;
    std::uint32_t m_dragEffect = 0;
};

} // namespace Solitaire
