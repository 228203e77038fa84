// The barkvale program: the game in a window, the headless runner, and the designers' tools.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

constexpr const char* kUsage =
    "usage: barkvale [play]                       the game in a window\n"
    "       barkvale run --headless [--frames N]  the game without a window\n"
    "       barkvale components                   every component class with its fields and operations\n";

int ListComponents() {
    for (const bv::ClassInfoBase* info : bv::Registry::All()) std::cout << bv::Registry::Describe(*info);
    return 0;
}

int RunHeadless(const std::vector<std::string>& args) {
    int frames = 600;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--headless") continue;
        if (args[i] == "--frames" && i + 1 < args.size()) {
            frames = std::atoi(args[++i].c_str());
            if (frames <= 0) {
                std::cerr << "barkvale run: --frames takes a positive number, not \"" << args[i] << "\"\n";
                return 2;
            }
            continue;
        }
        std::cerr << "barkvale run: unknown argument \"" << args[i] << "\"\n" << kUsage;
        return 2;
    }
    bv::World world;
    world.StepFrames(frames, 1.0f / 60.0f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "play" : args.front();
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (command == "components") return ListComponents();
    if (command == "run") return RunHeadless(rest);
    if (command == "play") {
        std::cerr << "barkvale: the desktop player is not built yet; try: barkvale run --headless\n";
        return RunHeadless({});
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "barkvale: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
}
