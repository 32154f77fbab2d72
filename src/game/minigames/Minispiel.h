// One mini-game of the mini-game list: its name ("MINIGAME_" + number) and
// what it does each frame. The list's games are owned by the manager.
#pragma once

#include <string>

namespace Solitaire {

class Minispiel {
public:
    explicit Minispiel(const std::wstring &name) : m_name(name) {}
    virtual ~Minispiel() = default;
    Minispiel(const Minispiel &) = delete;
    Minispiel &operator=(const Minispiel &) = delete;

    const std::wstring &getName() const { return m_name; }
    // Shown (the running game) or hidden.
    virtual void show(bool shown) { m_shown = shown; }
    bool isShown() const { return m_shown; }
    // One frame of the running game: advance by the real step, draw.
    virtual void update(double /*realDt*/) {}
    virtual void render() {}

private:
    std::wstring m_name;
    bool m_shown = false;
};

} // namespace Solitaire
