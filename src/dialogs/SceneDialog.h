#pragma once
// SceneDialog: a localized popup built from one scene file, the base of the
// level-flow dialogs and the settings dialog.
//
// initWithScene does the common part of every such dialog: the visible
// mask, the back key, the scene file added as the dialog's tree. Nodes are
// then looked up by name anywhere in that tree. The scene files come from
// outside: a file that cannot be built leaves an empty tree, and a node that
// is missing (or of another kind than asked) gives null and one warning
// naming the file and the node, so a dialog with a broken file still opens,
// closes and never crashes.
//
// Sections: set-up · lookup · labels.

#include <string>
#include <string_view>

#include "dialogs/Popup.h"
#include "meta/ILocalized.h"

namespace engine {
class Node;
}

class SceneDialog : public Popup, public ILocalized {
public:
    // Set-up
    // Mask POPUP_MASK_COLOR shown, closeOnBackKey as given, and the tree of
    // file. True unless the layer itself fails.
    bool initWithScene(const char* file, bool closeOnBack);
    // The tree of the scene file (an empty node when it could not be built).
    engine::Node* getSceneRoot() const { return _root; }
    const std::string& getSceneFile() const { return _file; }

    // Lookup
    // The first node of that name in the tree, depth first; null and one
    // warning when there is none or it is not a T.
    template <typename T = engine::Node>
    T* seek(std::string_view name) const {
        return seekIn<T>(_root, name);
    }
    // The same below another node (an item of the tree, or a tree of
    // another file, which the warnings then name); a null node gives null
    // quietly, its absence was reported when it was looked up.
    template <typename T = engine::Node>
    T* seekIn(const engine::Node* parent, std::string_view name, const char* file = nullptr) const {
        const char* source = file != nullptr ? file : _file.c_str();
        engine::Node* found = findNode(parent, name, source);
        if (found == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(found);
        if (typed == nullptr) reportWrongKind(name, source);
        return typed;
    }

    // Labels
    // Puts text into a label of any kind (text, bitmap-font or TrueType
    // label, or a button's title); null does nothing.
    static void setLabelText(engine::Node* label, std::string_view text);
    // The text a label shows; empty for null and for nodes that show none.
    static std::string getLabelText(const engine::Node* label);
    // Null-safe visibility.
    static void setShown(engine::Node* node, bool shown);

private:
    static engine::Node* findNode(const engine::Node* parent, std::string_view name,
                                  const char* file);
    static void reportWrongKind(std::string_view name, const char* file);

    engine::Node* _root = nullptr;  // a child
    std::string _file;
};
