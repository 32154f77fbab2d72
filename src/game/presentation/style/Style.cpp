/*
 * Fills a style from an XML node and writes settings back to one. On load, each child element that
 * is present goes to the reader for its group, and applyStyleParam then blends the base and
 * maximum values into the working values. The blend has to come last because both its ends and its
 * factor may come from the groups. Saving starts from the base and maximum values, so the working
 * values are derived data that can be rebuilt at any time.
 */
#include "game/presentation/style/Style.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "game/presentation/style/StyleRead.h"

namespace Solitaire {

namespace {

// The position in this table matters: load gives entry i the mark kind 1 << i, so SELECT_ERROR is
// 1 and SELECT_HASGOALMOVE is 32. Reordering would attach the motions to other kinds.
const wchar_t *const kSelectGroups[6] = {L"SELECT_ERROR",        L"SELECT_MOVEABLE",   L"SELECT_ACCEPT",
                                         L"SELECT_NACCEPT",      L"SELECT_HASLEGALMOVE", L"SELECT_HASGOALMOVE"};

// VERSCHIEBUNG sets base and maximum, VERSCHIEBUNG_MAX then the maximum.
void readSpread(const Vel3D::XMLNode &node, const wchar_t *key, const wchar_t *maxKey, D3DXVECTOR2 &base,
                D3DXVECTOR2 &max)
{
    std::vector<float> values;
    // Setting both ends keeps a style without a maximum constant: 2 4 alone gives (2, 4) twice,
    // and the style parameter then changes nothing. The maximum has to be read second, or this
    // line would overwrite it.
    if (Vel3D::readFloats(node, key, values) && !values.empty())
        base = max = pairOf(values);
    if (Vel3D::readFloats(node, maxKey, values) && !values.empty())
        max = pairOf(values);
}

// Follows the rule of readSpread for a single number: the maximum equals the base unless it has a
// value of its own.
void readTurn(const Vel3D::XMLNode &node, const wchar_t *key, const wchar_t *maxKey, float &base, float &max)
{
    if (Vel3D::readFloat(node, key, base))
        max = base;
    Vel3D::readFloat(node, maxKey, max);
}

// One value serves both slots: 3 gives 3 and 3, while 3 5 gives 3 and 5. Values after the second
// are ignored, and an empty list leaves the old pair in place.
template <typename T> void readBoth(const std::vector<T> &values, T (&out)[2])
{
    if (values.empty())
        return;
    out[0] = values[0];
    out[1] = values.size() > 1 ? values[1] : values[0];
}

void readColours(const Vel3D::XMLNode &node, const wchar_t *key, D3DXCOLOR (&out)[2])
{
    std::vector<std::uint32_t> values;
    if (readHexList(node, key, values)) {
        std::vector<D3DXCOLOR> colours;
        for (std::uint32_t argb : values)
            colours.push_back(colourOf(argb));
        readBoth(colours, out);
    }
}

void readStapel(Style &style, const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node,
                      {L"VERSCHIEBUNG", L"VERSCHIEBUNG_MAX", L"RAND_VERSCHIEBUNG", L"RAND_VERSCHIEBUNG_MAX",
                       L"RAND_ROTATION", L"RAND_ROTATION_MAX", L"HIDE_EXTRA_CARDS", L"USE_AUTOCHECKAUTOFINISH"},
                      {});
    readSpread(node, L"VERSCHIEBUNG", L"VERSCHIEBUNG_MAX", style.offsetFactorBase, style.offsetFactorMax);
    readSpread(node, L"RAND_VERSCHIEBUNG", L"RAND_VERSCHIEBUNG_MAX", style.randomOffsetBase, style.randomOffsetMax);
    readTurn(node, L"RAND_ROTATION", L"RAND_ROTATION_MAX", style.randomRotationBase, style.randomRotationMax);
    Vel3D::readBool(node, L"HIDE_EXTRA_CARDS", style.hideExtraCards);
    Vel3D::readBool(node, L"USE_AUTOCHECKAUTOFINISH", style.useAutoCheckAutoFinish);
}

void readKarten(Style &style, const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node,
                      {L"MARK_FALLOFF", L"MARK_MIN", L"SHADOW_DIST", L"SHADOW_COLOR", L"SHADOW_BLUR", L"SHADOW_RINGS",
                       L"SHADOW_SAMPLES", L"ABSCHATTUNG", L"USE_STYLE_BACKGROUND"},
                      {});
    Vel3D::readInt(node, L"MARK_FALLOFF", style.markFalloff);
    Vel3D::readFloat(node, L"MARK_MIN", style.markMin);
    std::vector<float> dist;
    if (Vel3D::readFloats(node, L"SHADOW_DIST", dist) && !dist.empty()) {
        // a: all four; a b: both shadows (a, b); a b c: (a, b) and (c, c).
        const float a = dist[0], b = dist.size() > 1 ? dist[1] : a;
        // Four values fill the places in order: 1 2 3 4 gives (1, 2) and (3, 4). With two, c takes
        // a and d takes b, which repeats the first pair.
        const float c = dist.size() > 2 ? dist[2] : a, d = dist.size() > 3 ? dist[3] : (dist.size() > 2 ? c : b);
        style.shadowDist[0] = D3DXVECTOR2(a, b);
        style.shadowDist[1] = D3DXVECTOR2(c, d);
    }
    readColours(node, L"SHADOW_COLOR", style.shadowColor);
    std::vector<float> blur;
    if (Vel3D::readFloats(node, L"SHADOW_BLUR", blur))
        readBoth(blur, style.shadowBlur);
    std::vector<std::int32_t> counts;
    if (Vel3D::readInts(node, L"SHADOW_RINGS", counts))
        readBoth(counts, style.shadowRings);
    if (Vel3D::readInts(node, L"SHADOW_SAMPLES", counts))
        readBoth(counts, style.shadowSamples);
    readColours(node, L"ABSCHATTUNG", style.abschattung);
    Vel3D::readBool(node, L"USE_STYLE_BACKGROUND", style.useStyleBackground);
}

void readTip(Style &style, const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"VERSCHIEBUNG", L"VERSCHIEBUNG_MAX", L"ROTATION", L"ROTATION_MAX", L"TIP_DAUER"}, {});
    readSpread(node, L"VERSCHIEBUNG", L"VERSCHIEBUNG_MAX", style.tipOffsetBase, style.tipOffsetMax);
    readTurn(node, L"ROTATION", L"ROTATION_MAX", style.tipRotationBase, style.tipRotationMax);
    Vel3D::readFloat(node, L"TIP_DAUER", style.tipDauer);
}

void readSelect(Style &style, const Vel3D::XMLNode &node, int kind, bool goalMove)
{
    std::vector<std::wstring_view> keys = {L"VERSCHIEBUNG", L"ROTATION", L"SPEED"};
    if (goalMove)
        keys.insert(keys.end(), {L"PARAM", L"KARTEN_FLY_LOSE", L"KARTEN_FLY_WIN"});
    Vel3D::checkNames(node, keys, {});
    // Starts from a fresh motion and replaces the whole entry, so an omitted attribute does not
    // keep the value of an earlier load; the speed, for one, becomes 0. The goal-move values
    // further down are read straight into the style instead.
    Style::MarkMotion motion;
    motion.speed = 0.0f;
    std::vector<float> values;
    if (Vel3D::readFloats(node, L"VERSCHIEBUNG", values) && !values.empty()) {
        const D3DXVECTOR2 amplitude = pairOf(values);
        motion.amplitudeX = amplitude.x;
        motion.amplitudeY = amplitude.y;
    }
    Vel3D::readFloat(node, L"ROTATION", motion.rotation);
    Vel3D::readFloat(node, L"SPEED", motion.speed);
    style.markMotions[kind] = motion;
    if (goalMove) {
        // This is the factor of the blend, which is why load calls applyStyleParam only after the
        // groups are read.
        Vel3D::readFloat(node, L"PARAM", style.param);
        Vel3D::readText(node, L"KARTEN_FLY_LOSE", style.flyLose);
        Vel3D::readText(node, L"KARTEN_FLY_WIN", style.flyWin);
    }
}

void readSpeeds(Style &style, const Vel3D::XMLNode &node)
{
    // One table feeds both the name check and the reads, so the two cannot drift apart, and a new
    // speed needs just one row here. The member pointers let a single loop write to all these
    // fields.
    const std::pair<const wchar_t *, float Style::*> keys[] = {
        {L"ANORDNENSPEED", &Style::anordnenSpeed},
        {L"ANORDNENSPEED_AUFDECKEN", &Style::anordnenSpeedAufdecken},
        {L"ANORDNENSPEED_MOVE", &Style::anordnenSpeedMove},
        {L"ANORDNENSPEED_AUTO", &Style::anordnenSpeedAuto},
        {L"ANORDNENSPEED_UNDO", &Style::anordnenSpeedUndo},
        {L"ANORDNENSPEED_SPEED_MULT", &Style::anordnenSpeedMult},
        {L"ANORDNENSPEED_MAX_LIN_DIST", &Style::anordnenMaxLinDist},
        {L"MAKE_INVISIBLE_SPEED", &Style::makeInvisibleSpeed},
        {L"MAKE_VISIBLE_SPEED", &Style::makeVisibleSpeed},
        {L"UNDO_VISIBILITY_SPEED", &Style::undoVisibilitySpeed},
        {L"MAKE_ALPHA0_SPEED", &Style::makeAlpha0Speed},
        {L"MAKE_ALPHA1_SPEED", &Style::makeAlpha1Speed},
        {L"UNDO_ALPHA_SPEED", &Style::undoAlphaSpeed},
        {L"FADEOUT_ROTATION", &Style::fadeoutRotation},
        {L"FADEOUT_SCALE", &Style::fadeoutScale},
        {L"FADEOUT_SPEED", &Style::fadeoutSpeed},
        {L"AUFDECKEN_WAITTIMER", &Style::aufdeckenWaitTimer},
        {L"AUFDECKEN_WAITTIMER2", &Style::aufdeckenWaitTimer2},
    };
    std::vector<std::wstring_view> names;
    for (const auto &key : keys)
        names.push_back(key.first);
    Vel3D::checkNames(node, names, {});
    for (const auto &key : keys)
        Vel3D::readFloat(node, key.first, style.*key.second);
}

// Puts both numbers into one attribute, x first with a space between, since readSpread reads the
// same keys as a list of numbers.
std::wstring pairText(const D3DXVECTOR2 &value)
{
    return Vel3D::doubleToText(value.x) + L" " + Vel3D::doubleToText(value.y);
}

Vel3D::XMLNode *addElement(Vel3D::XMLNode &parent, const wchar_t *name)
{
    auto *child = new Vel3D::XMLNode();
    child->setName(name);
    return parent.addChild(child);
}

} // namespace

// A missing child skips its reader and leaves that group's fields as they were, so loading a
// second node overlays the first. The blend at the end runs even if no group was present.
void Style::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    std::vector<std::wstring_view> children = {L"STAPEL", L"KARTEN", L"TIP", L"SPEEDS"};
    children.insert(children.end(), std::begin(kSelectGroups), std::end(kSelectGroups));
    Vel3D::checkNames(node, {L"NAME"}, children);
    if (const Vel3D::XMLNode *child = node.getChild(L"STAPEL"))
        readStapel(*this, *child);
    if (const Vel3D::XMLNode *child = node.getChild(L"KARTEN"))
        readKarten(*this, *child);
    if (const Vel3D::XMLNode *child = node.getChild(L"TIP")) {
        readTip(*this, *child);
        // The SELECT groups cover kinds 1 to 32 only, so 64 and 128 take their motion from the
        // tip. They get its base values, which the style parameter does not touch, and their speed
        // is left as it is.
        for (int kind : {64, 128}) {
            MarkMotion &motion = markMotions[kind];
            motion.amplitudeX = tipOffsetBase.x;
            motion.amplitudeY = tipOffsetBase.y;
            motion.rotation = tipRotationBase;
        }
    }
    for (int i = 0; i < 6; ++i)
        if (const Vel3D::XMLNode *child = node.getChild(kSelectGroups[i]))
            readSelect(*this, *child, 1 << i, i == 5);
    if (const Vel3D::XMLNode *child = node.getChild(L"SPEEDS"))
        readSpeeds(*this, *child);
    applyStyleParam(param);
}

// Takes the unblended fields on purpose: with base 10, maximum 30 and parameter 0.25 the working
// value is 15, and writing that as the base would give 18.75 after the next load.
void Style::save(Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::save(node);
    Vel3D::XMLNode *stapel = addElement(node, L"STAPEL");
    stapel->addAttribute(new Vel3D::XMLAttribute(L"VERSCHIEBUNG", pairText(offsetFactorBase)));
    stapel->addAttribute(new Vel3D::XMLAttribute(L"RAND_VERSCHIEBUNG", pairText(randomOffsetBase)));
    stapel->addAttribute(new Vel3D::XMLAttribute(L"VERSCHIEBUNG_MAX", pairText(offsetFactorMax)));
    stapel->addAttribute(new Vel3D::XMLAttribute(L"RAND_VERSCHIEBUNG_MAX", pairText(randomOffsetMax)));
    stapel->addAttribute(new Vel3D::XMLAttribute(L"RAND_ROTATION", Vel3D::doubleToText(randomRotationBase)));
    stapel->addAttribute(new Vel3D::XMLAttribute(L"USE_AUTOCHECKAUTOFINISH", useAutoCheckAutoFinish ? 1 : 0));
    Vel3D::XMLNode *karten = addElement(node, L"KARTEN");
    karten->addAttribute(new Vel3D::XMLAttribute(L"MARK_FALLOFF", static_cast<int>(markFalloff)));
    karten->addAttribute(new Vel3D::XMLAttribute(L"MARK_MIN", Vel3D::doubleToText(markMin)));
    Vel3D::XMLNode *tip = addElement(node, L"TIP");
    tip->addAttribute(new Vel3D::XMLAttribute(L"VERSCHIEBUNG", pairText(tipOffsetBase)));
    tip->addAttribute(new Vel3D::XMLAttribute(L"ROTATION", Vel3D::doubleToText(tipRotationBase)));
    tip->addAttribute(new Vel3D::XMLAttribute(L"TIP_DAUER", Vel3D::doubleToText(tipDauer)));
    tip->addAttribute(new Vel3D::XMLAttribute(L"VERSCHIEBUNG_MAX", pairText(tipOffsetMax)));
    tip->addAttribute(new Vel3D::XMLAttribute(L"ROTATION_MAX", Vel3D::doubleToText(tipRotationMax)));
}

// At p = 0 the result is the base, at 1 the maximum: base 10 and maximum 30 give 15 at 0.25. p is
// not limited, so 1.5 gives 40. The results are a snapshot: after a change to a base or maximum
// this has to run again. The param field itself is not updated.
void Style::applyStyleParam(const float &p)
{
    const auto between = [p](float base, float max) { return base + (max - base) * p; };
    offsetFactor = D3DXVECTOR2(between(offsetFactorBase.x, offsetFactorMax.x),
                               between(offsetFactorBase.y, offsetFactorMax.y));
    randomOffset = D3DXVECTOR2(between(randomOffsetBase.x, randomOffsetMax.x),
                               between(randomOffsetBase.y, randomOffsetMax.y));
    randomRotation = between(randomRotationBase, randomRotationMax);
    tipOffset = D3DXVECTOR2(between(tipOffsetBase.x, tipOffsetMax.x), between(tipOffsetBase.y, tipOffsetMax.y));
    tipRotation = between(tipRotationBase, tipRotationMax);
}

} // namespace Solitaire
