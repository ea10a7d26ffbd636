#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessOptions.h"
#include "app/HeadlessRunner.h"
#include "app/VelkaroProbe.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << velkaro::HeadlessOptions::Usage();
            return 0;
        }
        headless = headless || a == "--headless";
    }
    if (!headless) {
        std::cerr << "velkaro: the windowed front end is not built in; run the game with --headless (see --help)\n";
        return 2;
    }
    velkaro::HeadlessOptions options;
    try {
        options = velkaro::HeadlessOptions::Parse(args);
    } catch (const velkaro::OptionsError& e) {
        std::cerr << "velkaro: " << e.what() << '\n';
        return 2;
    }
    velkaro::VelkaroProbe probe;
    return velkaro::HeadlessRunner::Run(options, probe);
}
