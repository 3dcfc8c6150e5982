/*
 * Sells a chosen number of one booster type. The type is checked against the booster range before
 * anything else, because it later indexes the cost and text tables unchecked. The plus and minus
 * buttons change the quantity and redraw count and cost through showQuantity(). The buy button
 * closes the dialog and then runs buy(), which checks the coins again before it charges.
 */
#include "dialogs/PurchaseItemDialog.h"

#include <string>

#include "dialogs/ShopArt.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/TextKeys.h"

PurchaseItemDialog* PurchaseItemDialog::createWithType(int type) {
    auto* dialog = new PurchaseItemDialog();
    if (!dialog->initWithType(type)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PurchaseItemDialog::initWithType(int type) {
    if (type < 0 || type >= BOOSTER_COUNT) {
        engine::logError("%s: no booster of code %d", SCENE_FILE, type);
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    _type = type;
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    _name = seek("lbl_name");
    _desc = seek("lbl_desc");
    _count = seek("lbl_count");
    ShopArt::showPicture(seek("item_image"), ShopArt::boosterPictureName(type));

    // Plus and minus leave the dialog open, so they do not go through addClosingButton() and need
    // their own weak reference: a click after the dialog is gone does nothing.
    engine::WeakRef<PurchaseItemDialog> self(this);
    if (auto* plus = seek<engine::Button>("btn_plus")) {
        plus->addClickEventListener([self](engine::Ref*) {
            if (PurchaseItemDialog* dialog = self.get()) dialog->increase();
        });
    }
    if (auto* minus = seek<engine::Button>("btn_minus")) {
        minus->addClickEventListener([self](engine::Ref*) {
            if (PurchaseItemDialog* dialog = self.get()) dialog->decrease();
        });
    }
    auto* buyButton = seek<engine::Button>("btn_buy");
    _cost = seekIn(buyButton, "cost");
    addClosingButton(buyButton, [this] { buy(); });

    _quantity = 1;
    showQuantity();
    onLanguageChanged();
    return true;
}

std::int64_t PurchaseItemDialog::getCost() const {
    // Widened before the multiplication, so a large quantity times the price does not overflow 32
    // bits.
    return static_cast<std::int64_t>(_quantity) * gItemCosts[_type];
}

void PurchaseItemDialog::increase() {
    const int price = gItemCosts[_type];
    // Also keeps the division below from dividing by zero.
    if (price <= 0) return;
    // With 250 coins and a price of 90, 250 / 90 is 2: a quantity of 1 becomes 2, and the next
    // press changes nothing.
    if (_quantity < GameData::getInstance()->getCoin() / price) {
        ++_quantity;
        showQuantity();
    }
}

void PurchaseItemDialog::decrease() {
    if (_quantity > 1) {
        --_quantity;
        showQuantity();
    }
}

void PurchaseItemDialog::showQuantity() {
    setLabelText(_count, std::to_string(_quantity));
    setLabelText(_cost, std::to_string(getCost()));
}

void PurchaseItemDialog::buy() {
    GameData* data = GameData::getInstance();
    const std::int64_t cost = getCost();
    // The coins may have changed since the quantity was picked.
    if (data->getCoin() < cost) return;
    // Opened before the first change and alive until the function returns, so it spans both calls
    // below.
    GameData::Batch purchase;
    data->plusCoin(static_cast<int>(-cost));
    data->plusBoosterCount(_type, _quantity);
}

void PurchaseItemDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UIGetItem"));
    setLabelText(_name, texts->getString(gBoosterNameKeys[_type]));
    setLabelText(_desc, texts->getString(gBoosterDescKeys[_type]));
}
