#pragma once
// TargetBar: the head-up display of a level. It draws into the play screen's
// header panel (the node "top" of the play scene file) and shows the level
// number, the moves (or the time) left, up to four collection targets with
// their counts and done marks, the score with its bar and three star marks,
// and the mascot in the header.
//
// Index of this header:
//   Making          create, createFromScene, initWithLevel
//   Level changes   attachLevelListeners, updateMoveTime, updateMove,
//                   updateTime, updateTarget, updateScore
//   Mascot          headerIdle, headerHappy
//   Positions       getMoveStepPos, refreshTargetIconPositions
//   Arithmetic      slotOffset, formatClock, reachedStars, computeFullScore,
//                   scoreBarFraction (pure, for the bar and its tests)
//
// The bar only reads the header's nodes by name and keeps handles to them: a
// node the header lacks (or that dies later) is reported once when the bar
// is built, and every operation on it is then skipped. The bar writes one
// value into its level: targetIconPositions, where collected pieces fly.

#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "meta/ILocalized.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

class TargetBar : public engine::Layer, public ILocalized {
public:
    static constexpr int SLOT_COUNT = Level::MAX_TARGETS;
    static constexpr int STAR_COUNT = 3;
    // Target slots stand in one row this far apart, centred on "target1".
    static constexpr float TARGET_SLOT_SPACING = 65.0f;
    static constexpr float TARGET_ICON_SCALE = 1.05f;
    // The move counter's pulse: a ring that grows to twice its size, and a
    // hop of the counter up and back.
    static constexpr float MOVE_RING_SCALE = 2.0f;
    static constexpr float MOVE_RING_TIME = 0.1f;
    static constexpr float MOVE_BOUNCE_HEIGHT = 10.0f;
    static constexpr float MOVE_BOUNCE_HALF_TIME = 0.05f;
    // The mascot idles every 3.2 to 6.5 seconds.
    static constexpr float HEADER_IDLE_MIN = 3.2f;
    static constexpr float HEADER_IDLE_SPREAD = 3.3f;
    static constexpr int HEADER_Z_ORDER = 10;
    static constexpr const char* HEADER_FILE = "animation/IconHeader.csb";
    // On the header's page: a ring from the effects' page would split the
    // header's draw call while it pulses.
    static constexpr const char* MOVE_RING_FRAME = "images/ui/glow_ring.png";
    // The key of the mascot's schedule on the bar.
    static constexpr const char* HEADER_SCHEDULE_KEY = "headerAnimationManager";

    // -----------------------------------------------------------------------
    // Making

    // A bar showing level in the header node top (not owned; the caller
    // attaches top where it is drawn, the bar only writes into it). Null
    // level: null. Null top, or a top that lacks nodes: a bar that shows
    // what it can, with one logged line per missing node.
    static TargetBar* create(Level* level, engine::Node* top);
    // Loads sceneFile, takes its node "top" out of the loaded tree and adds
    // it to the bar itself. Null level: null. A file that cannot be read or
    // has no "top" gives an empty bar (logged).
    static TargetBar* createFromScene(Level* level, std::string_view sceneFile);
    // Builds the display in top; returns true (false only for a null level).
    bool initWithLevel(Level* level, engine::Node* top);

    ~TargetBar() override;

    // -----------------------------------------------------------------------
    // Level changes

    // Sets the level's three listeners to this bar's update operations. They
    // hold a handle to the bar, so a level that outlives its bar calls
    // nothing. The level's reset clears them; call again after a reset.
    void attachLevelListeners();
    // updateMove for a move-limited level, else updateTime.
    void updateMoveTime(bool animate);
    // The counter shows the level's remaining moves ("%d"); with animate, a
    // ring pulses behind it and it hops up and back.
    void updateMove(bool animate);
    // The same with the remaining seconds as "m:ss" (125 shows "2:05").
    void updateTime(bool animate);
    // Slot index (0-based) shows remaining; below 1 the count is hidden and
    // the done mark shown. Indices outside the level's targets are ignored.
    void updateTarget(int index, int remaining);
    // The score label and the bar; lights every star mark whose threshold
    // the score has reached (a lit star stays lit).
    void updateScore(int score);

    // -----------------------------------------------------------------------
    // Mascot

    // Plays "idle" once.
    void headerIdle();
    // Plays "happy", looping if asked. The idle schedule never interrupts
    // an animation that is still playing.
    void headerHappy(bool loop);

    // -----------------------------------------------------------------------
    // Positions

    // World position of the move counter (the finale's effects start
    // there); the origin when the header has no counter.
    engine::Vec2 getMoveStepPos() const;
    // Writes each shown target icon's world position into the level's
    // targetIconPositions. Done when the bar is built and when it enters the
    // scene; call again after moving the header.
    void refreshTargetIconPositions();

    void onEnter() override;
    void onLanguageChanged() override;

    // -----------------------------------------------------------------------
    // Arithmetic

    // Offset of slot (0-based) among count targets, in multiples of the
    // slot spacing: the row is centred. 0 outside 1..4 targets.
    static float slotOffset(int count, int slot);
    // "m:ss" of a number of seconds; negative counts as 0.
    static std::string formatClock(int seconds);
    // Stars a score earns with these thresholds, counted as the level counts
    // them: 3 from the third threshold, 2 from the second, 0 below the first,
    // else 1. Thresholds that do not rise are taken as they are.
    static int reachedStars(int score, const int thresholds[STAR_COUNT]);
    // The score that fills the bar when it goes on past the third mark at
    // the rate of the way to it: t3 * barWidth / thirdMarkX, truncated. With
    // no room to the mark (zero width or mark) the bar is full at t3.
    static int computeFullScore(int t3, float barWidth, float thirdMarkX);
    // The filled part of the bar, 0..1: the score's place between the marks
    // (fractions of the bar's width) of the thresholds around it, and past
    // the third mark towards fullScore. A band of no width (equal
    // thresholds, fullScore at or below t3) counts as passed. Never NaN.
    static float scoreBarFraction(int score, const int thresholds[STAR_COUNT],
                                  const float fractions[STAR_COUNT], int fullScore);

    // -----------------------------------------------------------------------
    // What the bar shows (null when the header lacks the node)

    Level* getLevel() const { return level; }
    engine::Node* getLevelLabel() const { return levelLabel.get(); }
    engine::Node* getMoveLabel() const { return moveLabel.get(); }
    engine::Node* getTargetIcon(int slot) const;
    engine::Node* getTargetCheck(int slot) const;
    engine::Node* getTargetCountLabel(int slot) const;
    engine::Node* getScoreBar() const { return scoreBar.get(); }
    engine::Node* getScoreLabel() const { return scoreLabel.get(); }
    engine::Node* getStarMark(int star) const;
    engine::Node* getStarLit(int star) const;
    bool isStarReached(int star) const;
    float getStarFraction(int star) const;
    float getBarWidth() const { return barWidth; }
    int getFullScore() const { return fullScore; }
    // The bar's fill in percent, 0..100.
    float getScorePercent() const { return scorePercent; }
    engine::Node* getHeader() const { return header.get(); }
    engine::Timeline* getHeaderTimeline() const { return headerTimeline.get(); }

private:
    using NodeHandle = engine::WeakRef<engine::Node>;

    TargetBar() = default;
    // The named child of parent (path names the place in messages); null,
    // with one logged line, when it is missing.
    engine::Node* need(engine::Node* parent, std::string_view name, const std::string& path);
    // The same for a text label: a node of another kind is reported too.
    engine::Node* needLabel(engine::Node* parent, std::string_view name, const std::string& path);
    void buildTargets(engine::Node* top);
    void buildScore(engine::Node* top);
    void buildHeader(engine::Node* top);
    void showCounter(const std::string& text, bool animate);
    void pulseCounter(engine::Node* counter);
    void headerAnimationManager();
    void scheduleHeader();

    Level* level = nullptr;
    // The header's name, the root of the places named in messages.
    std::string headerPath;
    NodeHandle levelLabel;
    NodeHandle moveLabel;
    NodeHandle targetIcons[SLOT_COUNT];
    NodeHandle targetChecks[SLOT_COUNT];
    NodeHandle targetCountLabels[SLOT_COUNT];
    NodeHandle scoreBar;
    NodeHandle scoreLabel;
    NodeHandle starLit[STAR_COUNT];
    NodeHandle starMarks[STAR_COUNT];
    float starFractions[STAR_COUNT] = {0.0f, 0.0f, 0.0f};
    float barWidth = 0.0f;
    bool starReached[STAR_COUNT] = {false, false, false};
    int fullScore = 0;
    float scorePercent = 0.0f;
    engine::RefPtr<engine::Timeline> headerTimeline;
    // The ring that pulses behind the counter, made on the first pulse and
    // kept for the others: the counter pulses on every move.
    engine::RefPtr<engine::Sprite> moveRing;
    NodeHandle header;
    // Where the counter rests between hops, so hops that overlap never
    // leave it displaced.
    engine::Vec2 moveRestPosition;
    int shownTargets = 0;
};
