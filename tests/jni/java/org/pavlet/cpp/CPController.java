package org.pavlet.cpp;

// Stands in for the host's store-page and app functions.
public final class CPController {
    public static String version = "1.4.2";

    private CPController() {}

    public static void rateApp() { Recorder.record("rateApp"); }
    public static void exitAlert() { Recorder.record("exitAlert"); }
    public static void showPopWindow() { Recorder.record("showPopWindow"); }

    public static String ApkVersion() {
        Recorder.record("ApkVersion");
        return version;
    }
}
