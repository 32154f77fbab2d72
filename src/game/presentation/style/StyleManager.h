// The style manager: the current card set, table style, game style, card-set
// group and background, and the chosen card back.
//
// A function-local singleton (getInstance), destroyed at process exit;
// resetInstance gives tests a fresh one. It holds one reference to each
// registered card-set group's sets, to each registered style and game style,
// and to each current object. Getters give the current object or null (null
// before the styles file is loaded). Changing the current object sends its
// signal; cards, piles and the card table apply the new object at once.
// Lookups by name compare exactly; a name that matches nothing changes
// nothing.
#pragma once

#include "signals/sigslot.h"

#include <memory>
#include <string>
#include <vector>

namespace Solitaire {

class Kartenset;
class Style;
class GameStyle;

// A named group of card sets; it holds one reference to each.
class KartensetSet {
public:
    explicit KartensetSet(const std::wstring &name) : m_name(name) {}
    ~KartensetSet();
    KartensetSet(const KartensetSet &) = delete;
    KartensetSet &operator=(const KartensetSet &) = delete;

    const std::wstring &getName() const { return m_name; }
    // Adds a reference of the group's own.
    void add(Kartenset *set);
    const std::vector<Kartenset *> &getSets() const { return m_sets; }

private:
    std::wstring m_name;
    std::vector<Kartenset *> m_sets;
};

// A table background (filled in with the table presentation).
class Background {
public:
    explicit Background(const std::wstring &name) : m_name(name) {}
    const std::wstring &getName() const { return m_name; }

private:
    std::wstring m_name;
};

class StyleManager {
public:
    static StyleManager &getInstance();
    // Tests: drops the instance and its objects; the next getInstance builds
    // a new one.
    static void resetInstance();

    ~StyleManager();
    StyleManager(const StyleManager &) = delete;
    StyleManager &operator=(const StyleManager &) = delete;

    GameStyle *getGameStyle() const { return m_gameStyle; }
    Style *getStyle() const { return m_style; }
    Kartenset *getKartenset() const { return m_kartenset; }
    KartensetSet *getKartensetSet() const { return m_kartensetSet; }
    Background *getBackground() const { return m_background; }
    unsigned char getCardBack() const { return m_cardBack; }
    // 0: the textures BACK_1 to 4; 1: BACK_FLAT_1 to 4.
    int getBackFamily() const { return m_backFamily; }
    // PARTIKEL_SPAWN_MULT.
    float getParticleSpawnMultiplier() const { return m_particleSpawnMultiplier; }
    void setParticleSpawnMultiplier(float factor) { m_particleSpawnMultiplier = factor; }

    // Registries (the styles loader fills them). Each keeps a reference.
    void addGameStyle(GameStyle *gameStyle);
    void addStyle(Style *style);
    // Takes ownership of the group.
    void addKartensetSet(std::unique_ptr<KartensetSet> group);
    // The first card-set group of that name and its place in the list; null
    // and -1 when there is none.
    KartensetSet *findKartensetSet(const std::wstring &name) const;
    int indexOfKartensetSet(const std::wstring &name) const;

    // Makes the first game style of that name current and sends the signal.
    void selectGameStyle(const std::wstring &name);
    // Make the object current (reference held, previous released) and send
    // the signal; null clears the current object without a signal.
    void setGameStyle(GameStyle *gameStyle);
    void setStyle(Style *style);
    void setKartenset(Kartenset *set);
    void setCardBack(unsigned char back);

    // Deletes every group and releases every style, game style and
    // background; forgets the current background.
    void clear();

    sigslot::signal1<Kartenset *> signalKartenset;
    sigslot::signal1<Style *> signalStyle;
    sigslot::signal1<GameStyle *> signalGameStyle;
    sigslot::signal1<int> signalCardBack;

private:
    StyleManager() = default;
    static std::unique_ptr<StyleManager> &slot();

    std::vector<std::unique_ptr<KartensetSet>> m_groups;
    std::vector<Style *> m_styles;
    std::vector<GameStyle *> m_gameStyles;
    Kartenset *m_kartenset = nullptr;
    Style *m_style = nullptr;
    GameStyle *m_gameStyle = nullptr;
    KartensetSet *m_kartensetSet = nullptr;
    Background *m_background = nullptr;
    unsigned char m_cardBack = 0;
    int m_backFamily = 0;
    float m_particleSpawnMultiplier = 1.0f;

    friend struct std::default_delete<StyleManager>;
};

} // namespace Solitaire
