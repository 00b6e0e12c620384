#include "fixtures.h"

#include <stdlib.h>
#include <string.h>

parameter make_record(int numSpace)
{
    parameter p;
    memset(&p, 0, sizeof p);
    p.numSpace = numSpace;
    p.dz = 1;
    p.dt = 0.1;
    p.plotFreq = p.printFreq = 1;
    p.height = numSpace;
    p.tScale = p.timeScale = p.lengthScale = 1;
    p.etaMax = p.etaMin = 1;
    p.etaWidth = p.cW = p.cp = 1;
    p.heatNumber = 1;
    p.tFreeze = 0.5;
    const size_t bytes = profile_bytes(numSpace);
    p.alpha = (double**)malloc(2 * sizeof(double*));
    p.T = (double**)malloc(2 * sizeof(double*));
    for (int k = 0; k < 2; k++) {
        p.alpha[k] = (double*)calloc(1, bytes);
        p.T[k] = (double*)calloc(1, bytes);
    }
    p.n = (double*)calloc(1, bytes);
    p.eta = (double*)calloc(1, bytes);
    p.capacity = (double*)calloc(1, bytes);
    p.Q = (double*)calloc(1, bytes);
    p.frontBottom = numSpace;
    return p;
}

void set_setting(settings_values* values, const char* key, double value)
{
    const int k = settings_find(key);
    if (k < 0) abort();
    if (setting_is_whole(k)) values->whole[k] = (long long)value;
    else values->real[k] = value;
}

settings_values worked_settings()
{
    settings_values v = {};
    const struct {
        const char* key;
        double value;
    } entered[] = {
        {"tempInitial", 293.15},
        {"tempFreeze", 273.15},
        {"tempBottom", 253.15},
        {"tempTop", 253.15},
        {"foamHeight", 0.1},
        {"gravity", 9.81},
        {"density", 1000},
        {"thermCond", 0.5},
        {"surfTens", 0.03},
        {"numSpace", 100},
        {"timeInterv", 0.01},
        {"plotFreq", 10},
        {"printFreq", 50},
        {"maxIter", 20},
        {"bubbleD", 1e6},
        {"phiD", 3e-9},
        {"etaMax", 1.0},
        {"etaMin", 0.001},
        {"etaC", 1.0},
        {"latent", 334000},
        {"cW", 1.0},
        {"cp", 4000},
    };
    for (const auto& e : entered) set_setting(&v, e.key, e.value);
    return v;
}
