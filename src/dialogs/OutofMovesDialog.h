#pragma once
// OutofMovesDialog: the moves have run out; continue with five more, or
// give up. It slides in from below and the back key does nothing (the
// player must answer).
//
// The continue offer has two looks. The free look comes when the counter of
// coin-look offers (GameData's out-of-moves total) is above five: a new
// player's first offer, and the offer after six coin-look offers in a row
// were declined; it leaves the counter alone. Otherwise the coin look is
// shown, the counter goes up by one, and taking the continue costs
// OUT_OF_MOVES_PRICE coins, shown on the button; with fewer coins the
// dialog stays open and the coin shop opens over it on its coins tab.
// Taking the continue in either look sets the counter back to 0.

#include <functional>

#include "dialogs/SceneDialog.h"
#include "engine/Ref.h"

namespace engine {
class Button;
}

class Level;

class OutofMovesDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/outofmoves.csb";
    static constexpr int OUT_OF_MOVES_FREE_AFTER = 5;
    // Five more moves at the price of the spare-moves item (three more moves
    // bought ahead for a loss), so the continue on the spot is the better
    // buy; it is the coins of fifteen first three-star wins, or most of a
    // new player's 200.
    static constexpr int OUT_OF_MOVES_PRICE = 90;

    // Null when the level is null.
    static OutofMovesDialog* create(Level* level);
    virtual bool initWithLevel(Level* level);

    // "btn_continue", after the coins are taken; "btn_close". Both run right
    // after the slide-out has started.
    void setOnContinueListener(std::function<void()> listener) {
        _onContinue = std::move(listener);
    }
    void setOnQuitListener(std::function<void()> listener) { _onQuit = std::move(listener); }

    bool isFreeLook() const { return _free; }
    // The price of taking the continue now: 0 in the free look.
    int getPrice() const { return _free ? 0 : OUT_OF_MOVES_PRICE; }

    void onLanguageChanged() override;

private:
    // A coin-look press with too few coins: the coin shop, the dialog stays
    // open.
    bool refuseUnpaid();
    void takeContinue();

    bool _free = false;
    engine::Node* _text = nullptr;
    engine::Node* _freeLabel = nullptr;
    engine::WeakRef<Popup> _shop;  // the coin shop opened for the price, while open
    std::function<void()> _onContinue;
    std::function<void()> _onQuit;
};
