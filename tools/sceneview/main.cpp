// sceneview: the demo scene through a render configuration (SceneView.h).
#include "SceneView.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // --help (or -h) anywhere: the usage, once the rest has been checked.
    std::vector<std::string> args;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            help = true;
        else
            args.push_back(a);
    }
    sceneview::Options options;
    std::string error;
    if ((!help || !args.empty()) && !sceneview::parseOptions(args, options, error)) {
        std::cerr << "sceneview: " << error << "\n" << sceneview::usage();
        return 2;
    }
    if (help) {
        std::cout << sceneview::usage();
        return 0;
    }
    return sceneview::run(options);
}
