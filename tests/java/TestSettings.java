/** Settings with the fields the library reads: a short, stable run unless a test changes it. */
public class TestSettings {
    public double tempInitial = 293.15;
    public double tempFreeze = 273.15;
    public double tempBottom = 253.15;
    public double tempTop = 253.15;
    public double foamHeight = 0.1;
    public double gravity = 9.81;
    public double density = 1000;
    public double thermCond = 0.5;
    public double surfTens = 0.03;
    public int numSpace = 100;
    public double timeInterv = 0.01;
    public int plotFreq = 10;
    public int printFreq = 50;
    public long maxIter = 20;
    public double bubbleA = 0;
    public double bubbleB = 0;
    public double bubbleC = 0;
    public double bubbleD = 1e6;
    public double bubbleE = 0;
    public double phiA = 0;
    public double phiB = 0;
    public double phiC = 0;
    public double phiD = 3e-9;
    public double phiE = 0;
    public double etaMax = 1.0;
    public double etaMin = 0.001;
    public double etaC = 1.0;
    public double latent = 334000;
    public double cW = 1.0;
    public double cp = 4000;
    public double maxTime = 0;
    public String fileName;
    public volatile boolean threadStop = true;
    public volatile boolean threadPause = true;

    public TestSettings(String fileName) {
        this.fileName = fileName;
    }
}
