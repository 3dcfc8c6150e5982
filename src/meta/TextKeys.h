#pragma once
// Every key the game looks up in the string table. Both language files
// define all of them; a text marked "with %d" is a format that gets exactly
// one integer, and no other text may hold a "%" conversion.

#include <cstddef>

struct TextKey {
    const char* key;
    // Number of "%d" the caller fills in (0 or 1).
    int numbers;
};

// Screen texts: dialogs, shops, the level map.
extern const TextKey gTextKeys[];
extern const std::size_t gTextKeyCount;

// Booster names and descriptions, by booster code 0..9.
extern const char* const gBoosterNameKeys[10];
extern const char* const gBoosterDescKeys[10];
