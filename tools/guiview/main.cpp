// guiview: a GUI file rendered to a PNG off-screen, or shown live.
#include "GuiView.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return guiview::run(args);
}
