#include "meta/TextKeys.h"

const TextKey gTextKeys[] = {
    {"UILevel", 1},        // level-start, level-quit and level-success titles
    {"UILevelFailed", 0},  // retry dialog title
    {"GameEndInfoDefault", 0},
    {"GameQuitMessage", 0},
    {"UIMaxScore", 1},  // best score of the level
    {"OutOfMovesOffer", 0},
    {"UIFree", 0},        // the continue button's free look
    {"BtnQuitLevel", 0},  // the pause dialog's action button
    {"UIExit", 0},
    {"QuitConfirm", 0},
    {"UITitleSetting", 0},
    {"UIMusic", 0},
    {"UISound", 0},
    {"UIGetItem", 0},
    {"UIMessageBox", 0},
    {"BuyGoldConfirm", 0},
    {"OK", 0},
    {"NotEnoughCoins", 0},  // a price the player cannot pay
    {"UIGetMoreLives", 0},
    {"HeartMax", 0},  // lives full: life shop and the map's timer
    {"NoMoreHeart", 0},
    {"PurchaseHeartSucceed", 0},
    {"UIUse", 0},
    {"TxtStoreTabItem", 0},
    {"TxtStoreTabCoin", 0},
    {"BtnOption", 0},
    {"UIRateTitle", 0},  // the rate prompt
    {"RateMessage", 0},
    {"BtnRateNow", 0},
    {"BtnRateLater", 0},
};

const std::size_t gTextKeyCount = sizeof gTextKeys / sizeof gTextKeys[0];

const char* const gBoosterNameKeys[10] = {
    "ItemName21", "ItemName10", "ItemName5", "ItemName8", "ItemName13",
    "ItemName4",  "ItemName14", "ItemName0", "ItemName1", "ItemName12",
};

const char* const gBoosterDescKeys[10] = {
    "Intro_Item_AddOneHeart",       "Intro_Item_Hearts",          "Intro_ItemInGame_Hammer",
    "Intro_ItemAfterGame_PlusStep", "Intro_ItemInGame_Exchange",  "Intro_ItemInGame_Resort",
    "Intro_ItemInGame_Rainbow",     "Intro_ItemPreGame_PlusStep", "Intro_ItemPreGame_AddEatColor",
    "Intro_ItemPreGame_AddBomb",
};
