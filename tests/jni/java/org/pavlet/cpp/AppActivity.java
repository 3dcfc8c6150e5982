package org.pavlet.cpp;

// Stands in for the host's activity: level analytics and the restart.
public final class AppActivity {
    private AppActivity() {}

    public static void sendLevelLog(int level, int event) { Recorder.record("sendLevelLog " + level + " " + event); }
    public static void restartApp() { Recorder.record("restartApp"); }

    // Not host calls: the shapes the other call helpers need.
    public static int lives() {
        Recorder.record("lives");
        return 4;
    }

    public static void note(String text) { Recorder.record("note " + text); }
    public static void count(int value) { Recorder.record("count " + value); }
}
