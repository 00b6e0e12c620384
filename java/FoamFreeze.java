/** Command-line entry of foamfreeze.jar. */
public final class FoamFreeze {
    private FoamFreeze() {
    }

    public static void main(String[] args) {
        System.err.println("foamfreeze: the application is not built yet");
        System.exit(1);
    }
}
