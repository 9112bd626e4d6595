package mvtest;

// A host class whose methods throw.
public class Throwing {
    public static void sendScreen(String name) {
        Recorder.record("Throwing.sendScreen", name);
        throw new IllegalStateException("no analytics today");
    }
    public static String getCurrentLanguage() { throw new IllegalStateException("no locale"); }
}
