// cardgen: draws the Standard card set and writes its card-set file.
//
//   cardgen <card-set file> <picture folder> [font file]
//
// Writes one RGBA PNG per texture name into the picture folder and then the
// card-set file (UTF-16LE property file) naming them as
// "data\Kartensets\Standard\<name>.png". The font defaults to DejaVu Sans
// Bold of fonts-dejavu-core. Nothing depends on the time or on chance: every
// run writes the same bytes.
#include "Cards.h"

#include "platform/base/Image.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char *kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool writeBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string cardSetText(const std::vector<std::string> &names)
{
    std::string text = "<KARTENSET NAME=\"Standard\" DEFAULT_SIZE=\"100 140\" USE_TEXTURE_CHECK=\"1\"\n"
                       "\tTIP_COLOR1=\"FF00FFFF\" TIP_COLOR2=\"FFFF00FF\" COLOR_MARK=\"FFFFE040\"\n"
                       "\tCOLOR_SELECT1=\"8000FF00\" COLOR_SELECT2=\"80FF0000\">\n";
    for (const std::string &name : names)
        text += "\t<TEXTUR2D NAME=\"" + name + "\">\n\t\t<FILE FILENAME=\"data\\Kartensets\\Standard\\" + name +
                ".png\"/>\n\t\t<FILE_INFO MipLevels=\"0\"/>\n\t</TEXTUR2D>\n";
    text += "</KARTENSET>\n";
    return text;
}

std::vector<std::uint8_t> utf16le(const std::string &ascii)
{
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (char c : ascii) {
        bytes.push_back(static_cast<std::uint8_t>(c == '\n' ? '\r' : c));
        bytes.push_back(0);
        if (c == '\n') {
            bytes.push_back('\n');
            bytes.push_back(0);
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: cardgen <card-set file> <picture folder> [font file]\n");
        return 2;
    }
    const std::filesystem::path cardSetFile = argv[1], folder = argv[2];
    cardgen::Glyphs glyphs;
    if (!glyphs.open(argc == 4 ? argv[3] : kDefaultFont))
        return 1;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<std::string> names = cardgen::pictureNames();
    for (const std::string &name : names) {
        const cardgen::Canvas canvas = cardgen::drawPicture(name, glyphs);
        platform::Image image;
        image.width = canvas.width();
        image.height = canvas.height();
        image.pixels = canvas.pixels();
        std::vector<std::uint8_t> bytes;
        const std::filesystem::path path = folder / (name + ".png");
        if (!platform::encodePng(image, bytes) || !writeBytes(path, bytes)) {
            std::fprintf(stderr, "cardgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    if (!writeBytes(cardSetFile, utf16le(cardSetText(names)))) {
        std::fprintf(stderr, "cardgen: cannot write %s\n", cardSetFile.string().c_str());
        return 1;
    }
    return 0;
}
