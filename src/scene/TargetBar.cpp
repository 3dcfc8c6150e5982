/*
 * Keeps a level's header in step with play: it finds the header's nodes by name, fills them from
 * the Level, then updates them as the level's callbacks fire. Building looks up the nodes first
 * and writes the starting values after; attachLevelListeners is a separate call, and until it is
 * made later changes do not reach the bar. Nodes are held through handles that are checked before
 * use, so a header lacking some parts still shows the rest. Data also flows back: the world
 * positions of the target icons are stored in the level. The mascot runs on a timer of its own,
 * apart from level changes.
 */
#include "scene/TargetBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"
#include "meta/Localization.h"

namespace {

constexpr int kBounceTag = 0x484f50;  // the counter's hop, replaced by the next one
constexpr const char* kLevelTextKey = "UILevel";
constexpr const char* kIdle = "idle";
constexpr const char* kHappy = "happy";

// u uniform in [0, 1) for the mascot's schedule.
float drawHeaderUnit() {
    return engine::Random::getInstance()->random01();
}

// A header may hold its texts as plain labels or as either text widget.
bool isLabel(const engine::Node* node) {
    return dynamic_cast<const engine::Label*>(node) ||
           dynamic_cast<const engine::TextBMFont*>(node) || dynamic_cast<const engine::Text*>(node);
}

// Tries each text class in turn, as each cast has its own setter to call. Null or a node of
// another class fails the casts and is left alone.
void setText(engine::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<engine::Label*>(label))
        l->setString(text);
    else if (auto* t = dynamic_cast<engine::TextBMFont*>(label))
        t->setString(text);
    else if (auto* w = dynamic_cast<engine::Text*>(label))
        w->setString(text);
}

bool isBar(const engine::Node* node) {
    return dynamic_cast<const engine::LoadingBar*>(node) ||
           dynamic_cast<const engine::ProgressTimer*>(node);
}

// Takes 0 to 100, not the 0 to 1 fraction that scoreBarFraction returns; updateScore does the
// conversion.
void setBarPercent(engine::Node* bar, float percent) {
    if (auto* b = dynamic_cast<engine::LoadingBar*>(bar))
        b->setPercent(percent);
    else if (auto* p = dynamic_cast<engine::ProgressTimer*>(bar))
        p->setPercentage(percent);
}

// Shows an atlas frame on a sprite or image view; false when the node is
// neither or no loaded atlas holds the frame.
bool showFrame(engine::Node* node, const char* frameName) {
    // The cache is asked before the node's kind is known, so an image view is not told to load a
    // frame that no atlas holds.
    engine::SpriteFramePtr frame =
        engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    if (!frame) return false;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    if (auto* image = dynamic_cast<engine::ImageView*>(node)) {
        // PLIST marks the name as an atlas frame rather than an image file on disk.
        image->loadTexture(frameName, engine::TextureResType::PLIST);
        return true;
    }
    return false;
}

std::string decimal(int n) {
    return std::to_string(n);
}

// The format must take exactly one int. Names longer than 31 characters would be cut; "target%d"
// with 1 gives "target1".
std::string numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The position of a node in world space (through its own parent).
FloatVec2 worldPositionOf(const engine::Node* node) {
    // A node's position is given in its parent's space, so the parent does the conversion. Without
    // a parent the position already counts as world space.
    const engine::Node* parent = node->getParent();
    const engine::Vec2 p =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return FloatVec2(p.x, p.y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Making

TargetBar* TargetBar::create(Level* level, engine::Node* top) {
    // The header stays where the caller has it: the bar looks up and changes its nodes but does
    // not become its parent. A null top is accepted and gives a bar that shows nothing.
    if (!level) {
        engine::logError("target bar: no level to show");
        return nullptr;
    }
    auto* bar = new TargetBar();
    bar->initWithLevel(level, top);
    // The caller gets no reference of its own, so the bar must be added to a parent or retained
    // before the autorelease pool drains.
    bar->autorelease();
    return bar;
}

TargetBar* TargetBar::createFromScene(Level* level, std::string_view sceneFile) {
    if (!level) {
        engine::logError("target bar: no level to show");
        return nullptr;
    }
    // The loaded tree is only a source of the header: "top" moves to the bar
    // and the rest is released with the tree.
    engine::RefPtr<engine::Node> root(engine::SceneLoader::createNode(sceneFile));
    // This reference keeps "top" alive between leaving the loaded tree and joining the bar;
    // without it removeFromParent could free the node.
    engine::RefPtr<engine::Node> top(root ? root->getChildByName("top") : nullptr);
    if (root && !top)
        engine::logWarning("%.*s: no node \"top\" for the target bar",
                           static_cast<int>(sceneFile.size()), sceneFile.data());
    if (top) top->removeFromParent();
    auto* bar = new TargetBar();
    bar->initWithLevel(level, top.get());
    if (top) {
        bar->addChild(top.get());
        // The positions taken while building were measured with "top" cut off from any parent, so
        // they are taken again now that it hangs under the bar.
        bar->refreshTargetIconPositions();
    }
    bar->autorelease();
    return bar;
}

bool TargetBar::initWithLevel(Level* level_, engine::Node* top_) {
    if (!level_) return false;
    Layer::init();
    level = level_;
    if (!top_) engine::logWarning("target bar: no header node; the bar shows nothing");
    // The path serves the log lines alone; a null or unnamed header is reported as "top".
    headerPath = top_ && !top_->getName().empty() ? top_->getName() : "top";

    levelLabel = needLabel(top_, "index", headerPath + "/index");
    moveLabel = needLabel(top_, "move", headerPath + "/move");
    // Taken before any hop can move the counter. pulseCounter returns the counter to this place
    // and getMoveStepPos reports it.
    if (engine::Node* counter = moveLabel.get()) moveRestPosition = counter->getPosition();

    buildTargets(top_);
    buildScore(top_);
    // Needs moveLabel, found above. False writes the first value without the ring and the hop.
    updateMoveTime(false);
    buildHeader(top_);

    if (Localization* strings = Localization::getInstance()) strings->registerLocalized(this);
    // Called directly so that the level text is there from the start, not first after a change of
    // language.
    onLanguageChanged();
    return true;
}

TargetBar::~TargetBar() {
    // The string table may already be gone when a test tears down.
    if (Localization* strings = Localization::peekInstance()) strings->unregisterLocalized(this);
}

engine::Node* TargetBar::need(engine::Node* parent, std::string_view name,
                              const std::string& path) {
    // A missing parent has been reported already: its children are not.
    if (!parent) return nullptr;
    // Direct children only: the marks "star_0".."star_2" each hold a "star_1"
    // of their own, so a deeper search would find the wrong one.
    engine::Node* node = parent->getChildByName(name);
    if (!node) engine::logWarning("target bar: the header has no node \"%s\"", path.c_str());
    return node;
}

engine::Node* TargetBar::needLabel(engine::Node* parent, std::string_view name,
                                   const std::string& path) {
    engine::Node* node = need(parent, name, path);
    // A node of the wrong kind is handled like a missing one, so callers need a single null check
    // and do not move or hide something that cannot show text.
    if (node && !isLabel(node)) {
        engine::logWarning("target bar: \"%s\" is not a label", path.c_str());
        return nullptr;
    }
    return node;
}

void TargetBar::buildTargets(engine::Node* top_) {
    // The clamp keeps every later loop over shownTargets inside the slot arrays, whatever count
    // the level reports.
    shownTargets = std::clamp(level->getTargetCount(), 0, SLOT_COUNT);
    engine::Node* first = top_ ? top_->getChildByName("target1") : nullptr;
    // The row is centred on where "target1" stands in the file. It must be read before the loop,
    // which moves "target1" itself: with three targets that slot ends one spacing to the left.
    const engine::Vec2 centre = first ? first->getPosition() : engine::Vec2::ZERO;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const std::string name = numbered("target%d", i + 1);
        if (i >= shownTargets) {
            // An unused slot may as well be missing.
            if (engine::Node* slot = top_ ? top_->getChildByName(name) : nullptr)
                slot->setVisible(false);
            continue;
        }
        engine::Node* slot = need(top_, name, headerPath + "/" + name);
        targetIcons[i] = slot;
        if (!slot) continue;
        const LevelTarget& def = level->getTargetDef(i);
        // A code outside 0..TARGET_CODE_MAX falls back to entry 0, which keeps the name lookup
        // inside its range. The warning below still reports the code as the level gave it.
        const int code = def.code >= 0 && def.code <= TARGET_CODE_MAX ? def.code : 0;
        if (!showFrame(slot, gTargetSpriteNames[code]))
            engine::logWarning("target bar: cannot show \"%s\" on \"%s/%s\" (target code %d)",
                               gTargetSpriteNames[code], headerPath.c_str(), name.c_str(),
                               def.code);
        slot->setPosition(centre.x + slotOffset(shownTargets, i) * TARGET_SLOT_SPACING, centre.y);
        slot->setScale(TARGET_ICON_SCALE);
        slot->setVisible(true);

        const std::string path = headerPath + "/" + name;
        engine::Node* count = needLabel(slot, "number", path + "/number");
        targetCountLabels[i] = count;
        if (count) {
            // The starting number comes from the target's definition; later ones come from
            // updateTarget as what remains.
            setText(count, decimal(def.count));
            count->setVisible(true);
        }
        engine::Node* check = need(slot, "check", path + "/check");
        targetChecks[i] = check;
        // Hidden until updateTarget hears that less than 1 remains.
        if (check) check->setVisible(false);
    }
    refreshTargetIconPositions();
}

void TargetBar::buildScore(engine::Node* top_) {
    engine::Node* background = need(top_, "prog_score_bg", headerPath + "/prog_score_bg");
    const std::string bgPath = headerPath + "/prog_score_bg";
    engine::Node* bar = need(background, "prog_score", bgPath + "/prog_score");
    // Dropping a node of the wrong kind also skips measuring its width, and the star marks below
    // depend on that width.
    if (bar && !isBar(bar)) {
        engine::logWarning("target bar: \"%s/prog_score\" is not a progress bar", bgPath.c_str());
        bar = nullptr;
    }
    scoreBar = bar;
    if (bar) {
        setBarPercent(bar, 0.0f);
        // Must be known before the loop over the marks, which divides by it, and before
        // computeFullScore.
        barWidth = bar->getContentSize().width;
    }
    scoreLabel = needLabel(top_, "score", headerPath + "/score");
    if (engine::Node* label = scoreLabel.get()) setText(label, "0");

    for (int j = 0; j < STAR_COUNT; ++j) {
        const std::string name = numbered("star_%d", j);
        engine::Node* mark = need(background, name, bgPath + "/" + name);
        starMarks[j] = mark;
        starReached[j] = false;
        starFractions[j] = 0.0f;
        if (!mark) continue;
        engine::Node* lit = need(mark, "star_1", bgPath + "/" + name + "/star_1");
        starLit[j] = lit;
        if (lit) lit->setVisible(false);
        // A bar of no width has no places on it: every mark sits at its start.
        const float fraction = barWidth > 0.0f ? mark->getPositionX() / barWidth : 0.0f;
        // The mark's x is read as a distance from the bar's start: a mark at 150 on a bar 300 wide
        // gives 0.5. A result that is not finite becomes 0, so it cannot spread into the bar's
        // percentage.
        starFractions[j] = std::isfinite(fraction) ? fraction : 0.0f;
    }
    engine::Node* third = starMarks[2].get();
    // Uses the third mark's place to find the score at which the bar is full. Without that mark
    // the 0 passed here makes the third threshold itself the full score.
    fullScore =
        computeFullScore(level->getScores()[2], barWidth, third ? third->getPositionX() : 0.0f);
    scorePercent = 0.0f;
}

void TargetBar::buildHeader(engine::Node* top_) {
    engine::Node* place = need(top_, "icon_header", headerPath + "/icon_header");
    if (!place) return;
    // The node only marks the mascot's place. It is hidden before loading starts, so it stays out
    // of sight even when the mascot cannot be loaded.
    place->setVisible(false);
    engine::Node* mascot = engine::SceneLoader::createNode(HEADER_FILE);
    engine::Timeline* timeline =
        mascot ? engine::SceneLoader::createTimeline(HEADER_FILE) : nullptr;
    if (!mascot || !timeline) return;  // the loader has said why
    // A missing animation is a warning, not a failure: headerIdle and headerHappy check again and
    // then simply do not play it.
    for (const char* name : {kIdle, kHappy})
        if (!timeline->hasAnimation(name))
            engine::logWarning("%s: no animation \"%s\" for the mascot", HEADER_FILE, name);
    mascot->setPosition(place->getPosition());
    // The mascot becomes a sibling of the place marker, so the position copied from it means the
    // same spot.
    top_->addChild(mascot, HEADER_Z_ORDER);
    header = mascot;
    headerTimeline = timeline;
    // The timeline runs as the mascot's action from here on; later play() calls choose which
    // animation it shows.
    mascot->runAction(timeline);
    headerIdle();
    scheduleHeader();
}

// ---------------------------------------------------------------------------
// Level changes

void TargetBar::attachLevelListeners() {
    // The level keeps these callbacks and may outlive the bar. A weak reference turns a late call
    // into nothing, where a captured this would dangle.
    engine::WeakRef<TargetBar> self(this);
    level->onTargetChanged = [self](int index, int remaining) {
        if (TargetBar* bar = self.get()) bar->updateTarget(index, remaining);
    };
    // The value passed is ignored because updateMoveTime reads the level again and picks moves or
    // clock by the level's kind.
    level->onRemainChanged = [self](int, bool animate) {
        if (TargetBar* bar = self.get()) bar->updateMoveTime(animate);
    };
    level->onScoreChanged = [self](int score) {
        if (TargetBar* bar = self.get()) bar->updateScore(score);
    };
}

void TargetBar::updateMoveTime(bool animate) {
    if (level->isMoveLimited())
        updateMove(animate);
    else
        updateTime(animate);
}

void TargetBar::updateMove(bool animate) {
    showCounter(decimal(level->getRemaining()), animate);
}

void TargetBar::updateTime(bool animate) {
    showCounter(formatClock(level->getRemaining()), animate);
}

// The new text is set even when nothing is animated; a header without a counter skips both steps.
void TargetBar::showCounter(const std::string& text, bool animate) {
    engine::Node* counter = moveLabel.get();
    if (!counter) return;
    setText(counter, text);
    if (animate) pulseCounter(counter);
}

// Draws attention to a change: a ring grows behind the counter while the counter hops up and back.
// Both parts can be restarted at any moment, since changes may come faster than they finish.
void TargetBar::pulseCounter(engine::Node* counter) {
    if (engine::Node* parent = counter->getParent()) {
        // The ring is made at the first pulse and used again later. If its frame is not loaded,
        // the search is repeated at the next pulse and the hop still plays.
        if (!moveRing) {
            if (engine::SpriteFramePtr frame =
                    engine::SpriteFrameCache::getInstance()->findSpriteFrame(MOVE_RING_FRAME))
                moveRing = engine::Sprite::createWithSpriteFrame(frame);
        }
        if (engine::Sprite* ring = moveRing.get()) {
            // A pulse that starts while the last one still grows starts over.
            ring->stopAllActions();
            // Stopping the actions above also cancelled the pending RemoveSelf, so an interrupted
            // ring is still attached. It has to leave its parent before addChild can take it
            // again.
            if (ring->getParent()) ring->removeFromParent();
            ring->setScale(1.0f);
            ring->setPosition(counter->getPosition());
            // Behind the digits, so they stay readable through the pulse.
            parent->addChild(ring, counter->getLocalZOrder() - 1);
            ring->runAction(
                engine::Sequence::create({engine::ScaleTo::create(MOVE_RING_TIME, MOVE_RING_SCALE),
                                          engine::RemoveSelf::create()}));
        }
    }
    // A hop that starts while one is under way starts from the rest.
    counter->stopActionByTag(kBounceTag);
    // The moves are relative, so a hop stopped halfway would leave its height behind and the
    // counter would creep upward with each interrupted pulse.
    counter->setPosition(moveRestPosition);
    engine::Action* hop = engine::Sequence::create(
        {engine::MoveBy::create(MOVE_BOUNCE_HALF_TIME, engine::Vec2(0.0f, MOVE_BOUNCE_HEIGHT)),
         engine::MoveBy::create(MOVE_BOUNCE_HALF_TIME, engine::Vec2(0.0f, -MOVE_BOUNCE_HEIGHT))});
    // The tag lets the next pulse stop this hop without touching other actions on the counter.
    hop->setTag(kBounceTag);
    counter->runAction(hop);
}

// Indices of hidden slots are ignored along with those out of range, so a slot the level does not
// use cannot be made to show a count or a check.
void TargetBar::updateTarget(int index, int remaining) {
    if (index < 0 || index >= shownTargets) return;
    engine::Node* count = targetCountLabels[index].get();
    engine::Node* check = targetChecks[index].get();
    // A finished target shows its mark, never a count of 0.
    const bool done = remaining < 1;
    if (count) {
        if (!done) setText(count, decimal(remaining));
        // The count and the check swap in both directions: if the remaining number rises above 0
        // again, the count returns and the check goes.
        count->setVisible(!done);
    }
    if (check) check->setVisible(done);
}

void TargetBar::updateScore(int score) {
    if (engine::Node* label = scoreLabel.get()) setText(label, decimal(score));
    const int* thresholds = level->getScores();
    const int stars = reachedStars(score, thresholds);
    // A score that jumps over a band still lights every star it has passed.
    for (int j = 0; j < stars; ++j) {
        // Stars stay lit once reached: nothing here clears the flag if a later score is lower,
        // while the bar itself does follow the score down.
        if (starReached[j]) continue;
        starReached[j] = true;
        if (engine::Node* lit = starLit[j].get()) lit->setVisible(true);
    }
    scorePercent = scoreBarFraction(score, thresholds, starFractions, fullScore) * 100.0f;
    if (engine::Node* bar = scoreBar.get()) setBarPercent(bar, scorePercent);
}

// ---------------------------------------------------------------------------
// Mascot

void TargetBar::headerIdle() {
    // Played once, not looped, so that the timeline comes to rest and headerAnimationManager can
    // start it again after a random wait.
    if (headerTimeline && headerTimeline->hasAnimation(kIdle)) headerTimeline->play(kIdle, false);
}

// While this animation is playing, headerAnimationManager leaves it alone and just tries again
// later.
void TargetBar::headerHappy(bool loop) {
    if (headerTimeline && headerTimeline->hasAnimation(kHappy)) headerTimeline->play(kHappy, loop);
}

void TargetBar::scheduleHeader() {
    // The wait lies between HEADER_IDLE_MIN and that plus HEADER_IDLE_SPREAD, drawn anew for each
    // round so the mascot does not move to a fixed beat.
    const float delay = HEADER_IDLE_MIN + HEADER_IDLE_SPREAD * drawHeaderUnit();
    scheduleOnce([this](float) { headerAnimationManager(); }, delay, HEADER_SCHEDULE_KEY);
}

void TargetBar::headerAnimationManager() {
    // Clears a wait that is still pending when this is called early, so that a second chain of
    // timers does not start beside the first.
    unschedule(HEADER_SCHEDULE_KEY);
    if (headerTimeline && !headerTimeline->isPlaying()) headerIdle();
    // Scheduled whether or not the idle animation was started, or the chain would end the first
    // time the mascot was busy.
    scheduleHeader();
}

// ---------------------------------------------------------------------------
// Positions

engine::Vec2 TargetBar::getMoveStepPos() const {
    const engine::Node* counter = moveLabel.get();
    if (!counter) return engine::Vec2::ZERO;
    // Where the counter rests, not where a hop has taken it.
    const engine::Node* parent = counter->getParent();
    // The rest position is in the parent's space. A bar without a counter has answered with zero
    // above, which callers cannot tell from a real position at the origin.
    return parent ? parent->convertToWorldSpace(moveRestPosition) : moveRestPosition;
}

// Stores a snapshot of where the icons are, not a live link, so it must run again whenever the
// header is moved or given a new parent. A slot without an icon leaves the level's old entry
// untouched.
void TargetBar::refreshTargetIconPositions() {
    for (int i = 0; i < shownTargets; ++i)
        if (const engine::Node* icon = targetIcons[i].get())
            level->targetIconPositions[i] = worldPositionOf(icon);
}

void TargetBar::onEnter() {
    Layer::onEnter();
    // The header may have been placed on the screen after the bar was built.
    refreshTargetIconPositions();
}

void TargetBar::onLanguageChanged() {
    if (engine::Node* label = levelLabel.get())
        setText(label,
                Localization::getInstance()->getFormatted(kLevelTextKey, level->getNumber()));
}

// ---------------------------------------------------------------------------
// Arithmetic

float TargetBar::slotOffset(int count, int slot) {
    if (count < 1 || count > SLOT_COUNT || slot < 0 || slot >= count) return 0.0f;
    // Centres the row around 0 in units of one spacing: two slots give -0.5 and 0.5, three give
    // -1, 0 and 1.
    return static_cast<float>(slot) - static_cast<float>(count - 1) / 2.0f;
}

std::string TargetBar::formatClock(int seconds) {
    // Negative time shows as "0:00". Minutes do not roll over into hours: 125 gives "2:05" and
    // 3600 gives "60:00".
    const int s = std::max(seconds, 0);
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// Expects ascending thresholds and tests from the top, so the highest one passed decides. Meeting
// a threshold counts: with 1000, 2000 and 3000, a score of 2000 gives 2 stars and 999 gives none.
int TargetBar::reachedStars(int score, const int thresholds[STAR_COUNT]) {
    if (score >= thresholds[2]) return 3;
    if (score >= thresholds[1]) return 2;
    if (score < thresholds[0]) return 0;
    return 1;
}

int TargetBar::computeFullScore(int t3, float barWidth, float thirdMarkX) {
    // Written as negated comparisons so that NaN is turned away as well as zero and negative
    // values.
    if (!(barWidth > 0.0f) || !(thirdMarkX > 0.0f)) return t3;
    // Stretches the third threshold by the part of the bar beyond its mark: 3000 with the mark at
    // 300 on a bar 400 wide gives 4000.
    const double full = static_cast<double>(t3) * (static_cast<double>(barWidth) / thirdMarkX);
    if (!std::isfinite(full)) return t3;
    const double top = std::numeric_limits<int>::max();
    const double bottom = std::numeric_limits<int>::min();
    // Converting a double outside int's range is undefined, so the value is clamped before the
    // cast. This matters when the mark sits very near the bar's start.
    return static_cast<int>(std::clamp(std::trunc(full), bottom, top));
}

float TargetBar::scoreBarFraction(int score, const int thresholds[STAR_COUNT],
                                  const float fractions[STAR_COUNT], int fullScore) {
    // The band the score is in runs from the threshold (and mark) of the
    // stars it has to the next one; past three stars, to fullScore and the
    // bar's end. Doubles keep the differences of large ints exact.
    const int stars = reachedStars(score, thresholds);
    const double low = stars == 0 ? 0.0 : thresholds[stars - 1];
    const double high = stars == STAR_COUNT ? fullScore : thresholds[stars];
    const double from = stars == 0 ? 0.0 : fractions[stars - 1];
    const double to = stars == STAR_COUNT ? 1.0 : fractions[stars];
    const double width = high - low;
    // A band without width counts as finished, which avoids dividing by zero. When fullScore
    // equals the third threshold, reaching three stars therefore fills the bar at once. A negative
    // score clamps to the start of the first band.
    const double progress = width > 0.0 ? std::clamp((score - low) / width, 0.0, 1.0) : 1.0;
    const double fraction = from + (to - from) * progress;
    // Guards against mark fractions from a caller that are not finite, because clamp would let NaN
    // through.
    if (!std::isfinite(fraction)) return 0.0f;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

// ---------------------------------------------------------------------------
// What the bar shows

engine::Node* TargetBar::getTargetIcon(int slot) const {
    // Null covers a slot out of range, one the level does not use and one the header lacks, so
    // callers must check.
    return slot >= 0 && slot < SLOT_COUNT ? targetIcons[slot].get() : nullptr;
}

engine::Node* TargetBar::getTargetCheck(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? targetChecks[slot].get() : nullptr;
}

engine::Node* TargetBar::getTargetCountLabel(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? targetCountLabels[slot].get() : nullptr;
}

engine::Node* TargetBar::getStarMark(int star) const {
    return star >= 0 && star < STAR_COUNT ? starMarks[star].get() : nullptr;
}

engine::Node* TargetBar::getStarLit(int star) const {
    return star >= 0 && star < STAR_COUNT ? starLit[star].get() : nullptr;
}

bool TargetBar::isStarReached(int star) const {
    // The range is tested first, so the array is not read with a bad index.
    return star >= 0 && star < STAR_COUNT && starReached[star];
}

float TargetBar::getStarFraction(int star) const {
    // A result of 0 can also mean a mark that is missing or a bar without width, not just a mark
    // at the start.
    return star >= 0 && star < STAR_COUNT ? starFractions[star] : 0.0f;
}
