// The common base of cards and piles: a drawn object with an undo history, a
// mark, a tooltip text and the identity the quick save and tutorials use.
//
// Reference-counted (NamedObject); the card table holds one reference to each
// card and pile. The undo history is the second base (UndoObjekt). Marks:
// kind 0 is none, 64 and 128 are the two tip marks (coloured with the current
// card set's first and second tip colour), other kinds are hover and error
// marks; a mark with a time above -10 runs out when its time falls below 0.
#pragma once

#include "game/presentation/style/RenderObjekt.h"
#include "game/cardtable/model/UndoObjekt.h"

#include <cstdint>
#include <string>

namespace Solitaire {

class KartenObjekt : public RenderObjekt, public UndoObjekt {
public:
    static constexpr std::int32_t kMarkTip1 = 64;
    static constexpr std::int32_t kMarkTip2 = 128;
    static constexpr float kNoMarkTime = -11.0f;

    explicit KartenObjekt(std::int32_t id);
    KartenObjekt(std::int32_t id, const std::wstring &name);
    KartenObjekt(const Vel3D::XMLNode &node, std::int32_t id);

    // Whether the tooltip text must be built again (describe, in the rules,
    // clears it once it has built the text).
    virtual bool isDescriptionChanged() const { return descriptionChanged; }
    void markDescriptionChanged() { descriptionChanged = true; }
    void clearDescriptionChanged() { descriptionChanged = false; }

    // The quick-save entry (written and read by the quick save).
    using UndoObjekt::saveState;
    virtual void saveState(Vel3D::XMLNode &) {}
    virtual void loadState(const Vel3D::XMLNode &) {}

    virtual std::int32_t getMark() const { return markKind; }
    virtual void setMark(std::int32_t kind, float time);
    virtual bool isSelectable() const { return selectable; }
    virtual std::int32_t getId() const { return id; }

    // Counts the mark time down; the mark ends when it falls below 0.
    void updateMark(float step);

    float getMarkTime() const { return markTime; }
    const D3DXCOLOR &getMarkColour() const { return markColour; }
    const std::wstring &getUserName() const { return userName; }
    void setUserName(const std::wstring &name) { userName = name; }
    void setSelectable(bool on) { selectable = on; }

protected:
    bool descriptionChanged = true;
    std::int32_t markKind = 0;
    float markTime = kNoMarkTime;
    D3DXCOLOR markColour{0, 0, 0, 0};
    bool selectable = true;
    std::int32_t id;
    std::wstring userName;
};

} // namespace Solitaire
