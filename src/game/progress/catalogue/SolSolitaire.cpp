/*
 * Builds a game from its XML element together with its variants, and settles which preview it
 * shows. The variants come first, because the first of them supplies the default preview file and
 * texture that the game's own keys may then replace. The keys are read through one shared table,
 * whose entries write to the game, its chapter thresholds or the reading state. The star total and
 * the fallback texture follow last, as both depend on what the keys said.
 */
#include "game/progress/catalogue/SolSolitaire.h"

#include "engine/graphics/textures/Texture2D.h"
#include "game/progress/catalogue/CatalogueKeys.h"
#include "game/progress/catalogue/SolVariant.h"

namespace Solitaire {

namespace {

using namespace catalogue;

struct GameReading {
    SolSolitaire &game;
    // Refers to the game's m_preview itself, so the PREVIEW key replaces the texture in place.
    Vel3D::Texture2D *&preview;
    bool hasStars = false;
};

using R = GameReading;

const std::vector<Key<R>> &gameKeys()
{
    static const std::vector<Key<R>> keys = [] {
        auto entry = [](Key<SolEntry> key) {
            // The reader is captured by value, because the key passed in is gone once the table is
            // built.
            return Key<R>{key.name, [read = key.read](const Vel3D::XMLNode &n, const wchar_t *k, R &r) {
                              read(n, k, r.game);
                          }};
        };
        auto chapter = [](const wchar_t *name, std::array<std::uint32_t, 3> ChapterThresholds::*member) {
            return Key<R>{name, [read = counts<ChapterThresholds>(name, member).read](const Vel3D::XMLNode &n,
                                                                                         const wchar_t *k, R &r) {
                              read(n, k, r.game.chapter);
                          }};
        };
        std::vector<Key<R>> list = {
            {L"PREVIEW_FILE",
             [](const Vel3D::XMLNode &n, const wchar_t *k, R &r) { Vel3D::readText(n, k, r.game.previewFile); }},
            {L"PREVIEW",
             [](const Vel3D::XMLNode &n, const wchar_t *k, R &r) {
                 std::wstring name;
                 if (!Vel3D::readText(n, k, name))
                     return;
                 // The reference taken from the first variant is given back before the new texture
                 // overwrites the pointer. If no texture has that name the pointer becomes null,
                 // and the constructor loads one from previewFile.
                 if (r.preview)
                     r.preview->release();
                 r.preview = findPreviewTexture(n, name, r.game.previewFile);
             }},
            entry(textIdKey<SolEntry>()),
            entry(extraBannerKey<SolEntry>()),
            entry(shownKey<SolEntry>()),
        };
        for (const Key<SolEntry> &key : overrideKeys<SolEntry>())
            list.push_back(entry(key));
        list.push_back(entry(alternativeBackgroundKey<SolEntry>()));
        list.push_back({L"EXTRA_CARDS", [read = counts<ChapterThresholds>(L"EXTRA_CARDS", &ChapterThresholds::stars)
                                                    .read](const Vel3D::XMLNode &n, const wchar_t *k, R &r) {
                            read(n, k, r.game.chapter);
                            // Presence alone counts here, whatever values the attribute holds; the
                            // constructor sums the variants' stars on the strength of it.
                            r.hasStars = Vel3D::findAttribute(n, k) != nullptr;
                        }});
        list.push_back(chapter(L"GOLD", &ChapterThresholds::gold));
        list.push_back(chapter(L"SILVER", &ChapterThresholds::silver));
        list.push_back(chapter(L"BRONZE", &ChapterThresholds::bronze));
        return list;
    }();
    return keys;
}

} // namespace

SolSolitaire::SolSolitaire(const Vel3D::XMLNode &node) : SolEntry(node, L"GAME_")
{
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"VARIANTE")
            continue;
        auto *variant = new SolVariant(*child);
        if (m_variants.empty()) {
            previewFile = variant->previewFile;
            m_preview = variant->getPreviewTexture();
            // The variant keeps its own reference and the game takes a second one, so each can
            // release the texture independently.
            if (m_preview)
                m_preview->addRef();
        }
        m_variants.push_back(variant);
    }
    GameReading reading{*this, m_preview};
    readKeys(node, gameKeys(), {L"VARIANTE"}, reading);
    // For variants with 3, 5 and 4 stars in level this gives 12.
    if (reading.hasStars)
        for (const SolVariant *variant : m_variants)
            starsAvailable += variant->starsInLevel;
    if (!m_preview)
        m_preview = loadPreviewTexture(node, previewFile);
}

SolSolitaire::~SolSolitaire()
{
    for (SolVariant *variant : m_variants)
        variant->release();
    if (m_preview)
        m_preview->release();
}

SolVariant *SolSolitaire::findVariant(const std::wstring &name) const { return Vel3D::findNamedObject(m_variants, name); }

} // namespace Solitaire
