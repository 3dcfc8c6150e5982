/*
 * Connects leveltool::run to the process's arguments, standard streams and exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "LevelTool.h"

int main(int argc, char** argv) {
    // Skips argv[0], since run expects no program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    return leveltool::run(args, std::cout, std::cerr);
}
