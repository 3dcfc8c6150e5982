#pragma once
// The level-flow and settings dialogs on their fixture scene files
// (tests/data/dialogs) with the shipped string tables, a fresh progress
// store in memory, a level built from a small sketch, and helpers to show a
// dialog, press its nodes and read its labels.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogsFixture.h"
#include "dialogs/Popup.h"
#include "dialogs/SceneDialog.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "level/Level.h"
#include "level/LevelFixture.h"
#include "meta/GameData.h"
#include "meta/Localization.h"

namespace dialogstest {

class LevelDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameData::resetInstance();
        engine::KeyValueStore::openInMemory();
        useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/dialogs/", SUGARLOOM_ASSETS_DIR "/"});
    }
    void TearDown() override {
        kept.clear();
        level.reset();
        DialogTest::TearDown();
        GameData::resetInstance();
    }

    static void useFolders(const std::vector<std::string>& folders) {
        engine::FileService::getInstance()->setSearchPaths(folders);
    }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    // The language the next table comes up in (before anything reads it).
    static void storeLanguage(int index) { store()->setIntegerForKey("cur_lang_index", index); }

    // A level with the given number, targets (code, count) and score.
    Level* makeLevel(int number, const std::vector<std::pair<int, int>>& targets = {{1, 10}},
                     int score = 0) {
        fixture::Sketch sketch;
        sketch.targets = "[";
        for (int i = 0; i < 4; ++i) {
            auto t = i < static_cast<int>(targets.size()) ? targets[i] : std::pair<int, int>(0, 0);
            sketch.targets += (i ? ",{" : "{") + std::string("\"target\":") +
                              std::to_string(t.first) + ",\"count\":" + std::to_string(t.second) +
                              "}";
        }
        sketch.targets += "]";
        level = fixture::build(fixture::json(sketch), nullptr, number);
        EXPECT_NE(level, nullptr);
        if (level && score > 0) level->addScore(score);
        return level.get();
    }

    // Held by the case, so that it can still be looked at after closing.
    template <typename T>
    T* keep(T* popup) {
        if (popup) kept.emplace_back(popup);
        return popup;
    }
    template <typename T>
    T* showOnScene(T* popup) {
        keep(popup);
        if (popup) {
            popup->show(scene, 4);
            wait(0.2f);  // past the slide-in
        }
        return popup;
    }

    // Taps the middle of a node, where a player would.
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f}));
    }
    // Taps it twice within one frame, then lets the press effect end.
    void doubleTap(const engine::Node* node) {
        press(node);
        press(node);
        wait(0.15f);
    }

    static std::string text(const SceneDialog* dialog, const std::string& name) {
        return SceneDialog::getLabelText(dialog->getSceneRoot()->findChildRecursive(name));
    }
    static engine::Node* node(const SceneDialog* dialog, const std::string& name) {
        return dialog->getSceneRoot()->findChildRecursive(name);
    }
    static bool shown(const SceneDialog* dialog, const std::string& name) {
        engine::Node* n = node(dialog, name);
        return n != nullptr && n->isVisible();
    }

    std::unique_ptr<Level> level;
    std::vector<engine::RefPtr<Popup>> kept;
};

}  // namespace dialogstest
