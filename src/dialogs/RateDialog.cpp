/*
 * Shows the rating request straight on the popup base, with its tree and texts set up once at
 * initialisation. The buttons have no effect until setAnswer() or installMapHandlers() gives them
 * handlers, so the creator has to call one of these. The handlers share the _answered flag, which
 * lets the first press decide.
 */
#include "dialogs/RateDialog.h"

#include "app/TambleBridge.h"
#include "dialogs/SceneDialog.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

RateDialog* RateDialog::create() {
    auto* dialog = new RateDialog();
    if (!dialog->initRate()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool RateDialog::initRate() {
    if (!initWithMask(true, POPUP_MASK_COLOR)) return false;
    closeOnBackKey = false;
    engine::Node* root = engine::SceneLoader::createNode(SCENE_FILE);
    // The loader has said why; an empty tree keeps every lookup harmless.
    if (root == nullptr) root = engine::Node::create();
    addChild(root);
    _root = root;
    _close = dynamic_cast<engine::Button*>(find(root, "btn_close"));
    _ok = dynamic_cast<engine::Button*>(find(root, "btn_ok"));
    _cancel = dynamic_cast<engine::Button*>(find(root, "btn_cancel"));

    Localization* texts = Localization::getInstance();
    SceneDialog::setLabelText(find(root, "lbl_title"), texts->getString("UIRateTitle"));
    SceneDialog::setLabelText(find(root, "lbl_text"), texts->getString("RateMessage"));
    // Both buttons have a child of the same name, so the search starts at the button and not at
    // the root. The button is tested first because find() dereferences its parent.
    if (_ok) SceneDialog::setLabelText(find(_ok, "label"), texts->getString("BtnRateNow"));
    if (_cancel)
        SceneDialog::setLabelText(find(_cancel, "label"), texts->getString("BtnRateLater"));
    return true;
}

engine::Node* RateDialog::find(const engine::Node* parent, const char* name) const {
    engine::Node* found = parent->findChildRecursive(name);
    if (found == nullptr) engine::logWarning("%s: no node \"%s\"", SCENE_FILE, name);
    return found;
}

// Handlers

void RateDialog::setAnswer(engine::Button* button, std::function<void()> action) {
    if (button == nullptr) return;
    engine::WeakRef<RateDialog> self(this);
    button->addClickEventListener([self, action = std::move(action)](engine::Ref*) {
        RateDialog* dialog = self.get();
        // isClosing() covers a dialog that code is closing before any button has answered;
        // _answered is still false then.
        if (dialog == nullptr || dialog->_answered || dialog->isClosing()) return;
        // Set before close() and action run, so nothing they trigger can answer a second time.
        dialog->_answered = true;
        // Held: the action may drop the dialog's last other reference.
        engine::RefPtr<RateDialog> keep(dialog);
        SoundManager::playEffectSound(SoundManager::SE_BUTTON);
        dialog->close(nullptr);
        if (action) action();
    });
}

void RateDialog::installMapHandlers() {
    setAnswer(_close, {});
    setAnswer(_cancel, {});
    setAnswer(_ok, [] {
        // The yes is recorded before the host is asked for the page, so the record does not depend
        // on how that call ends.
        GameData::getInstance()->clickRateOk();
        TambleBridge::rateApp();
    });
}
