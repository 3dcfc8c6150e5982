/*
 * Passes delayed interstitial requests straight on to TambleBridge.
 */
#include "app/AdsControl.h"

#include "app/TambleBridge.h"

void AdsControl::delayFullAds(float delay, int kind) {
    TambleBridge::delayShowInterstitialAd(delay, kind);
}
