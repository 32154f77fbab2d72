// cardgen: draws a card set and writes its card-set file.
//
//   cardgen [--set Standard|Vierfarben|Deutsch] <card-set file> <picture folder> [font file]
//
// Writes one RGBA PNG per texture name into the picture folder and then the
// card-set file (UTF-16LE property file) naming them as
// "data\Kartensets\<set>\<name>.png" and filing the set under the entry
// "STANDARD" of its card-set group (KLASSISCH, VIERFARBEN or DEUTSCH).
// Standard is red and black with the court letters J, Q, K; Vierfarben has
// four suit colours and other backs; Deutsch is Standard with the German
// letters B, D, K. The font defaults to DejaVu Sans Bold of
// fonts-dejavu-core. Nothing depends on the time or on chance: every run
// writes the same bytes.
#include "Cards.h"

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

std::string cardSetText(const std::string &set, const std::string &group, const std::vector<std::string> &names)
{
    // Only blanks separate attributes: a tag's continued line starts with one.
    std::string text = "<KARTENSET NAME=\"" + set + "\" DEFAULT_SIZE=\"80 112 120 168\" USE_TEXTURE_CHECK=\"1\"\n"
                       "\t TIP_COLOR1=\"FF00FFFF\" TIP_COLOR2=\"FFFF00FF\" COLOR_MARK=\"FFFFE040\"\n"
                       "\t COLOR_SELECT1=\"8000FF00\" COLOR_SELECT2=\"80FF0000\">\n";
    text += "\t<KARTENSET_SETS>\"|" + group + "|\" \"|STANDARD|\"</KARTENSET_SETS>\n";
    for (const std::string &name : names)
        text += "\t<TEXTUR2D NAME=\"" + name + "\">\n\t\t<FILE FILENAME=\"data\\Kartensets\\" + set + "\\" + name +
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
    std::string set = "Standard", group = "KLASSISCH";
    if (argc > 2 && std::string(argv[1]) == "--set") {
        set = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (set == "Vierfarben") {
        group = "VIERFARBEN";
        cardgen::setDeckLook({true, false, true});
    } else if (set == "Deutsch") {
        group = "DEUTSCH";
        cardgen::setDeckLook({false, true, false});
    }
    if (argc < 3 || argc > 4 || (set != "Standard" && set != "Vierfarben" && set != "Deutsch")) {
        std::fprintf(stderr, "usage: cardgen [--set Standard|Vierfarben|Deutsch] <card-set file> <picture folder> "
                             "[font file]\n");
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
        const std::filesystem::path path = folder / (name + ".png");
        if (!canvas.writePng(path)) {
            std::fprintf(stderr, "cardgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    if (!writeBytes(cardSetFile, utf16le(cardSetText(set, group, names)))) {
        std::fprintf(stderr, "cardgen: cannot write %s\n", cardSetFile.string().c_str());
        return 1;
    }
    return 0;
}
