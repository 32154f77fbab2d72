// Profile lists of a chosen size for the crash tests and the benchmarks:
// players with statistics, achievements, campaign records, stock and kept
// variant data, and a highscore list; and what the game does when the
// active player changes.
#pragma once

#include "game/progress/profile/ProfileManager.h"

#include <filesystem>
#include <string>

namespace profiletest {

// The game's answer to a change of the active player: the old one gives
// the managers' state back, the new one takes them over.
struct Activator : sigslot::has_slots<> {
    void active(Solitaire::Profil *from, Solitaire::Profil *to)
    {
        if (from)
            from->deactivate();
        if (to)
            to->activate();
    }
};

// The prefix followed by the numbers, joined by full stops.
template <class... Numbers>
std::wstring numbered(const wchar_t *prefix, Numbers... numbers)
{
    std::wstring out(prefix);
    bool first = true;
    ((out += first ? L"" : L".", out += std::to_wstring(numbers), first = false), ...);
    return out;
}

inline std::wstring wide(const std::filesystem::path &path)
{
    const std::string text = path.string();
    return std::wstring(text.begin(), text.end());
}

// Fills the (empty) manager with players until the written file would be
// about `targetBytes` long; `seed` makes the contents differ. The first
// player becomes the active one (nobody activates it, so it writes its
// stored elements); the highscores go to the manager's links.
inline void fillPlayers(Solitaire::ProfileManager &manager, std::size_t targetBytes, unsigned seed)
{
    using Vel3D::XMLAttribute;
    using Vel3D::XMLNode;
    std::size_t bytes = 0;
    XMLNode highscores(L"HIGHSCORES");
    for (unsigned i = 0; bytes < targetBytes; ++i) {
        XMLNode node(L"PROFIL");
        node.addAttribute(new XMLAttribute(L"NAME", numbered(L"Player ", seed, i)));
        node.addAttribute(new XMLAttribute(L"POINTS", static_cast<int>(seed * 1000 + i)));
        XMLNode *kampagne = node.addChild(new XMLNode(L"KAMPAGNE"));
        for (int k = 0; k < 6; ++k) {
            XMLNode *kapitel = kampagne->addChild(new XMLNode(L"KAPITEL"));
            kapitel->addAttribute(new XMLAttribute(L"KAPITEL", k));
            kapitel->addAttribute(new XMLAttribute(L"RESULT", static_cast<int>((i + k + seed) % 5)));
            for (int l = 0; l < 8; ++l) {
                XMLNode *level = kapitel->addChild(new XMLNode(L"LEVEL"));
                level->addAttribute(new XMLAttribute(L"LEVEL", l));
                level->addAttribute(new XMLAttribute(L"RESULT", static_cast<int>((i * l + seed) % 6)));
                level->addAttribute(new XMLAttribute(L"STARS_FOUND", l % 3));
            }
        }
        XMLNode *data = node.addChild(new XMLNode(L"PROFILE_DATA"));
        for (int v = 0; v < 12; ++v) {
            XMLNode *variant = data->addChild(new XMLNode(L"VARIANT_DATA"));
            variant->addAttribute(new XMLAttribute(L"NAME", numbered(L"Variant_", v)));
            variant->addValue(new Vel3D::XMLProperty(std::wstring(20 + (seed + v) % 40, L'a' + static_cast<wchar_t>(v))));
        }
        XMLNode *statistik = node.addChild(new XMLNode(L"STATISTIK"))->addChild(new XMLNode(L"STATISTIK"));
        statistik->addAttribute(new XMLAttribute(L"NAME", L"DEFAULT"));
        statistik->addAttribute(new XMLAttribute(L"STARTED", static_cast<int>(i * 7 + seed)));
        statistik->addAttribute(new XMLAttribute(L"WON", static_cast<int>(i * 3)));
        XMLNode *achivements = node.addChild(new XMLNode(L"ACHIVEMENT_DATA"));
        for (int a = 0; a < 8; ++a) {
            XMLNode *achivement = achivements->addChild(new XMLNode(L"ACHIVEMENT"));
            achivement->addAttribute(new XMLAttribute(L"NAME", numbered(L"ACH_", a)));
            achivement->addAttribute(new XMLAttribute(L"VALUE", static_cast<int>(a * i + seed)));
        }
        node.addChild(new XMLNode(L"JOKER"))->addAttribute(new XMLAttribute(L"FARBE", L"PIK"));

        XMLNode *entry = highscores.addChild(new XMLNode(L"ENTRY"));
        entry->addAttribute(new XMLAttribute(L"SCORE", static_cast<int>(i * 100 + seed)));

        std::wstring text;
        node.writeText(text);
        bytes += 2 * text.size() + 80;
        manager.addProfil(new Solitaire::Profil(node));
    }
    manager.getLinks().loadHighscores(highscores);
}

} // namespace profiletest
