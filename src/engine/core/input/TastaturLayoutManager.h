// The keyboard layouts of the program and the active one.
//
// A function-local singleton (getInstance; destroyInstance for tests) that
// the game fills once at start from "tastaturlayout.lay" (load / loadFile).
// It holds one reference to each layout and releases them when it goes.
// Loading appends: every "TASTATUR_LAYOUT" node of the root becomes a layout;
// the first one of a load makes the oldest layout of the list active, then
// the root's "ACTIVE_LAYOUT" may name another. Every change of the active
// layout fires activeLayoutChanged (previous, new).
//
// A missing or damaged file builds no layout: getActiveLayout answers null.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/core/input/TastaturLayout.h"
#include "signals/sigslot.h"

#include <string>

namespace Vel3D {

class XMLNode;

class TastaturLayoutManager : public sigslot::has_slots<> {
public:
    static TastaturLayoutManager &getInstance();
    static void destroyInstance();
    ~TastaturLayoutManager() override = default;
    TastaturLayoutManager(const TastaturLayoutManager &) = delete;
    TastaturLayoutManager &operator=(const TastaturLayoutManager &) = delete;

    void load(const XMLNode &root);
    // Reads the file through the DEFAULT search order and loads it; false
    // when it gave no tree.
    bool loadFile(const std::wstring &fileName);
    TastaturLayout *getActiveLayout() const { return m_active; }
    // The last layout with exactly that name, or null.
    TastaturLayout *findLayout(const std::wstring &name) const;
    std::size_t countLayouts() const { return m_layouts.size(); }

    sigslot::signal2<TastaturLayout *, TastaturLayout *> activeLayoutChanged;

private:
    TastaturLayoutManager() = default;
    void activate(TastaturLayout *layout);

    NamedObjectRefList<TastaturLayout> m_layouts;
    TastaturLayout *m_active = nullptr;
};

} // namespace Vel3D
