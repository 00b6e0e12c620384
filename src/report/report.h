// The plain-text report: the settings in physical units, then profile snapshots
// that gnuplot reads as data blocks.
#ifndef FOAMFREEZE_REPORT_H
#define FOAMFREEZE_REPORT_H

#include <stdio.h>

#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

void file_print_parameters(FILE* file, parameter record);
void file_print_arrays(FILE* file, parameter record, int iter);
double calc_total_liquid(parameter record, int iter);

#ifdef __cplusplus
}
#endif

#endif
