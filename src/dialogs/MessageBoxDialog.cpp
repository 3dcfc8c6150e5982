/*
 * Shows a title and a message set from outside and closes on either of its two buttons. create()
 * builds it through initMessageBox(), which finds the labels that the setters later write to.
 */
#include "dialogs/MessageBoxDialog.h"

#include "engine/Ref.h"
#include "engine/Widgets.h"

MessageBoxDialog* MessageBoxDialog::create() {
    auto* dialog = new MessageBoxDialog();
    if (!dialog->initMessageBox()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool MessageBoxDialog::initMessageBox() {
    if (!initWithScene(SCENE_FILE, false)) return false;
    _title = seek("lbl_title");
    _text = seek("lbl_text");
    addPlainCloseButton("btn_close");
    addPlainCloseButton("btn_buy");
    return true;
}

void MessageBoxDialog::addPlainCloseButton(const char* name) {
    auto* button = seek<engine::Button>(name);
    // A scene without this button still gives a working box.
    if (button == nullptr) return;
    // A weak reference, so a press after the box is gone does nothing.
    engine::WeakRef<MessageBoxDialog> self(this);
    button->addClickEventListener([self](engine::Ref*) {
        // close() counts once however often it is pressed.
        if (MessageBoxDialog* box = self.get()) box->close();
    });
}

void MessageBoxDialog::setTitle(const std::string& text) {
    setLabelText(_title, text);
}

void MessageBoxDialog::setMessage(const std::string& text) {
    setLabelText(_text, text);
}
