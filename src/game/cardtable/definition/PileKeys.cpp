/*
 * Holds the table that drives the reading of a pile element and derives from it the lists of
 * permitted attribute and child element names. The readers walk pileKeys from top to bottom and
 * let each entry's kind choose how its text is read and stored. Because both name lists are
 * filtered from the same table, a key added there is accepted by the name check as well. The three
 * lists are built on first use and then kept, so callers may hold on to the references.
 */
#include "game/cardtable/definition/PileKeys.h"

#include "game/cardtable/definition/DefinitionValues.h"

namespace Solitaire {

namespace {

using K = PileKeyKind;
using R = PileRules;

// The 16-bit range, -32768 to 32767, for keys whose number readNumber may have to narrow. Without
// these limits a larger value would be changed by the cast.
constexpr std::int32_t kShortMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kShortMax = std::numeric_limits<std::int16_t>::max();

// Splits the table by isElement and keeps its order. AUTO_FILL stands in the table twice, as a
// list of names and as a bool, and so ends up in both lists.
std::vector<std::wstring_view> namesWhere(bool elements)
{
    std::vector<std::wstring_view> names;
    for (const PileKey &key : pileKeys())
        if (key.isElement() == elements)
            names.push_back(key.name);
    return names;
}

} // namespace

const std::vector<PileKey> &pileKeys()
{
    // The order of the entries is part of the behaviour: POSITION_REL has to follow POSITION so
    // that its relativePending value is the last one set. An entry without a field belongs to a
    // kind that its reader stores by itself, and one without limits accepts the full 32-bit range.
    // For the remaining kinds the field's type must be the one the reader takes from the variant.
    // The names are views of string literals, so they stay valid for the whole run.
    static const std::vector<PileKey> keys = {
        {L"NAME", K::Own},
        {L"VORLAGE", K::Own},
        {L"ANORDNUNG", K::Own},
        {L"ROOT_ANORDNUNG", K::Own},
        {L"AUTO_CREATE_EXTRACARD_WISH", K::Own},
        {L"USERNAME", K::Own},
        {L"STAPELTYP", K::PileType, &R::pileType},
        {L"RENDER_INDEX", K::Float, &R::renderIndex},
        {L"WILDCARD_PROP", K::Float, &R::wildcardChance},
        {L"JOKER_PROP", K::Float, &R::jokerChance},
        {L"ABSCHATTUNG", K::Int, &R::shade, kShortMin, kShortMax},
        {L"POSITION", K::Place},
        {L"POSITION_REL", K::RelativePlace},
        {L"INIT_KARTEN_FARBE", K::SuitRule, &R::initSuitRule},
        {L"INIT_KARTEN_WERT", K::ValueRule, &R::initValueRule},
        {L"INIT_KARTEN_SICHTBAR", K::Int, &R::initVisible, 0, kMaxCardCount},
        {L"INIT_KARTEN_VERDECKT", K::HiddenCount, &R::initHidden, 0, kMaxCardCount},
        {L"MAX_ANZ_FILL_KARTEN", K::Int, &R::maxFillCards},
        {L"QUELLSTAPEL", K::Names, &R::sourcePiles},
        {L"ZIELSTAPEL", K::Names, &R::targetPiles},
        {L"VERKN\u00DCPFT", K::Names, &R::linkedPiles},
        {L"AUTO_FILL", K::Names, &R::autoFillPiles},
        {L"PAIR_GOAL", K::Names, &R::pairGoalPiles},
        {L"ACCEPT_KARTEN_FARBE", K::SuitRule, &R::acceptSuitRule},
        {L"ACCEPT_KARTEN_WERT", K::ValueRule, &R::acceptValueRule},
        {L"ACCEPT_KARTEN_FARBE_LEER", K::SuitRule, &R::acceptSuitRuleEmpty},
        {L"ACCEPT_KARTEN_WERT_LEER", K::ValueRule, &R::acceptValueRuleEmpty},
        {L"ACCEPT_STAPEL_SIZE", K::Int, &R::acceptRunSize},
        {L"MIN_ACCEPT_STAPEL_SIZE", K::Int, &R::minAcceptRunSize},
        {L"SCALE", K::Float, &R::scale},
        {L"MOVE_STAPEL", K::Int, &R::moveRun, kShortMin, kShortMax},
        {L"CAN_MOVE_STAPEL", K::Bool, &R::canMoveRun},
        {L"MOVE_STAPEL_CHECK", K::Bool, &R::moveRunCheck},
        {L"ACCEPT_STAPEL_CHECK", K::Bool, &R::acceptRunCheck},
        {L"MOVE_STAPEL_FARBE", K::SuitRule, &R::moveSuitRule},
        {L"MOVE_STAPEL_WERT", K::ValueRule, &R::moveValueRule},
        {L"MOVE_STAPEL_MAX_SIZE", K::Int, &R::moveMaxSize},
        {L"MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER", K::Bool, &R::moveMaxByEmptyLinked},
        {L"ONLY_ACTIVE_IF_VERK_LEER", K::Bool, &R::onlyActiveIfLinkedEmpty},
        {L"IS_ZIELSTAPEL", K::Goal, &R::isGoal},
        {L"USE_SINGLE_DBL_CLICK", K::Bool, &R::singleDoubleClick},
        {L"WRAP_AROUND", K::WrapAround, &R::wrapAround},
        {L"WRAP_MODE", K::WrapMode},
        {L"AUTO_FILL", K::Bool, &R::autoFill},
        {L"AUTO_FILL_MAKE_VISIBLE", K::Bool, &R::autoFillMakeVisible},
        {L"PAIRS", K::Bool, &R::pairs},
        {L"ANZAHL_AUFDECKEN", K::Int, &R::revealCount, -kMaxCardCount, kMaxCardCount},
        {L"CLICK_ON_VERDECKT", K::ClickOnHidden, &R::clickOnHidden},
        {L"CLICK_ON_LEER", K::ClickOnEmpty, &R::clickOnEmpty},
        {L"REST_COUNT_HOLEN", K::Int, &R::restCount},
        {L"MISCHEN_MODE", K::ShuffleMode, &R::shuffleMode},
        {L"DRAW_STAPEL", K::Bool, &R::drawPile},
        {L"DECKE_TOPKARTE_AUF", K::Bool, &R::faceTopCard},
        {L"MAKE_KARTEN_VISIBLE_VERH", K::Float, &R::makeVisibleChance},
    };
    return keys;
}

const std::vector<std::wstring_view> &pileAttributeNames()
{
    // The first call also builds the key table if nobody has asked for it yet, so the two cannot
    // be initialised in the wrong order.
    static const std::vector<std::wstring_view> names = namesWhere(false);
    return names;
}

const std::vector<std::wstring_view> &pileElementNames()
{
    // Contains the keys of kind Names and also ANORDNUNG, which isElement picks out by name
    // because its kind is Own.
    static const std::vector<std::wstring_view> names = namesWhere(true);
    return names;
}

} // namespace Solitaire
