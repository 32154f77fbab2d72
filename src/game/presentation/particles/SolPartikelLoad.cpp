// Reading particle and emitter templates and emitter entries from the
// elements of a particle file.

#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLProperty.h"
#include "engine/core/spline/Spline.h"
#include "game/presentation/style/StyleRead.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Solitaire {

namespace {

// min [max]: the first value sets both, a second the maximum.
void readRange(const Vel3D::XMLNode &node, std::wstring_view key, float &min, float &max)
{
    // When nothing is read, both ends stay as they were, so a default or a value copied from a
    // template survives.
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values) || values.empty())
        return;
    min = max = values[0];
    if (values.size() > 1)
        max = values[1];
}

// x min, y min [x max [y max]]: the first value sets x minimum and maximum,
// the second y minimum and maximum, the third x maximum, the fourth y
// maximum; a fifth is handed back as `extra`.
void readRange4(const Vel3D::XMLNode &node, std::wstring_view key, D3DXVECTOR2 &min, D3DXVECTOR2 &max,
                bool *extra = nullptr)
{
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values))
        return;
    // Each value overwrites only its own part: "1 2 3" gives min (1, 2) and max (3, 2), the y
    // maximum still being the second value.
    if (values.size() > 0)
        min.x = max.x = values[0];
    if (values.size() > 1)
        min.y = max.y = values[1];
    if (values.size() > 2)
        max.x = values[2];
    if (values.size() > 3)
        max.y = values[3];
    // Cut to a whole number before the test, so 0.5 reads as false; with fewer than five values
    // the flag is left alone.
    if (extra && values.size() > 4)
        *extra = static_cast<std::int64_t>(values[4]) != 0;
}

void readFlag(const Vel3D::XMLNode &node, std::wstring_view key, bool &out)
{
    std::int32_t value = 0;
    if (Vel3D::readInt(node, key, value))
        out = value != 0;
}

// The curve's keys replaced by the VALUE_DELTATIME children of the element.
template <class Curve, class ReadValue>
void readCurve(const Vel3D::XMLNode &element, Curve &curve, ReadValue readValue)
{
    // The curve may hold keys copied from a template. They are dropped and the total is recomputed
    // before new keys go in, so an element without usable children leaves the curve empty.
    curve.keys.clear();
    curve.computeTotalDuration();
    for (const Vel3D::XMLNode *child : element.getChildren()) {
        if (child->getName() != L"VALUE_DELTATIME") {
            Vel3D::warnAt(*child, L"unknown element in a life curve");
            continue;
        }
        Vel3D::checkNames(*child, {L"VALUE", L"DELTA_TIME"}, {});
        float duration = 0.0f;
        Vel3D::readFloat(*child, L"DELTA_TIME", duration);
        curve.addKey(readValue(*child), duration, true);
    }
    curve.setPosition(0.0f);
}

// A key whose VALUE gives no colour still enters the curve with its duration, as opaque white.
D3DXCOLOR readCurveColour(const Vel3D::XMLNode &node)
{
    std::vector<std::uint32_t> values;
    if (readHexList(node, L"VALUE", values) && !values.empty())
        return colourOf(values[0]);
    return D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
}

// One number scales both axes: "2" gives (2, 2), "2 3" gives (2, 3), and no number gives the
// neutral (1, 1).
D3DXVECTOR2 readCurveScale(const Vel3D::XMLNode &node)
{
    std::vector<float> values;
    if (!Vel3D::readFloats(node, L"VALUE", values) || values.empty())
        return D3DXVECTOR2(1.0f, 1.0f);
    return D3DXVECTOR2(values[0], values.size() > 1 ? values[1] : values[0]);
}

// START / END of an entry's path: a [b [c [d]]], a missing later value
// repeating the last one given.
bool readRect(const Vel3D::XMLNode &node, std::wstring_view key, D3DXVECTOR4 &out)
{
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values) || values.empty())
        return false;
    // "10 20" becomes (10, 20, 20, 20): for i = 2 and 3 the index is held to 1. The emptiness test
    // above keeps size() - 1 from wrapping.
    float v[4];
    for (std::size_t i = 0; i < 4; ++i)
        v[i] = values[std::min(i, values.size() - 1)];
    out = D3DXVECTOR4(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace

// Shared with SolPartikelEmitter::load, which appends its own names to a copy. A key added to
// loadParticleKeys has to be added here too, or checkNames reports it.
const std::vector<std::wstring_view> &SolPartikel::particleAttributeNames()
{
    static const std::vector<std::wstring_view> names = {
        L"NAME",     L"VORLAGE",   L"ANIMATION", L"END_IF_ANI_FINISHED", L"SYNC_WITH_ANI",   L"IGNORE_CAMERA",
        L"SOUND",    L"LIFETIME",  L"ROTATION_SPEED", L"ROTATION",       L"COLOR",           L"POSITION",
        L"SIZE",     L"ROTATION_CENTER", L"GRAVITATION", L"SPEED",       L"DIRECTION"};
    return names;
}

const std::vector<std::wstring_view> &SolPartikel::particleChildNames()
{
    static const std::vector<std::wstring_view> names = {L"ANIMATIONEN", L"SPLINE", L"COLOR_AT_LIFE",
                                                         L"SCALE_AT_LIFE"};
    return names;
}

// Checking is kept apart from reading because an emitter accepts more names: its load checks
// longer lists and then calls loadParticleKeys directly.
void SolPartikel::load(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, particleAttributeNames(), particleChildNames());
    loadParticleKeys(node);
}

// Takes the template first and the element's own keys after it. The readers leave a value alone
// when its key is missing, so the element overrides just what it names.
void SolPartikel::loadParticleKeys(const Vel3D::XMLNode &node)
{
    std::wstring text;
    if (Vel3D::readText(node, L"VORLAGE", text)) {
        // For an emitter, the name of an emitter template is no error here:
        // SolPartikelEmitter::load copied from it before calling this method. An emitter may also
        // name a particle template and gets a particle's values from it.
        if (SolPartikel *source = PartikelManager::getInstance().findParticleTemplate(text))
            copyFrom(*source);
        else if (!PartikelManager::getInstance().findEmitterTemplate(text))
            Vel3D::warnAt(node, std::wstring(L"VORLAGE \"").append(text).append(L"\" names no template defined before it"));
    }
    // Names are appended to any the template brought, whereas a curve or range given below
    // replaces the old one.
    if (Vel3D::readText(node, L"ANIMATION", text))
        animationNames.push_back(text);
    if (const Vel3D::XMLNode *names = node.getChild(L"ANIMATIONEN"))
        for (const Vel3D::XMLProperty *value : names->getValues())
            animationNames.push_back(value->getValue());
    readFlag(node, L"END_IF_ANI_FINISHED", endWhenAnimationEnds);
    readFlag(node, L"SYNC_WITH_ANI", syncWithAnimation);
    Vel3D::readInt(node, L"IGNORE_CAMERA", group);
    Vel3D::readText(node, L"SOUND", sound);
    if (const Vel3D::XMLNode *spline = node.getChild(L"SPLINE"))
        setPath(new Vel3D::Spline(*spline), pathMode);
    if (const Vel3D::XMLNode *curve = node.getChild(L"COLOR_AT_LIFE"))
        readCurve(*curve, colourCurve, readCurveColour);
    if (const Vel3D::XMLNode *curve = node.getChild(L"SCALE_AT_LIFE"))
        readCurve(*curve, scaleCurve, readCurveScale);
    readRange(node, L"LIFETIME", lifetimeMin, lifetimeMax);
    readRange(node, L"ROTATION_SPEED", rotationSpeedMin, rotationSpeedMax);
    readRange(node, L"ROTATION", rotationMin, rotationMax);
    std::vector<std::uint32_t> colours;
    // The list mixes two colours and a switch: the third number is only tested against 0, and with
    // fewer than three the switch keeps its value.
    if (readHexList(node, L"COLOR", colours) && !colours.empty()) {
        colourMin = colourMax = colourOf(colours[0]);
        if (colours.size() > 1)
            colourMax = colourOf(colours[1]);
        if (colours.size() > 2)
            colourPerChannel = colours[2] != 0;
    }
    readRange4(node, L"POSITION", positionMin, positionMax);
    readRange4(node, L"SIZE", sizeMin, sizeMax, &oneSizeFactor);
    readRange4(node, L"ROTATION_CENTER", rotationCentreMin, rotationCentreMax);
    readRange4(node, L"GRAVITATION", gravitationMin, gravitationMax);
    readRange(node, L"SPEED", speedMin, speedMax);
    readRange(node, L"DIRECTION", directionMin, directionMax);
}

// In a constructor the virtual call reaches this class's load, not that of a derived class. The
// place is stored last, so it is this element's own whatever load copied from another template.
SolPartikelEmitter::SolPartikelEmitter(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    load(node);
    sourcePlace = std::make_shared<const Vel3D::DataPlace>(node.getPlace());
}

// Goes from general to specific: emitter template, particle keys, emitter keys, entries. The
// template has to come first, since copying it later would overwrite keys already read.
void SolPartikelEmitter::load(const Vel3D::XMLNode &node)
{
    std::vector<std::wstring_view> attributes = particleAttributeNames();
    attributes.insert(attributes.end(), {L"PPS", L"MAXPARTIKEL"});
    std::vector<std::wstring_view> children = particleChildNames();
    // VORLAGE is accepted twice: as an attribute it names the template to start from, as a child
    // it describes an entry to spawn.
    children.insert(children.end(), {L"PARTIKEL", L"VORLAGE"});
    Vel3D::checkNames(node, attributes, children);
    std::wstring text;
    if (Vel3D::readText(node, L"VORLAGE", text))
        if (SolPartikelEmitter *source = PartikelManager::getInstance().findEmitterTemplate(text))
            copyFrom(*source);
    loadParticleKeys(node);
    readRange(node, L"PPS", ppsMin, ppsMax);
    // Either end can exceed the limit and each is held separately: "100 90000" becomes 100 to
    // 60000.
    if (ppsMin > kMaxParticlesPerSecond || ppsMax > kMaxParticlesPerSecond) {
        // A rate no update could keep: held to the highest one.
        ppsMin = std::min(ppsMin, kMaxParticlesPerSecond);
        ppsMax = std::min(ppsMax, kMaxParticlesPerSecond);
        if (const Vel3D::XMLAttribute *pps = Vel3D::findAttribute(node, L"PPS"))
            Vel3D::warnAt(node, *pps,
                          L"PPS: more than " + std::to_wstring(static_cast<int>(kMaxParticlesPerSecond)) +
                              L" particles per second; read as that many");
    }
    std::vector<std::int32_t> counts;
    if (Vel3D::readInts(node, L"MAXPARTIKEL", counts) && !counts.empty()) {
        maxCountMin = maxCountMax = counts[0];
        if (counts.size() > 1)
            maxCountMax = counts[1];
    }
    // Entries are appended to those already there, plain names before VORLAGE children whatever
    // their order in the file. Growing the vector can move its elements, so pointers to entries,
    // as in candidates, have to be rebuilt after loading.
    if (const Vel3D::XMLNode *names = node.getChild(L"PARTIKEL"))
        for (const Vel3D::XMLProperty *value : names->getValues())
            entries.emplace_back(value->getValue());
    for (const Vel3D::XMLNode *child : node.getChildren())
        if (child->getName() == L"VORLAGE")
            entries.emplace_back(*child);
}

PartikelEintrag::PartikelEintrag(const Vel3D::XMLNode &node)
{
    Vel3D::checkNames(node, {L"NAME", L"START", L"ENDE", L"MAX_ANZ", L"SOUND", L"CIRCLE", L"REMOVE_OTHERS", L"PROP"},
                      {L"SPLINE"});
    Vel3D::readText(node, L"NAME", name);
    Vel3D::readFloat(node, L"START", start);
    Vel3D::readFloat(node, L"ENDE", end);
    float most = 0.0f;
    if (Vel3D::readFloat(node, L"MAX_ANZ", most)) {
        // Truncated toward zero, held to what a 32-bit count can say.
        most = std::clamp(most, -2147483648.0f, 2147483520.0f);
        // The upper bound is the largest float below 2^31; the next one is 2^31 itself, which the
        // cast could not hold. 2.9 becomes 2 and -2.9 becomes -2.
        maxCount = static_cast<std::int32_t>(most);
    }
    Vel3D::readText(node, L"SOUND", sound);
    readFlag(node, L"CIRCLE", circle);
    readFlag(node, L"REMOVE_OTHERS", removeOthers);
    if (Vel3D::readFloat(node, L"PROP", weight))
        cumulativeShare = weight;
    if (const Vel3D::XMLNode *spline = node.getChild(L"SPLINE")) {
        Vel3D::checkNames(*spline, {L"START", L"END", L"AMP", L"FREQ", L"MODE"}, {});
        // Set before START and END are read: a path missing one of them is reported but still
        // used, with the member's default for that end.
        hasPath = true;
        if (!readRect(*spline, L"START", pathStart))
            Vel3D::warnAt(*spline, L"path without START starts at (0, 0)");
        if (!readRect(*spline, L"END", pathEnd))
            Vel3D::warnAt(*spline, L"path without END ends at (0, 0)");
        Vel3D::readFloat(*spline, L"AMP", amplitude);
        Vel3D::readInt(*spline, L"FREQ", halfWaves, -1000, 1000);
        Vel3D::readInt(*spline, L"MODE", pathMode);
    }
}

// The rectangle's x and y are its extent, z and w its offset, and u and v run backwards: for (10,
// 20, 30, 40), u = v = 1 gives (30, 40) and u = v = 0 gives (40, 60).
D3DXVECTOR2 PartikelEintrag::pointIn(const D3DXVECTOR4 &rect, float u, float v)
{
    return D3DXVECTOR2(rect.z + (1.0f - u) * rect.x, rect.w + (1.0f - v) * rect.y);
}

} // namespace Solitaire
