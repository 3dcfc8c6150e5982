/*
 * Turns parsed scene descriptions into live node trees, depth first. createNode starts a Builder,
 * whose build() makes a node by kind, applies the shared properties and recurses into the
 * children. Stencils and nested scene files come back through the same build(), so they draw on
 * the same node budget. A failure inside the Builder is logged where it is found and travels up as
 * null. Roots of nested files are also recorded in one static table, which createAttachedTimeline
 * searches and reset() empties.
 */
#include "engine/SceneLoader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/BMFont.h"
#include "engine/ClippingNode.h"
#include "engine/FileService.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

// Nodes built from "sceneFile" entries and the document each came from, so
// that the node's own timeline can be made later. Dead nodes are pruned as
// the table grows.
std::vector<std::pair<WeakRef<Node>, std::shared_ptr<const SceneDocument>>>& attachments() {
    // Each entry holds its node weakly but shares ownership of the document, so a recorded
    // document stays usable even after the document cache is cleared.
    static std::vector<std::pair<WeakRef<Node>, std::shared_ptr<const SceneDocument>>> table;
    return table;
}

void attach(Node* node, std::shared_ptr<const SceneDocument> document) {
    auto& table = attachments();
    // Pruning waits until the next append would have to grow the storage, which keeps the scan
    // rare. With 64 entries at capacity 64, of which 10 are dead, 54 remain and the new one fits
    // without reallocating. Tables below 64 entries keep their dead handles, which match no live
    // node.
    if (table.size() >= 64 && table.size() == table.capacity()) {
        table.erase(std::remove_if(table.begin(), table.end(),
                                   [](const auto& entry) { return !entry.first.alive(); }),
                    table.end());
    }
    table.emplace_back(node, std::move(document));
}

// A value other than CENTER or RIGHT becomes LEFT; toV falls back to TOP in the same way.
TextHAlignment toH(SceneHAlign a) {
    return a == SceneHAlign::CENTER  ? TextHAlignment::CENTER
           : a == SceneHAlign::RIGHT ? TextHAlignment::RIGHT
                                     : TextHAlignment::LEFT;
}

TextVAlignment toV(SceneVAlign a) {
    return a == SceneVAlign::CENTER   ? TextVAlignment::CENTER
           : a == SceneVAlign::BOTTOM ? TextVAlignment::BOTTOM
                                      : TextVAlignment::TOP;
}

// Holds the running state of one tree's construction, so each createNode call makes a new Builder.
// A reused one would start with whatever budget the last tree left.
class Builder {
public:
    explicit Builder(std::string file) { _files.push_back(std::move(file)); }

    // Null after logging the error.
    Node* build(const SceneNodeDesc& desc);

private:
    // The false result lets picture() end with `return fail(...)`; functions that return a node
    // call this and then return null. The file named is the innermost open one, which is the file
    // that desc.path belongs to.
    bool fail(const SceneNodeDesc& desc, const std::string& message) {
        logError("scene file %s: %s: %s", _files.back().c_str(), desc.path.c_str(),
                 message.c_str());
        return false;
    }
    // Where a picture comes from; false (and the error) when it is neither
    // a cached atlas frame nor an image file.
    bool picture(const SceneNodeDesc& desc, const std::string& name, TextureResType& type);
    Node* make(const SceneNodeDesc& desc);
    Node* makeText(const SceneNodeDesc& desc);
    Node* makeWidget(const SceneNodeDesc& desc);
    Node* makeHolder(const SceneNodeDesc& desc);
    Sprite* makeSprite(const SceneNodeDesc& desc, const std::string& image);
    Node* makeFromFile(const SceneNodeDesc& desc);
    static void applyCommon(const SceneNodeDesc& desc, Node* node);

    std::vector<std::string> _files;  // the nesting of scene files, outermost first
    // Drops by one for each build() call, nested files and stencils included, and is never
    // refilled.
    int _budget = SceneLoader::kMaxNodes;
};

// An atlas frame wins over an image file of the same name. On failure `type` has still been set to
// LOCAL, so callers must go by the return value.
bool Builder::picture(const SceneNodeDesc& desc, const std::string& name, TextureResType& type) {
    if (SpriteFrameCache::getInstance()->findSpriteFrame(name)) {
        type = TextureResType::PLIST;
        return true;
    }
    type = TextureResType::LOCAL;
    if (FileService::getInstance()->isFileExist(name)) return true;
    return fail(desc, "missing frame or image \"" + name + "\"");
}

// Applies only what the entry gives, so values set at creation survive. For a "sceneFile" entry
// this runs twice on one node: first with the nested root's values, then with the including
// entry's. If the root sets scale and position and the entry only position, the scale stays and
// the entry's position wins.
void Builder::applyCommon(const SceneNodeDesc& d, Node* node) {
    if (!d.name.empty()) node->setName(d.name);
    if (d.tag) node->setTag(*d.tag);
    if (d.size) node->setContentSize(*d.size);
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    if (d.position) node->setPosition(*d.position);
    if (d.scale) node->setScale(d.scale->x, d.scale->y);
    if (d.rotation) node->setRotation(*d.rotation);
    if (d.opacity) node->setOpacity(*d.opacity);
    if (d.color) node->setColor(*d.color);
    if (d.visible) node->setVisible(*d.visible);
    if (d.z) node->setLocalZOrder(*d.z);
    if (d.userData) node->setUserData(*d.userData);
    if (d.cascadeOpacity) node->setCascadeOpacityEnabled(*d.cascadeOpacity);
    if (d.cascadeColor) node->setCascadeColorEnabled(*d.cascadeColor);
    if (d.touchEnabled) {
        // Only widgets take this setting; on other nodes it is ignored without an error.
        if (auto* widget = dynamic_cast<Widget*>(node)) widget->setTouchEnabled(*d.touchEnabled);
    }
}

Node* Builder::makeFromFile(const SceneNodeDesc& d) {
    // The list holds only the files open at this moment, so A including B twice side by side is
    // allowed, while A including B including A is refused. Names are compared as exact strings.
    if (std::find(_files.begin(), _files.end(), d.file) != _files.end()) {
        fail(d, "scene file \"" + d.file + "\" includes itself");
        return nullptr;
    }
    // The outermost file counts too: with a limit of 16, it can have fifteen files nested one
    // inside the other below it.
    if (static_cast<int>(_files.size()) >= SceneLoader::kMaxFileDepth) {
        fail(d, "scene files nested too deeply");
        return nullptr;
    }
    // This pointer must live through the build() call below, which works on references into the
    // document.
    std::shared_ptr<const SceneDocument> nested = loadSceneDocument(d.file);
    if (!nested) {
        fail(d, "cannot read scene file \"" + d.file + "\"");
        return nullptr;
    }
    _files.push_back(d.file);
    Node* node = build(nested->root);
    // Popped before the result is looked at, so the list is restored after a failed build as well.
    _files.pop_back();
    if (node) attach(node, nested);
    return node;
}

// picture() has to run first: it logs a missing name and decides which of the two factories gets
// it.
Sprite* Builder::makeSprite(const SceneNodeDesc& d, const std::string& image) {
    TextureResType type = TextureResType::LOCAL;
    if (!picture(d, image, type)) return nullptr;
    Sprite* sprite = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(image)
                                                   : Sprite::create(image);
    sprite->setFlippedX(d.flipX);
    sprite->setFlippedY(d.flipY);
    return sprite;
}

// Makes the bare node with the settings special to its kind. Shared properties and children are
// left to build(), which also takes null from here as failure of the whole tree.
Node* Builder::make(const SceneNodeDesc& d) {
    switch (d.kind) {
        case SceneNodeKind::NODE:
            return Node::create();
        case SceneNodeKind::LAYER:
            return Layer::create();
        case SceneNodeKind::COLOR_LAYER: {
            // Starts white and opaque; applyCommon then sets the file's colour and opacity, if
            // given. Without a size the layer is zero by zero, unlike a plain layer, which keeps
            // the visible size.
            Size size = d.size.value_or(Size::ZERO);
            return LayerColor::create(Color4B{255, 255, 255, 255}, size.width, size.height);
        }
        case SceneNodeKind::SPRITE:
            return makeSprite(d, d.image);
        case SceneNodeKind::BITMAP_LABEL:
        case SceneNodeKind::TEXT_LABEL:
        case SceneNodeKind::TEXT:
            return makeText(d);
        case SceneNodeKind::BUTTON:
        case SceneNodeKind::CHECK_BOX:
        case SceneNodeKind::IMAGE_VIEW:
        case SceneNodeKind::LOADING_BAR:
        case SceneNodeKind::PANEL:
            return makeWidget(d);
        case SceneNodeKind::PROGRESS_TIMER:
        case SceneNodeKind::SCROLL_VIEW:
        case SceneNodeKind::CLIPPING_NODE:
            return makeHolder(d);
        case SceneNodeKind::PARTICLES: {
            ParticleSystem* particles = ParticleSystem::create(d.file);
            if (!particles) {
                fail(d, "cannot read particle file \"" + d.file + "\"");
                return nullptr;
            }
            particles->setAutoRemoveOnFinish(d.autoRemove);
            return particles;
        }
        case SceneNodeKind::SCENE_FILE:
            return makeFromFile(d);
    }
    return nullptr;
}

Node* Builder::makeText(const SceneNodeDesc& d) {
    switch (d.kind) {
        case SceneNodeKind::BITMAP_LABEL: {
            // Loaded here only to turn a bad font into a logged error; the label is then created
            // from the font's name.
            if (!BMFont::load(d.font)) {
                fail(d, "missing or bad font \"" + d.font + "\"");
                return nullptr;
            }
            return TextBMFont::create(d.text, d.font);
        }
        case SceneNodeKind::TEXT_LABEL:
            // A font size of zero or less falls back to 24, here and for TEXT below.
            return Label::createWithTTF(d.text, d.font, d.fontSize > 0 ? d.fontSize : 24.0f,
                                        d.dimensions, toH(d.hAlign), toV(d.vAlign));
        case SceneNodeKind::TEXT: {
            Text* text = Text::create(d.text, d.font, d.fontSize > 0 ? d.fontSize : 24.0f);
            text->setTextHorizontalAlignment(toH(d.hAlign));
            text->setTextVerticalAlignment(toV(d.vAlign));
            // One positive side is enough: 300 by 0 is passed on, while 0 by 0 leaves the text
            // area as created.
            if (d.dimensions.width > 0 || d.dimensions.height > 0) {
                text->setTextAreaSize(d.dimensions);
            }
            return text;
        }
        default:
            return nullptr;
    }
}

Node* Builder::makeWidget(const SceneNodeDesc& d) {
    TextureResType type = TextureResType::LOCAL;
    switch (d.kind) {
        case SceneNodeKind::BUTTON: {
            Button* button = Button::create();
            // Each picture is resolved on its own, so the normal one may be an atlas frame and the
            // pressed one an image file. An empty name skips its slot. Returning early leaks
            // nothing, as the button already belongs to the autorelease pool.
            const std::pair<const std::string*, int> slots[] = {
                {&d.image, 0}, {&d.imagePressed, 1}, {&d.imageDisabled, 2}};
            for (const auto& [name, slot] : slots) {
                if (name->empty()) continue;
                if (!picture(d, *name, type)) return nullptr;
                if (slot == 0) button->loadTextureNormal(*name, type);
                if (slot == 1) button->loadTexturePressed(*name, type);
                if (slot == 2) button->loadTextureDisabled(*name, type);
            }
            if (!d.text.empty()) button->setTitleText(d.text);
            if (!d.font.empty()) button->setTitleFontName(d.font);
            if (d.fontSize > 0) button->setTitleFontSize(d.fontSize);
            if (d.titleColor) button->setTitleColor(*d.titleColor);
            if (d.enabled) button->setEnabled(*d.enabled);
            return button;
        }
        case SceneNodeKind::CHECK_BOX: {
            TextureResType crossType = TextureResType::LOCAL;
            if (!d.image.empty() && !picture(d, d.image, type)) return nullptr;
            if (!d.imageSelected.empty() && !picture(d, d.imageSelected, crossType)) return nullptr;
            // CheckBox::create takes a single type for both pictures, so a mixed pair cannot be
            // expressed. When only the cross is named, its type is the one passed on.
            if (!d.image.empty() && !d.imageSelected.empty() && type != crossType) {
                fail(d, "the box and the cross must both be atlas frames or both image files");
                return nullptr;
            }
            CheckBox* box =
                CheckBox::create(d.image, d.imageSelected, d.image.empty() ? crossType : type);
            box->setSelected(d.selected);
            if (d.enabled) box->setEnabled(*d.enabled);
            return box;
        }
        case SceneNodeKind::IMAGE_VIEW: {
            // No name is allowed and goes on as an empty LOCAL picture; only a name that cannot be
            // found is an error. The loading bar follows the same rule.
            if (!d.image.empty() && !picture(d, d.image, type)) return nullptr;
            ImageView* image = ImageView::create(d.image, type);
            image->setScale9Enabled(d.scale9);
            image->setCapInsets(d.capInsets);
            return image;
        }
        case SceneNodeKind::LOADING_BAR: {
            if (!d.image.empty() && !picture(d, d.image, type)) return nullptr;
            LoadingBar* bar = LoadingBar::create(d.image, type, d.percent);
            bar->setDirection(d.direction == SceneDirection::RIGHT ? LoadingBar::Direction::RIGHT
                                                                   : LoadingBar::Direction::LEFT);
            return bar;
        }
        case SceneNodeKind::PANEL: {
            Layout* panel = Layout::create();
            // The background opacity has an effect only together with a background colour; without
            // one, both are left as created.
            if (d.backgroundColor) {
                panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
                panel->setBackGroundColor(*d.backgroundColor);
                panel->setBackGroundColorOpacity(d.backgroundOpacity);
            }
            panel->setClippingEnabled(d.clipping);
            return panel;
        }
        default:
            return nullptr;
    }
}

// Kinds that hold another node: a timer's sprite, a view's inner
// container, a clipping node's stencil.
Node* Builder::makeHolder(const SceneNodeDesc& d) {
    switch (d.kind) {
        case SceneNodeKind::PROGRESS_TIMER: {
            Sprite* sprite = nullptr;
            // The assignment inside the condition is intended: no image gives a timer over a null
            // sprite, while a named image that cannot be found fails the tree.
            if (!d.image.empty() && !(sprite = makeSprite(d, d.image))) return nullptr;
            ProgressTimer* timer = ProgressTimer::create(sprite);
            timer->setType(d.radial ? ProgressTimer::Type::RADIAL : ProgressTimer::Type::BAR);
            timer->setMidpoint(d.midpoint);
            timer->setBarChangeRate(d.barChangeRate);
            timer->setReverseDirection(d.reverse);
            timer->setPercentage(d.percent);
            return timer;
        }
        case SceneNodeKind::SCROLL_VIEW: {
            ScrollView* view = ScrollView::create();
            if (d.size) view->setViewSize(*d.size);
            // Vertical unless the file says otherwise: the game's lists are.
            ScrollView::Direction direction = ScrollView::Direction::VERTICAL;
            // The loading bar reads the same field, so values without a meaning here, such as
            // RIGHT, stay VERTICAL.
            if (d.direction == SceneDirection::HORIZONTAL) {
                direction = ScrollView::Direction::HORIZONTAL;
            } else if (d.direction == SceneDirection::BOTH) {
                direction = ScrollView::Direction::BOTH;
            }
            view->setDirection(direction);
            view->setInnerContainerSize(d.innerSize);
            view->setBounceEnabled(d.bounce);
            view->setInertiaScrollEnabled(d.inertia);
            view->setClippingEnabled(d.clipping);
            return view;
        }
        case SceneNodeKind::CLIPPING_NODE: {
            Node* stencil = nullptr;
            // The stencil goes through build(), so it can have children or be a nested scene file
            // itself, and its nodes count against the budget.
            if (d.stencil && !(stencil = build(*d.stencil))) return nullptr;
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setAlphaThreshold(d.alphaThreshold);
            clip->setInverted(d.inverted);
            return clip;
        }
        default:
            return nullptr;
    }
}

// Properties are set before the children are built. On success the caller gets a node held only by
// the autorelease pool, so it must be added to a parent or retained before the next drain.
Node* Builder::build(const SceneNodeDesc& desc) {
    // Files that include other files several times each could ask for more
    // nodes than any screen has; stop before memory or time runs out.
    if (--_budget < 0) {
        // Only the step to -1 logs, so the limit is reported once. With a limit of 100000, that
        // many calls bring the budget down to 0 and the next one is refused.
        if (_budget == -1)
            fail(desc, "more than " + std::to_string(SceneLoader::kMaxNodes) + " nodes");
        return nullptr;
    }
    Node* node = make(desc);
    if (!node) return nullptr;
    // Held while the children are built: a failure below drops the whole
    // tree at once (the pool's reference is already taken by create()).
    RefPtr<Node> hold(node);
    applyCommon(desc, node);
    // A scroll view's children are its scrolled content.
    Node* parent = node;
    // The test is on the node, not on desc.kind, so it also catches a scroll view that is the root
    // of a nested file: children listed under the "sceneFile" entry go into its inner container
    // too.
    if (auto* view = dynamic_cast<ScrollView*>(node)) parent = view->getInnerContainer();
    for (const SceneNodeDesc& child : desc.children) {
        Node* built = build(child);
        if (!built) return nullptr;
        // The child's own build() has already set its z-order, which is passed along so that
        // adding the child keeps it.
        parent->addChild(built, built->getLocalZOrder());
    }
    return node;
}

}  // namespace

Node* SceneLoader::createNode(std::string_view file) {
    std::shared_ptr<const SceneDocument> document = loadSceneDocument(file);
    if (!document) return nullptr;
    return createNode(*document);
}

// The document's own name opens the file list, so a nested entry naming it again is caught as a
// cycle. The root made here is not recorded for createAttachedTimeline; only "sceneFile" entries
// are.
Node* SceneLoader::createNode(const SceneDocument& document) {
    return Builder(document.file).build(document.root);
}

Timeline* SceneLoader::createTimeline(std::string_view file) {
    // The loaded document is passed on without a check, so the null result for an unreadable file
    // comes from Timeline::create.
    return Timeline::create(loadSceneDocument(file));
}

Timeline* SceneLoader::createAttachedTimeline(Node* node) {
    // Needed for more than speed: the handle of a dead node also gives null, so a null argument
    // would match it and get a timeline for a node that is gone.
    if (!node) return nullptr;
    for (const auto& [handle, document] : attachments()) {
        // A new node at a dead one's address does not match the old entry, because the old handle
        // was cleared when its object died.
        if (handle.get() == node) return Timeline::create(document);
    }
    return nullptr;
}

void SceneLoader::reset() {
    // Nodes built earlier stay alive but can no longer get an attached timeline.
    attachments().clear();
    clearSceneDocumentCache();
}

}  // namespace engine
