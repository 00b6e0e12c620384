// Profile snapshots. The title describes the state one iteration before the rows:
// time and count after iter - 1 iterations and the total liquid of the old level,
// above rows of every second node of the new level, in physical units.
#include "report.h"

#include "../model/model.h"

extern "C" double calc_total_liquid(parameter record, int iter)
{
    const double* a = record.alpha[level_old(iter)];
    double sum = 0;
    for (int i = 0; i <= record.numSpace; i++) sum += a[i] * record.n[i];
    return sum * record.dz;
}

extern "C" void file_print_arrays(FILE* file, parameter record, int iter)
{
    const int level = level_new(iter);
    const double liquid = calc_total_liquid(record, iter);
    fprintf(
        file,
        "\n\n\n#time passed: %lf s iterations: %ld total liquid: %lf \n"
        "#      height     liqu. fract.     P.b. area         T           n(z)         viscosity"
        "       heat capacity\n",
        (double)(iter - 1) * record.dt * record.timeScale, (long)(iter - 1), liquid);
    fprintf(file, "#       (cm)                      (cm^2)         (K)        (1/cm^2)        "
                  "(Ns/m^2)           (J/k/kg)\n\n");

    const double* a = record.alpha[level];
    const double* t = record.T[level];
    for (int i = 0; i <= record.numSpace; i += 2) {
        fprintf(file, "\n %12.3lf   %12.6lf   %12.8lf   %12.6lf   %12.6lf   %12.3lf   %12.6lf",
                i * record.dz * record.lengthScale, a[i] * record.n[i],
                a[i] * record.lengthScale * record.lengthScale, t[i] * record.tScale,
                record.n[i] / record.lengthScale / record.lengthScale,
                record.eta[i] * record.etaMin, record.capacity[i] * record.cp);
    }
}
