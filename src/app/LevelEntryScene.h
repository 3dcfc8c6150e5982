#pragma once
// LevelEntryScene: a bare way into one level, without the map: the play
// screen's background with the start dialog of one level; the dialog's play
// button spends a life and pushes the play scene over it with a 1 s fade.
// Every way out of the level pops back here, and a result that points to a
// level (retry, next) opens that level's start dialog again. The game
// itself enters levels from the level map (LevelSelectScene).
//
// With the start dialog closed, a tap or a key opens it again, and the back
// key asks the host's exit alert.
//
// It stands where the map stands for the play scene (LevelMapEvents) from
// its creation to its destruction.

#include "engine/Scene.h"
#include "scene/GamePlayScene.h"

class LevelEntryScene : public engine::Scene, public LevelMapEvents {
public:
    static constexpr float PLAY_FADE = 1.0f;

    // The screen with level number's start dialog; null when the level
    // cannot be played (logged).
    static LevelEntryScene* create(int number);
    ~LevelEntryScene() override;

    // LevelMapEvents
    // Makes number the current level and opens its start dialog (once: a
    // dialog still open is closed first). A level that cannot be played
    // opens nothing.
    void onSelectLevelIndex(int number) override;
    void refresh(bool) override {}

    // The start dialog's play button: a life, then the play scene. Without
    // a life the plain message stands in for the life shop.
    void startLevel();

    int getLevelNumber() const { return _number; }
    engine::Node* getStartDialog() const;

    // Shown again after the play scene has been popped.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    LevelEntryScene() = default;
    bool initWithLevel(int number);

    int _number = 0;
    int _pending = 0;  // a level chosen while the play scene covers this one
    bool _listening = false;
    engine::WeakRef<engine::Node> _dialog;
};
