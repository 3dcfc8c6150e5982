/*
 * Builds the offer from its scene file and settles the free or coin look once, at initialisation,
 * so the price shown and the price charged agree. A press on the continue button goes first to
 * refuseUnpaid(), which may hold the dialog open and put the coin shop over it. When it lets the
 * press through, the base starts the closing and runs takeContinue(), which charges, resets the
 * counter and then tells the listener.
 */
#include "dialogs/OutofMovesDialog.h"

#include <string>

#include "dialogs/CoinShopDialog.h"
#include "dialogs/Util.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

OutofMovesDialog* OutofMovesDialog::create(Level* level) {
    auto* dialog = new OutofMovesDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool OutofMovesDialog::initWithLevel(Level* level) {
    if (level == nullptr) {
        engine::logError("%s: no level", SCENE_FILE);
        return false;
    }
    if (!initWithScene(SCENE_FILE, false)) return false;
    setSlide(Slide::FROM_BELOW);
    _text = seek("lbl_text");
    addClosingButton(seek<engine::Button>("btn_close"), [this] {
        if (_onQuit) _onQuit();
    });
    auto* continueButton = seek<engine::Button>("btn_continue");
    _freeLabel = seekIn(continueButton, "lblfree");
    engine::Node* coin = seekIn(continueButton, "img_coin");
    engine::Node* price = seekIn(continueButton, "lbl_price");
    addClosingButton(
        continueButton, [this] { takeContinue(); }, [this] { return refuseUnpaid(); });

    // The look
    GameData* data = GameData::getInstance();
    // Read before the increment below: after a reset to 0, six coin looks find 0 to 5 and leave
    // the counter at 6, so the next offer is free.
    _free = data->getOutOfMovesTotal() > OUT_OF_MOVES_FREE_AFTER;
    setShown(_freeLabel, _free);
    setShown(coin, !_free);
    setShown(price, !_free);
    setLabelText(price, std::to_string(OUT_OF_MOVES_PRICE));
    if (!_free) data->plusOutOfMovesTotal();
    onLanguageChanged();
    return true;
}

bool OutofMovesDialog::refuseUnpaid() {
    if (GameData::getInstance()->getCoin() >= getPrice()) return false;
    // The click sound is played here because a held press returns before addClosingButton() would
    // play it.
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    // A shop that is still alive is not opened a second time, but the press is refused all the
    // same.
    if (_shop.get() != nullptr) return true;
    if (CoinShopDialog* shop = CoinShopDialog::create(CoinShopDialog::TAB_COINS)) {
        _shop = engine::WeakRef<Popup>(shop);
        shop->show(this, 1);
    }
    return true;
}

void OutofMovesDialog::takeContinue() {
    GameData* data = GameData::getInstance();
    if (!_free) data->plusCoin(-OUT_OF_MOVES_PRICE);
    data->clearOutOfMovesTotal();
    // Runs last, so the listener finds the coins taken and the counter at 0.
    if (_onContinue) _onContinue();
}

void OutofMovesDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_text, texts->getString("OutOfMovesOffer"));
    setLabelText(_freeLabel, texts->getString("UIFree"));
}
