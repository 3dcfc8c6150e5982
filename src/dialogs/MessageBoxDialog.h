#pragma once
// MessageBoxDialog: a plain note with a title and a message that its creator
// sets, in English whatever the language (the shops' notes about ads and
// the day's allowance). "btn_close" and "btn_buy" both close it at once,
// without a sound or a press effect; the back key does not close it.

#include <string>

#include "dialogs/SceneDialog.h"

class MessageBoxDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/MessageBoxDlg.csb";

    static MessageBoxDialog* create();
    bool initMessageBox();

    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    std::string getTitle() const { return getLabelText(_title); }
    std::string getMessage() const { return getLabelText(_text); }

    // The texts are the creator's and stay as they are.
    void onLanguageChanged() override {}

private:
    void addPlainCloseButton(const char* name);

    engine::Node* _title = nullptr;
    engine::Node* _text = nullptr;
};
