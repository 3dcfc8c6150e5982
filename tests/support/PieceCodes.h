#pragma once
// Start-piece codes of the level file by family and colour, for the small
// boards the tests draw: plain(3) is a plain candy of colour 3, vertical(2)
// a vertical stripe of colour 2, and so on. Add PAPER, PAPER_2 or MILK for a
// layer under the piece; a thousands digit is a time bomb's countdown.

#include <string>
#include <vector>

namespace piececodes {

using Codes = std::vector<std::vector<int>>;

constexpr int plain(int c) {
    return c;
}
constexpr int vertical(int c) {
    return 7 + c;
}
constexpr int horizontal(int c) {
    return 14 + c;
}
constexpr int diagonal(int c) {
    return 21 + c;
}
constexpr int cross(int c) {
    return 28 + c;
}
constexpr int timebomb(int c, int turns = 0) {
    return 1000 * turns + 35 + c;
}
constexpr int question(int c) {
    return 42 + c;
}
constexpr int gift(int c) {
    return 49 + c;
}
constexpr int choco(int c) {
    return 56 + c;
}
constexpr int chocoBomb(int c, int turns = 0) {
    return 1000 * turns + 63 + c;
}
constexpr int FIVE = 70;
constexpr int cake(int layers) {
    return 70 + layers;
}
constexpr int ICECREAM = 76;
constexpr int MILKBOTTLE = 77;
constexpr int IRONSTAR = 78;
constexpr int DROP = 79;
constexpr int BIGCAKE = 81;
constexpr int BIGCAKE_SLAVE = 82;
constexpr int BIGBREAD = 83;
constexpr int BIGBREAD_SLAVE = 84;
constexpr int EMPTY = 99;
constexpr int PAPER = 100;
constexpr int PAPER_2 = 200;
constexpr int MILK = 300;

}  // namespace piececodes
