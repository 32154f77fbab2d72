// The table's effects in solcli: the particle files of the game loaded, the
// particle manager installed as the table's spawner with a presenter that
// starts what the table names, effects started by name at a point, and the
// effects run on in frames of 1/60 s as the game runs them.
//
// Lives for one run; it clears the manager and the table's spawner when it
// goes. Warnings of the particle files go to the log as every reader's do.
#pragma once

#include "game/presentation/particles/ManagerSpawner.h"
#include "game/presentation/table/TablePresenter.h"

#include <memory>
#include <string>

namespace Solitaire {
class Kartenmanager;
} // namespace Solitaire

namespace solcli {

class TableEffects {
public:
    explicit TableEffects(Solitaire::Kartenmanager &table);
    ~TableEffects();
    TableEffects(const TableEffects &) = delete;
    TableEffects &operator=(const TableEffects &) = delete;

    // "NAME@X,Y": the emitter started at that point (table coordinates, or
    // screen coordinates for effects over the table); false with `error`
    // for a text of another form or a name no particle file defines.
    bool start(const std::string &request, std::string &error);
    // Runs the effects on by the seconds, in frames of at most 1/60 s.
    void advance(float seconds);

private:
    Solitaire::ManagerSpawner m_spawner;
    std::unique_ptr<Solitaire::TablePresenter> m_presenter;
};

} // namespace solcli
