/*
 * Loads frame windows from GUI file text and tests the nine pieces a frame makes for itself: four
 * corners, four edges and a fill. The tests check where the pieces lie, how RAND_SIZE turns into
 * border widths, and which draw types and alpha the pieces get from the frame. Drawing goes to a
 * recorder set as the GUISystem's sprite, so textures, order and colours can be compared without
 * looking at pixels. The last test follows the pieces through templates, cloning and the loss of
 * one piece to another window.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/widgets/GUIFrame.h"
#include "support/RecordingDrawer.h"

#include <array>
#include <string>

using namespace guitest;

namespace {

// The frame sits at the origin, so screen coordinates equal places inside it. It has one child of
// its own, CHILD, which lets the tests tell the frame's pieces from ordinary children. The draw
// type goes inside the DRAWOPTIONS node; left empty, the node is the exact text that the alpha
// test searches for and replaces.
std::wstring frameFile(const std::wstring &size, const std::wstring &frameParams, const std::wstring &drawType = L"",
                       const std::wstring &extra = L"")
{
    return L"<GUI><WINDOW NAME=\"F\" TYPE=\"FRAME\"" + extra + L"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE " + size +
           L"/></GUIRECT><DRAWOPTIONS>" + drawType + L"</DRAWOPTIONS></WINDOW_PARAMS>" + frameParams +
           L"<WINDOW NAME=\"CHILD\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF=\"5\" Y_OFF=\"5\"/></GUIRECT>"
           L"</WINDOW_PARAMS></WINDOW></WINDOW></GUI>";
}

class GUIFrameTest : public GUISystemFixture {
protected:
    // The reference is good only until the GUISystem is destroyed, so tests that load in a loop
    // call this again in each round.
    GUIFrame &load(const std::wstring &text)
    {
        GUISystem::getInstance().loadGuiFile(parse(text));
        auto *frame = dynamic_cast<GUIFrame *>(GUISystem::getInstance().findWindow(L"F"));
        EXPECT_NE(frame, nullptr) << "TYPE FRAME makes a frame";
        return *frame;
    }
    static FRect piece(GUIFrame &f, GUIFrame::Piece p) { return f.getPiece(p)->getScreenRect(); }
};

} // namespace

TEST_F(GUIFrameTest, NinePiecesBorderTheFrame)
{
    // Each piece gets a texture named after its index, P0 to P8, through its own node in
    // FRAME_PARAMS. A picture found on the wrong piece or drawn in the wrong place then shows up
    // by name.
    std::wstring textures;
    for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p)
        textures += std::wstring(L"<") + GUIFrame::pieceTextureNode(static_cast<GUIFrame::Piece>(p)) +
                    L" TEX_NORMAL=\"P" + std::to_wstring(p) + L"\"/>";
    TextureManager &manager = *D3DInterface::getInstance().getTextureManager();
    for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p) {
        auto *t = new Texture2D();
        t->setName(L"P" + std::to_wstring(p));
        ASSERT_TRUE(manager.add(t, true));
    }
    GUIFrame &f = load(frameFile(L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE/>" + textures +
                                                                   L"</FRAME_PARAMS>"));
    using P = GUIFrame;
    // An empty RAND_SIZE gives borders of 20 pixels. The corners are 20 by 20, the edges fill the
    // gaps between them, and the fill takes the remaining 160 by 60.
    EXPECT_EQ(piece(f, P::TOP_LEFT), FRect(0, 0, 20, 20));
    EXPECT_EQ(piece(f, P::TOP_RIGHT), FRect(180, 0, 200, 20));
    EXPECT_EQ(piece(f, P::BOTTOM_RIGHT), FRect(180, 80, 200, 100));
    EXPECT_EQ(piece(f, P::BOTTOM_LEFT), FRect(0, 80, 20, 100));
    EXPECT_EQ(piece(f, P::TOP), FRect(20, 0, 180, 20));
    EXPECT_EQ(piece(f, P::BOTTOM), FRect(20, 80, 180, 100));
    EXPECT_EQ(piece(f, P::LEFT), FRect(0, 20, 20, 80));
    EXPECT_EQ(piece(f, P::RIGHT), FRect(180, 20, 200, 80));
    EXPECT_EQ(piece(f, P::FILL), FRect(20, 20, 180, 80));

    // Names, textures, options; the list begins with the pieces in
    // reverse, then the node's child.
    const wchar_t *names[] = {L"F_TOP",   L"F_BOTTOM", L"F_RIGHT", L"F_LEFT", L"F_LEFT",
                              L"F_RIGHT", L"F_RIGHT",  L"F_LEFT",  L"F_FILL"};
    for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p) {
        GUIWindow *w = f.getPiece(static_cast<GUIFrame::Piece>(p));
        EXPECT_EQ(w->getName(), names[p]);
        EXPECT_EQ(w->getDrawOptions().getNormalTexture(), manager.getTexture(L"P" + std::to_wstring(p))) << p;
        EXPECT_TRUE(w->getOptions().ACTIVATE_PARENT);
        EXPECT_TRUE(w->getOptions().MOVE_PARENT);
        EXPECT_EQ(w->getOptions().INPUT_IGNORE, 1);
        EXPECT_FALSE(w->getOptions().USABLE_FOR_LAYOUTMANAGER);
        // Piece p stands at index 8 - p, so the fill comes first in the list and piece 0 last,
        // just before CHILD at index 9.
        EXPECT_EQ(f.getChildList()[GUIFrame::PIECE_COUNT - 1 - static_cast<std::size_t>(p)], w);
    }
    ASSERT_EQ(f.getChildList().size(), 10u);
    EXPECT_EQ(f.getChildList().back()->getName(), L"CHILD");

    // Drawn: the pieces in their order as the frame's own picture, then
    // the other children above them.
    graphicstest::RecordingDrawer drawer;
    GUISystem::setSprite(&drawer);
    // A window without a texture adds no draw call, so CHILD borrows P0 to become visible to the
    // recorder.
    f.getChildList().back()->getDrawOptions().setNormalTexture(manager.getTexture(L"P0"));
    f.render(true);
    std::vector<const void *> drawn;
    for (const auto &call : drawer.draws())
        drawn.push_back(call.texture);
    std::vector<const void *> expected;
    // Drawing runs from piece 0 to piece 8, against the order of the child list, and CHILD follows
    // last. A change to either order must keep the two apart.
    for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p)
        expected.push_back(manager.getTexture(L"P" + std::to_wstring(p)));
    expected.push_back(manager.getTexture(L"P0"));
    EXPECT_EQ(drawn, expected);

    // removeAllChildren keeps the pieces.
    f.removeAllChildren();
    EXPECT_EQ(f.getChildList().size(), 9u);
    EXPECT_EQ(f.findChild(L"CHILD"), nullptr);
}

TEST_F(GUIFrameTest, BorderSizesFromRandSize)
{
    struct Case {
        const wchar_t *size;
        const wchar_t *params;
        std::array<float, 4> borders; // left, top, right, bottom in pixels
    };
    // A border is its share times the frame's width or height, plus the offset. The offset stays
    // 20 if OFF is not given: REL "0.1 0.2" on 200 by 100 makes 0.1 * 200 + 20 = 40 on the left
    // and 0.2 * 100 + 20 = 40 at the top. A missing right value repeats the left one and a missing
    // bottom the top one. The fifth and sixth REL numbers divide the shares, so 32 of 256 on a
    // width of 512 gives 64; a fifth alone serves both directions, so 10 of 200 on a height of 100
    // gives 5.
    const Case cases[] = {
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE/></FRAME_PARAMS>", {20, 20, 20, 20}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS/>", {20, 20, 20, 20}},
        {L"X_OFF=\"512\" Y_OFF=\"256\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"32 16 32 16 256 128\" OFF=\"0\"/></FRAME_PARAMS>",
         {64, 32, 64, 32}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"0.1 0.2\"/></FRAME_PARAMS>", {40, 40, 40, 40}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"0.1 0.2 0.3\"/></FRAME_PARAMS>", {40, 40, 80, 40}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE OFF=\"8\"/></FRAME_PARAMS>", {8, 8, 8, 8}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE OFF=\"1 2 3 4\"/></FRAME_PARAMS>", {1, 2, 3, 4}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"40 10 40 10 200\" OFF=\"0\"/></FRAME_PARAMS>",
         {40, 5, 40, 5}},
        // A divisor of 0 is ignored: the shares stay as written.
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"0.1 0.2 0.1 0.2 0 2\"/></FRAME_PARAMS>",
         {40, 30, 40, 30}},
        {L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS><RAND_SIZE REL=\"0.1 0.1 0.1 0.1 0\" OFF=\"0\"/></FRAME_PARAMS>",
         {20, 10, 20, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.params, c.params + std::wcslen(c.params)));
        GUISystem::destroyInstance();
        GUIFrame &f = load(frameFile(c.size, c.params));
        // Two opposite corners are enough to measure all four borders: the top left one spans the
        // left and top border, the bottom right one the right and bottom border.
        const FRect tl = piece(f, GUIFrame::TOP_LEFT), br = piece(f, GUIFrame::BOTTOM_RIGHT);
        const FRect frame = f.getScreenRect();
        EXPECT_FLOAT_EQ(tl.right - tl.left, c.borders[0]);
        EXPECT_FLOAT_EQ(tl.bottom - tl.top, c.borders[1]);
        EXPECT_FLOAT_EQ(br.right - br.left, c.borders[2]);
        EXPECT_FLOAT_EQ(br.bottom - br.top, c.borders[3]);
        EXPECT_FLOAT_EQ(br.right, frame.right);
        EXPECT_FLOAT_EQ(br.bottom, frame.bottom);
        const FRect fill = piece(f, GUIFrame::FILL);
        // The fill must begin and end where the borders do, so that neither a gap nor an overlap
        // appears between them.
        EXPECT_FLOAT_EQ(fill.left, c.borders[0]);
        EXPECT_FLOAT_EQ(fill.right, frame.right - c.borders[2]);
    }
    // Without FRAME_PARAMS the pieces keep the empty rectangle of a new window.
    GUISystem::destroyInstance();
    // FRAME_PARAMS is what triggers the placing of the pieces. An empty node is enough for the
    // default borders, but without the node the pieces exist and have no width.
    GUIFrame &bare = load(frameFile(L"X_OFF=\"200\" Y_OFF=\"100\"", L""));
    const FRect top = piece(bare, GUIFrame::TOP);
    EXPECT_EQ(top.right - top.left, 0.0f);
}

TEST_F(GUIFrameTest, RepeatRuleGivesThePiecesTheirDrawTypes)
{
    struct Case {
        const wchar_t *drawType;
        // x, y of top, right (left alike), top left (every corner alike), fill
        std::array<std::uint32_t, 8> types;
    };
    // A piece repeats only along the direction in which it stretches: X reaches the top edge and
    // the fill, Y the right edge and the fill, and the corners stay at 1. REPEAT joined with
    // ALIGN_BACK does not count as repeating, so all values stay at 1.
    const Case cases[] = {
        {L"<DRAW_TYPE X=\"REPEAT\"/>", {2, 1, 1, 1, 1, 1, 2, 1}},
        {L"<DRAW_TYPE Y=\"REPEAT\"/>", {1, 1, 1, 2, 1, 1, 1, 2}},
        {L"<DRAW_TYPE X=\"REPEAT\" Y=\"REPEAT\"/>", {2, 1, 1, 2, 1, 1, 2, 2}},
        {L"<DRAW_TYPE X=\"REPEAT ALIGN_BACK\"/>", {1, 1, 1, 1, 1, 1, 1, 1}},
        {L"<DRAW_TYPE X=\"STRETCH\" Y=\"CLAMP\"/>", {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.drawType, c.drawType + std::wcslen(c.drawType)));
        GUISystem::destroyInstance();
        GUIFrame &f = load(frameFile(L"X_OFF=\"200\" Y_OFF=\"100\"", L"<FRAME_PARAMS/>", c.drawType));
        auto types = [&](GUIFrame::Piece p) {
            const GUIDrawOptions &o = f.getPiece(p)->getDrawOptions();
            return std::array<std::uint32_t, 2>{o.drawTypeX, o.drawTypeY};
        };
        const std::array<std::uint32_t, 8> got = {types(GUIFrame::TOP)[0],      types(GUIFrame::TOP)[1],
                                                  types(GUIFrame::RIGHT)[0],    types(GUIFrame::RIGHT)[1],
                                                  types(GUIFrame::TOP_LEFT)[0], types(GUIFrame::TOP_LEFT)[1],
                                                  types(GUIFrame::FILL)[0],     types(GUIFrame::FILL)[1]};
        EXPECT_EQ(got, c.types);
        // The table lists one piece of each kind; these comparisons tie the opposite edges and a
        // second corner to it.
        EXPECT_EQ(types(GUIFrame::BOTTOM), types(GUIFrame::TOP));
        EXPECT_EQ(types(GUIFrame::LEFT), types(GUIFrame::RIGHT));
        EXPECT_EQ(types(GUIFrame::BOTTOM_RIGHT), types(GUIFrame::TOP_LEFT));
        const GUIDrawOptions &o = f.getPiece(GUIFrame::TOP)->getDrawOptions();
        // The repeat rule applies to the main picture only; the types checked here for the
        // background and the shape keep scaling.
        EXPECT_EQ(o.backDrawTypeX, SDP_SCALE);
        EXPECT_EQ(o.shapeDrawTypeY, SDP_SCALE);
    }
}

// The pieces show at the frame's alpha: a frame loaded at ALPHA 0 that a
// goal raises shows them whole, and one loaded half see-through shows them
// half (not a quarter, the frame's alpha twice).
TEST_F(GUIFrameTest, PiecesShowAtTheFramesCurrentAlpha)
{
    TextureManager &manager = *D3DInterface::getInstance().getTextureManager();
    auto *t = new Texture2D();
    t->setName(L"P");
    ASSERT_TRUE(manager.add(t, true));
    struct Case {
        const wchar_t *loaded;
        const wchar_t *goal; // a goal "AN" with this ALPHA, blended in over 1 s
        double seconds;      // time in the blend when drawn
        int alpha;           // alpha byte of every piece
    };
    // The expected byte is the frame's alpha at that moment times 255. Halfway from 0 to 1 gives
    // 128, and a quarter of the way from 1 to 0 leaves 0.75, which is 191. Applying the frame's
    // alpha twice would turn the 0.5 case into 64.
    const Case cases[] = {
        {L"0", L"1", 1.0, 255},
        {L"0", L"1", 0.5, 128},
        {L"0.5", nullptr, 0.0, 128},
        {L"1", L"0", 0.25, 191},
    };
    for (const Case &c : cases) {
        // The loaded and goal values are wide text, so the trace names the case by its index,
        // taken from the distance to the start of the array.
        SCOPED_TRACE("case " + std::to_string(&c - cases) + ", after " + std::to_string(c.seconds) + " s");
        GUISystem::destroyInstance();
        std::wstring params = L"<FRAME_PARAMS><RAND_SIZE OFF=\"8\"/>";
        for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p)
            params += std::wstring(L"<") + GUIFrame::pieceTextureNode(static_cast<GUIFrame::Piece>(p)) +
                      L" TEX_NORMAL=\"P\"/>";
        params += L"</FRAME_PARAMS>";
        const std::wstring goal =
            c.goal ? std::wstring(L"<ANIMATION_GOAL NAME=\"AN\" INTERPOLATE_GUIRECTS=\"0\"><DRAWOPTIONS ALPHA=\"") +
                         c.goal + L"\"/></ANIMATION_GOAL>"
                   : std::wstring();
        std::wstring text = frameFile(L"X_OFF=\"100\" Y_OFF=\"100\"", params);
        // This must match what frameFile writes for an empty draw type, character for character,
        // or the search finds nothing to replace. CHILD has no such node, so the frame's is the
        // only match.
        const std::wstring draw = L"<DRAWOPTIONS></DRAWOPTIONS>";
        text.replace(text.find(draw), draw.size(),
                     std::wstring(L"<DRAWOPTIONS ALPHA=\"") + c.loaded + L"\"/>" + goal);
        GUIFrame &f = load(text);
        if (c.goal) {
            // The goal is blended over one second, so the seconds passed to update are also the
            // fraction of the way covered.
            f.setAnimationGoal(L"AN", 1.0, false);
            GUISystem::getInstance().update(c.seconds);
        }
        graphicstest::RecordingDrawer drawer;
        GUISystem::setSprite(&drawer);
        f.render(true);
        // The recorder lives only for this round, so the GUISystem has to let go of it before it
        // is destroyed.
        GUISystem::setSprite(nullptr);
        // CHILD has no texture and draws nothing, so exactly the nine pieces are expected. The
        // tolerance of 1 below allows for rounding to a byte.
        ASSERT_EQ(drawer.draws().size(), static_cast<std::size_t>(GUIFrame::PIECE_COUNT));
        for (const auto &call : drawer.draws())
            EXPECT_NEAR(static_cast<int>(call.color >> 24), c.alpha, 1);
    }
}

TEST_F(GUIFrameTest, TemplatesAndCopiesReachThePieces)
{
    // A frame template with 8-pixel borders; a frame taking it with mask 0
    // and no FRAME_PARAMS of its own still gets the pieces' rectangles.
    const std::wstring text =
        L"<GUI><VORLAGEN><WINDOW NAME=\"T\" TYPE=\"FRAME\" IS_VORLAGE_FOR=\"TEXTURES\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
        L"<SIZE X_OFF=\"100\" Y_OFF=\"100\"/></GUIRECT></WINDOW_PARAMS>"
        L"<FRAME_PARAMS><RAND_SIZE OFF=\"8\"/></FRAME_PARAMS></WINDOW></VORLAGEN>"
        L"<WINDOW NAME=\"F\" TYPE=\"FRAME\" VORLAGE_PRE=\"T\" USER_ID=\"U\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
        L"<SIZE X_OFF=\"200\" Y_OFF=\"100\"/></GUIRECT></WINDOW_PARAMS></WINDOW></GUI>";
    GUIFrame &f = load(text);
    EXPECT_EQ(piece(f, GUIFrame::TOP_LEFT), FRect(0, 0, 8, 8));
    // The template is 100 pixels wide and this frame 200, yet the fill reaches to 200 - 8 = 192.
    // The rectangles taken over are therefore relative to the frame's edges and not finished pixel
    // positions.
    EXPECT_EQ(piece(f, GUIFrame::FILL), FRect(8, 8, 192, 92));
    EXPECT_EQ(f.getPixelBorders()[0], 20.0f) << "the borders themselves are not taken";
    EXPECT_EQ(f.getPiece(GUIFrame::FILL)->getUserId(), L"U");

    // A copy: the borders, cloned pieces at the front, its own USER_ID.
    GUIWindow *copy = f.clone();
    auto *frameCopy = dynamic_cast<GUIFrame *>(copy);
    ASSERT_NE(frameCopy, nullptr);
    // The copy has been added to no parent, so its layout is brought up to date by hand before
    // screen rectangles are read from it.
    frameCopy->updateLayout();
    for (int p = 0; p < GUIFrame::PIECE_COUNT; ++p) {
        GUIWindow *w = frameCopy->getPiece(static_cast<GUIFrame::Piece>(p));
        // The copy must own separate pieces: if it shared them with its source, a change to one
        // frame, such as the new user id below, would show in the other.
        EXPECT_NE(w, f.getPiece(static_cast<GUIFrame::Piece>(p)));
        EXPECT_EQ(w->getName(), f.getPiece(static_cast<GUIFrame::Piece>(p))->getName());
        EXPECT_EQ(w->getParent(), copy);
        EXPECT_EQ(w->getUserId(), L"U");
    }
    EXPECT_EQ(copy->getChildList().size(), 9u);
    EXPECT_EQ(frameCopy->getPiece(GUIFrame::FILL)->getScreenRect(), FRect(8, 8, 192, 92));
    copy->setUserId(L"V");
    EXPECT_EQ(frameCopy->getPiece(GUIFrame::TOP)->getUserId(), L"V");
    // The clone belongs to the caller, so the test gives it back itself; no pointer to the copy or
    // its pieces may be used after this.
    copy->release();

    // A piece taken away by another window leaves the frame sound.
    WindowPtr thief = makeWindow(L"THIEF");
    thief->addChild(f.getPiece(GUIFrame::TOP), false, true);
    graphicstest::RecordingDrawer drawer;
    GUISystem::setSprite(&drawer);
    // No value is compared after this point. The test passes if drawing and destroying the system
    // both get through with a piece that now has another parent.
    GUISystem::getInstance().draw();
    GUISystem::destroyInstance();
}
