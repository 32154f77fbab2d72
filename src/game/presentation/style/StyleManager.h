// The style manager: every look of the card table, read from the styles
// file, and which one is current: card sets sorted into card-set groups,
// table styles, game styles and backgrounds; and the player's choices over
// them (style parameter, card scale, card back, tooltip type, particle
// multiplier), read from and written to the SOLITAIRE element of the
// settings.
//
// A function-local singleton (getInstance), destroyed at process exit;
// resetInstance gives tests a fresh one (and the class-level values their
// defaults). Each list holds one reference per entry, each current slot one
// more, each group entry one to its card set. Getters give the current
// object or null. Changing the current card set, table style or game style
// sends its signal; a name that matches nothing changes nothing. Names
// compare exactly.
//
// Card-set and background files are read through readers the graphics side
// installs (setKartensetReader, setBackgroundReader) so that their pictures
// load with them; without them only their keys are read. A file that cannot
// be read still gives an object (defaults, named by its id) and a warning.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class Background;
class Kartenset;
class Style;
class GameStyle;

// A named group of card sets, each under an entry name; it holds one
// reference to each entry's set.
class KartensetSet {
public:
    struct Entry {
        Kartenset *set;
        std::wstring name;
    };

    explicit KartensetSet(const std::wstring &name) : m_name(name) {}
    ~KartensetSet();
    KartensetSet(const KartensetSet &) = delete;
    KartensetSet &operator=(const KartensetSet &) = delete;

    const std::wstring &getName() const { return m_name; }
    // Adds an entry (and a reference of the group's own); without an entry
    // name the set's own name.
    void add(Kartenset *set, const std::wstring &entryName);
    void add(Kartenset *set);
    const std::vector<Entry> &getEntries() const { return m_entries; }
    std::vector<Kartenset *> getSets() const;

private:
    std::wstring m_name;
    std::vector<Entry> m_entries;
};

class StyleManager {
public:
    static StyleManager &getInstance();
    // Tests: drops the instance and its objects and puts the class-level
    // values back to their defaults; the next getInstance builds a new one.
    static void resetInstance();

    ~StyleManager();
    StyleManager(const StyleManager &) = delete;
    StyleManager &operator=(const StyleManager &) = delete;

    // Reads styles-file keys: the styles file's root, then the player's
    // SOLITAIRE element over it.
    void load(const Vel3D::XMLNode &node);
    // Adds the player's choices to the node as attributes.
    void save(Vel3D::XMLNode &node) const;
    // Deletes every group, releases every style, game style, background and
    // current object.
    void clear();

    GameStyle *getGameStyle() const { return m_gameStyle; }
    Style *getStyle() const { return m_style; }
    Kartenset *getKartenset() const { return m_kartenset; }
    KartensetSet *getKartensetSet() const { return m_kartensetSet; }
    Background *getBackground() const { return m_background; }
    const std::vector<Style *> &getStyles() const { return m_styles; }
    const std::vector<GameStyle *> &getGameStyles() const { return m_gameStyles; }
    const std::vector<Background *> &getBackgrounds() const { return m_backgrounds; }
    std::size_t getKartensetSetCount() const { return m_groups.size(); }
    // The entry name under which the current card set was last selected.
    const std::wstring &getKartensetName() const { return m_kartensetName; }
    // CARDS_BG: a face-down card draws back slot kind x 4 + its back number.
    std::uint32_t getCardBackKind() const { return m_cardsBg; }
    // CARDS_BG_NR: the back new cards take under USE_STYLE_BACKGROUND.
    std::uint32_t getCardBackNumber() const { return m_cardsBgNr; }
    std::int32_t getTooltipType() const { return m_tooltipType; }
    // PARTIKEL_SPAWN_MULT.
    float getParticleSpawnMultiplier() const { return m_particleSpawnMultiplier; }
    void setParticleSpawnMultiplier(float factor) { m_particleSpawnMultiplier = factor; }

    // The class-level values.
    static float getStyleParam() { return s_styleParam; }
    static float getScaleParam() { return s_scaleParam; }
    static float getScaleRange() { return s_scaleRange; }
    static void setScaleRange(float range) { s_scaleRange = range; }
    static float getCardSizeFactor() { return s_cardSizeFactor; }
    static void setCardSizeFactor(float factor) { s_cardSizeFactor = factor; }
    // The table's render scale factor (the options screen's): IS_END_SIZE
    // piles take it into their scale.
    static float getTableScaleFactor() { return s_tableScaleFactor; }
    static void setTableScaleFactor(float factor) { s_tableScaleFactor = factor; }

    // Registries. addKartenset files the set into the groups of its
    // KARTENSET_SETS (group "DEFAULT" under its name when it has none);
    // addBackground and addGameStyle replace entries of the same name (and
    // the current one with them) and make the new one current when nothing
    // is; addStyle appends.
    void addKartenset(Kartenset *set);
    void addBackground(Background *background);
    void addGameStyle(GameStyle *gameStyle);
    void addStyle(Style *style);
    // Takes ownership of the group.
    void addKartensetSet(std::unique_ptr<KartensetSet> group);
    // The first card-set group of that name, or null; its place in the list,
    // or -1 (the pointer form: 0 when it is not in the list).
    KartensetSet *findKartensetSet(const std::wstring &name) const;
    int indexOfKartensetSet(const std::wstring &name) const;
    int indexOfKartensetSet(const KartensetSet *group) const;

    // The group of that name becomes current, and its entry under the
    // remembered card-set name the current card set (when it has one).
    void selectKartensetSet(const std::wstring &name);
    void selectKartensetSetByIndex(const int &index);
    // Each entry of that name of the current group goes to setKartenset.
    void selectKartenset(const std::wstring &entryName);
    void selectStyle(const std::wstring &name);
    void selectGameStyle(const std::wstring &name);
    void selectBackground(const std::wstring &name);
    // The set becomes current: the old set's textures are suspended, the new
    // one's resumed, its card size computed from SCALE_PARAM; signalled.
    void setKartenset(Kartenset *set);
    // Make the object current (reference held, previous released) and send
    // the signal; null clears the current object without a signal.
    void setGameStyle(GameStyle *gameStyle);
    void setStyle(Style *style);
    // CARDS_BG_NR, announced on signalCardBack.
    void setCardBack(unsigned char back);
    void setStyleParam(const float &value);
    void setScaleParam(const float &value);

    // Reading card-set and background files with their pictures.
    using KartensetReader = Kartenset *(*)(const std::wstring &fileName);
    using BackgroundReader = Background *(*)(const std::wstring &fileName);
    static void setKartensetReader(KartensetReader reader);
    static void setBackgroundReader(BackgroundReader reader);

    sigslot::signal1<Kartenset *> signalKartenset;
    sigslot::signal1<Style *> signalStyle;
    sigslot::signal1<GameStyle *> signalGameStyle;
    sigslot::signal1<int> signalCardBack;

private:
    StyleManager() = default;
    static std::unique_ptr<StyleManager> &slot();
    void applyCardSize();

    std::vector<std::unique_ptr<KartensetSet>> m_groups;
    KartensetSet *m_kartensetSet = nullptr;
    Kartenset *m_kartenset = nullptr;
    std::wstring m_kartensetName;
    std::vector<Style *> m_styles;
    Style *m_style = nullptr;
    std::vector<GameStyle *> m_gameStyles;
    GameStyle *m_gameStyle = nullptr;
    std::vector<Background *> m_backgrounds;
    Background *m_background = nullptr;
    std::uint32_t m_cardsBg = 0;
    std::uint32_t m_cardsBgNr = 0;
    std::int32_t m_tooltipType = 0;
    float m_particleSpawnMultiplier = 1.0f;

    static float s_styleParam;
    static float s_scaleParam;
    static float s_scaleRange;
    static float s_cardSizeFactor;
    static float s_tableScaleFactor;

    friend struct std::default_delete<StyleManager>;
};

} // namespace Solitaire
