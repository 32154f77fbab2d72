// Feeds arbitrary text to the story file's reader and plays what it
// defines: the text is read as "Story.str" (its ANIMATIONEN_FILE may name
// "anim.ani" of a scratch folder, which holds a small sheet and an animation
// over it); every element of every part runs for three seconds in steps of
// 1/60 s; every part is entered at its first step and played by updates and
// clicks, drawn now and then through a drawer that only records; and the
// next part is chosen for a player holding every name the parts need.
// Run with: fuzz_story -dict=fuzz/fuzz_story.dict corpus/
#include "ScratchSheet.h"

#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/FontStyle.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/story/StoryDrawer.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/story/StoryPartPart.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storyfuzz {

class CountingDrawer : public Solitaire::StoryDrawer {
public:
    void drawTexture(Vel3D::Texture2D *, const platform::RECT &, const Vel3D::FRect &, std::uint32_t, std::uint32_t,
                     std::uint32_t) override
    {
        ++pictures;
    }
    const Vel3D::FontStyle *findFontStyle(const std::wstring &name) override
    {
        return name == L"default" ? &style : nullptr;
    }
    void drawText(const std::wstring &, const std::wstring &, const platform::RECT &, const Vel3D::FontStyle &) override
    {
        ++texts;
    }
    Vel3D::FontStyle style;
    std::size_t pictures = 0, texts = 0;
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (fuzzsupport::enterSheetFolder("sol_fuzz_story"), true);
    (void)prepared;
    Vel3D::XMLNode root;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (!Vel3D::parseXMLText(root, Vel3D::decodePropertyFileText(bytes), L"Story.str"))
        return 0;
    Solitaire::StoryManager &manager = Solitaire::StoryManager::getInstance();
    manager.load(root);
    CountingDrawer drawer;
    const Vel3D::FRect window(10.0f, 20.0f, 330.0f, 260.0f);
    for (Solitaire::StoryPart *part : manager.getParts()) {
        for (int frame = 0; frame < 180; ++frame)
            for (Solitaire::StoryPartPart *element : part->getElements())
                element->update(1.0f / 60.0f);
        part->currentSwitch = -1;
        bool ended = part->nextSwitch(0.0f);
        for (int frame = 0; frame < 180 && !ended; ++frame) {
            ended = part->update(1.0f / 60.0f);
            if (frame % 30 == 29) {
                part->draw(window, 0.75f, drawer);
                ended = ended || part->onClick(static_cast<float>(frame % 7) / 6.0f, static_cast<float>(frame % 5) / 4.0f);
            }
        }
    }
    Solitaire::Profil *profile = new Solitaire::Profil(std::wstring(L"Fuzz"));
    for (const Solitaire::StoryPart *part : manager.getParts())
        for (const std::wstring &name : part->getNeededUnlocks())
            profile->addUnlock(name, false);
    while (Solitaire::StoryPart *part = manager.startNextPart(profile)) {
        part->update(10.0f);
        part->draw(window, 1.0f, drawer);
        part->finish();
        part->applyPostUnlocks(*profile);
        part->applyPostPostUnlocks(*profile);
    }
    profile->release();
    Solitaire::StoryManager::destroyInstance();
    Solitaire::PartikelManager::destroyInstance();
    Vel3D::TextureManager::getInstance().releaseAnimations();
    Vel3D::TextureManager::getInstance().releaseAll();
    return 0;
}

} // namespace storyfuzz
