// A window bordered by nine textured pieces (TYPE "FRAME"): four edges,
// four corners and a fill, each a plain part window whose rectangle is
// relative to the frame, so one set of small pictures frames any size.
//
// The pieces are children of the frame, placed at the front of its list;
// the frame draws them as its own picture (beneath its other children) and
// keeps them out of the ordinary child drawing. The pieces take the
// frame's draw options with ALPHA 1, so they show at the frame's alpha
// whatever it was loaded with. Borders come from
// FRAME_PARAMS/RAND_SIZE: REL shares of the frame's width and height (with
// optional reference divisors) plus OFF pixels (default 20). The frame
// holds a reference to each piece besides the child list's, so a piece
// taken away by someone else never leaves it dangling.
#pragma once

#include "engine/gui/core/GUIWindow.h"

#include <array>

namespace Vel3D {

class GUIFrame : public GUIWindow {
public:
    // The pieces, in their order (also the drawing order).
    enum Piece { TOP, BOTTOM, RIGHT, LEFT, TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT, FILL, PIECE_COUNT };

    explicit GUIFrame(const XMLNode &node);
    // The window base, the borders and clones of the pieces.
    GUIFrame(const GUIFrame &other);
    ~GUIFrame() override;

    GUIWindow *clone() override;
    void setUserId(const std::wstring &userId) override;
    void drawShape() override;
    void drawSelf() override;
    // Every child but the pieces.
    void removeAllChildren() override;
    // The window's own template copy; from a frame template its pieces
    // take the template's pieces with (mask & IS_VORLAGE_FOR) | 3.
    void applyTemplate(GUIWindow *templateWindow, std::int32_t mask) override;
    bool acceptsChildDraw(std::size_t index, GUIWindow *child) override;

    GUIWindow *getPiece(Piece piece) const { return m_pieces[piece]; }
    // Left, top, right, bottom.
    const std::array<float, 4> &getRelativeBorders() const { return m_relative; }
    const std::array<float, 4> &getPixelBorders() const { return m_pixels; }

    // The name suffix and the texture node of a piece.
    static const wchar_t *pieceSuffix(Piece piece);
    static const wchar_t *pieceTextureNode(Piece piece);

private:
    bool isPiece(const GUIWindow *window) const;
    void readBorders(const XMLNode &randSize);
    void placePieces();

    std::array<GUIWindow *, PIECE_COUNT> m_pieces{};
    std::array<float, 4> m_relative{0, 0, 0, 0};
    std::array<float, 4> m_pixels{20, 20, 20, 20};
};

} // namespace Vel3D
