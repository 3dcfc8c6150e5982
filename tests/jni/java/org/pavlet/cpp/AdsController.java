package org.pavlet.cpp;

// Stands in for the host's ad controller: records every request and answers
// the readiness questions with what the test chose.
public final class AdsController {
    public static boolean interstitialReady = false;
    public static boolean videoReady = false;

    private AdsController() {}

    public static void showBanner() { Recorder.record("showBanner"); }
    public static void hideBanner() { Recorder.record("hideBanner"); }

    public static boolean hasInterstitial() {
        Recorder.record("hasInterstitial");
        return interstitialReady;
    }

    public static void showInterstitial() { Recorder.record("showInterstitial"); }
    public static void delayShowInterstitial(float delay) { Recorder.record("delayShowInterstitial " + delay); }

    public static void delayShowInterstitial(float delay, int kind) {
        Recorder.record("delayShowInterstitial " + delay + " " + kind);
    }

    public static boolean hasRewardVideoAds() {
        Recorder.record("hasRewardVideoAds");
        return videoReady;
    }

    public static void showRewardVideoAds(int kind) { Recorder.record("showRewardVideoAds " + kind); }

    public static void showRewardVideoAds(String text, int kind) {
        Recorder.record("showRewardVideoAds " + text + " " + kind);
    }

    // The game's side of a finished rewarded video.
    public static native void rewardedVideoOnRedward();

    // What the real ad network does when a video was watched to the end.
    public static void finishVideo() {
        Recorder.record("finishVideo");
        rewardedVideoOnRedward();
    }
}
