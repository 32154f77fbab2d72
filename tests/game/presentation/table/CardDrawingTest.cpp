// What a card draws into the sprite drawer: shadow copies, the tinted face,
// the back, the held-run highlight, key and lock channels; and what a draw
// pass queues.
#include "../../cardtable/CardTableFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/presentation/style/Style.h"
#include "platform/base/Image.h"
#include "support/RecordingSprite.h"

using namespace Solitaire;

namespace {

// SetUp turns each name into a texture element of the card set. A test that expects another
// picture has to add its name here, because device() dereferences the lookup without a check.
const wchar_t *const kPictures[] = {L"KREUZ_ASS", L"BACK_1",         L"BACK_FLAT_2",   L"MARK",       L"WILDCARD",
                                    L"KEY_1",     L"LOCK_2",         L"STAPEL_TABLEAU", L"ACCEPTS_KREUZ", L"ACCEPTS_ASS"};

class CardDrawingTest : public CardTableTest {
protected:
    void SetUp() override
    {
        CardTableTest::SetUp();
        Vel3D::TextureSettings::reset();
        Vel3D::clearSearchFolders();
        platform::Image image;
        image.width = 10;
        image.height = 14;
        // 140 is 10 x 14, one opaque white entry per pixel. White also means the recorded draw
        // colours alone carry a tint. The count must follow any change of width or height.
        image.pixels.assign(140, 0xFFFFFFFFu);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::encodePng(image, bytes));
        m_dir.write("white.png", std::string(bytes.begin(), bytes.end()));
        // The card set names its picture by bare file name, so the folder has to be searchable
        // before loadKartenset runs.
        Vel3D::addSearchFolder(m_dir.path().wstring());
        std::wstring text = L"<KARTENSET DEFAULT_SIZE=\"100 140\" COLOR_MARK=\"FFFFFF00\">";
        for (const wchar_t *name : kPictures)
            text += L"<TEXTUR2D NAME=\"" + std::wstring(name) + L"\"><FILE FILENAME=\"white.png\"/></TEXTUR2D>";
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root, text + L"</KARTENSET>", Vel3D::XML_SOURCE_TEXT));
        set = loadKartenset(root);
        StyleManager::getInstance().setKartenset(set);
        // The manager holds its own reference from here on. The member set is a plain pointer that
        // stays usable only while the manager keeps this card set; the same goes for style below.
        set->release();
        style = new Style(L"S");
        style->abschattung[0] = D3DXCOLOR(1.0f, 0.5f, 0.25f, 1.0f);
        // Four samples on two rings make eight shadow copies for a card drawn with index 0. Lifted
        // cards use index 1, which is left at its defaults here.
        style->shadowSamples[0] = 4;
        style->shadowRings[0] = 2;
        style->shadowDist[0] = D3DXVECTOR2(3, 5);
        style->shadowBlur[0] = 2.0f;
        StyleManager::getInstance().setStyle(style);
        style->release();
    }
    void TearDown() override
    {
        // The search list is global while m_dir belongs to the fixture, so the folder has to be
        // taken off the list before the fixture goes away.
        Vel3D::clearSearchFolders();
        CardTableTest::TearDown();
    }

    // Tests identify a picture by comparing this pointer with the one recorded in a draw.
    platform::Direct3DTexture *device(const wchar_t *name)
    {
        return dynamic_cast<Vel3D::Texture2D *>(set->getTexture(name))->getD3DTexture();
    }

    std::vector<graphicstest::RecordingSprite::Draw> drawsOf(Karte &card)
    {
        // A new sprite for each call means the list holds the draws of this one card only, so
        // tests can check exact counts and indices.
        graphicstest::RecordingSprite sprite;
        RenderContext context;
        context.sprite = &sprite;
        drawCard(card, context);
        return sprite.draws;
    }

    Kartenset *set = nullptr;
    Style *style = nullptr;
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(CardDrawingTest, AFaceDrawsItsShadowRingsThenTheTintedFace)
{
    Karte card(0, 0, 1, 0);
    // The position is the centre of the card. With a size of 100 x 140 the top left corner lies at
    // (50, 30), the base of the translations checked below.
    card.setPositionNow(D3DXVECTOR2(100, 100));
    card.setFaceUpNow(true);
    const auto draws = drawsOf(card);
    ASSERT_EQ(draws.size(), 4u * 2u + 1u) << "samples x rings shadow copies and the face";
    for (std::size_t i = 0; i < 8; ++i) {
        // The shadow is cast with the face picture itself, drawn in black with reduced alpha.
        EXPECT_EQ(draws[i].texture, device(L"KREUZ_ASS"));
        EXPECT_EQ(draws[i].color, 0x40000000u) << "the shadow colour at the card's alpha";
    }
    // Sample 0 (angle 0), ring 1 and 2: the offset plus radius x ring / rings.
    EXPECT_FLOAT_EQ(draws[0].translation.x, 50.0f + 3.0f + 1.0f);
    // The rings of one sample follow each other directly. With blur 2, ring 1 has radius 2 x 1 / 2
    // = 1 and ring 2 has radius 2, giving x = 54 and 55. At angle 0 nothing is added to y, which
    // stays at 35.
    EXPECT_FLOAT_EQ(draws[1].translation.x, 50.0f + 3.0f + 2.0f);
    EXPECT_FLOAT_EQ(draws[0].translation.y, 30.0f + 5.0f);
    // Each channel is scaled to 255 and rounded: 1.0 gives FF, 0.5 gives 80 and 0.25 gives 40.
    EXPECT_EQ(draws[8].color, 0xFFFF8040u) << "the face tinted by ABSCHATTUNG 0";
    EXPECT_FLOAT_EQ(draws[8].translation.x, 50.0f);
    EXPECT_FLOAT_EQ(draws[8].scaling.x, 10.0f) << "the 10 x 14 picture over the 100 x 140 card";

    card.setNoShading(true);
    EXPECT_EQ(drawsOf(card).back().color, 0xFFFFFFFFu) << "no shading: white";
}

TEST_F(CardDrawingTest, BacksKeysLocksAndTheTurningPoint)
{
    Karte card(0, 0, 1, 0);
    card.setPositionNow(D3DXVECTOR2(100, 100));
    // The card has not been turned up, so its back shows. A single draw means there are no shadow
    // copies, although the style asks for eight under a face.
    auto draws = drawsOf(card);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, device(L"BACK_1"));
    EXPECT_EQ(draws[0].color, 0xFFFFFFFFu) << "a back is drawn white";

    // The component index is the number in the picture name: y is index 1 and draws KEY_1, z of
    // the lock vector is index 2 and draws LOCK_2. The value is the alpha, so 0.5 becomes 128.
    // Components at 0 draw nothing.
    card.setKeyNow(D3DXVECTOR4(0, 0.5f, 0, 0));
    card.setLockNow(D3DXVECTOR4(0, 0, 1, 0));
    draws = drawsOf(card);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].texture, device(L"KEY_1"));
    EXPECT_EQ(draws[1].color >> 24, 128u);
    EXPECT_EQ(draws[2].texture, device(L"LOCK_2"));
    EXPECT_EQ(draws[2].color, 0xFFFFFFFFu);

    card.setKeyNow(D3DXVECTOR4(0, 0, 0, 0));
    card.setLockNow(D3DXVECTOR4(0, 0, 0, 0));
    card.setFaceUpNow(true);
    // Unlike setFaceUpNow this turns the card over time, and the update below stops it midway,
    // where it is seen edge-on.
    card.setFaceUp(false, 1.0f, 0.0f);
    card.update(0.5f);
    EXPECT_TRUE(drawsOf(card).empty()) << "halfway through turning the card has no width";
}

// CARDS_BG picks four of the eight backs (BACK_1 to 4, BACK_FLAT_1 to 4),
// the card's back number one of them; a slot outside the eight draws the
// first, and both values stay as they are.
TEST_F(CardDrawingTest, ABackSlotBeyondTheEightBacksDrawsTheFirst)
{
    struct Case {
        int kind, number;
        const wchar_t *back;
    } cases[] = {{0, 0, L"BACK_1"}, {1, 1, L"BACK_FLAT_2"}, {2, 1, L"BACK_1"}, {0, -1, L"BACK_1"}};
    // The slot is kind x 4 + number, counted from 0. Kind 1 with number 1 is slot 5, the second
    // flat back. Kind 2 with number 1 is slot 9 and number -1 is slot -1; both lie outside 0 to 7
    // and fall back to BACK_1.
    for (const Case &c : cases) {
        Vel3D::XMLNode settings;
        ASSERT_TRUE(Vel3D::parseXMLNode(settings, L"<SOLITAIRE CARDS_BG=\"" + std::to_wstring(c.kind) + L"\"/>",
                                        Vel3D::XML_SOURCE_TEXT));
        // The settings hold nothing but CARDS_BG, so the card set from SetUp stays current and
        // device() still matches.
        StyleManager::getInstance().load(settings);
        Karte card(0, 0, 1, 0);
        card.setBackNumber(c.number);
        card.setPositionNow(D3DXVECTOR2(100, 100));
        const auto draws = drawsOf(card);
        ASSERT_EQ(draws.size(), 1u) << c.kind << " " << c.number;
        EXPECT_EQ(draws[0].texture, device(c.back)) << "slot " << c.kind * 4 + c.number;
        EXPECT_EQ(StyleManager::getInstance().getCardBackKind(), static_cast<std::uint32_t>(c.kind));
        EXPECT_EQ(card.getBackNumber(), c.number);
    }
}

TEST_F(CardDrawingTest, TheHeldRunHighlightFadesDownToItsMinimum)
{
    // A lifted card takes its shadow from index 1. Without samples there are no shadow copies,
    // which leaves exactly two draws: the face and the highlight.
    style->shadowSamples[1] = 0;
    Karte card(0, 0, 1, 0);
    card.setFaceUpNow(true);
    card.setNoShading(true);
    // The alpha is 1 - (held - 1) / 3, but not less than 0.2. Card 2 gets 2/3 of 255 = 170 and
    // card 3 gets 85. Card 4 would reach 0 and is held at 0.2 x 255 = 51, as is card 5.
    const std::uint32_t expected[] = {255, 170, 85, 51, 51}; // fall-off 3, minimum 0.2
    for (int held = 1; held <= 5; ++held) {
        card.setLifted(held);
        const auto draws = drawsOf(card);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[1].texture, device(L"MARK"));
        EXPECT_EQ(draws[1].color & 0xFFFFFFu, 0xFFFF00u) << "COLOR_MARK";
        EXPECT_EQ(draws[1].color >> 24, expected[held - 1]) << "held index " << held;
    }
}

TEST_F(CardDrawingTest, ACardWithoutAlphaIsNotQueued)
{
    Karte card(0, 0, 1, 0);
    RenderList list(7);
    card.addToRenderList(list);
    EXPECT_EQ(list.getItems().size(), 1u);
    card.setAlpha(0.0f, 0.0f, 0.0f);
    // The update, though of zero length, comes before queuing so that the new alpha is in effect
    // when the card decides whether to add itself.
    card.update(0.0f);
    RenderList none(8);
    card.addToRenderList(none);
    EXPECT_TRUE(none.getItems().empty());
}

TEST_F(CardDrawingTest, PilesShowTheirAcceptIconsAtHalfAlpha)
{
    // Both piles accept KREUZ when empty, but NONE combines it with the value NICHTS. That
    // suppresses the suit icon too, so only ACE draws icons over its pile picture.
    loadText(L"<SPIEL><STAPEL NAME=\"NONE\" ACCEPT_KARTEN_FARBE_LEER=\"KREUZ\" ACCEPT_KARTEN_WERT_LEER=\"NICHTS\">"
             L"<ANORDNUNG/></STAPEL><STAPEL NAME=\"ACE\" ACCEPT_KARTEN_FARBE_LEER=\"KREUZ\" "
             L"ACCEPT_KARTEN_WERT_LEER=\"ASS\"><ANORDNUNG/></STAPEL></SPIEL>");
    graphicstest::RecordingSprite sprite;
    RenderContext context;
    context.sprite = &sprite;
    drawPile(*table().findPile(L"NONE"), context);
    ASSERT_EQ(sprite.draws.size(), 1u) << "the pile picture only";
    EXPECT_EQ(sprite.draws[0].texture, device(L"STAPEL_TABLEAU"));
    EXPECT_EQ(sprite.draws[0].color, 0xFFFFFFFFu);
    // The same sprite is used again, so the first pile's draw has to go before the indices of the
    // second are checked.
    sprite.draws.clear();
    drawPile(*table().findPile(L"ACE"), context);
    ASSERT_EQ(sprite.draws.size(), 3u);
    EXPECT_EQ(sprite.draws[1].texture, device(L"ACCEPTS_KREUZ"));
    EXPECT_EQ(sprite.draws[2].texture, device(L"ACCEPTS_ASS"));
    EXPECT_EQ(sprite.draws[1].color, 0x80FFFFFFu);
    EXPECT_EQ(sprite.draws[2].color, 0x80FFFFFFu);
}

TEST_F(CardDrawingTest, AnEmptyPinnedPileWithoutDrawIfEmptyIsNotQueued)
{
    loadText(L"<SPIEL><STAPEL NAME=\"D\"><ANORDNUNG/></STAPEL><STAPEL NAME=\"E\"><ANORDNUNG/></STAPEL>"
             L"<DYNAMIC_STAPEL_POSES><STAPEL_POS NAME=\"D\" DRAW_IF_LEER=\"0\"/><STAPEL_POS NAME=\"E\"/>"
             L"</DYNAMIC_STAPEL_POSES></SPIEL>");
    RenderContext context;
    context.flags = RenderContext::PASS_PILES;
    // Collects into a new list on each call, so the same question can be asked before and after
    // the card is added.
    const auto queued = [&] {
        RenderList list;
        table().collectRenderItems(context.flags, list);
        std::vector<std::wstring> names;
        for (const RenderItem &item : list.getItems())
            names.push_back(item.object->getName());
        return names;
    };
    // Both piles are empty and both have a pose, so DRAW_IF_LEER="0" on D is the only difference.
    // Leaving the attribute out, as E does, means an empty pile is drawn.
    EXPECT_EQ(queued(), std::vector<std::wstring>{L"E"});
    Karte *card = new Karte(0, 0, 1, 0);
    table().adoptCard(card); // the table holds the card from here on
    ASSERT_TRUE(table().findPile(L"D")->addCard(card));
    EXPECT_EQ(queued(), (std::vector<std::wstring>{L"D", L"E"})) << "with one card it is drawn";
}

TEST_F(CardDrawingTest, TheCurrentBackgroundIsQueuedUnderEverythingInABackgroundPass)
{
    // A render index of 0 gives the pile the same sort key as the background. The keys cannot
    // decide between them, so the order after sorting has to come from the tie.
    loadText(L"<SPIEL><STAPEL NAME=\"P\" RENDER_INDEX=\"0\"><ANORDNUNG/></STAPEL></SPIEL>");
    auto *felt = new Background(L"FELT");
    StyleManager::getInstance().addBackground(felt);
    felt->release();
    const auto queued = [&](int flags) {
        RenderList list;
        table().collectRenderItems(flags, list);
        list.sort();
        std::vector<std::pair<std::wstring, float>> items;
        for (const RenderItem &item : list.getItems())
            items.emplace_back(item.object->getName(), item.sortKey);
        return items;
    };
    using Items = std::vector<std::pair<std::wstring, float>>;
    EXPECT_EQ(queued(RenderContext::PASS_PILES), (Items{{L"P", 0.0f}}));
    EXPECT_EQ(queued(RenderContext::PASS_PILES | RenderContext::PASS_BACKGROUND), (Items{{L"FELT", 0.0f}, {L"P", 0.0f}}))
        << "the background first, with key 0, below a pile of the same key";
    EXPECT_EQ(queued(RenderContext::PASS_BACKGROUND), (Items{{L"FELT", 0.0f}}));
}

TEST_F(CardDrawingTest, ALiftedRunDrawsAboveTheTableInItsOwnOrder)
{
    loadText(L"<SPIEL><STAPEL NAME=\"P\"><ANORDNUNG/></STAPEL><STAPEL NAME=\"Q\"><ANORDNUNG/></STAPEL>"
             L"<STAPEL NAME=\"HIGH\" RENDER_INDEX=\"400\"><ANORDNUNG/></STAPEL></SPIEL>");
    // The third constructor argument is the number of cards already on the table, so it goes on
    // counting across piles: 0 to 2 for P, 3 to 6 for Q and 7 for HIGH. Links are rebuilt once all
    // cards lie on the pile, because the run is later gathered with collectLinked.
    const auto deal = [&](const wchar_t *name, int count) {
        std::vector<Karte *> dealt;
        for (int i = 0; i < count; ++i) {
            Karte *card = new Karte(0, i, static_cast<std::int32_t>(table().getCards().size()), 0);
            table().adoptCard(card);
            card->setFaceUpNow(true);
            table().findPile(name)->addCard(card);
            dealt.push_back(card);
        }
        table().findPile(name)->rebuildLinks();
        return dealt;
    };
    const std::vector<Karte *> resting = deal(L"P", 3);
    const std::vector<Karte *> run = deal(L"Q", 4);
    // The pile HIGH has render index 400, so its resting card checks that a held run rises above
    // even a pile placed far up.
    const std::vector<Karte *> high = deal(L"HIGH", 1);
    // The player holds the top three of Q: the lowest held card is level 1.
    run[1]->setDragLevels(1, run[1]->collectLinked(false, 0, -1));
    // The levels count upwards from the lowest held card: run[1] is 1, run[2] is 2 and run[3] is
    // 3. The card left lying in Q keeps 0.
    ASSERT_EQ(run[3]->getLifted(), 3);
    ASSERT_EQ(run[0]->getLifted(), 0);

    RenderContext context;
    context.flags = RenderContext::PASS_CARDS;
    RenderList list;
    table().collectRenderItems(context.flags, list);
    list.sort();
    std::vector<const RenderObjekt *> order;
    for (const RenderItem &item : list.getItems())
        order.push_back(item.object);
    // A card that is not in the list gets the position order.size(). A resting card that was never
    // queued therefore cannot pass as lying below a held one.
    const auto place = [&](const Karte *card) { return std::find(order.begin(), order.end(), card) - order.begin(); };
    for (const Karte *still : {resting[0], resting[1], resting[2], run[0], high[0]})
        for (const Karte *held : {run[1], run[2], run[3]})
            EXPECT_LT(place(still), place(held)) << "every resting card draws below the held run";
    EXPECT_LT(place(run[1]), place(run[2]));
    EXPECT_LT(place(run[2]), place(run[3])) << "each held card after the one it lies on";
    EXPECT_LT(place(resting[0]), place(resting[1]));
    EXPECT_LT(place(resting[1]), place(resting[2]));
}
