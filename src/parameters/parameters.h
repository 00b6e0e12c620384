// The record of one simulation run and the routines that fill it.
#ifndef FOAMFREEZE_PARAMETERS_H
#define FOAMFREEZE_PARAMETERS_H

#include <jni.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Settings in dimensionless form, the scales that lead back to physical units,
// and every profile of the column (node 0 at the top, node numSpace at the bottom).
typedef struct parameter {
    int numSpace;
    int maxIter;
    double dz;
    double dt;
    int plotFreq;
    int printFreq;
    double height;
    double tTop;
    double tBottom;
    double tInitial;
    double tFreeze;
    double tScale;
    double etaMax;
    double etaMin;
    double etaWidth;
    double latent;
    double cW;
    double cp;
    double surfTens;
    double thermCond;
    double density;
    double gravity;
    double heatNumber;
    double timeScale;
    double lengthScale;
    double bubble[5];
    double phi[5];
    double** alpha;   // two levels of Plateau-border area
    double** T;       // two levels of temperature
    double* n;        // Plateau borders per unit area
    double* eta;      // viscosity in units of etaMin
    double* capacity; // heat capacity in units of cp
    double* Q;        // liquid flux per Plateau border across the face above each node
    int frontTop;
    int frontBottom;
} parameter;

void set_parameters(parameter* record, JNIEnv* env, jobject settings);
double maxOfT(double a, double b, double c, double d);

void init_alpha(parameter* record);
void init_T(parameter* record);
void init_n(parameter* record);

// Bytes of one profile of numSpace + 1 doubles; 0 when numSpace is negative.
size_t profile_bytes(int numSpace);
// The heap blocks of a run: every profile allocated, none missing.
int profiles_complete(const parameter* record);
// Releases every profile block of the record and clears its pointers; safe on a
// record whose allocation stopped half way.
void free_profiles(parameter* record);

#ifdef __cplusplus
}
#endif

#endif
