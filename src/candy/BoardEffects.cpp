#include "candy/BoardEffects.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "candy/CandyArt.h"
#include "candy/CandySprite.h"
#include "candy/ScoreLabelRise.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "level/Level.h"

bool BoardEffects::_boardAnimating = false;
int BoardEffects::_flourishPeak = 0;
std::vector<BoardEffects::SpriteNeed> BoardEffects::_effectSpriteNeeds;
BoardEffects* BoardEffects::_animatingBoard = nullptr;
List<CandySprite*> BoardEffects::_blurredPieces;

namespace {
constexpr float EPSILON = std::numeric_limits<float>::epsilon();
constexpr int EFFECT_LAYER = 6;
constexpr int SCORE_LAYER = 7;
constexpr float SCORE_RISE_TIME = 1.0f;
constexpr float SCORE_HOLD_TIME = 0.5f;
constexpr float SCORE_FADE_TIME = 0.5f;

// The end of a timed effect: done, then off the board and, for a pooled
// effect, back to its pool. An action of its own rather than a call-back
// that captures `done`: a capture that large would put the call-back on the
// heap for every explosion.
class EffectEnd : public engine::ActionInstant {
public:
    static EffectEnd* create(bool toPool, BoardEffects::Callback done) {
        auto* end = new EffectEnd();
        end->_toPool = toPool;
        end->_done = std::move(done);
        end->autorelease();
        return end;
    }
    void update(float /*t*/) override {
        engine::RefPtr<EffectEnd> self(this);
        // done may stop the node's actions, which clears the target.
        engine::Node* shown = _target;
        // done first: a caller may still read the node's place.
        if (_done) _done();
        if (!shown) return;
        engine::RefPtr<engine::Node> keep(shown);
        shown->removeFromParent();
        if (_toPool) SpawnManager::getInstance()->returnEffect(shown);
    }
    EffectEnd* clone() const override { return create(_toPool, _done); }

private:
    bool _toPool = false;
    BoardEffects::Callback _done;
};

// A call-back kept in a pooled action. A call-back that holds this one
// pointer stays in place; one that held the call-back itself would not fit
// and would go to the heap on every show. Null for an empty call-back.
engine::RefPtr<engine::CallFunc> keepCallback(BoardEffects::Callback done) {
    if (!done) return nullptr;
    return engine::CallFunc::create(std::move(done));
}
void runKept(const engine::RefPtr<engine::CallFunc>& kept) {
    if (kept) kept->update(1.0f);
}
}  // namespace

// ---------------------------------------------------------------------------
// Effects on layer 6

void BoardEffects::showEffect(engine::Node* node, engine::Vec2 position, float scale,
                              engine::Action* action, float delay) {
    if (!node) return;
    if (delay < EPSILON) {
        node->setPosition(position);
        node->setScale(scale * getBoardScale());
        if (engine::Node* layer = getLayer(EFFECT_LAYER)) layer->addChild(node);
        if (action) node->runAction(action);
        return;
    }
    // Both must survive the wait: the node may be a fresh autoreleased one
    // and the action is not running yet.
    engine::RefPtr<engine::Node> keptNode(node);
    engine::RefPtr<engine::Action> keptAction(action);
    getBoardNode()->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay),
         engine::CallFunc::create([this, keptNode, keptAction, position, scale] {
             showEffect(keptNode.get(), position, scale, keptAction.get(), 0.0f);
         })}));
}

void BoardEffects::showEffect(const char* file, engine::Vec2 position, float scale, Callback done,
                              float delay) {
    engine::Action* timeline = nullptr;
    engine::Node* node =
        file ? SpawnManager::getInstance()->spawnFileEffect(file, timeline) : nullptr;
    if (!node || !timeline) {
        // Nothing to show; whoever waits for the end still hears of it.
        if (done) {
            if (delay < EPSILON)
                done();
            else
                getBoardNode()->runAction(engine::Sequence::create(
                    {engine::DelayTime::create(delay), engine::CallFunc::create(std::move(done))}));
        }
        return;
    }
    // The effect goes back to the manager, to be shown again from the start.
    engine::WeakRef<engine::Node> weak(node);
    candyart::timelineOnLastFrame(timeline, [weak, then = keepCallback(std::move(done))] {
        if (engine::Node* shown = weak.get()) SpawnManager::getInstance()->returnFileEffect(shown);
        runKept(then);
    });
    candyart::timelinePlayFromStart(timeline, false);
    showEffect(node, position, scale, timeline, delay);
}

void BoardEffects::showEffect(engine::Node* node, engine::Vec2 position, float scale,
                              float duration, bool toPool, Callback done, float delay) {
    if (!node) return;
    if (delay < EPSILON) {
        node->setPosition(position);
        node->setScale(scale * getBoardScale());
        if (engine::Node* layer = getLayer(EFFECT_LAYER)) layer->addChild(node);
        node->runAction(engine::Sequence::create(
            {engine::DelayTime::create(duration), EffectEnd::create(toPool, std::move(done))}));
        return;
    }
    engine::RefPtr<engine::Node> kept(node);
    getBoardNode()->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay),
         engine::CallFunc::create(
             [this, kept, position, scale, duration, toPool, then = keepCallback(std::move(done))] {
                 Callback end;
                 if (then) end = [then] { runKept(then); };
                 showEffect(kept.get(), position, scale, duration, toPool, std::move(end), 0.0f);
             })}));
}

// ---------------------------------------------------------------------------
// Score

void BoardEffects::showScoreLabel(int score, engine::Vec2 position, CandyColor color) {
    // Points count whether or not a label can be shown.
    if (Level* level = getLevel()) level->addScore(score);
    engine::Node* label = SpawnManager::getInstance()->spawnScoreLabel(score, color);
    engine::Node* layer = getLayer(SCORE_LAYER);
    if (!label || !layer) {
        if (label) SpawnManager::getInstance()->returnScoreLabel(label);
        return;
    }
    label->setPosition(position);
    label->setColor(CANDY_TINTS[color <= COLOR_COUNT ? color : 0]);
    layer->addChild(label);
    // Rise one cell, but never above one cell over the top row's centre.
    const float cell = getCellHeight();
    const float dy = std::min(cell, cell + getTop() - position.y);
    // Rises for the whole second and fades over its second half, then goes
    // back to the pool.
    label->runAction(ScoreLabelRise::create(SCORE_RISE_TIME, engine::Vec2(0.0f, dy),
                                            SCORE_HOLD_TIME, SCORE_FADE_TIME));
}

// ---------------------------------------------------------------------------
// Cell effects

void BoardEffects::showCandyEffect(int row, int col, const char* name, bool loop) {
    if (row < 0 || col < 0 || row >= getRows() || col >= getCols()) return;
    engine::Node* node = getCellEffectNode(row, col);
    if (!node) return;
    // Each cell keeps its timeline and replays it: cells flash with every
    // explosion, and a new timeline would bind its nodes afresh each time.
    const size_t cells = static_cast<size_t>(getRows() * getCols());
    if (_cellTimelines.size() != cells) _cellTimelines.assign(cells, nullptr);
    engine::RefPtr<engine::Action>& slot =
        _cellTimelines[static_cast<size_t>(row * getCols() + col)];
    if (!slot) slot = candyart::loadTimeline(CELL_EFFECT_FILE);
    engine::Action* timeline = slot.get();
    if (!timeline) return;
    // One animation at a time per cell: a new one replaces the last.
    node->stopAllActions();
    candyart::timelinePlay(timeline, name, loop);
    node->runAction(timeline);
}

// ---------------------------------------------------------------------------
// Board-wide flourishes

void BoardEffects::playSelfAnimation(int type) {
    if (type < 0 || type > BOARD_ANIM_LINEARS) return;
    const bool blurs = type != BOARD_ANIM_LINEARS;
    if (blurs) {
        _boardAnimating = true;
        _animatingBoard = this;
        // A flourish that starts while another still plays takes over the
        // list: every living piece is collected again.
        _blurredPieces.clear();
        getAliveCandies(_blurredPieces);
        for (CandySprite* piece : _blurredPieces)
            setBlur(piece, true);
    }
    // The timeline runs on the board itself: its tracks name the "root"
    // node of the file, which the board holds as its child.
    engine::Action* timeline = getRootNode() ? takeFlourishTimeline() : nullptr;
    auto unblur = [this] {
        for (CandySprite* piece : _blurredPieces)
            setBlur(piece, false);
        _blurredPieces.clear();
        _boardAnimating = false;
        _animatingBoard = nullptr;
    };
    if (timeline) {
        // A timeline never ends by itself: it leaves the board at its last
        // frame, or every flourish would stay on the board for good.
        engine::WeakRef<engine::Node> weakBoard(getBoardNode());
        candyart::timelineOnLastFrame(timeline, [weakBoard, timeline, blurs, unblur] {
            if (blurs) unblur();
            if (engine::Node* b = weakBoard.get()) b->stopAction(timeline);
        });
        getBoardNode()->runAction(timeline);
        if (candyart::timelinePlay(timeline, boardAnimationName(type), false)) return;
        getBoardNode()->stopAction(timeline);
    }
    // Without the animation there is no last frame to wait for; the pieces
    // must not stay blurred.
    if (blurs) unblur();
}

engine::Action* BoardEffects::takeFlourishTimeline() {
    // Flourishes may overlap (a bomb's fires while a combination's plays),
    // each on a timeline of its own; one that has left the board is idle and
    // played again, so a flourish builds nothing after the first few.
    engine::Action* idle = nullptr;
    int running = 1;
    for (const engine::RefPtr<engine::Action>& kept : _flourishTimelines) {
        if (kept->getTarget())
            ++running;
        else if (!idle)
            idle = kept.get();
    }
    _flourishPeak = std::max(_flourishPeak, running);
    if (idle) {
        // Back at its first frame, as a fresh timeline starts.
        candyart::timelinePauseAt(idle, 0);
        return idle;
    }
    engine::Action* made = candyart::loadTimeline(BOARD_EFFECT_FILE);
    if (made) _flourishTimelines.emplace_back(made);
    return made;
}

void BoardEffects::reserveEffects() {
    if (_flourishPeak > 0 && getRootNode()) {
        _flourishTimelines.reserve(static_cast<size_t>(_flourishPeak) + 1);
        while (static_cast<int>(_flourishTimelines.size()) < _flourishPeak) {
            engine::Action* made = candyart::loadTimeline(BOARD_EFFECT_FILE);
            if (!made) break;
            _flourishTimelines.emplace_back(made);
        }
    }
    size_t sprites = 0;
    for (const SpriteNeed& need : _effectSpriteNeeds)
        sprites += static_cast<size_t>(need.peak) + 1;
    _effectSprites.reserve(sprites);
    for (const SpriteNeed& need : _effectSpriteNeeds) {
        for (int held = keptSprites(need.frame, false); held < need.peak; ++held) {
            engine::Sprite* made = candyart::createFrameSprite(need.frame);
            if (!made) break;
            _effectSprites.push_back(KeptSprite{need.frame, made});
        }
    }
}

int BoardEffects::keptSprites(const char* frameName, bool shownOnly) const {
    int n = 0;
    for (const KeptSprite& kept : _effectSprites) {
        if (std::string_view(kept.frame) == frameName && (!shownOnly || kept.sprite->getParent()))
            ++n;
    }
    return n;
}

engine::Sprite* BoardEffects::takeEffectSprite(const char* frameName) {
    // The most of this picture on screen at once, this one included, for
    // the next board's reserve.
    const int shown = keptSprites(frameName, true) + 1;
    auto need = std::find_if(
        _effectSpriteNeeds.begin(), _effectSpriteNeeds.end(),
        [frameName](const SpriteNeed& n) { return std::string_view(n.frame) == frameName; });
    if (need == _effectSpriteNeeds.end())
        _effectSpriteNeeds.push_back(SpriteNeed{frameName, shown});
    else
        need->peak = std::max(need->peak, shown);
    for (const KeptSprite& kept : _effectSprites) {
        if (kept.sprite->getParent() || std::string_view(kept.frame) != frameName) continue;
        // As a new one would be: upright, opaque, still.
        engine::Sprite* sprite = kept.sprite.get();
        sprite->stopAllActions();
        sprite->setRotation(0.0f);
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
        sprite->setVisible(true);
        return sprite;
    }
    engine::Sprite* made = candyart::createFrameSprite(frameName);
    if (made) _effectSprites.push_back(KeptSprite{frameName, made});
    return made;
}

void BoardEffects::reserveFlourishRoom(int cells) {
    const int room = 2 * cells;
    if (room <= _blurredPieces.capacity()) return;
    List<CandySprite*> grown(room);
    for (CandySprite* piece : _blurredPieces)
        grown.append(piece);
    _blurredPieces.swap(grown);
}

void BoardEffects::resetEffectsState() {
    _boardAnimating = false;
    _blurredPieces.clear();
    _animatingBoard = nullptr;
}

BoardEffects::~BoardEffects() {
    // Its pieces go with it; a reused piece drops its blur when handed out.
    if (_animatingBoard == this) resetEffectsState();
}

void BoardEffects::blurIfAnimating(CandySprite* piece) {
    if (!_boardAnimating || !piece) return;
    setBlur(piece, true);
    _blurredPieces.append(piece);
}

void BoardEffects::reserveBlur(engine::Sprite* sprite) {
    if (sprite) sprite->reserveShaderState(std::char_traits<char>::length(BLUR_SHADER_FILE), 4);
}

void BoardEffects::setBlur(engine::Sprite* sprite, bool on) {
    if (!sprite) return;
    if (!on) {
        // Back to the standard program.
        sprite->setShaderName("");
        return;
    }
    // One program for the whole run, named by its fragment source; the
    // renderer builds it on first use. The uniforms are each sprite's own.
    sprite->setShaderName(BLUR_SHADER_FILE);
    const engine::Size size = sprite->getContentSize();
    sprite->setUniform("resolution.x", size.width);
    sprite->setUniform("resolution.y", size.height);
    sprite->setUniform("blurRadius", BLUR_RADIUS);
    sprite->setUniform("sampleNum", BLUR_SAMPLES);
}
