/*
 * Checks the dialog that asks whether to quit the game: its texts in both languages, and which
 * ways out of it tell the quit listener. The ok button must run the listener exactly once, while
 * the close button and the back key take the dialog away without running it.
 */
#include "dialogs/ExitGameDialog.h"

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "engine/Widgets.h"

namespace {

using dialogstest::LevelDialogTest;

class ExitGameDialogTest : public LevelDialogTest {};

TEST_F(ExitGameDialogTest, ItAsksInThePlayersLanguage) {
    struct TextCase {
        int language;
        const char* title;
        const char* text;
    };
    for (const TextCase& c : {TextCase{0, "Exit", "Do you really want to quit Sugarloom?"},
                              TextCase{1, "退出游戏", "真的要退出 Sugarloom 吗？"}}) {
        // The old string table has to go before the language is stored, since the index is read
        // when the next table comes up.
        Localization::resetInstance();
        storeLanguage(c.language);
        ExitGameDialog* d = keep(ExitGameDialog::create());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(text(d, "lbl_title"), c.title) << "language " << c.language;
        EXPECT_EQ(text(d, "lbl_text"), c.text) << "language " << c.language;
    }
}

TEST_F(ExitGameDialogTest, OkQuitsOnceHoweverOftenItIsTapped) {
    ExitGameDialog* d = showOnScene(ExitGameDialog::create());
    ASSERT_NE(d, nullptr);
    int quits = 0;
    d->setOnQuitListener([&] { ++quits; });
    doubleTap(node(d, "btn_ok"));
    EXPECT_EQ(quits, 1);
    // By now the first tap has begun the close; this further press must not count as another quit.
    press(node(d, "btn_ok"));
    wait(0.3f);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(ExitGameDialogTest, CloseAndTheBackKeyLeaveWithoutQuitting) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "btn_close");
        ExitGameDialog* d = showOnScene(ExitGameDialog::create());
        ASSERT_NE(d, nullptr);
        int quits = 0;
        d->setOnQuitListener([&] { ++quits; });
        if (back) {
            // The dialog must also stop the key, so that nothing behind it acts on the same press.
            EXPECT_TRUE(key(engine::KeyCode::KEY_BACK));
        } else {
            press(node(d, "btn_close"));
        }
        wait(0.4f);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(quits, 0);
    }
}

}  // namespace
