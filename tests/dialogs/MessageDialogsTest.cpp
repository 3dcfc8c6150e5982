// The question with an OK button and the plain message box.
#include <string>

#include <gtest/gtest.h>

#include "ShopDialogsFixture.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/Util.h"

namespace {

using dialogstest::ShopTest;

class MessageDialogsTest : public ShopTest {};

TEST_F(MessageDialogsTest, TheBuyGoldQuestionAsksInThePlayersLanguage) {
    MessageDialog* d = keep(MessageDialog::createWithType(MessageDialog::MESSAGE_BUY_GOLD));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "lbl_title"), "Message");
    EXPECT_EQ(text(d, "lbl_text"), "You don't have enough coins. Would you like to get more?");
    EXPECT_EQ(text(d, "btn_ok"), "OK");
    // The dialog stays alive across the switch, so its labels must be refilled by the language
    // change itself and not just at creation.
    Localization::getInstance()->changeLanguage(1);
    EXPECT_EQ(text(d, "lbl_title"), "提示");
    EXPECT_EQ(text(d, "btn_ok"), "确定");
    // A type value of 1 gets no dialog, so the factory's null is compared directly and not handed
    // to keep().
    EXPECT_EQ(MessageDialog::createWithType(static_cast<MessageDialog::Type>(1)), nullptr);
}

TEST_F(MessageDialogsTest, OkClosesAndRunsItsListenerOnceTheOtherWaysOutOnlyClose) {
    struct Case {
        const char* how;
        int oks;
    };
    for (const Case& c :
         {Case{"btn_ok", 1}, Case{"btn_cancel", 0}, Case{"btn_close", 0}, Case{"back", 0}}) {
        SCOPED_TRACE(c.how);
        MessageDialog* d =
            showOnScene(MessageDialog::createWithType(MessageDialog::MESSAGE_BUY_GOLD));
        int oks = 0;
        d->setOnOKListener([&oks] { ++oks; });
        // Cleared in each round, so that the count of effects below covers one button alone.
        recorder()->clear();
        if (std::string(c.how) == "back") {
            key(engine::KeyCode::KEY_BACK);
        } else {
            // The second tap must add neither a sound nor a listener call: btn_ok still ends with
            // one effect and oks at 1.
            doubleTap(node(d, c.how));
            EXPECT_EQ(recorder()->playedEffects().size(), 1u) << "one click";
        }
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(oks, c.oks);
    }
}

TEST_F(MessageDialogsTest, TheMessageBoxShowsItsCreatorsEnglishTextsInEveryLanguage) {
    storeLanguage(1);
    MessageBoxDialog* box = keep(MessageBoxDialog::create());
    ASSERT_NE(box, nullptr);
    box->setTitle("Ads Info");
    box->setMessage("Ads not ready!");
    // Language 1 was stored before the box was built; switching to 0 and back puts the box through
    // both changes, and texts set by the caller must survive them.
    Localization::getInstance()->changeLanguage(0);
    Localization::getInstance()->changeLanguage(1);
    EXPECT_EQ(text(box, "lbl_title"), "Ads Info");
    EXPECT_EQ(text(box, "lbl_text"), "Ads not ready!");
}

TEST_F(MessageDialogsTest, TheMessageBoxClosesAtOnceWithoutSoundOrPressEffectAndNotByTheBackKey) {
    for (const char* button : {"btn_close", "btn_buy"}) {
        SCOPED_TRACE(button);
        MessageBoxDialog* box = showOnScene(MessageBoxDialog::create());
        // key() reports true though the box stays open: swallowing the key is separate from
        // closing on it.
        EXPECT_TRUE(key(engine::KeyCode::KEY_BACK)) << "the key stops at the box";
        wait(0.3f);
        EXPECT_EQ(box->getParent(), scene) << "the back key does not close it";

        recorder()->clear();
        press(node(box, button));
        // Checked before any frame is waited for, so a close put off until a press effect had
        // ended would fail here.
        EXPECT_TRUE(box->isClosing()) << "at once, not after a press effect";
        EXPECT_FALSE(Util::isButtonClickPlaying(node(box, button)));
        EXPECT_TRUE(recorder()->playedEffects().empty());
        wait(0.3f);
        EXPECT_EQ(box->getParent(), nullptr);
    }
}

}  // namespace
