// The program's entry point. It grows with the engine: for now it starts the
// pieces that exist and exits cleanly.
#include <cstdio>

int main(int /*argc*/, char ** /*argv*/)
{
    std::puts("Solitaire: engine core only; nothing to show yet.");
    return 0;
}
