#pragma once
// Interstitial ads as the game's screens ask for them.

class AdsControl {
public:
    // Asks the host to show an interstitial of kind after delay seconds.
    static void delayFullAds(float delay, int kind);
};
