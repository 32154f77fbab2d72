// Feeds arbitrary bytes, read as a property file arrives, to the card-set
// reader and to the fly-spline reader, then uses both on a dealt Klondike:
// the cards take the card set and are drawn into a drawer that records,
// picked at their middle and corners (with and without the picture check),
// and every flight of the fly-spline text sends them off, frame by frame,
// drawing as they go.
//
// The first byte splits the rest: that share of it is the card set, the
// remainder the fly splines. The working folder is a scratch folder of the
// process's own with the game's data\Level\Vorlagen.def, its Klondike and
// small pictures ("face.png" 4 x 4 with transparent corners, "wide.png"
// 16 x 2) that a card set may name.
// Run with: fuzz_cardset_flight -dict=fuzz/fuzz_cardset_flight.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/PickQuery.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/base/Image.h"
#include "platform/base/TickSource.h"
#include "support/BuildPaths.h"
#include "support/PlainTableStyles.h"
#include "support/RecordingSprite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace cardsetflightfuzz {

void writePicture(const std::filesystem::path &file, int width, int height, bool roundCorners)
{
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height), 0xFFFFFFFFu);
    if (roundCorners)
        for (const int at : {0, width - 1, width * (height - 1), width * height - 1})
            image.pixels[static_cast<std::size_t>(at)] = 0x00FFFFFFu;
    std::vector<std::uint8_t> bytes;
    if (platform::encodePng(image, bytes))
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_cardset_flight." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "Level" / "Klondike", error);
    const std::filesystem::path level = testsupport::gamedataDir() / "data" / "Level";
    std::filesystem::copy_file(level / "Vorlagen.def", folder / "data" / "Level" / "Vorlagen.def",
                               std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::copy_file(level / "Klondike" / "Klondike_1.def",
                               folder / "data" / "Level" / "Klondike" / "Klondike_1.def",
                               std::filesystem::copy_options::overwrite_existing, error);
    writePicture(folder / "face.png", 4, 4, true);
    writePicture(folder / "wide.png", 16, 2, false);
    std::filesystem::current_path(folder, error);
}

struct Stage {
    Stage() : useClock(clock)
    {
        if (!testsupport::loadPlainTableStyles())
            std::abort();
        plainSet = Solitaire::StyleManager::getInstance().getKartenset();
        plainSet->addRef();
        Solitaire::fitTableCamera(camera, 640, 480);
    }
    platform::FakeTickSource clock{100000};
    platform::ScopedTickSource useClock;
    Solitaire::SolitaireCamera camera;
    Solitaire::Kartenset *plainSet = nullptr;
};

bool parse(std::string_view bytes, Vel3D::XMLNode &root)
{
    const std::wstring text = Vel3D::decodePropertyFileText(bytes);
    return Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT);
}

// Draws the table's pass into the recording drawer and picks every card at
// its middle and two corners.
std::size_t drawAndPick(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera &camera)
{
    graphicstest::RecordingSprite sprite;
    Solitaire::drawTablePass(table, sprite, nullptr, &camera);
    std::size_t sink = sprite.draws.size();
    for (const Solitaire::Karte *card : table.getCards()) {
        const Solitaire::ScreenRect rect = card->getScreenRect(&camera, true);
        for (const D3DXVECTOR2 &at : {rect.centre(), D3DXVECTOR2(rect.left, rect.top),
                                      D3DXVECTOR2(rect.right - 0.5f, rect.bottom - 0.5f)})
            sink += card->hitTest(Solitaire::PickQuery::atPoint(&camera, at)) != 0.0f;
        sink += card->hitTest(Solitaire::PickQuery::ofRect(&camera, rect.left, rect.right, rect.top, rect.bottom)) > 0;
    }
    return sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = (prepareFolder(), true);
    (void)prepared;
    static Stage stage;
    if (size == 0)
        return 0;
    const std::size_t split = 1 + (size - 1) * data[0] / 256;
    const std::string_view setBytes(reinterpret_cast<const char *>(data + 1), split - 1);
    const std::string_view flightBytes(reinterpret_cast<const char *>(data + split), size - split);

    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
    table.reset();
    if (!table.loadFile(L"data\\Level\\Klondike\\Klondike_1.def"))
        return 0;
    Vel3D::XMLNode setRoot;
    if (parse(setBytes, setRoot)) {
        auto *set = Solitaire::loadKartenset(setRoot);
        styles.setKartenset(set);
        set->release();
    }
    table.startGame(&stage.camera, L"7", true, {}, {}, 0.0f);
    std::size_t sink = drawAndPick(table, stage.camera);

    Vel3D::XMLNode flightRoot;
    Solitaire::FlySpline::resetList();
    if (parse(flightBytes, flightRoot))
        Solitaire::FlySpline::loadList(flightRoot);
    // Every flight of the text (at most four), each over what the previous
    // one left: 40 frames of 1/30 s, then 20 of 2 s.
    const std::vector<Solitaire::FlySpline *> &flights = Solitaire::FlySpline::getList();
    for (std::size_t f = 0; f < flights.size() && f < 4; ++f) {
        const float time = table.flyCards(flights[f]->getName());
        sink += time > 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            const float step = frame < 40 ? 1.0f / 30.0f : 2.0f;
            table.frameUpdate(step, step, nullptr);
            if (frame % 10 == 0)
                sink += drawAndPick(table, stage.camera);
        }
    }
    Solitaire::FlySpline::resetList();
    table.reset();
    styles.setKartenset(stage.plainSet);
    return static_cast<int>(sink & 0);
}

} // namespace cardsetflightfuzz
