/*
 * Works the switches and the action button of SettingsDialog and checks that the check boxes,
 * SoundManager's static flags and the stored keys agree. State goes both ways: stored values reach
 * the boxes through SoundManager::readSettings when a dialog is made, and a press goes back to the
 * flags and the store at once, without closing the dialog.
 */
#include "dialogs/SettingsDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "engine/Widgets.h"
#include "meta/SoundManager.h"

namespace {

using dialogstest::LevelDialogTest;

class SettingsDialogTest : public LevelDialogTest {
protected:
    int clicks() {
        int n = 0;
        for (const std::string& file : recorder()->playedEffects())
            n += file == SoundManager::getEffectFileName(SoundManager::SE_BUTTON);
        return n;
    }
    static engine::CheckBox* box(const SettingsDialog* d, const char* name) {
        // Gives null when the node is missing or is not a check box.
        return dynamic_cast<engine::CheckBox*>(node(d, name));
    }
};

TEST_F(SettingsDialogTest, TheBoxesStartFromTheStoredSwitches) {
    for (bool music : {false, true}) {
        for (bool sound : {false, true}) {
            store()->setBoolForKey("bgMusicOn", music);
            store()->setBoolForKey("soundEffectsOn", sound);
            // The flags are static, so they have to be read from the store again before each
            // dialog is created. Going through all four pairs would expose swapped keys.
            SoundManager::readSettings();
            SettingsDialog* d = keep(SettingsDialog::create());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(box(d, "chk_music")->isSelected(), music);
            EXPECT_EQ(box(d, "chk_sound")->isSelected(), sound);
        }
    }
}

TEST_F(SettingsDialogTest, ASwitchIsStoredAtOnceAndTheDialogStaysOpen) {
    SettingsDialog* d = showOnScene(SettingsDialog::create());
    press(box(d, "chk_music"));
    frame();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    // The default passed is the opposite of the value expected, so a key that was never written
    // fails the check.
    EXPECT_FALSE(store()->getBoolForKey("bgMusicOn", true)) << "stored by the press itself";
    EXPECT_FALSE(box(d, "chk_music")->isSelected());
    press(box(d, "chk_music"));
    frame();
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(store()->getBoolForKey("bgMusicOn", false));
    EXPECT_EQ(clicks(), 2) << "effects are on: both presses click";
    wait(0.5f);
    EXPECT_EQ(d->getParent(), scene);
}

TEST_F(SettingsDialogTest, SwitchingEffectsOffIsSilentAndSwitchingThemOnClicks) {
    SettingsDialog* d = showOnScene(SettingsDialog::create());
    press(box(d, "chk_sound"));
    frame();
    EXPECT_FALSE(SoundManager::_effectsOn);
    EXPECT_FALSE(store()->getBoolForKey("soundEffectsOn", true));
    // The click follows the new state of the switch: off takes effect before the sound would play,
    // and on takes effect before it does.
    EXPECT_EQ(clicks(), 0) << "off: no click";
    press(box(d, "chk_sound"));
    frame();
    EXPECT_TRUE(SoundManager::_effectsOn);
    EXPECT_TRUE(store()->getBoolForKey("soundEffectsOn", false));
    EXPECT_EQ(clicks(), 1) << "on: one click";
}

TEST_F(SettingsDialogTest, TheActionButtonShowsItsCreatorsTitleAndRunsItsAction) {
    SettingsDialog* d = showOnScene(SettingsDialog::create());
    d->setExitButtonTitle("RATE");
    EXPECT_EQ(text(d, "label"), "RATE");
    int quits = 0;
    d->setOnQuitListener([&] { ++quits; });
    // Two taps, but the listener may run only once, and the dialog closes afterwards.
    doubleTap(node(d, "btn_exit"));
    EXPECT_EQ(quits, 1);
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
}

}  // namespace
