// The mini-games: the list read from "data\Games\minigames.min", the order
// they are offered in, and the one running now.
//
// One manager per process (getInstance; resetInstance gives tests a fresh
// one). It owns its games. load reads the list's node; what it does not
// understand is reported once as a data warning, and a missing or damaged
// file leaves the list empty (every call below then does nothing and find
// answers null). update and render drive only the running game.
// finished and cancelled are emitted when the running game ends.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
}

namespace Solitaire {

class Minispiel;

class MinispielManager {
public:
    static MinispielManager &getInstance();
    static void resetInstance();
    ~MinispielManager();
    MinispielManager(const MinispielManager &) = delete;
    MinispielManager &operator=(const MinispielManager &) = delete;

    // game, score, skipped
    sigslot::signal3<Minispiel *, const std::int32_t &, const bool &> finished;
    sigslot::signal1<Minispiel *> cancelled;

    void load(const Vel3D::XMLNode &node);
    // Builds the games' screens (nothing for a game without one).
    void setupScreens();
    // Shuffles the offer order with the runtime generator.
    void shuffle();
    Minispiel *find(const std::wstring &name) const;
    // Hides the running game and shows the given one (null: none runs).
    void setCurrent(Minispiel *game);
    Minispiel *getCurrent() const { return m_current; }
    void update(double realDt);
    void render();

    // Takes ownership; for the readers of the list and for tests.
    Minispiel *add(std::unique_ptr<Minispiel> game);
    const std::vector<Minispiel *> &getOrder() const { return m_order; }

private:
    MinispielManager() = default;
    static std::unique_ptr<MinispielManager> &slot();

    std::vector<std::unique_ptr<Minispiel>> m_games;
    std::vector<Minispiel *> m_order;
    Minispiel *m_current = nullptr;

    friend struct std::default_delete<MinispielManager>;
};

} // namespace Solitaire
