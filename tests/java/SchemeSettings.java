/**
 * Test settings that also choose the scheme: the library looks these fields up only when an
 * object has them, the tolerances only for the implicit scheme. The column is TestSettings' own
 * unless {@link #wetFoam} makes it a wet one.
 */
public class SchemeSettings extends TestSettings {
    public String scheme = "implicit";
    public String bottom = "closed";
    public double relTol = 1e-6;
    public double wetLimit = 0.36;
    public double saveEvery = 0;
    public double accuracy = 0.01;
    /** Where an implicit run shows the pool's depth (m) and its solver steps. */
    public final double[] runFigures = new double[2];

    public SchemeSettings(String fileName) {
        super(fileName);
    }

    /** 10 % liquid on a pool, frozen through in some 1500 steps of 10 s. */
    public static SchemeSettings wetFoam(String fileName) {
        SchemeSettings s = new SchemeSettings(fileName);
        s.bottom = "pool";
        s.phiD = 1e-7;
        s.timeInterv = 10;
        s.maxIter = 0;
        s.plotFreq = 30;
        s.printFreq = 360;
        return s;
    }
}
