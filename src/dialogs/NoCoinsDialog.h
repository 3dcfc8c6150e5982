#pragma once
// NoCoinsDialog: a plain note that the player has too few coins for what
// was pressed, with one OK button. It needs no scene file of its own: the
// dialogs' frame, two labels and the button, built in code from the
// interface atlas.

#include "dialogs/Popup.h"
#include "meta/ILocalized.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class NoCoinsDialog : public Popup, public ILocalized {
public:
    static NoCoinsDialog* create();
    bool initPanel();

    engine::Button* getOkButton() const { return _ok; }
    void onLanguageChanged() override;

private:
    engine::Label* _title = nullptr;
    engine::Label* _text = nullptr;
    engine::Button* _ok = nullptr;
};
