/*
 * Builds a border out of nine child windows and passes the frame's id, templates and drawing on to
 * them. The XML constructor makes the pieces, applies the template, resets their draw options,
 * places them, loads their textures and adds them as children, in that order because later steps
 * overwrite or need earlier ones. m_pieces is the shared state, indexed by Piece, and both
 * constructors fill each slot.
 */
#include "engine/gui/widgets/GUIFrame.h"

#include "engine/core/object/KeepAlive.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"

#include <algorithm>
#include <vector>

namespace Vel3D {

namespace {

enum Side { L, T, R, B };

// The one-to-four number rule: one sets all, a second top and bottom, a
// third right, a fourth bottom.
void spread(const std::vector<float> &n, std::array<float, 4> &out)
{
    if (n.empty())
        return;
    // Later numbers override what earlier ones set: 1 2 3 gives left 1, top 2, right 3, bottom 2.
    out = {n[0], n[0], n[0], n[0]};
    if (n.size() >= 2)
        out[T] = out[B] = n[1];
    if (n.size() >= 3)
        out[R] = n[2];
    if (n.size() >= 4)
        out[B] = n[3];
}

} // namespace

const wchar_t *GUIFrame::pieceSuffix(Piece piece)
{
    // Corners share the suffix of their side, so a name doesn't tell LEFT from TOP_LEFT; the index
    // does.
    switch (piece) {
    case TOP: return L"_TOP";
    case BOTTOM: return L"_BOTTOM";
    case RIGHT:
    case TOP_RIGHT:
    case BOTTOM_RIGHT: return L"_RIGHT";
    case LEFT:
    case TOP_LEFT:
    case BOTTOM_LEFT: return L"_LEFT";
    default: return L"_FILL";
    }
}

const wchar_t *GUIFrame::pieceTextureNode(Piece piece)
{
    static const wchar_t *const names[PIECE_COUNT] = {
        L"TEXTURES_2D_TOP",          L"TEXTURES_2D_BOTTOM",      L"TEXTURES_2D_RIGHT",
        L"TEXTURES_2D_LEFT",         L"TEXTURES_2D_TOP_LEFT",    L"TEXTURES_2D_TOP_RIGHT",
        L"TEXTURES_2D_BOTTOM_RIGHT", L"TEXTURES_2D_BOTTOM_LEFT", L"TEXTURES_2D_FILL"};
    return names[piece];
}

GUIFrame::GUIFrame(const XMLNode &node) : GUIWindow(node)
{
    for (int p = 0; p < PIECE_COUNT; ++p)
        m_pieces[p] = new GUIWindow(getName() + pieceSuffix(static_cast<Piece>(p)));

    // The template again, now with the pieces (only a frame template
    // reaches them).
    if (!m_preTemplate.name.empty())
        applyTemplateByName(m_preTemplate);

    const std::uint32_t frameX = m_drawOptions.drawTypeX, frameY = m_drawOptions.drawTypeY;
    const bool repeat = frameX == SDP_REPEAT || frameY == SDP_REPEAT;
    for (int p = 0; p < PIECE_COUNT; ++p) {
        GUIDrawOptions &o = m_pieces[p]->getDrawOptions();
        o = m_drawOptions;
        // A piece's alpha is the frame's through the parent chain: a copy of
        // it would count twice, and a frame loaded at ALPHA 0 would keep its
        // pieces hidden whatever alpha a goal gives it.
        o.ALPHA = 1.0;
        o.setDrawType(SDP_SCALE, SDP_SCALE);
        o.shapeDrawTypeX = o.shapeDrawTypeY = SDP_SCALE;
        o.setBackDrawType(SDP_SCALE, SDP_SCALE);
        // Drops the pictures copied from the frame, so the pieces don't each show them; this has
        // to come before their own textures are loaded below.
        o.releaseAll();
        m_pieces[p]->getOptions().USABLE_FOR_LAYOUTMANAGER = false;
        if (!repeat)
            continue;
        // The edges repeat along their length, the fill both ways, the
        // corners never.
        switch (p) {
        case TOP:
        case BOTTOM: o.setDrawType(frameX, SDP_SCALE); break;
        case RIGHT:
        case LEFT: o.setDrawType(SDP_SCALE, frameY); break;
        case FILL: o.setDrawType(frameX, frameY); break;
        default: break;
        }
    }

    if (const XMLNode *params = node.getChild(L"FRAME_PARAMS")) {
        std::vector<std::wstring_view> elements = {L"RAND_SIZE"};
        for (int p = 0; p < PIECE_COUNT; ++p)
            elements.push_back(pieceTextureNode(static_cast<Piece>(p)));
        checkNames(*params, {}, elements);
        if (const XMLNode *randSize = params->getChild(L"RAND_SIZE")) {
            checkNames(*randSize, {L"REL", L"OFF"}, {});
            readBorders(*randSize);
        }
        // Runs even without RAND_SIZE, so the default 20 pixels apply; without FRAME_PARAMS the
        // pieces keep the rectangles they have.
        placePieces();
        for (int p = 0; p < PIECE_COUNT; ++p)
            if (const XMLNode *textures = params->getChild(pieceTextureNode(static_cast<Piece>(p))))
                m_pieces[p]->getDrawOptions().loadTextureNode(*textures);
    }

    {
        // Sorted and laid out once, after the last piece.
        ChildBatch batch(*this);
        for (GUIWindow *piece : m_pieces) {
            GUIOptions &options = piece->getOptions();
            options.ACTIVATE_PARENT = true;
            options.INPUT_IGNORE = GUI_INPUT_IGNORE_SELF;
            options.MOVE_PARENT = true;
            piece->storeDefaultGoal();
            piece->addRef(); // the frame's own hold
            // The noAddRef argument hands the piece's first reference to the child list. If the
            // list refuses, that reference is released here, and the frame's own hold keeps the
            // piece alive until the destructor.
            if (!addChild(piece, true, false))
                piece->release();
            for (GUITooltipParam *tooltip : m_tooltips)
                piece->shareTooltip(tooltip);
        }
    }
    // The base constructor ran before the pieces existed, so the id is passed on to them now.
    setUserId(m_userId);
}

GUIFrame::GUIFrame(const GUIFrame &other) : GUIWindow(other), m_relative(other.m_relative), m_pixels(other.m_pixels)
{
    for (int p = 0; p < PIECE_COUNT; ++p) {
        // The fallback window keeps m_pieces free of nulls, which drawSelf and drawShape don't
        // test for.
        GUIWindow *piece = other.m_pieces[p] ? other.m_pieces[p]->clone() : new GUIWindow(getName());
        m_pieces[p] = piece;
        piece->addRef();
        if (!addChild(piece, true, false))
            piece->release();
    }
    setUserId(m_userId);
}

GUIFrame::~GUIFrame()
{
    // Only the frame's own hold; the child list lets go of the pieces.
    for (GUIWindow *piece : m_pieces)
        if (piece)
            piece->release();
}

GUIWindow *GUIFrame::clone() { return new GUIFrame(*this); }

void GUIFrame::readBorders(const XMLNode &randSize)
{
    std::vector<float> n;
    if (readFloats(randSize, L"REL", n) && !n.empty()) {
        spread(n, m_relative);
        // Reference sizes: a fifth divides all four, a sixth the top and
        // bottom. A divisor of 0 is ignored.
        if (n.size() >= 5) {
            // Lets borders be given in units of a reference size: 16 8 16 8 64 32 gives 16 / 64 =
            // 0.25 left and right and 8 / 32 = 0.25 top and bottom.
            const float across = n[4], down = n.size() >= 6 ? n[5] : n[4];
            if (across != 0.0f) {
                m_relative[L] /= across;
                m_relative[R] /= across;
            }
            if (down != 0.0f) {
                m_relative[T] /= down;
                m_relative[B] /= down;
            }
        }
    }
    // Cleared so that REL's numbers can't be taken for pixels. OFF has no divisors; numbers past
    // the fourth are ignored.
    n.clear();
    if (readFloats(randSize, L"OFF", n))
        spread(n, m_pixels);
}

void GUIFrame::placePieces()
{
    const float Lr = m_relative[L], Tr = m_relative[T], Rr = m_relative[R], Br = m_relative[B];
    const float l = m_pixels[L], t = m_pixels[T], r = m_pixels[R], b = m_pixels[B];
    struct Terms {
        float posRelX, posRelY, posOffX, posOffY, sizeRelX, sizeRelY, sizeOffX, sizeOffY;
    };
    // Rows follow the order of Piece. Each value is a share of the frame plus pixels. With REL 0
    // and OFF 20 in a 200 by 100 frame, the top edge starts at x = 20 and is 200 - 40 = 160 wide
    // and 20 high, the right edge starts at x = 180, and the fill is 160 by 60.
    const Terms terms[PIECE_COUNT] = {
        {Lr, 0, l, 0, 1 - Lr - Rr, Tr, -(l + r), t},                  // top
        {Lr, 1 - Br, l, -b, 1 - Lr - Rr, Br, -(l + r), b},            // bottom
        {1 - Rr, Tr, -r, t, Rr, 1 - Tr - Br, r, -(t + b)},            // right
        {0, Tr, 0, t, Lr, 1 - Tr - Br, l, -(t + b)},                  // left
        {0, 0, 0, 0, Lr, Tr, l, t},                                   // top left
        {1 - Rr, 0, -r, 0, Rr, Tr, r, t},                             // top right
        {1 - Rr, 1 - Br, -r, -b, Rr, Br, r, b},                       // bottom right
        {0, 1 - Br, 0, -b, Lr, Br, l, b},                             // bottom left
        {Lr, Tr, l, t, 1 - Lr - Rr, 1 - Tr - Br, -(l + r), -(t + b)}, // fill
    };
    for (int p = 0; p < PIECE_COUNT; ++p) {
        GUIRect &rect = m_pieces[p]->getRect();
        const Terms &k = terms[p];
        rect.pos.X_REL = k.posRelX;
        rect.pos.Y_REL = k.posRelY;
        rect.pos.X_OFF = k.posOffX;
        rect.pos.Y_OFF = k.posOffY;
        rect.size.X_REL = k.sizeRelX;
        rect.size.Y_REL = k.sizeRelY;
        rect.size.X_OFF = k.sizeOffX;
        rect.size.Y_OFF = k.sizeOffY;
    }
}

void GUIFrame::setUserId(const std::wstring &userId)
{
    GUIWindow::setUserId(userId);
    for (GUIWindow *piece : m_pieces)
        if (piece)
            piece->setUserId(userId);
}

void GUIFrame::drawSelf()
{
    // The qualified call skips virtual dispatch and draws the piece with the plain window's code,
    // in the order of Piece.
    for (GUIWindow *piece : m_pieces)
        piece->GUIWindow::drawSelf();
}

void GUIFrame::drawShape()
{
    for (GUIWindow *piece : m_pieces)
        piece->GUIWindow::drawShape();
}

bool GUIFrame::isPiece(const GUIWindow *window) const
{
    return std::find(m_pieces.begin(), m_pieces.end(), window) != m_pieces.end();
}

// Refusing the pieces keeps them from being drawn a second time as children, since drawSelf and
// drawShape draw them.
bool GUIFrame::acceptsChildDraw(std::size_t, GUIWindow *child) { return !isPiece(child); }

void GUIFrame::removeAllChildren()
{
    removeChildrenExcept(std::vector<GUIWindow *>(m_pieces.begin(), m_pieces.end()));
}

void GUIFrame::applyTemplate(GUIWindow *templateWindow, std::int32_t mask)
{
    KeepAlive keep(this);
    GUIWindow::applyTemplate(templateWindow, mask);
    auto *frame = dynamic_cast<GUIFrame *>(templateWindow);
    if (!frame || frame == this)
        return;
    // Position and size are forced in, so the pieces take the template's border layout even when
    // the mask leaves the frame's own rectangle alone.
    const std::int32_t pieceMask = (mask & frame->getTemplateMask()) | GUI_TEMPLATE_POSITION | GUI_TEMPLATE_SIZE;
    for (int p = 0; p < PIECE_COUNT; ++p)
        if (m_pieces[p] && frame->m_pieces[p])
            m_pieces[p]->applyTemplate(frame->m_pieces[p], pieceMask);
}

} // namespace Vel3D
