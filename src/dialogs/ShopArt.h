#pragma once
// Pictures shared by the shops: the booster pictures by booster code and the
// coin pack's picture, and a way to put a frame into a sprite or an image
// view alike (the scene files may use either).

#include <string>

namespace engine {
class Node;
}

class ShopArt {
public:
    // "images/game/booster_%d.png" with code + 1; empty outside 0..9.
    static std::string boosterPictureName(int code);
    static constexpr const char* COIN_PACK_PICTURE = "images/ui/shop_coin_pack3.png";

    // Shows the frame (an atlas frame, else an image file) in a sprite or an
    // image view. Null, another kind of node or a missing picture change
    // nothing; a missing picture is logged.
    static void showPicture(engine::Node* node, const std::string& name);
};
