#include "game/minigames/MinispielManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"
#include "game/minigames/Minispiel.h"
#include "game/minigames/MinispielCursor.h"

#include <algorithm>
#include <utility>

namespace Solitaire {

MinispielCursor &minispielCursor()
{
    static MinispielCursor cursor;
    return cursor;
}

void resetMinispielCursor() { minispielCursor() = MinispielCursor(); }

std::unique_ptr<MinispielManager> &MinispielManager::slot()
{
    static std::unique_ptr<MinispielManager> instance;
    return instance;
}

MinispielManager &MinispielManager::getInstance()
{
    std::unique_ptr<MinispielManager> &instance = slot();
    if (!instance)
        instance.reset(new MinispielManager());
    return *instance;
}

void MinispielManager::resetInstance() { slot().reset(); }

MinispielManager::~MinispielManager() = default;

void MinispielManager::load(const Vel3D::XMLNode &node)
{
    // The games' own records (their screens, rules and scores) are not read
    // yet: whatever the list holds is named once, so that nobody mistakes
    // an empty list for a read one.
    if (!node.getChildren().empty() || !node.getAttributes().empty())
        Vel3D::reportDataWarning(node.getPlace(), L"the mini-games' records are not read; the list stays empty");
}

void MinispielManager::setupScreens() {}

void MinispielManager::shuffle()
{
    // For i from 2 to n, element i - 1 trades places with a uniform index
    // below i (15-bit draws, as the runtime generator gives them).
    for (std::size_t i = 2; i <= m_order.size(); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        std::uint32_t pick = 0;
        do
            pick = static_cast<std::uint32_t>(Vel3D::runtimeRand()) % 32768u;
        while (pick >= 32768u - 32768u % n);
        std::swap(m_order[i - 1], m_order[pick % n]);
    }
}

Minispiel *MinispielManager::find(const std::wstring &name) const
{
    for (const auto &game : m_games)
        if (game->getName() == name)
            return game.get();
    return nullptr;
}

void MinispielManager::setCurrent(Minispiel *game)
{
    if (m_current)
        m_current->show(false);
    m_current = game;
    if (m_current)
        m_current->show(true);
}

void MinispielManager::update(double realDt)
{
    if (m_current)
        m_current->update(realDt);
}

void MinispielManager::render()
{
    if (m_current)
        m_current->render();
}

Minispiel *MinispielManager::add(std::unique_ptr<Minispiel> game)
{
    if (!game)
        return nullptr;
    m_games.push_back(std::move(game));
    m_order.push_back(m_games.back().get());
    return m_order.back();
}

} // namespace Solitaire
