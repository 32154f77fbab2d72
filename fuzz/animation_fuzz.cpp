// Feeds arbitrary text to the animations' readers.
// An input whose first byte is even is a speed term (the rest read as 8-bit
// text): it is parsed, evaluated, copied and evaluated again, and also tried
// as the file-name pattern of a numbered series.
// An odd first byte makes the rest a property file: the root, when it is an
// ANIMATION_2D node, and every ANIMATION_2D child (through the texture
// manager's resource reader) become animations that are played, placed,
// turned, cloned, saved and restored, and drawn through a drawer that only
// records. Files are looked up in a scratch folder that holds a small sheet
// "sheet.png" and a numbered series "ang_<angle>_<i>.png".
// Run with: fuzz_animation -dict=fuzz/fuzz_animation.dict corpus/
#include "engine/core/app/PerfTimer.h"
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/NumberedFileName.h"
#include "engine/graphics/animations/TermNode.h"
#include "engine/graphics/animations/Texture2DAnimation360.h"
#include "engine/graphics/textures/TextureManager.h"
#include "platform/base/Image.h"
#include "support/RecordingSprite.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace animationfuzz {

void writePicture(const std::filesystem::path &file, int width, int height)
{
    platform::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8));
    std::vector<std::uint8_t> bytes;
    if (platform::encodePng(image, bytes))
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "sol_fuzz_animation";
    std::filesystem::create_directories(folder, error);
    writePicture(folder / "sheet.png", 16, 8);
    for (int angle : {0, 90})
        for (int i : {0, 1})
            writePicture(folder / ("ang_" + std::to_string(angle) + "_" + std::to_string(i) + ".png"), 4, 4);
    std::filesystem::current_path(folder, error);
}

Vel3D::PerfTimer &gameClock()
{
    static Vel3D::PerfTimer timer;
    return timer;
}

void fuzzTerm(const std::wstring &text)
{
    gameClock().update();
    const std::unique_ptr<Vel3D::TermNode> term = Vel3D::parseTerm(text);
    const double value = term->evaluate();
    const Vel3D::TermNode copy(*term);
    const double again = copy.evaluate();
    (void)value;
    (void)again;
    std::wstring name;
    Vel3D::formatNumberedFileName(text, 350, 9, name);
}

void exercise(Vel3D::Texture2DAnimation &animation)
{
    graphicstest::RecordingSprite sprite;
    const Vel3D::SpriteDrawParams box({10, 20}, {100, 50}, 30, {0.5f, 0.5f},
                                      Vel3D::SpriteDrawParams::CENTRE_RELATIVE);
    const std::uint32_t types[][2] = {{Vel3D::SDP_SCALE, Vel3D::SDP_SCALE},
                                      {Vel3D::SDP_REPEAT, Vel3D::SDP_STRETCH_NUMBER},
                                      {Vel3D::SDP_CLAMP, Vel3D::SDP_REPEAT_INT}};
    animation.play();
    for (int step = 0; step < 8; ++step) {
        animation.update(step % 3 == 0 ? 1.0 / 60.0 : 0.37);
        animation.draw(&sprite, box, types[step % 3][0], types[step % 3][1], 0xFFFFFFFFu);
        if (sprite.draws.size() > 100000)
            sprite.draws.clear();
    }
    animation.setFrame(-3.5);
    animation.setReverse(!animation.isReversed());
    if (auto *angles = dynamic_cast<Vel3D::Texture2DAnimation360 *>(&animation))
        angles->setAngle(-725.0f);
    Vel3D::Texture2DAnimation *copy = animation.clone();
    Vel3D::XMLNode state(L"STATE");
    animation.saveState(state);
    copy->loadState(state);
    copy->update(0.5);
    copy->draw(&sprite, box, Vel3D::SDP_STRETCH, Vel3D::SDP_STRETCH, 0xFFFFFFFFu);
    copy->stop();
    copy->release();
}

void fuzzNode(std::string_view bytes)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, Vel3D::decodePropertyFileText(bytes), Vel3D::XML_SOURCE_TEXT))
        return;
    if (root.getName() == L"ANIMATION_2D") {
        Vel3D::Texture2DAnimation *animation = Vel3D::createAnimation(root);
        exercise(*animation);
        animation->release();
    }
    Vel3D::TextureManager &manager = Vel3D::TextureManager::getInstance();
    manager.loadResources(root);
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME");
        if (child->getName() == L"ANIMATION_2D" && name)
            if (Vel3D::Texture2DAnimation *animation = manager.findAnimation(name->getValue()))
                exercise(*animation);
    }
    manager.releaseAnimations();
    manager.releaseAll();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), Vel3D::setTermClock(&gameClock()), true);
    (void)prepared;
    if (size < 1)
        return 0;
    const std::uint8_t selector = data[0];
    if (selector % 2 == 0)
        fuzzTerm(std::wstring(data + 1, data + size));
    else
        fuzzNode(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    return 0;
}

} // namespace animationfuzz
