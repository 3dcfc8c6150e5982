package org.pavlet.cpp;

import java.util.ArrayList;
import java.util.List;

// What the stand-in host classes were asked, one line per call in order, and
// the trouble a test wants them to cause.
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    // When set, the next recorded call throws after recording itself.
    public static boolean throwNext = false;

    private Recorder() {}

    static void record(String call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host failure in " + call);
        }
    }

    // Live threads of the VM's main group, native threads attached to it
    // included. Not a recorded call.
    public static int threadCount() { return Thread.activeCount(); }

    // Every call since the last take, joined by "|", and forgets them.
    public static String take() {
        String joined = String.join("|", calls);
        calls.clear();
        return joined;
    }
}
