#pragma once
// RateDialog: invites the player to rate the app. Its creator decides what
// the three buttons do; installMapHandlers() gives them what the level map
// wants. The back key does not close it: the player answers with a button.
//
// Its texts come from the string table once, when it is built (the
// language cannot change while it is open).

#include <functional>

#include "dialogs/Popup.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class RateDialog : public Popup {
public:
    static constexpr const char* SCENE_FILE = "scene/RateDlg.csb";

    static RateDialog* create();
    bool initRate();

    // The tree of the scene file (an empty node when it could not be built).
    engine::Node* getSceneRoot() const { return _root; }
    // "btn_close", "btn_ok" and "btn_cancel"; null when the file lacks one.
    engine::Button* getCloseButton() const { return _close; }
    engine::Button* getOkButton() const { return _ok; }
    engine::Button* getCancelButton() const { return _cancel; }

    // Handlers
    // Makes button answer the dialog: SE_BUTTON, close(), then action (may
    // be empty). There is no press effect. Only the first answer counts:
    // later presses of this or any other answering button do nothing. A
    // null button does nothing.
    void setAnswer(engine::Button* button, std::function<void()> action);
    // The level map's answers: "btn_ok" records the player's yes
    // (GameData::clickRateOk, so the prompt never comes back) and asks the
    // host to open the rating page; "btn_close" and "btn_cancel" only
    // close.
    void installMapHandlers();
    // An answer has been given.
    bool isAnswered() const { return _answered; }

private:
    engine::Node* find(const engine::Node* parent, const char* name) const;

    engine::Node* _root = nullptr;  // a child
    engine::Button* _close = nullptr;
    engine::Button* _ok = nullptr;
    engine::Button* _cancel = nullptr;
    bool _answered = false;
};
