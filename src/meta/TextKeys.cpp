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
    // First-time hints over the board, and the line under each.
    {"HintSwap", 0},
    {"HintStriped", 0},
    {"HintCross", 0},
    {"HintDiagonal", 0},
    {"HintColorBomb", 0},
    {"HintBigCake", 0},
    {"HintBigBread", 0},
    {"HintTimeBomb", 0},
    {"HintGift", 0},
    {"HintQuestion", 0},
    {"HintIcecream", 0},
    {"HintChocolate", 0},
    {"HintCake", 0},
    {"HintPaper", 0},
    {"HintMilk", 0},
    {"HintIronstar", 0},
    {"HintMilkbottle", 0},
    {"HintIngredient", 0},
    {"HintPortal", 0},
    {"HintConveyer", 0},
    {"HintPlusMoves", 0},
    {"HintStartFive", 0},
    {"HintStartCross", 0},
    {"HintTargetColor", 0},
    {"HintTargetSpecial", 0},
    {"HintTargetCombo", 0},
    {"HintTapToGo", 0},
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
