// Feeds arbitrary bytes, read as a property file arrives, to the style
// manager as a styles file, then the same text again as the player's
// SOLITAIRE element over it, then saves the choice and loads it into a fresh
// manager; the remainder is read as a background file, whose picture is
// picked again and drawn into a drawer that records.
//
// The first byte splits the rest: that share of it is the styles text, the
// remainder the background. The working folder is a scratch folder of the
// process's own holding a tiny card set ("tiny.kst", groups A and B, its
// face "face.png" 4 x 4) and a background ("felt.bg" with two pictures
// "felt.png") that a styles file may name.
// Run with: fuzz_styles -dict=fuzz/fuzz_styles.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/RenderContext.h"
#include "platform/base/Image.h"
#include "support/RecordingSprite.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace stylesfuzz {

// A green picture of that size.
void writePicture(const std::filesystem::path &file, int width, int height)
{
    const platform::Image image{width, height,
                                std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF20A040u)};
    platform::writePngFile(image, file);
}

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_styles." + std::to_string(getpid()));
    std::filesystem::create_directories(folder, error);
    writePicture(folder / "face.png", 4, 4);
    writePicture(folder / "felt.png", 8, 6);
    std::ofstream(folder / "tiny.kst")
        << "<KARTENSET NAME=\"tiny\" DEFAULT_SIZE=\"60 90 120 150\">"
           "<KARTENSET_SETS>\"|A|\" \"|x|\" \"|B|\" \"|x|\"</KARTENSET_SETS>"
           "<TEXTUR2D NAME=\"KREUZ_ASS\"><FILE FILENAME=\"face.png\"/></TEXTUR2D></KARTENSET>";
    std::ofstream(folder / "felt.bg") << "<BACKGROUND NAME=\"FELT\">"
                                         "<TEXTUR2D NAME=\"BACKGROUND_1\"><FILE FILENAME=\"felt.png\"/></TEXTUR2D>"
                                         "<TEXTUR2D NAME=\"BACKGROUND_2\"><FILE FILENAME=\"felt.png\"/></TEXTUR2D>"
                                         "</BACKGROUND>";
    std::filesystem::current_path(folder, error);
}

bool parse(std::string_view bytes, Vel3D::XMLNode &root)
{
    const std::wstring text = Vel3D::decodePropertyFileText(bytes);
    return Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT);
}

// Everything a player's choice reaches: the selects by index, the style
// parameter and the card scale.
std::size_t exercise(Solitaire::StyleManager &styles)
{
    std::size_t sink = styles.getKartensetSetCount() + styles.getStyles().size();
    for (int i = -1; i < 3; ++i)
        styles.selectKartensetSetByIndex(i);
    styles.setStyleParam(0.5f);
    styles.setStyleParam(2.0f);
    styles.setScaleParam(1.0f);
    if (const Solitaire::Kartenset *set = styles.getKartenset())
        sink += set->getName().size();
    return sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), Solitaire::installPictureReaders(), true);
    (void)prepared;
    if (size == 0)
        return 0;
    const std::size_t split = 1 + (size - 1) * data[0] / 256;
    const std::string_view stylesBytes(reinterpret_cast<const char *>(data + 1), split - 1);
    const std::string_view backgroundBytes(reinterpret_cast<const char *>(data + split), size - split);
    std::size_t sink = 0;

    Vel3D::XMLNode stylesRoot;
    Vel3D::XMLNode saved(L"SOLITAIRE");
    if (parse(stylesBytes, stylesRoot)) {
        Solitaire::StyleManager::resetInstance();
        Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
        styles.load(stylesRoot);
        styles.load(stylesRoot);
        sink += exercise(styles);
        styles.save(saved);
        Solitaire::StyleManager::resetInstance();
        Solitaire::StyleManager::getInstance().load(stylesRoot);
        Solitaire::StyleManager::getInstance().load(saved);
        sink += exercise(Solitaire::StyleManager::getInstance());
        Solitaire::StyleManager::resetInstance();
    }

    Vel3D::XMLNode backgroundRoot;
    if (parse(backgroundBytes, backgroundRoot)) {
        Solitaire::Background *background = Solitaire::loadBackground(backgroundRoot);
        for (int i = 0; i < 3; ++i) {
            background->pickRandomTexture();
            graphicstest::RecordingSprite sprite;
            const Solitaire::RenderContext context(&sprite, nullptr, Vel3D::FRect{0.0f, 0.0f, 64.0f, 48.0f});
            background->render(context);
            sink += sprite.draws.size();
        }
        background->release();
    }
    return static_cast<int>(sink & 0);
}

} // namespace stylesfuzz
