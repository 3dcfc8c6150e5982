/*
 * Builds a popup around one scene tree and gives the dialogs derived from it access to that tree
 * by name. The header's seek templates go through findNode and call reportWrongKind when the cast
 * fails, so both kinds of miss end in a null result. The label and visibility helpers keep no
 * state and accept null, so the result of a failed lookup can be handed straight to them.
 */
#include "dialogs/SceneDialog.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"

// Set-up

bool SceneDialog::initWithScene(const char* file, bool closeOnBack) {
    if (!initWithMask(true, POPUP_MASK_COLOR)) return false;
    closeOnBackKey = closeOnBack;
    // Stored before the tree is built, because seek names _file in its warnings.
    _file = file;
    engine::Node* root = engine::SceneLoader::createNode(_file);
    // The loader has said why; an empty tree keeps every lookup harmless.
    if (root == nullptr) root = engine::Node::create();
    addChild(root);
    _root = root;
    return true;
}

// Lookup

engine::Node* SceneDialog::findNode(const engine::Node* parent, std::string_view name,
                                    const char* file) {
    if (parent == nullptr) return nullptr;
    engine::Node* found = parent->findChildRecursive(name);
    if (found == nullptr) {
        // A string_view need not end in a zero byte, so the length goes along as the precision,
        // which printf-style formats expect as an int.
        engine::logWarning("%s: no node \"%.*s\"", file, static_cast<int>(name.size()),
                           name.data());
    }
    return found;
}

void SceneDialog::reportWrongKind(std::string_view name, const char* file) {
    engine::logWarning("%s: node \"%.*s\" is not of the kind the dialog needs", file,
                       static_cast<int>(name.size()), name.data());
}

// Labels

void SceneDialog::setLabelText(engine::Node* label, std::string_view text) {
    // A dynamic_cast of null gives null, so a null label falls through every branch.
    if (auto* t = dynamic_cast<engine::Text*>(label)) {
        t->setString(text);
    } else if (auto* b = dynamic_cast<engine::TextBMFont*>(label)) {
        b->setString(text);
    } else if (auto* l = dynamic_cast<engine::Label*>(label)) {
        l->setString(text);
    } else if (auto* button = dynamic_cast<engine::Button*>(label)) {
        button->setTitleText(text);
    }
}

std::string SceneDialog::getLabelText(const engine::Node* label) {
    if (auto* t = dynamic_cast<const engine::Text*>(label)) return t->getString();
    if (auto* b = dynamic_cast<const engine::TextBMFont*>(label)) return b->getString();
    if (auto* l = dynamic_cast<const engine::Label*>(label)) return l->getString();
    if (auto* button = dynamic_cast<const engine::Button*>(label)) return button->getTitleText();
    return std::string();
}

void SceneDialog::setShown(engine::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}
