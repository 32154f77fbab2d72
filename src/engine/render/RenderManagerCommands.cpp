// The render manager's RP_ console commands: post effects switched and
// their values set and read through the global string mappings, the
// qualities and skip level, the passes' render references, and the HDR and
// deferred renderers' settings, dumps and lights. Every manager registers
// all of them; the console hands a line to each, and each answers.
#include "engine/render/RenderManager.h"

#include "engine/core/app/AppInfo.h"
#include "engine/render/DeferredLight.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderPass.h"

#include <locale>
#include <sstream>

namespace Vel3D {

namespace {

// A float as a wide stream writes it by default (six significant digits).
std::wstring floatText(float value)
{
    // A new stream takes the global locale, which could write 0.5 as "0,5" or group thousands. The
    // classic locale keeps the decimal point, so a printed value reads the same on every system:
    // 0.1234567 gives "0.123457".
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Replies used in several places. kSet says that the call was made; handlers whose call gives an
// answer choose between it and kNotFound.
const wchar_t *const kSet = L"gesetzt";
const wchar_t *const kNotFound = L"Param wurde nicht gefunden";
const wchar_t *const kLightExists = L"es gibt bereits ein Licht mit diesen Namen!";

// The type word of a mapping kind in the parameter listing.
std::wstring kindWord(std::int32_t kind)
{
    // The vector and matrix kinds are tested before the range below, so that the range cannot
    // report either of them as FLOAT, wherever their numbers lie.
    if (kind == kMapVector)
        return L"VECTOR";
    if (kind == kMapMatrix)
        return L"MATRIX";
    if (kind >= 0 && kind <= kMapEnable)
        return L"FLOAT";
    // A kind outside the range still gets its line in the listing, which then ends after "Typ: ".
    return L"";
}

// Adds the candidate if it begins with what was typed. The comparison is case-sensitive, and an
// empty text matches every candidate. A candidate shorter than the typed text simply does not
// match, because compare cuts its range at the end of the string: "low" against "lower" compares
// "low" with "lower".
void offer(std::vector<std::wstring> &suggestions, const std::wstring &candidate, const std::wstring &typed)
{
    if (candidate.compare(0, typed.size(), typed) == 0)
        suggestions.push_back(candidate);
}

// A file stem for a dump: no folder separator, no drive and no "..".
bool isBareStem(const std::wstring &stem)
{
    // An empty stem passes, and runSaveAll then uses the dumps path alone. Two dots in a row are
    // refused anywhere, so "a..b" fails while "a.b" passes.
    return stem.find_first_of(L"\\/:") == std::wstring::npos && stem.find(L"..") == std::wstring::npos;
}

} // namespace

// One row of the command table. The handler is a plain function pointer, so the lambdas in the
// table must not capture anything; the manager comes in as an argument, which lets one table serve
// all managers.
struct RenderManager::Command {
    const wchar_t *name;
    // Handed to ConsoleCommand at registration. A handler's highest index is one less than this
    // number, so a change to one needs a change to the other. The two SaveAll rows say 0, yet
    // runSaveAll accepts an optional stem and checks the actual count itself.
    int parameters;
    const wchar_t *help;
    void (*run)(RenderManager &manager, TypedConsoleCommand &line);
};

// The table behind both registerCommands and execute: a new row is registered and dispatched
// without further code, but suggestions for its parameter need a branch in complete.
const std::vector<RenderManager::Command> &RenderManager::commands()
{
    using Line = TypedConsoleCommand;
    using M = RenderManager;
    // Built once, at the first call, and shared by every manager afterwards.
    static const std::vector<Command> table = {
        {L"RP_POST_addActiveEffect", 1, L"RP_POST_addActiveEffect Name; fügt Posteffekt hinzu",
         [](M &m, Line &l) {
             // An unknown name arrives as null, which activatePostEffect ignores, as it does an
             // effect already active; the reply is the same in each case.
             m.activatePostEffect(m.findPostEffect(l.getString(0)));
             l.result = kSet;
         }},
        {L"RP_POST_removeActiveEffect", 1, L"RP_POST_removeActiveEffect Name; entfernt Posteffekt",
         [](M &m, Line &l) {
             m.deactivatePostEffect(m.findPostEffect(l.getString(0)));
             l.result = L"entfernt";
         }},
        {L"RP_POST_setParamFloat", 2, L"RP_POST_setParamFloat Name Wert; setzt einen Posteffect Parameter Float",
         [](M &m, Line &l) { l.result = m.setPostEffectParamFloat(l.getString(0), l.getFloat(1)) ? kSet : kNotFound; }},
        {L"RP_POST_setParamVector", 5, L"RP_POST_setParamVector Name Wert; setzt einen Posteffect Parameter Vector",
         [](M &m, Line &l) {
             const D3DXVECTOR4 value(l.getFloat(1), l.getFloat(2), l.getFloat(3), l.getFloat(4));
             l.result = m.setPostEffectParamVector(l.getString(0), value) ? kSet : kNotFound;
         }},
        {L"RP_POST_getParamFloat", 1, L"RP_POST_getParamFloat Name; gibt einen Posteffect Parameter Float",
         [](M &m, Line &l) {
             // Starts at 0 because a mapping without entries answers true and leaves the value
             // unwritten; the reply is then "Wert: 0".
             float value = 0;
             if (m.getPostEffectParamFloat(l.getString(0), value))
                 l.result = std::wstring(L"Wert: ").append(floatText(value));
             else
                 l.result = kNotFound;
         }},
        {L"RP_POST_getParamVector", 1, L"RP_POST_getParamVector Name; gibt einen Posteffect Parameter Vector",
         [](M &m, Line &l) {
             // Zeroed for the same reason as in the float command: success does not prove that an
             // entry wrote the vector.
             D3DXVECTOR4 value(0, 0, 0, 0);
             if (!m.getPostEffectParamVector(l.getString(0), value)) {
                 l.result = kNotFound;
                 return;
             }
             // Each component is followed by a space, the last one too: (1, 0, 0.5, 1) gives
             // "Wert: 1 0 0.5 1 ".
             std::wstring text = L"Wert: ";
             for (float component : {value.x, value.y, value.z, value.w})
                 text.append(floatText(component)).append(L" ");
             l.result = text;
         }},
        {L"RP_POST_getAllParamListe", 0, L"RP_POST_getAllParamListe; gibt Liste mit allen Posteffect Parametern",
         [](M &m, Line &l) {
             // The line break goes before each line but the first, so the text does not end in
             // one. A global name that stands for two effects appears twice, and the order is that
             // of an unordered map, so it must not be relied on.
             std::wstring text;
             for (const PostEffectParamInfo &info : m.getPostEffectParamList()) {
                 if (!text.empty())
                     text += L"\n";
                 text.append(info.globalName).append(L" Typ: ").append(kindWord(info.kind));
             }
             l.result = text;
         }},
        {L"RP_setShadowQuality", 1, L"RP_setShadowQuality OFF/LOW/MED/HIGH; setzt die Schattenqualität",
         [](M &m, Line &l) {
             // The word is lowered before the conversion, so HIGH, High and high mean the same.
             m.setShadowQuality(qualityFromConsoleWord(l.getLowerString(0)));
             l.result = kSet;
         }},
        {L"RP_setWaterQuality", 1, L"RP_setWaterQuality OFF/LOW/MED/HIGH; setzt die Wasserqualität",
         [](M &m, Line &l) {
             m.setWaterQuality(qualityFromConsoleWord(l.getLowerString(0)));
             l.result = kSet;
         }},
        {L"RP_skipPosteffects", 1, L"RP_skipPosteffects 0 - 10; setzt die Posteffektqualität (kleiner ist besser)",
         [](M &m, Line &l) {
             m.setPostEffectSkipLevel(static_cast<std::uint32_t>(l.getInt(0)));
             l.result = kSet;
         }},
        {L"RP_printActiveRefCnts", 0, L"RP_printActiveRefCnts; zeigt wie oft auf einen Renderpass verwiesen wird",
         [](M &m, Line &l) {
             // These are the render references, not the object reference the list itself holds, so
             // a count of 0 is possible for a pass that is still listed.
             std::wstring text;
             for (const RenderPass *pass : m.getRenderPasses())
                 text.append(pass->getName()).append(L" ").append(std::to_wstring(pass->getRenderRefCount())).append(
                     L"\n");
             l.result = text;
         }},
        {L"RP_HDR", 1, L"RP_HDR 0-7; HDR aktivieren",
         [](M &m, Line &l) {
             // Goes through the manager instead of straight to the HDR renderer, as the other HDR
             // commands do, because the mode is also stored process-wide.
             m.setHDRMode(static_cast<std::uint32_t>(l.getInt(0)));
             l.result = kSet;
         }},
        {L"RP_HDR_MiddleGray", 1, L"RP_HDR_MiddleGray 0 - 1; Referenzwert für Tonemapping",
         [](M &m, Line &l) {
             m.getHDRRenderer().setMiddleGray(l.getFloat(0));
             l.result = kSet;
         }},
        {L"RP_HDR_Tonemapping", 1, L"RP_HDR_Tonemapping 0 - 2; Tonemappingoperator 0 = aus",
         [](M &m, Line &l) {
             m.getHDRRenderer().setToneMapping(l.getInt(0));
             l.result = kSet;
         }},
        {L"RP_HDR_Blueshift", 1, L"RP_HDR_Blueshift 0 / 1; Blueshift an / aus",
         [](M &m, Line &l) {
             m.getHDRRenderer().setBlueShift(l.getBool(0));
             l.result = kSet;
         }},
        {L"RP_HDR_BloomStarScale", 2, L"RP_HDR_BloomStarScale bloom star; Bloom- und StarScale setzen",
         [](M &m, Line &l) {
             m.getHDRRenderer().setBloomStarScale(l.getFloat(0), l.getFloat(1));
             l.result = kSet;
         }},
        {L"RP_HDR_GlareType", 1, L"RP_HDR_GlareType type; Glaretype setzen",
         [](M &m, Line &l) {
             m.getHDRRenderer().setGlareType(l.getInt(0));
             l.result = kSet;
         }},
        {L"RP_HDR_MinMaxLuminace", 2, L"RP_HDR_MinMaxLuminace min max; setze die maximal adaptierte Lichtstärke",
         [](M &m, Line &l) {
             m.getHDRRenderer().setMinMaxLuminance(l.getFloat(0), l.getFloat(1));
             l.result = kSet;
         }},
        {L"RP_HDR_BrightPassParams", 2,
         L"RP_HDR_BrightPassParams threshold offset; setze die Parameter für den Brightpass",
         [](M &m, Line &l) {
             m.getHDRRenderer().setBrightPassParams(l.getFloat(0), l.getFloat(1));
             l.result = kSet;
         }},
        {L"RP_HDR_SaveAll", 0, L"RP_HDR_SaveAll; speichert alle HDR TexturBuffer",
         [](M &m, Line &l) { m.runSaveAll(l, true); }},
        {L"RP_DEF", 1, L"RP_DEF 0/1; aktiviert Deferred Rendering",
         [](M &m, Line &l) {
             // setAllowed is static and so applies to the whole process, while setEnabled reaches
             // this manager's renderer alone. The other managers switch theirs when the console
             // hands them the same line.
             DeferredRenderer::setAllowed(l.getBool(0));
             m.getDeferredRenderer().setEnabled(l.getBool(0));
             l.result = kSet;
         }},
        {L"RP_DEF_SaveAll", 0, L"RP_DEF_SaveAll; speichert alle Deferred TexturBuffer",
         [](M &m, Line &l) { m.runSaveAll(l, false); }},
        {L"RP_DEF_addPointLight", 7, L"RP_DEF_addPointLight Name color_hex x y z radius i; fügt ein Punktlicht hinzu",
         [](M &m, Line &l) { m.runAddLight(l, DeferredLight::POINT); }},
        {L"RP_DEF_addDirectionalLight", 6,
         L"RP_DEF_addDirectionalLight Name color_hex dx dy dz i; fügt ein Richtungslicht hinzu",
         [](M &m, Line &l) { m.runAddLight(l, DeferredLight::DIRECTIONAL); }},
        {L"RP_DEF_addSpotLight", 11,
         L"RP_DEF_addSpotLight Name color_hex x y z dx dy dz radius theta i; fügt ein Spotlicht hinzu",
         [](M &m, Line &l) { m.runAddLight(l, DeferredLight::SPOT); }},
        {L"RP_DEF_removeLight", 1, L"RP_DEF_removeLight Name; löscht ein vorhandenes Licht",
         [](M &m, Line &l) {
             DeferredRenderer &deferred = m.getDeferredRenderer();
             DeferredLight *light = deferred.findLight(l.getString(0));
             // After the removal the pointer is only compared with null for the reply and not
             // dereferenced, since the light may be gone by then.
             if (light)
                 deferred.removeLight(light);
             l.result = light ? L"gelöscht!" : L"es gibt kein Licht mit diesen Namen!";
         }},
        {L"RP_DEF_BlurLights", 1, L"RP_DEF_BlurLights 0/1; zeichnet die Lightmap weich an/aus",
         [](M &m, Line &l) {
             m.getDeferredRenderer().setBlurLights(l.getBool(0));
             l.result = kSet;
         }},
    };
    return table;
}

void RenderManager::registerCommands()
{
    for (const Command &command : commands())
        registerCommand(new ConsoleCommand(command.name, command.parameters, command.help));
}

void RenderManager::execute(ConsoleCommand &command, TypedConsoleCommand &line)
{
    // Commands are matched by name, and the search ends at the first match. A name that is not in
    // the table leaves the line's result as it was.
    for (const Command &each : commands())
        if (command.is(each.name)) {
            each.run(*this, line);
            return;
        }
}

void RenderManager::complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions)
{
    // Suggestions are made for the first parameter only; commands without a branch below add none.
    const std::wstring typed = line.getString(0);
    if (line.is(L"RP_POST_setParamFloat") || line.is(L"RP_POST_setParamVector")) {
        const bool vectors = line.is(L"RP_POST_setParamVector");
        for (const PostEffectParamInfo &info : getPostEffectParamList()) {
            const bool isVector = info.kind == kMapVector;
            // The && binds tighter than the conditional: the vector command offers vectors only,
            // the float command everything that is neither vector nor matrix, which matches what
            // kindWord calls FLOAT for the known kinds.
            if (vectors ? isVector : !isVector && info.kind != kMapMatrix)
                offer(suggestions, info.globalName, typed);
        }
    } else if (line.is(L"RP_POST_addActiveEffect")) {
        // Every loaded effect is offered, active or not; the removal below offers just the active
        // ones.
        for (const PostEffect *effect : m_postEffects)
            offer(suggestions, effect->getName(), typed);
    } else if (line.is(L"RP_POST_removeActiveEffect")) {
        for (const PostEffect *effect : m_postEffectRenderer.activeEffects)
            offer(suggestions, effect->getName(), typed);
    } else if (line.is(L"RP_setShadowQuality") || line.is(L"RP_setWaterQuality")) {
        // The words are lower case and offer compares case-sensitively, so the lowered parameter
        // is used here instead of the typed one: "HI" still finds "high".
        for (const wchar_t *word : {L"off", L"low", L"med", L"high"})
            offer(suggestions, word, line.getLowerString(0));
    } else if (line.is(L"RP_DEF_removeLight")) {
        for (const DeferredLight *light : m_deferredRenderer.getLights())
            offer(suggestions, light->getName(), typed);
    }
}

void RenderManager::runAddLight(TypedConsoleCommand &line, int type)
{
    // The colour is read as AARRGGBB, while D3DXCOLOR takes red, green, blue, alpha, so the top
    // byte goes last. For ffff8000 this gives red 1, green 128 / 255 = 0.502, blue 0 and alpha 1;
    // a value without the top byte, such as ff8000, has alpha 0.
    const std::uint32_t argb = line.getHex(1);
    const D3DXCOLOR colour(static_cast<float>((argb >> 16) & 0xffu) / 255.0f,
                           static_cast<float>((argb >> 8) & 0xffu) / 255.0f, static_cast<float>(argb & 0xffu) / 255.0f,
                           static_cast<float>((argb >> 24) & 0xffu) / 255.0f);
    const std::wstring name = line.getString(0);
    // Tested before a light is made, so a name in use costs no object.
    if (m_deferredRenderer.findLight(name)) {
        line.result = kLightExists;
        return;
    }
    // Parameters 2 to 4 are the position of a point or spot light but the direction of a
    // directional one.
    const D3DXVECTOR3 first(line.getFloat(2), line.getFloat(3), line.getFloat(4));
    DeferredLight *light = nullptr;
    // The parameters after the vector differ by type: a point light has its radius at 5 and i at
    // 6, a directional one has i at 5, a spot light its direction at 5 to 7, then radius, theta
    // and i at 8 to 10. Any type other than the first two is made a spot light.
    if (type == DeferredLight::POINT)
        light = DeferredLight::createPointLight(name, colour, first, line.getFloat(5), line.getFloat(6));
    else if (type == DeferredLight::DIRECTIONAL)
        light = DeferredLight::createDirectionalLight(name, colour, first, line.getFloat(5));
    else
        light = DeferredLight::createSpotLight(name, colour, first,
                                               D3DXVECTOR3(line.getFloat(5), line.getFloat(6), line.getFloat(7)),
                                               line.getFloat(8), line.getFloat(9), line.getFloat(10));
    // addLight can refuse as well, and its refusal gets the same reply as the test above.
    line.result = m_deferredRenderer.addLight(light) ? L"erstellt" : kLightExists;
    // Gives back the reference held here since the creation, whether the light was added or
    // refused; the pointer must not be used after this.
    light->release();
}

void RenderManager::runSaveAll(TypedConsoleCommand &line, bool hdr)
{
    // The stem is optional, so the count is asked before the parameter is read.
    const std::wstring stem = line.getParameterCount() > 0 ? line.getString(0) : std::wstring();
    if (!isBareStem(stem)) {
        line.result = L"nur ein Dateiname ohne Pfad; nicht gespeichert!";
        return;
    }
    // The stem is checked before it is appended, because a separator or ".." would lead out of the
    // dumps folder. With the stem "test" the path ends in "\dumps\test".
    std::wstring directory = AppInfo::getInstance().getSavePath() + L"\\dumps";
    if (!stem.empty())
        directory += L"\\" + stem;
    const bool saved = hdr ? m_hdrRenderer.saveAll(directory) : m_deferredRenderer.saveAll(directory);
    line.result = saved ? L"gespeichert!" : L"nicht gespeichert!";
}

} // namespace Vel3D
