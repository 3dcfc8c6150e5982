/*
 * Passes the arguments, without the program's name, and the standard streams to simtool::run,
 * whose result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "SimTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return simtool::run(args, std::cout, std::cerr, std::cin);
}
