// The barkvale program: the game in a window, the headless runner, and the designers' tools.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#ifdef BV_HAS_DESKTOP
#include "desktop/player.h"
#endif

int main(int argc, char** argv) {
    // A trace or listing piped into a reader that leaves must end with a write error (exit 2), not
    // kill the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    bv::AppHooks hooks;
#ifdef BV_HAS_DESKTOP
    hooks.play = bv::RunDesktop;
#endif
    return bv::RunBarkvale(args, std::cout, std::cerr, hooks);
}
