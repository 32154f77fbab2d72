// A window's rectangle description (the GUIRECT node): where its top-left
// corner lies relative to the parent's, how large it is, and, for a window
// that keeps an aspect, how one side follows the other.
//
// Anchors: one vertical bit (top 1, vertical centre 2, bottom 4) and one
// horizontal bit (left 8, horizontal centre 16, right 32) name the edges
// that stay in place when a kept-aspect side is recomputed; SIZE (64) marks
// a size entry while a GUIRECT node is read. The default anchor is POS_TL.
//
// calcRect turns the description into pixels of the back buffer inside a
// parent rectangle for a display of a given size (by default the device
// interface's display mode). A plain value; nothing here fails: a rectangle
// that comes out inside out collapses onto its middle.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "engine/gui/core/GUICoord.h"

#include <cstdint>
#include <string_view>

namespace Vel3D {

class GUIWindow;
class XMLNode;

inline constexpr std::int32_t GUI_ANCHOR_TOP = 1;
inline constexpr std::int32_t GUI_ANCHOR_VCENTER = 2;
inline constexpr std::int32_t GUI_ANCHOR_BOTTOM = 4;
inline constexpr std::int32_t GUI_ANCHOR_LEFT = 8;
inline constexpr std::int32_t GUI_ANCHOR_HCENTER = 16;
inline constexpr std::int32_t GUI_ANCHOR_RIGHT = 32;
inline constexpr std::int32_t GUI_ANCHOR_SIZE = 64;

inline constexpr std::int32_t POS_TL = GUI_ANCHOR_TOP | GUI_ANCHOR_LEFT;
inline constexpr std::int32_t POS_TC = GUI_ANCHOR_TOP | GUI_ANCHOR_HCENTER;
inline constexpr std::int32_t POS_TR = GUI_ANCHOR_TOP | GUI_ANCHOR_RIGHT;
inline constexpr std::int32_t POS_CL = GUI_ANCHOR_VCENTER | GUI_ANCHOR_LEFT;
inline constexpr std::int32_t POS_CC = GUI_ANCHOR_VCENTER | GUI_ANCHOR_HCENTER;
inline constexpr std::int32_t POS_CR = GUI_ANCHOR_VCENTER | GUI_ANCHOR_RIGHT;
inline constexpr std::int32_t POS_BL = GUI_ANCHOR_BOTTOM | GUI_ANCHOR_LEFT;
inline constexpr std::int32_t POS_BC = GUI_ANCHOR_BOTTOM | GUI_ANCHOR_HCENTER;
inline constexpr std::int32_t POS_BR = GUI_ANCHOR_BOTTOM | GUI_ANCHOR_RIGHT;

// The anchor of a GUIRECT child's name ("POS_TL" or "POS_LT" ... "SIZE");
// false for any other name.
bool guiAnchorFromName(std::wstring_view name, std::int32_t &anchor);

struct GUIRect {
    // 1 when PARAMS_X is "AS_VERH": the width follows the height.
    std::int32_t keepAspectX = 0;
    // 1 when PARAMS_Y is "AS_VERH": the height follows the width.
    std::int32_t keepAspectY = 0;
    std::int32_t anchor = POS_TL;
    GUICoord pos;
    GUICoord size;
    // How a kept-aspect side derives from the other: the x terms give the
    // width, the y terms the height.
    GUICoord params;

    GUIRect() = default;
    // Anchor POS_TL, params 0.
    GUIRect(const GUICoord &position, const GUICoord &sizeCoord) : pos(position), size(sizeCoord) {}
    explicit GUIRect(const XMLNode &node) { load(node); }

    // Reads a GUIRECT node on top of the current values: PARAMS_X and
    // PARAMS_Y, then the children in file order (PARAMS replaces the params;
    // the first two others are a position, a second position or a SIZE and
    // are combined into position and size; later ones are ignored).
    void load(const XMLNode &node);

    // The rectangle inside `parent` for a display of screenWidth x
    // screenHeight pixels.
    FRect &calcRect(FRect &out, const FRect &parent, float screenWidth, float screenHeight) const;
    // The same for the device interface's display mode.
    FRect &calcRect(FRect &out, const FRect &parent) const;

    // The size coordinate with the keep-aspect fitting folded into its
    // offsets, for a window placed in `parentRect` (screen-relative terms
    // left out; the width is fitted first, then the height).
    GUICoord &getEffectiveSize(GUICoord &out, const FRect &parentRect) const;
    // The same inside the parent window's screen rectangle (the display
    // without a parent).
    GUICoord &getEffectiveSize(GUICoord &out, const GUIWindow *parent) const;

    GUICoord &getPos() { return pos; }
    GUICoord &getSize() { return size; }
    GUICoord &getParams() { return params; }
    const GUICoord &getPos() const { return pos; }
    const GUICoord &getSize() const { return size; }
    const GUICoord &getParams() const { return params; }
    // Anchor bits.
    void setAnchor(std::int32_t bits) { anchor = bits; }
    std::int32_t getAnchor() const { return anchor; }

    bool operator==(const GUIRect &) const = default;
};

// The width and height of the device interface's display mode.
D3DXVECTOR2 guiScreenSize();

} // namespace Vel3D
