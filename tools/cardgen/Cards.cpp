/*
 * Turns a texture name into a finished picture. drawPicture matches the name or its prefix and
 * hands over to one builder, which starts from a clear canvas or a blank card and lays shapes,
 * pips and text on it, so the order of the calls decides what covers what. Paper, borders and
 * overlays share the rounded outline of cardDistance, which keeps the layers aligned. setDeckLook
 * changes file-level state that the builders read while drawing, so it has to run before the
 * pictures it should affect. pictureNames and drawPicture must agree on the names.
 */
#include "Cards.h"

#include "Pips.h"

#include <algorithm>
#include <cmath>

namespace cardgen {

namespace {

// The position here is the suit code passed to Pips (0 club, 1 diamond, 2 spade, 3 heart), so the
// order cannot change on its own.
const char *const kSuitWords[4] = {"KREUZ", "KARO", "PIK", "HERZ"};
// Position 0 is the ace, 1 to 9 are the cards 2 to 10, and 10 to 12 the court cards. face() and
// drawCourt() branch on these positions, and both index tables follow the same order.
const char *const kValueWords[13] = {"ASS", "2", "3", "4", "5", "6", "7", "8", "9", "10", "BUBE", "DAME", "KOENIG"};
const char *const kGermanIndices[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "B", "D", "K"};
const char *const kEnglishIndices[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char *const *kIndices = kEnglishIndices;
const char *const kPileWords[7] = {"VORRAT", "MUELL", "BASIS", "TABLEAU", "FAECHER", "ABLAGE", "RESERVE"};
constexpr unsigned kStandardBacks[4] = {0x1F4FA0, 0xA02030, 0x1F7A3A, 0x5A2F8A};
constexpr unsigned kOtherBacks[4] = {0x2A2A2A, 0xB8661A, 0x127A7A, 0x7A1A4A};
const unsigned *kBackColours = kStandardBacks;
constexpr unsigned kChannelColours[4] = {0xD03030, 0x30A040, 0x3060D0, 0xD0A020};
constexpr unsigned kPaper = 0xFBF8F0, kBorder = 0x9A9A9A, kGold = 0xD4A82A;
constexpr double kCornerRadius = 12.0;

const Box kCardBox{0, 0, kCardWidth, kCardHeight};

// The signed distance from the edge of the card's rounded outline (negative
// inside).
double cardDistance(double x, double y, double inset = 0.0)
{
    // The inset is taken off the radius too, so hw and hh stay 68 and 100 and the corner centres
    // never move. Past an inset of 12 the radius turns negative and the outline becomes a smaller
    // rectangle with square corners, as with the 13, 14 and 16 used below.
    const double r = kCornerRadius - inset;
    const double hw = kCardWidth / 2.0 - inset - r, hh = kCardHeight / 2.0 - inset - r;
    const double qx = std::abs(x - kCardWidth / 2.0) - hw, qy = std::abs(y - kCardHeight / 2.0) - hh;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    // The first term counts only beyond the straight part, the second only within it. At (0, 112),
    // qx is 12 and qy is -100, giving 12 + 0 - 12 = 0, on the edge; the card's centre gives 0 - 68
    // - 12 = -80.
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

Inside cardShape(double inset = 0.0)
{
    return [inset](double x, double y) { return cardDistance(x, y, inset) <= 0.0; };
}

// Paper with a thin grey border; outside the rounded corners stays clear.
Canvas blankCard(unsigned paper = kPaper)
{
    Canvas card(kCardWidth, kCardHeight);
    // The border colour fills the whole outline first; the paper, 1.5 pixels further in, then
    // covers all but a rim.
    card.fill(kCardBox, cardShape(), rgb(kBorder));
    card.fill(kCardBox, cardShape(1.5), rgb(paper));
    return card;
}

int suitOf(const std::string &name)
{
    // rfind with position 0 tests for a prefix only. "KARO_ASS" gives 1; names without a suit
    // prefix, such as "JOKER", give -1.
    for (int s = 0; s < 4; ++s)
        if (name.rfind(std::string(kSuitWords[s]) + "_", 0) == 0)
            return s;
    return -1;
}

// The index a player reads in a fanned column: the value large at the top
// left (about a sixth of the card's height) and the suit as large at the top
// right, in the band a covering card leaves open; the same band turned at
// the bottom.
constexpr int kIndexBand = 56;

void drawIndex(Canvas &card, const Glyphs &glyphs, const std::string &index, int suit)
{
    // The band is drawn once on its own canvas and laid down twice, so both ends of the card match
    // exactly. The turned copy starts at 224 - 56 = 168.
    Canvas band(kCardWidth, kIndexBand);
    // "10" is the only index with two characters; it is squeezed to 0.62 of its width to keep
    // clear of the suit sign.
    glyphs.drawCentred(band, index, 27, 28, 50, suitColour(suit), index.size() > 1 ? 0.62 : 1.0);
    drawPip(band, suit, 132, 28, 34, suitColour(suit));
    card.draw(band, 0, 0);
    card.draw(band, 0, kCardHeight - kIndexBand, true);
}

void drawNumberPips(Canvas &card, int suit, int count)
{
    // Rows run from 0 (y 70) to 1 (y 154), so row 0.5 falls on y 112, the card's middle. Rows a
    // third apart are 28 pixels apart, which leaves room between pips 24 high.
    constexpr double kLeft = 48, kCentre = 80, kRight = 112, kTop = 70, kBottom = 154, kSize = 24;
    struct Spot {
        double x, row;
    };
    std::vector<Spot> spots;
    const auto pair = [&](double row) {
        spots.push_back({kLeft, row});
        spots.push_back({kRight, row});
    };
    switch (count) {
    case 2: spots = {{kCentre, 0}, {kCentre, 1}}; break;
    case 3: spots = {{kCentre, 0}, {kCentre, 0.5}, {kCentre, 1}}; break;
    case 4: pair(0), pair(1); break;
    case 5: pair(0), pair(1), spots.push_back({kCentre, 0.5}); break;
    case 6: pair(0), pair(0.5), pair(1); break;
    case 7: pair(0), pair(0.5), pair(1), spots.push_back({kCentre, 0.25}); break;
    case 8: pair(0), pair(0.5), pair(1), spots.push_back({kCentre, 0.25}), spots.push_back({kCentre, 0.75}); break;
    case 9: pair(0), pair(1.0 / 3), pair(2.0 / 3), pair(1), spots.push_back({kCentre, 0.5}); break;
    // Reached for ten, since face() passes counts from 2 to 10. The two middle pips sit halfway
    // between the outer rows, at y 84 and 140.
    default:
        pair(0), pair(1.0 / 3), pair(2.0 / 3), pair(1);
        spots.push_back({kCentre, 1.0 / 6});
        spots.push_back({kCentre, 5.0 / 6});
        break;
    }
    // Pips below the middle are turned, so the lower half reads upright from the other side; those
    // exactly on the middle row stay upright.
    for (const Spot &spot : spots)
        drawPip(card, suit, spot.x, kTop + (kBottom - kTop) * spot.row, kSize, suitColour(suit), spot.row > 0.5);
}

// Jack, queen and king: a framed panel between the index bands with the big
// letter, the suit in two of its corners and an emblem behind the letter.
void drawCourt(Canvas &card, const Glyphs &glyphs, int suit, int value)
{
    const Colour ink = suitColour(suit);
    // The panel's ground: the suit's ink much lightened (pink for red,
    // pale green and blue for the four-colour clubs and diamonds).
    const Colour pale{0.88 + 0.12 * ink.r, 0.88 + 0.12 * ink.g, 0.88 + 0.12 * ink.b, 1.0};
    const Box panel{30, 58, 130, 166};
    // Ink first, then the pale ground 3 pixels further in: what remains of the ink is the frame.
    // The panel spans y 58 to 166, just clear of the index bands that end at 56 and begin at 168.
    card.fill(panel, roundedRect(30, 58, 130, 166, 6), ink);
    card.fill(panel, roundedRect(33, 61, 127, 163, 4), pale);
    Colour emblem = ink;
    // A low alpha keeps the emblem faint enough for the letter, drawn later in full ink, to stand
    // out.
    emblem.a = 0.22;
    if (value == 10) // a lozenge
        card.fill(panel, polygon({80, 80, 110, 112, 80, 144, 50, 112}), emblem);
    else if (value == 11) // a ring
        card.fill(panel, subtract(circle(80, 112, 32), circle(80, 112, 23)), emblem);
    else // a crown
        card.fill(panel, polygon({48, 138, 48, 88, 64, 110, 80, 82, 96, 110, 112, 88, 112, 138}), emblem);
    glyphs.drawCentred(card, kIndices[value], 80, 112, 56, ink);
    drawPip(card, suit, 46, 74, 18, ink);
    // This is the first pip's place under a half turn of the card: 160 - 46 = 114 and 224 - 74 =
    // 150.
    drawPip(card, suit, 114, 150, 18, ink, true);
}

Canvas face(const Glyphs &glyphs, int suit, int value)
{
    Canvas card = blankCard();
    drawIndex(card, glyphs, kIndices[value], suit);
    // The ace gets one large pip. Values 1 to 9 show one pip more than their position, so 9 draws
    // ten, and 10 to 12 go to the court panel.
    if (value == 0)
        drawPip(card, suit, 80, 112, 64, suitColour(suit));
    else if (value < 10)
        drawNumberPips(card, suit, value + 1);
    else
        drawCourt(card, glyphs, suit, value);
    return card;
}

Inside star(double cx, double cy, double outer, double inner)
{
    std::vector<double> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at
        // -90 degrees puts the first tip straight up, because y grows downwards.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back(cx + r * std::cos(angle));
        points.push_back(cy + r * std::sin(angle));
    }
    return polygon(std::move(points));
}

// The number counts from 0, while the names count from 1; drawPicture subtracts the one.
Canvas back(int number, bool flat)
{
    Canvas card = blankCard(0xFFFFFF);
    const Colour colour = rgb(kBackColours[number]);
    card.fill(kCardBox, cardShape(9), colour);
    if (!flat) {
        Colour line = rgb(0xFFFFFF, 0.35);
        // The lattice stops 4 pixels inside the coloured field, which leaves a plain band around
        // it.
        const Inside inner = cardShape(13);
        card.fill(kCardBox,
                  [inner](double x, double y) {
                      // Each diagonal is 2 units wide in every 14. fmod keeps the sign of its
                      // first argument and x - y can go down to -224, so 1400, a multiple of 14,
                      // makes it positive without shifting the pattern.
                      const double a = std::fmod(x + y, 14.0), b = std::fmod(x - y + 1400.0, 14.0);
                      return inner(x, y) && (a < 2.0 || b < 2.0);
                  },
                  line);
    }
    return card;
}

Canvas joker(const Glyphs &glyphs)
{
    Canvas card = blankCard();
    card.fill(kCardBox, star(80, 116, 58, 24), rgb(kGold));
    card.fill(kCardBox, star(80, 116, 30, 12), rgb(0xC8102E));
    glyphs.drawCentred(card, "JOKER", 80, 26, 20, rgb(0x1A1A1A));
    // The lower word goes through its own canvas because drawCentred has no turning. Its centre
    // lands at 178 + 20 = 198, the mirror of 26 in the height of 224.
    Canvas turned(kCardWidth, 40);
    glyphs.drawCentred(turned, "JOKER", 80, 20, 20, rgb(0x1A1A1A));
    card.draw(turned, 0, kCardHeight - 6 - 40, true);
    return card;
}

Canvas extra(const Glyphs &glyphs, int number)
{
    Canvas card = blankCard();
    card.fill(kCardBox, cardShape(8), rgb(kGold));
    card.fill(kCardBox, subtract(cardShape(14), cardShape(16)), rgb(0xFFF4C0));
    const std::string text = std::to_string(number);
    glyphs.drawCentred(card, text, 80, 112, 64, rgb(0xFFFFFF));
    glyphs.drawCentred(card, text, 30, 32, 20, rgb(0x6A4A00));
    return card;
}

Canvas wildcard()
{
    // No paper is laid here: everything but the gold rim and the badge stays clear, so the card
    // beneath shows through.
    Canvas card(kCardWidth, kCardHeight);
    card.fill(kCardBox, subtract(cardShape(), cardShape(4)), rgb(kGold, 0.45));
    card.fill(kCardBox, circle(134, 28, 18), rgb(0x5A2F8A));
    card.fill(kCardBox, star(134, 28, 13, 5.5), rgb(kGold));
    return card;
}

// A soft white rim, strongest at the edge, gone 12 pixels inside.
Canvas mark()
{
    Canvas card(kCardWidth, kCardHeight);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x) {
            // Measured at the pixel's centre and negated, so d grows inwards from the edge.
            const double d = -cardDistance(x + 0.5, y + 0.5);
            if (d < -0.5 || d > 12.0)
                continue;
            // Ramps from 0 to 1 across the pixel around the edge, which smooths the outline. The
            // fall is squared for a soft fade: 6 pixels in, it gives 0.5 * 0.5 = 0.25.
            const double edge = std::clamp(d + 0.5, 0.0, 1.0);
            const double fall = 1.0 - std::clamp(d / 12.0, 0.0, 1.0);
            card.blend(x, y, rgb(0xFFFFFF), edge * fall * fall);
        }
    return card;
}

Canvas invalid()
{
    Canvas card(kCardWidth, kCardHeight);
    card.fill(kCardBox, cardShape(), rgb(0x000000, 0.25));
    const Colour red = rgb(0xD02020, 0.85);
    // The two bars mirror each other across x = 80. They are filled separately, so their crossing
    // is laid twice and comes out denser.
    card.fill(kCardBox, polygon({30, 42, 42, 30, 130, 182, 118, 194}), red);
    card.fill(kCardBox, polygon({118, 30, 130, 42, 42, 194, 30, 182}), red);
    return card;
}

Canvas shape()
{
    Canvas card(kCardWidth, kCardHeight);
    card.fill(kCardBox, cardShape(), rgb(0xFFFFFF));
    return card;
}

// A padlock at the top right.
Canvas lock(int channel)
{
    Canvas card(kCardWidth, kCardHeight);
    const Colour colour = rgb(kChannelColours[channel]);
    // The upper part of a ring forms the bow; the legs that follow continue its 4 pixel thickness
    // at x 126 to 130 and 142 to 146. They run down to y 38, and the body, filled later from y 36,
    // hides their ends.
    card.fill(kCardBox, [](double x, double y) { return y <= 36 && circle(136, 30, 10)(x, y) && !circle(136, 30, 6)(x, y); },
              rgb(0x505050));
    card.fill(kCardBox, [](double x, double y) { return y > 29 && y < 38 && ((x >= 126 && x <= 130) || (x >= 142 && x <= 146)); },
              rgb(0x505050));
    card.fill(kCardBox, roundedRect(121, 36, 151, 60, 3), colour);
    card.fill(kCardBox, unite({circle(136, 45, 3.5), polygon({134, 46, 138, 46, 139.5, 54, 132.5, 54})}), rgb(0x202020));
    return card;
}

// A key at the bottom left.
Canvas key(int channel)
{
    Canvas card(kCardWidth, kCardHeight);
    const Colour colour = rgb(kChannelColours[channel]);
    // One united shape means that pixels where ring, shaft and teeth overlap are blended once,
    // without seams at the joins.
    card.fill(kCardBox,
              unite({subtract(circle(22, 196, 10), circle(22, 196, 4.5)), roundedRect(30, 193, 58, 199, 1.5),
                     polygon({48, 199, 52, 199, 52, 207, 48, 207}), polygon({54, 199, 58, 199, 58, 205, 54, 205})}),
              colour);
    return card;
}

// The radius shrinks with the inset, so the corner centres stay put and the rim in pilePicture has
// an even width.
Inside pileShape(double inset) { return roundedRect(inset, inset, kPileWidth - inset, kPileHeight - inset, 7 - inset); }

Canvas pilePicture()
{
    Canvas pile(kPileWidth, kPileHeight);
    const Box box{0, 0, kPileWidth, kPileHeight};
    pile.fill(box, pileShape(0), rgb(0xFFFFFF, 0.08));
    pile.fill(box, subtract(pileShape(0.5), pileShape(2.5)), rgb(0xFFFFFF, 0.45));
    return pile;
}

// What an empty pile takes, as one sign each: the value as a large letter
// above the middle, the suit as a sign below it, so that a pile asking for
// both shows them apart. "Any suit" and "any value" draw nothing (an empty
// pile that takes anything shows the plain pile).
Canvas acceptIcon(const Glyphs &glyphs, const std::string &what)
{
    Canvas icon(kPileWidth, kPileHeight);
    const Colour white = rgb(0xFFFFFF);
    // Words that match neither table, such as "ALL_W", "ALL_F" or an empty rest, leave the icon
    // clear. The letter comes from kIndices, so it follows the deck look.
    for (int v = 0; v < 13; ++v)
        if (what == kValueWords[v])
            glyphs.drawCentred(icon, kIndices[v], 40, 50, 44, white, v == 9 ? 0.7 : 1.0);
    for (int s = 0; s < 4; ++s)
        if (what == kSuitWords[s])
            drawPip(icon, s, 40, 88, 22, white);
    return icon;
}

} // namespace

void setDeckLook(const DeckLook &look)
{
    // Every setting is assigned on each call, so a default DeckLook brings back the Standard deck.
    setFourColour(look.fourColour);
    kIndices = look.germanLetters ? kGermanIndices : kEnglishIndices;
    kBackColours = look.otherBacks ? kOtherBacks : kStandardBacks;
}

// A name added here also needs a branch in drawPicture, or it comes out as an empty card. Backs
// are numbered from 1; extras, locks and keys from 0.
std::vector<std::string> pictureNames()
{
    std::vector<std::string> names;
    for (const char *suit : kSuitWords)
        for (const char *value : kValueWords)
            names.push_back(std::string(suit) + "_" + value);
    for (int i = 0; i < 20; ++i)
        names.push_back("EXTRA_" + std::to_string(i));
    names.insert(names.end(), {"JOKER", "WILDCARD"});
    for (int i = 1; i <= 4; ++i)
        names.push_back("BACK_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        names.push_back("BACK_FLAT_" + std::to_string(i));
    names.insert(names.end(), {"MARK", "INVALID", "SHAPE"});
    for (int i = 0; i < 4; ++i)
        names.push_back("LOCK_" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        names.push_back("KEY_" + std::to_string(i));
    for (const char *pile : kPileWords)
        names.push_back(std::string("STAPEL_") + pile);
    for (const char *value : kValueWords)
        names.push_back(std::string("ACCEPTS_") + value);
    names.push_back("ACCEPTS_ALL_W");
    for (const char *suit : kSuitWords)
        names.push_back(std::string("ACCEPTS_") + suit);
    names.insert(names.end(), {"ACCEPTS_ALL_F", "ACCEPTS_"});
    return names;
}

Canvas drawPicture(const std::string &name, const Glyphs &glyphs)
{
    // std::stoi throws when no digits follow the prefix.
    const auto numberAfter = [&](const std::string &prefix) { return std::stoi(name.substr(prefix.size())); };
    // A suit prefix with an unknown value falls through all the tests to the empty canvas at the
    // end.
    if (const int suit = suitOf(name); suit >= 0) {
        const std::string value = name.substr(std::string(kSuitWords[suit]).size() + 1);
        for (int v = 0; v < 13; ++v)
            if (value == kValueWords[v])
                return face(glyphs, suit, v);
    }
    if (name.rfind("EXTRA_", 0) == 0)
        return extra(glyphs, numberAfter("EXTRA_"));
    // Has to come before the "BACK_" test, which also matches these names and would pass "FLAT_1"
    // to std::stoi.
    if (name.rfind("BACK_FLAT_", 0) == 0)
        return back(numberAfter("BACK_FLAT_") - 1, true);
    if (name.rfind("BACK_", 0) == 0)
        return back(numberAfter("BACK_") - 1, false);
    if (name.rfind("LOCK_", 0) == 0)
        return lock(numberAfter("LOCK_"));
    if (name.rfind("KEY_", 0) == 0)
        return key(numberAfter("KEY_"));
    if (name.rfind("STAPEL_", 0) == 0)
        return pilePicture();
    if (name.rfind("ACCEPTS_", 0) == 0)
        return acceptIcon(glyphs, name.substr(8));
    if (name == "JOKER")
        return joker(glyphs);
    if (name == "WILDCARD")
        return wildcard();
    if (name == "MARK")
        return mark();
    if (name == "INVALID")
        return invalid();
    if (name == "SHAPE")
        return shape();
    return Canvas(kCardWidth, kCardHeight);
}

} // namespace cardgen
