/*
 * Walks a node tree depth first and appends one line per node to a single string shared by the
 * whole recursion. dumpTree starts the walk, dumpOne writes a node's line and then calls itself
 * for the children, and describeKind supplies the start of that line: kind, name and any details
 * special to the kind. Position and size follow, then the bracketed flags. The tree is only read,
 * through const pointers.
 */
#include "engine/TreeDump.h"

#include <cstdio>

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

// The most specific kind we know, and what is worth saying about it.
std::string describeKind(const Node* n) {
    char buf[160];
    // Sprites return early with their own format. One with a resource name but no picture reads:
    // Sprite "logo" frame "images/logo.png" (missing).
    if (auto* s = dynamic_cast<const Sprite*>(n)) {
        std::snprintf(buf, sizeof buf, "Sprite \"%s\"", s->getName().c_str());
        std::string out = buf;
        if (!s->getResourceName().empty())
            out +=
                " frame \"" + s->getResourceName() + "\"" + (s->hasPicture() ? "" : " (missing)");
        return out;
    }
    // Stays "Node" when no cast below matches.
    std::string kind = "Node";
    std::string extra;
    // The order of these tests matters, because dynamic_cast also succeeds for a base class.
    // TransitionScene derives from Scene, so testing Scene first would label each transition
    // "Scene". A new kind must go above its bases; until it is listed, it shows as the nearest
    // listed base.
    if (auto* l = dynamic_cast<const Label*>(n)) {
        kind = "Label";
        extra = " text \"" + l->getString() + "\"";
    } else if (auto* b = dynamic_cast<const Button*>(n)) {
        kind = "Button";
        if (!b->getTitleText().empty()) extra = " title \"" + b->getTitleText() + "\"";
        // Appends rather than assigns, so a title set just before is kept: title "Play" disabled.
        if (!b->isEnabled()) extra += " disabled";
    } else if (auto* c = dynamic_cast<const CheckBox*>(n)) {
        kind = "CheckBox";
        extra = c->isSelected() ? " selected" : "";
    } else if (dynamic_cast<const ScrollView*>(n)) {
        kind = "ScrollView";
    } else if (auto* t = dynamic_cast<const Text*>(n)) {
        kind = "Text";
        extra = " text \"" + t->getString() + "\"";
    } else if (auto* t = dynamic_cast<const TextBMFont*>(n)) {
        kind = "TextBMFont";
        extra = " text \"" + t->getString() + "\"";
    } else if (auto* bar = dynamic_cast<const LoadingBar*>(n)) {
        // %g drops trailing zeros, so 50 prints as " 50%"; the doubled sign is a literal percent.
        std::snprintf(buf, sizeof buf, " %g%%", static_cast<double>(bar->getPercent()));
        kind = "LoadingBar";
        extra = buf;
    } else if (auto* i = dynamic_cast<const ImageView*>(n)) {
        kind = "ImageView";
        if (!i->getPicture().name.empty()) extra = " image \"" + i->getPicture().name + "\"";
    } else if (dynamic_cast<const Layout*>(n)) {
        kind = "Layout";
    } else if (dynamic_cast<const Widget*>(n)) {
        kind = "Widget";
    } else if (auto* p = dynamic_cast<const ProgressTimer*>(n)) {
        std::snprintf(buf, sizeof buf, " %g%%", static_cast<double>(p->getPercentage()));
        kind = "ProgressTimer";
        extra = buf;
    } else if (dynamic_cast<const ClippingNode*>(n)) {
        kind = "ClippingNode";
    } else if (dynamic_cast<const TransitionScene*>(n)) {
        kind = "Transition";
    } else if (dynamic_cast<const Scene*>(n)) {
        kind = "Scene";
    } else if (dynamic_cast<const LayerColor*>(n)) {
        kind = "LayerColor";
    } else if (dynamic_cast<const Layer*>(n)) {
        kind = "Layer";
    }
    return kind + " \"" + n->getName() + "\"" + extra;
}

// `n` must not be null and `depth` must not be negative, as it is cast to an unsigned size for the
// indent: depth 2 gives four spaces.
void dumpOne(const Node* n, int depth, int maxDepth, std::string& out) {
    char buf[256];
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += describeKind(n);
    std::snprintf(buf, sizeof buf, " pos (%g, %g) size %gx%g",
                  static_cast<double>(n->getPositionX()), static_cast<double>(n->getPositionY()),
                  static_cast<double>(n->getContentSize().width),
                  static_cast<double>(n->getContentSize().height));
    out += buf;
    std::string flags;
    // Puts a space between flags but not before the first, so "hidden" and "z 3" end up as [hidden
    // z 3]. The text is copied at once, which lets every flag below reuse `buf`.
    auto flag = [&flags](const char* text) {
        if (!flags.empty()) flags += ' ';
        flags += text;
    };
    if (!n->isVisible()) flag("hidden");
    if (n->isPaused()) flag("paused");
    if (n->getOpacity() != 255) {
        std::snprintf(buf, sizeof buf, "opacity %d", n->getOpacity());
        flag(buf);
    }
    // An exact comparison, while %g prints six significant digits, so a scale a hair off 1 is
    // still listed but may read "scale 1x1".
    if (n->getScaleX() != 1.0f || n->getScaleY() != 1.0f) {
        std::snprintf(buf, sizeof buf, "scale %gx%g", static_cast<double>(n->getScaleX()),
                      static_cast<double>(n->getScaleY()));
        flag(buf);
    }
    if (n->getRotation() != 0.0f) {
        std::snprintf(buf, sizeof buf, "rotation %g", static_cast<double>(n->getRotation()));
        flag(buf);
    }
    if (n->getLocalZOrder() != 0) {
        std::snprintf(buf, sizeof buf, "z %d", n->getLocalZOrder());
        flag(buf);
    }
    if (n->getTag() != Node::INVALID_TAG) {
        std::snprintf(buf, sizeof buf, "tag %d", n->getTag());
        flag(buf);
    }
    // Zero actions skips the block; one prints "1 action", three print "3 actions".
    if (size_t actions = n->getNumberOfRunningActions()) {
        std::snprintf(buf, sizeof buf, "%zu action%s", actions, actions == 1 ? "" : "s");
        flag(buf);
    }
    if (!flags.empty()) out += " [" + flags + "]";
    out += '\n';
    // Checked after the node's own line is written, so a limit of 0 still prints the root and 1
    // adds its direct children. A negative limit never stops the walk.
    if (maxDepth >= 0 && depth >= maxDepth) return;
    // A child's whole subtree is written before its next sibling, and each tree level adds one
    // nested call.
    for (const Node* child : n->getChildren())
        dumpOne(child, depth + 1, maxDepth, out);
}

}  // namespace

// Every line ends in a newline, the last one included, so a caller need not add one.
std::string dumpTree(const Node* root, int maxDepth) {
    std::string out;
    if (root) dumpOne(root, 0, maxDepth, out);
    return out;
}

}  // namespace engine
