/*
 * Shows RateDialog on a scene and checks what each way out of it leaves behind: the stored answer,
 * the rating pages opened, the click sounds and whether the dialog is still there. A counting host
 * replaces the real one for each test, and the tests read its counter directly. Where
 * installMapHandlers is called the map's own answers are under test; a test that leaves it out
 * supplies its own through setAnswer.
 */
#include "dialogs/RateDialog.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "app/Host.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"
#include "support/QuietHost.h"

namespace {

using dialogstest::LevelDialogTest;

// Counts the rating pages the game asks the host to open.
class RatingHost : public testsupport::QuietHost {
public:
    int rates = 0;
    void rateApp() override { ++rates; }
};

class RateDialogTest : public LevelDialogTest {
protected:
    void SetUp() override {
        LevelDialogTest::SetUp();
        auto recording = std::make_unique<RatingHost>();
        // Ownership moves to Host on the next line, so the raw pointer is taken first; it is only
        // for reading and resetting the count.
        host = recording.get();
        Host::setInstance(std::move(recording));
    }
    void TearDown() override {
        // The reverse of SetUp: the counting host stays installed while the base fixture tears
        // down.
        LevelDialogTest::TearDown();
        Host::setInstance(nullptr);
    }
    static std::string rootText(const RateDialog* d, const char* name) {
        return SceneDialog::getLabelText(d->getSceneRoot()->findChildRecursive(name));
    }
    int clicks() {
        int n = 0;
        // Each comparison adds 0 or 1, so effects other than the button sound are not counted.
        for (const std::string& file : recorder()->playedEffects())
            n += file == SoundManager::getEffectFileName(SoundManager::SE_BUTTON);
        return n;
    }

    RatingHost* host = nullptr;
};

TEST_F(RateDialogTest, OnlyOkRecordsTheYesAndOpensTheRatingPage) {
    struct AnswerCase {
        const char* button;
        bool rates;
    };
    for (const AnswerCase& c : {AnswerCase{"btn_ok", true}, AnswerCase{"btn_close", false},
                                AnswerCase{"btn_cancel", false}}) {
        SCOPED_TRACE(c.button);
        // A fresh GameData over an empty store keeps the yes recorded by the btn_ok case from
        // showing up in the two cases after it.
        GameData::resetInstance();
        engine::KeyValueStore::openInMemory();
        host->rates = 0;
        recorder()->clear();
        RateDialog* d = RateDialog::create();
        ASSERT_NE(d, nullptr);
        d->installMapHandlers();
        keep(d);
        d->show(scene, 4);
        wait(0.2f);
        // Twice within a frame: the answer counts once.
        const engine::Node* button = d->getSceneRoot()->findChildRecursive(c.button);
        press(button);
        press(button);
        // Checked before any further wait, so the record, the page and the click must come from
        // the press itself and not from the end of the closing.
        EXPECT_EQ(GameData::getInstance()->isRateClickOk(), c.rates);
        EXPECT_EQ(host->rates, c.rates ? 1 : 0);
        EXPECT_EQ(clicks(), 1);
        EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f) << "no press effect";
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr);
    }
}

TEST_F(RateDialogTest, TheBackKeyLeavesItOpenAndGoesNoFurther) {
    RateDialog* d = RateDialog::create();
    ASSERT_NE(d, nullptr);
    d->installMapHandlers();
    showOnScene(d);
    EXPECT_TRUE(key(engine::KeyCode::KEY_BACK)) << "stopped at the dialog";
    // An answered dialog is gone after the same 0.3 s in the test above, so a parent that is still
    // set here means no close was started.
    wait(0.3f);
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_EQ(host->rates, 0);
}

TEST_F(RateDialogTest, ItsCreatorsAnswersRunAfterTheCloseHasBegun) {
    RateDialog* d = RateDialog::create();
    ASSERT_NE(d, nullptr);
    int answers = 0;
    d->setAnswer(d->getCancelButton(), [&] {
        EXPECT_TRUE(d->isClosing());
        ++answers;
    });
    showOnScene(d);
    press(d->getCancelButton());
    // No wait comes before this: the answer runs within the press, when the close has begun but
    // need not have finished.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(d->isAnswered());
}

TEST_F(RateDialogTest, ItAsksInThePlayersLanguage) {
    struct TextCase {
        int language;
        const char* title;
        const char* ok;
        const char* later;
    };
    for (const TextCase& c : {TextCase{0, "Rate Us", "Rate Now", "Later"},
                              TextCase{1, "给个好评", "去评分", "以后再说"}}) {
        Localization::resetInstance();
        storeLanguage(c.language);
        RateDialog* d = keep(RateDialog::create());
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE("language " + std::to_string(c.language));
        EXPECT_EQ(rootText(d, "lbl_title"), c.title);
        // The body text only has to exist, so its wording can change without breaking the test.
        EXPECT_FALSE(rootText(d, "lbl_text").empty());
        EXPECT_EQ(SceneDialog::getLabelText(d->getOkButton()->findChildRecursive("label")), c.ok);
        EXPECT_EQ(SceneDialog::getLabelText(d->getCancelButton()->findChildRecursive("label")),
                  c.later);
    }
}

TEST_F(RateDialogTest, AMissingSceneFileGivesADialogThatStillClosesAndSaysWhy) {
    // Only the meta folder is left to search, so the dialog's scene file cannot be found.
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});
    engine::SceneLoader::reset();
    engine::LogCapture capture;
    RateDialog* d = RateDialog::create();
    ASSERT_NE(d, nullptr);
    d->installMapHandlers();
    showOnScene(d);
    EXPECT_TRUE(capture.contains(RateDialog::SCENE_FILE)) << capture.text();
    // Without the scene there is no button to press, so the test closes the dialog by calling
    // close directly.
    EXPECT_EQ(d->getOkButton(), nullptr);
    d->close();
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(host->rates, 0);
}

}  // namespace
