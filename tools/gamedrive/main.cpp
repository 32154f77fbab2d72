// gamedrive: the program run from a script, off-screen.
#include "GameDrive.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string &a : args)
        if (a == "--help" || a == "-h") {
            std::cout << gamedrive::usage();
            return 0;
        }
    gamedrive::Options options;
    std::string error;
    if (!gamedrive::parseOptions(args, options, error)) {
        std::cerr << "gamedrive: " << error << "\n" << gamedrive::usage();
        return 2;
    }
    return gamedrive::run(options);
}
