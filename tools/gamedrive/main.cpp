// gamedrive: the program run from a script, off-screen.
#include "GameDrive.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<std::string> args;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            help = true;
        else
            args.push_back(a);
    }
    gamedrive::Options options;
    std::string error;
    // --help anywhere: the usage, once the rest has been checked.
    if (help && (args.empty() || gamedrive::parseOptions(args, options, error))) {
        std::cout << gamedrive::usage();
        return 0;
    }
    if (!gamedrive::parseOptions(args, options, error)) {
        std::cerr << "gamedrive: " << error << "\n" << gamedrive::usage();
        return 2;
    }
    return gamedrive::run(options);
}
