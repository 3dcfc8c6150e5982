#pragma once
// PurchaseItemDialog: buying one booster for coins, in a quantity the
// player picks with "btn_plus" and "btn_minus".
//
// The quantity starts at 1 and goes up only while the coins pay for one
// more (quantity < coins / price, whole division), so the price shown on
// "btn_buy" is always one the player can pay, except for the first one when
// the coins do not even reach a single booster. "btn_buy" closes the dialog
// and, when the coins still reach the price then, takes them and adds the
// boosters as one change of the progress store: the file never holds the
// coins paid without the boosters, nor the boosters without the coins.

#include <cstdint>

#include "dialogs/SceneDialog.h"

namespace engine {
class Button;
}

class PurchaseItemDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/PurchaseItemDlg.csb";

    // Builds and initialises; null for a code outside 0..9.
    static PurchaseItemDialog* createWithType(int type);
    bool initWithType(int type);

    int getType() const { return _type; }
    std::int32_t getQuantity() const { return _quantity; }
    // Quantity x price.
    std::int64_t getCost() const;

    // "btn_plus" and "btn_minus": one more while the coins pay for it, one
    // fewer down to 1. No sound and no press effect.
    void increase();
    void decrease();

    void onLanguageChanged() override;

private:
    void showQuantity();
    void buy();

    int _type = 0;
    std::int32_t _quantity = 1;
    engine::Node* _title = nullptr;
    engine::Node* _name = nullptr;
    engine::Node* _desc = nullptr;
    engine::Node* _count = nullptr;
    engine::Node* _cost = nullptr;
};
