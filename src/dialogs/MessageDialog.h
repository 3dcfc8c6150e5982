#pragma once
// MessageDialog: a question with an OK button, from the string table. The
// only question the game asks is MESSAGE_BUY_GOLD: too few coins for a
// booster, would the player like more? "btn_close" and "btn_cancel" only
// close it; "btn_ok" closes it and runs the OK listener.

#include <functional>

#include "dialogs/SceneDialog.h"

class MessageDialog : public SceneDialog {
public:
    enum Type : int {
        MESSAGE_BUY_GOLD = 0,
    };
    static constexpr const char* SCENE_FILE = "scene/MessageDlg.csb";

    // Null for a type the game does not know.
    static MessageDialog* createWithType(Type type);
    bool initWithType(Type type);

    // Run by "btn_ok" right after the slide-out has started.
    void setOnOKListener(std::function<void()> listener) { _onOK = std::move(listener); }
    Type getType() const { return _type; }

    void onLanguageChanged() override;

private:
    Type _type = MESSAGE_BUY_GOLD;
    engine::Node* _title = nullptr;
    engine::Node* _text = nullptr;
    engine::Node* _ok = nullptr;
    std::function<void()> _onOK;
};
