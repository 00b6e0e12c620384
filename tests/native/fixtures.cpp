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
