package mvtest;

import java.util.ArrayList;
import java.util.List;

// What the host classes were asked, in order, as "name(arg, arg)".
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> threads = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String name, String... args) {
        calls.add(name + "(" + String.join(", ", args) + ")");
        threads.add(Thread.currentThread().getName());
    }

    // Everything recorded so far, one call a line; clears the record.
    public static synchronized String take() {
        String out = String.join("\n", calls);
        calls.clear();
        threads.clear();
        return out;
    }

    // The names of the threads that made the calls, one a line.
    public static synchronized String threads() {
        return String.join("\n", threads);
    }
}
