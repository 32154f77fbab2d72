/*
 * Builds a variant from its XML element: names, files, unlocks, medal thresholds and preview
 * picture. The constructor runs one shared table of keys over the element, with a VariantReading
 * carrying the variant and what was learned about PREVIEW, and picks the texture afterwards. The
 * order of the table matters, since FILE sets default names that later keys replace. The variant
 * holds one reference to its preview and one to its statistics, and releases both at the end.
 */
#include "game/progress/catalogue/SolVariant.h"

#include "engine/core/file/File.h"
#include "engine/graphics/textures/Texture2D.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/CatalogueKeys.h"

namespace Solitaire {

namespace {

using namespace catalogue;

// What reading a variant's keys needs beyond the variant: whether PREVIEW was
// there, and the texture it found.
struct VariantReading {
    SolVariant &variant;
    bool hasPreviewKey = false;
    // Carries the reference findPreviewTexture took; the constructor moves it into m_preview
    // without counting it again.
    Vel3D::Texture2D *preview = nullptr;
};

// The fields of VariantReading that the generic keys reach through it.
using VR = VariantReading;

// Keys are read in table order. FILE has to stand before TUTORIAL_FILE, PREVIEW_FILE and PREVIEW,
// because it overwrites tutorialFile and previewFile and would otherwise undo what those keys had
// set.
const std::vector<Key<VR>> &variantKeys()
{
    static const std::vector<Key<VR>> keys = [] {
        auto field = [](const wchar_t *name, std::wstring SolVariant::*member) {
            return Key<VR>{name, [member](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                              Vel3D::readText(n, k, r.variant.*member);
                          }};
        };
        // A file's name, kept only when it stays below the data folders.
        auto dataFile = [](const wchar_t *name, std::wstring SolVariant::*member) {
            return Key<VR>{name, [member](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                              if (Vel3D::readText(n, k, r.variant.*member) &&
                                  !Vel3D::checkDataName(n, k, r.variant.*member))
                                  (r.variant.*member).clear();
                          }};
        };
        // Lets a key written for SolEntry work in this table by applying it to the variant inside
        // the reading.
        auto entry = [](Key<SolEntry> key) {
            return Key<VR>{key.name, [read = key.read](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                              read(n, k, r.variant);
                          }};
        };
        auto thresholds = [](Key<VariantThresholds> key) {
            return Key<VR>{key.name, [read = key.read](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                              read(n, k, r.variant.thresholds);
                          }};
        };
        std::vector<Key<VR>> list = {
            {L"FILE",
             [](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                 if (!Vel3D::readText(n, k, r.variant.file))
                     return;
                 if (!Vel3D::checkDataName(n, k, r.variant.file))
                     r.variant.file.clear();
                 // Without these keys of their own, tutorial and preview sit beside the level
                 // file: "a\b.dat" gives "a\b.tut" and "a\b.png". A rejected FILE is empty by now,
                 // so both names become empty too.
                 r.variant.tutorialFile = withExtension(r.variant.file, L".tut");
                 r.variant.previewFile = withExtension(r.variant.file, L".png");
             }},
            dataFile(L"TUTORIAL_FILE", &SolVariant::tutorialFile),
            field(L"START_TUTORIAL", &SolVariant::startTutorial),
            field(L"SHOW_TUTORIAL", &SolVariant::showTutorial),
            field(L"SHOW_EXTENDEDTUTORIAL", &SolVariant::showExtendedTutorial),
            dataFile(L"HELP_FILE", &SolVariant::helpFile),
            field(L"PREVIEW_FILE", &SolVariant::previewFile),
            {L"PREVIEW",
             [](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                 std::wstring name;
                 // The flag records that the key was there, even when no texture has that name.
                 // The constructor then leaves the variant without a texture instead of loading
                 // one from a file.
                 if ((r.hasPreviewKey = Vel3D::readText(n, k, name)))
                     r.preview = findPreviewTexture(n, name, r.variant.previewFile);
             }},
            entry(textIdKey<SolEntry>()),
            field(L"GAMENAME", &SolVariant::gameName),
            entry(shownKey<SolEntry>()),
        };
        for (const Key<SolEntry> &key : overrideKeys<SolEntry>())
            list.push_back(entry(key));
        list.push_back(field(L"UNLOCKS_PRE", &SolVariant::unlocksPre));
        list.push_back(field(L"UNLOCKS", &SolVariant::unlocks));
        list.push_back(field(L"UNLOCKS_POST", &SolVariant::unlocks));
        list.push_back(entry(alternativeBackgroundKey<SolEntry>()));
        list.push_back(thresholds(floats<VariantThresholds>(L"PUNKTE", &VariantThresholds::points)));
        list.push_back(thresholds(counts<VariantThresholds>(L"COMBO", &VariantThresholds::combo)));
        list.push_back(thresholds(floats<VariantThresholds>(L"TIME", &VariantThresholds::time)));
        list.push_back(thresholds(floats<VariantThresholds>(L"VERH", &VariantThresholds::ratio)));
        list.push_back({L"EXTRA_CARDS", [](const Vel3D::XMLNode &n, const wchar_t *k, VR &r) {
                            std::vector<std::uint32_t> values;
                            // An attribute that is absent, unreadable or empty leaves both the
                            // thresholds and starsInLevel as they were.
                            if (!Vel3D::readUnsigneds(n, k, values) || values.empty())
                                return;
                            fillMedals(n, k, values, r.variant.thresholds.stars, 4);
                            // A fourth number gives the stars in the level; with fewer, the first
                            // one, the gold threshold, stands for it. So "3 2 1 5" gives 5 and "3
                            // 2 1" gives 3.
                            r.variant.starsInLevel = values.size() >= 4 ? values[3] : values[0];
                        }});
        list.push_back(thresholds(truncatedCounts<VariantThresholds>(L"REST_CARDS", &VariantThresholds::restCards)));
        list.push_back(entry(extraBannerKey<SolEntry>()));
        return list;
    }();
    return keys;
}

} // namespace

// Swaps the last extension for another, which must bring its own dot. A name without an extension
// gives an empty result, also when a folder in its path contains a dot, as in "a.b\c".
std::wstring withExtension(const std::wstring &file, const std::wstring &extension)
{
    const std::size_t folder = file.find_last_of(L"\\/");
    const std::size_t dot = file.rfind(L'.');
    if (dot == std::wstring::npos || (folder != std::wstring::npos && dot < folder))
        return std::wstring();
    return file.substr(0, dot) + extension;
}

SolVariant::SolVariant(const Vel3D::XMLNode &node) : SolEntry(node, L"VAR_"), gameName(L"NAME_" + getName())
{
    VariantReading reading{*this};
    readKeys(node, variantKeys(), {}, reading);
    // Runs after all keys, when previewFile has its final value. loadPreviewTexture checks that
    // name itself, which is why the PREVIEW_FILE key stores it unchecked.
    m_preview = reading.hasPreviewKey ? reading.preview : loadPreviewTexture(node, previewFile);
}

// Either pointer may be null: the preview when PREVIEW named an unknown texture, the statistics
// when none are set.
SolVariant::~SolVariant()
{
    if (m_preview)
        m_preview->release();
    if (m_statistik)
        m_statistik->release();
}

// Takes a reference to the new statistics and drops the old one; null just clears them.
void SolVariant::setStatistik(Statistik *statistik)
{
    // The new object is counted before the old one is released. If both are the same, releasing
    // first could destroy it while it is still needed.
    if (statistik)
        statistik->addRef();
    if (m_statistik)
        m_statistik->release();
    m_statistik = statistik;
}

} // namespace Solitaire
