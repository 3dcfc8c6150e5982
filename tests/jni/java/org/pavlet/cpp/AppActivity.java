package org.pavlet.cpp;

// Stands in for the host's activity: level analytics and the restart.
public final class AppActivity {
    private AppActivity() {}

    // The game's entry point, as the real activity declares it.
    public static native void nativeInit();

    public static void sendLevelLog(int level, int event) { Recorder.record("sendLevelLog " + level + " " + event); }
    public static void restartApp() { Recorder.record("restartApp"); }

    // Not host calls: the shapes the other call helpers need.
    public static int lives() {
        Recorder.record("lives");
        return 4;
    }

    private static String lastNote = "";

    // Records the text as code points in hex, so that the test sees exactly
    // what arrived whatever the encoding on the way back.
    public static void note(String text) {
        StringBuilder points = new StringBuilder("note");
        text.codePoints().forEach(point -> points.append(' ').append(Integer.toHexString(point)));
        Recorder.record(points.toString());
        lastNote = text;
    }

    public static String lastNote() { return lastNote; }

    // A Java string that is no valid Unicode: a surrogate without its pair.
    public static String loneSurrogate() { return "a\uD800b\uDC00"; }
    public static void count(int value) { Recorder.record("count " + value); }
}
