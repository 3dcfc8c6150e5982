/*
 * Passes the arguments after the program name to run() and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "AssetCheck.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return assetcheck::run(args, std::cout, std::cerr);
}
