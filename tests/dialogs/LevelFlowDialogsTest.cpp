// What every level-flow and settings dialog shares: texts from the string
// table in either language, closing buttons that act once, and scene files
// that may be broken.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/LevelSuccessDialog.h"
#include "dialogs/OutofMovesDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"

namespace {

using dialogstest::LevelDialogTest;

class LevelFlowDialogsTest : public LevelDialogTest {};

// Level 12 with a best score of 800 stored; a won attempt scored 500.
SceneDialog* makeDialog(const std::string& which, Level* level) {
    // The names are those used in the tables below. Settings needs no level and ignores the one
    // given; a name not listed gives null, which the callers catch with ASSERT_NE.
    if (which == "start") return LevelStartDialog::create(level);
    if (which == "retry") return LevelRetryDialog::create(level);
    if (which == "success") return LevelSuccessDialog::create(level);
    if (which == "quit") return LevelQuitDialog::create(level);
    if (which == "outofmoves") return OutofMovesDialog::create(level);
    if (which == "settings") return SettingsDialog::create();
    return nullptr;
}

// One label of one dialog, with the text it must show for language 0 and for language 1.
struct TextCase {
    const char* dialog;
    const char* label;
    const char* english;
    const char* chinese;
};

TEST_F(LevelFlowDialogsTest, EveryDialogFillsItsTextsFromTheStringTableInEitherLanguage) {
    const TextCase cases[] = {
        {"start", "lbl_title", "Level 12", "第12关"},
        {"retry", "lbl_title", "Level Failed", "闯关失败"},
        {"retry", "lbl_content",
         "So close! You ran out of moves before reaching the goals. Try again?",
         "差一点就成功了！步数用完了，目标还没完成。再试一次吧？"},
        {"success", "lbl_title", "Level 12", "第12关"},
        {"success", "lbl_bestscore", "Best score: 800", "最高分：800"},
        {"quit", "lbl_title", "Level 12", "第12关"},
        {"quit", "lbl_text", "Leave this level? You will lose the life you spent on it.",
         "确定要退出本关吗？本关消耗的体力将不会返还。"},
        {"outofmoves", "lbl_text", "Out of moves! Keep going with 5 more moves?",
         "步数用完了！再加5步继续挑战吗？"},
        {"outofmoves", "lblfree", "Free", "免费"},
        {"settings", "lbl_title", "Settings", "设置"},
        {"settings", "lbl_music", "Music", "音乐"},
        {"settings", "lbl_sound", "Sound", "音效"},
    };
    for (int language : {0, 1}) {
        // Reset first, then store: the index is read when the next table comes up, so a table
        // still alive would keep the old language.
        Localization::resetInstance();
        storeLanguage(language);
        for (const TextCase& c : cases) {
            // The best score is stored before the dialog is built. It is higher than the attempt's
            // 500, so "Best score: 800" shows that the label takes the stored best and not the
            // score just made.
            GameData::getInstance()->setLevelMaxScore(12, 800);
            Level* lv = makeLevel(12, {{1, 10}}, 500);
            SceneDialog* d = keep(makeDialog(c.dialog, lv));
            ASSERT_NE(d, nullptr) << c.dialog;
            EXPECT_EQ(text(d, c.label), language == 0 ? c.english : c.chinese)
                << c.dialog << " " << c.label << " in language " << language;
        }
    }
}

TEST_F(LevelFlowDialogsTest, TextsFollowALanguageChangeWhileADialogIsOpen) {
    Level* lv = makeLevel(7);
    LevelQuitDialog* quit = showOnScene(LevelQuitDialog::create(lv));
    // This dialog is kept but never put on the scene, unlike the quit dialog, so the checks cover
    // following a language change both on and off screen.
    SettingsDialog* settings = keep(SettingsDialog::create());
    // A title given by key is looked up again when the language changes; the plain title set
    // further down replaces the key and so stays "RATE" in both languages.
    settings->setExitButtonTitleKey("BtnQuitLevel");
    EXPECT_EQ(text(settings, "label"), "Quit Level");
    ASSERT_TRUE(Localization::getInstance()->changeLanguage(1));
    EXPECT_EQ(text(quit, "lbl_title"), "第7关");
    EXPECT_EQ(text(settings, "label"), "退出关卡");
    settings->setExitButtonTitle("RATE");
    Localization::getInstance()->changeLanguage(0);
    EXPECT_EQ(text(settings, "label"), "RATE") << "a fixed title stays as given";
}

// One closing button of one dialog, and how a case sees its listener.
struct ButtonCase {
    const char* dialog;
    const char* button;
    // Installs the listener under test; empty for a plain close button.
    std::function<void(SceneDialog*, std::function<void()>)> listen;
};

// Gives the listener setters of different dialog classes one common signature, so that they fit in
// one table. The static_cast is unchecked: a row must pair a setter with the dialog name for which
// makeDialog builds that very class, or the call is undefined behaviour.
template <typename D>
std::function<void(SceneDialog*, std::function<void()>)> via(
    void (D::*setter)(std::function<void()>)) {
    // The setter is captured by value because the returned function outlives this call.
    return [setter](SceneDialog* d, std::function<void()> f) {
        (static_cast<D*>(d)->*setter)(std::move(f));
    };
}

TEST_F(LevelFlowDialogsTest, ADoubleTapOnAnyClosingButtonRunsItsListenerOnceAndClosesOnce) {
    const ButtonCase cases[] = {
        {"start", "btn_close", {}},
        {"start", "btn_play", via(&LevelStartDialog::setOnPlayListener)},
        {"retry", "btn_close", {}},
        {"retry", "btn_retry", via(&LevelRetryDialog::setOnRetryListener)},
        {"success", "btn_close", {}},
        {"success", "btn_retry", via(&LevelSuccessDialog::setOnRetryListener)},
        {"success", "btn_continue", via(&LevelSuccessDialog::setOnContinueListener)},
        {"quit", "btn_close", {}},
        {"quit", "btn_ok", via(&LevelQuitDialog::setOnQuitListener)},
        {"outofmoves", "btn_continue", via(&OutofMovesDialog::setOnContinueListener)},
        {"outofmoves", "btn_close", via(&OutofMovesDialog::setOnQuitListener)},
        {"settings", "btn_close", {}},
        {"settings", "btn_exit", via(&SettingsDialog::setOnQuitListener)},
    };
    for (const ButtonCase& c : cases) {
        Level* lv = makeLevel(4, {{1, 10}}, 3000);
        SceneDialog* d = showOnScene(makeDialog(c.dialog, lv));
        ASSERT_NE(d, nullptr) << c.dialog;
        wait(3.0f);  // the success dialog's buttons have sprung in
        // Counters and not flags, so that a second run caused by the second tap is seen.
        int heard = 0, closes = 0;
        bool closingWhenHeard = false;
        if (c.listen)
            c.listen(d, [&] {
                ++heard;
                // Noted inside the listener, as the order cannot be told afterwards: by then the
                // dialog is closed either way.
                closingWhenHeard = d->isClosing();
            });
        d->onCloseListener = [&] { ++closes; };
        // Both taps land before a frame passes, so the dialog itself has to refuse the second one;
        // it cannot count on having left the scene.
        doubleTap(node(d, c.button));
        wait(0.3f);
        // Plain close buttons have no listener of their own, so for them just the single close and
        // the removal below are checked.
        if (c.listen) {
            EXPECT_EQ(heard, 1) << c.dialog << " " << c.button;
            EXPECT_TRUE(closingWhenHeard)
                << c.dialog << " " << c.button << ": the listener runs after the close has begun";
        }
        EXPECT_EQ(closes, 1) << c.dialog << " " << c.button;
        EXPECT_EQ(d->getParent(), nullptr) << c.dialog << " " << c.button;
    }
}

TEST_F(LevelFlowDialogsTest, TheBackKeyClosesEveryDialogButTheOutOfMovesOne) {
    for (const char* which : {"start", "retry", "success", "quit", "outofmoves", "settings"}) {
        SceneDialog* d = showOnScene(makeDialog(which, makeLevel(2)));
        ASSERT_NE(d, nullptr) << which;
        // This holds for the out-of-moves dialog too: it does not close, but it still stops the
        // key from going further.
        EXPECT_TRUE(key(engine::KeyCode::KEY_ESCAPE)) << which << ": the key stops at the dialog";
        wait(0.3f);
        const bool closes = std::string(which) != "outofmoves";
        // Compared with the expected answer, so the test fails both when a dialog stays open and
        // when the out-of-moves one closes.
        EXPECT_EQ(d->getParent() == nullptr, closes) << which;
        // Closed by hand, or it would still be on the scene, taking touches and keys, when the
        // next dialog is shown.
        if (!closes) d->close();
        wait(0.3f);
    }
}

TEST_F(LevelFlowDialogsTest, BrokenOrMissingSceneFilesGiveADialogThatOpensAndClosesAndSaysWhy) {
    // A folder with the string tables but none of the dialogs' scene files.
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});
    engine::SceneLoader::reset();  // forget the files read by earlier cases
    for (const char* which : {"start", "retry", "success", "quit", "outofmoves", "settings"}) {
        // A new capture for each dialog, so that a message logged for an earlier one cannot
        // satisfy the check.
        engine::LogCapture capture;
        SceneDialog* d = showOnScene(makeDialog(which, makeLevel(11)));
        ASSERT_NE(d, nullptr) << which;
        // The log has to name the scene file that could not be used, which is how a missing asset
        // is found.
        EXPECT_TRUE(capture.contains(d->getSceneFile())) << which << ": " << capture.text();
        d->close();
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr) << which;
    }
}

TEST_F(LevelFlowDialogsTest, AMissingNodeIsReportedOnceByNameAndTheRestStillWorks) {
    engine::LogCapture capture;
    LevelRetryDialog* d = keep(LevelRetryDialog::create(makeLevel(2)));
    ASSERT_NE(d, nullptr);
    // The result is dropped on purpose: this first lookup is there to write the first log line,
    // and the one below must write a second.
    d->seek("no_such_node");
    EXPECT_EQ(d->seek("no_such_node"), nullptr);
    const std::string line = "scene/LevelRetryDlg.csb: no node \"no_such_node\"";
    const std::string& all = capture.text();
    std::size_t first = all.find(line);
    ASSERT_NE(first, std::string::npos) << all;
    // Searching from one past the first match finds a second, separate line, so a repeated lookup
    // is not silenced.
    EXPECT_NE(all.find(line, first + 1), std::string::npos) << "one line per lookup";
    // The node exists but is of another type. The typed lookup gives null and logs its own
    // message, different from that of a missing node.
    EXPECT_EQ(d->seek<engine::Button>("lbl_title"), nullptr) << "a label is no button";
    EXPECT_TRUE(capture.contains("\"lbl_title\" is not of the kind")) << all;
}

TEST_F(LevelFlowDialogsTest, TheRetryDialogCountsWhatEachTargetHasCollected) {
    Level* lv = makeLevel(2, {{1, 20}, {2, 4}});
    // Takes 13 off what is left of the first target. The dialog shows what was collected against
    // the full count, so 7 left of 20 reads "13/20", and the untouched second target reads "0/4".
    lv->addTarget(CandyKind(CANDY_SIMPLE, 1), -13);
    LevelRetryDialog* d = keep(LevelRetryDialog::create(lv));
    ASSERT_NE(d, nullptr);
    engine::Node* row = node(d, "target_pos")->getParent();
    std::vector<std::string> counts;
    std::vector<float> xs;
    for (engine::Node* child : row->getChildren()) {
        // The row holds other nodes as well, at least "target_pos" itself, so the target nodes are
        // picked out by name.
        if (child->getName() != "TargetNode") continue;
        counts.push_back(SceneDialog::getLabelText(child->findChildRecursive("text_count")));
        xs.push_back(child->getPositionX());
    }
    // makeLevel fills the list up to four targets with empty ones of count 0; two entries here
    // mean that those get no node.
    EXPECT_EQ(counts, (std::vector<std::string>{"13/20", "0/4"}));
    // Two targets stand 100 apart with their middle at 360, so at 360 - 50 and 360 + 50.
    EXPECT_EQ(xs, (std::vector<float>{310, 410}));
}

}  // namespace
