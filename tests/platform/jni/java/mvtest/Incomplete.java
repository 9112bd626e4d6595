package mvtest;

// A host class that has only some of the methods, or them with the wrong
// signature: the bridge must skip what it cannot find.
public class Incomplete {
    public static void showMore() { Recorder.record("Incomplete.showMore"); }  // wrong return type
    public static void call_multilang(int id) { Recorder.record("Incomplete.call_multilang"); }  // wrong argument
    public static void sendScreen(String name) { Recorder.record("Incomplete.sendScreen", name); }
}
