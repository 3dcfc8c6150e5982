#pragma once
// NoCoinsDialog: a plain note that the player has too few coins for what
// was pressed, with one OK button. It needs no scene file of its own: a
// panel, two labels and the button, built in code.

#include "dialogs/Popup.h"
#include "meta/ILocalized.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class NoCoinsDialog : public Popup, public ILocalized {
public:
    static NoCoinsDialog* create();
    bool initPanel();

    engine::Button* getOkButton() const { return _ok; }
    void onLanguageChanged() override;

private:
    engine::Text* _title = nullptr;
    engine::Text* _text = nullptr;
    engine::Button* _ok = nullptr;
};
