// Small records built by hand for the kernel and report tests.
#ifndef FOAMFREEZE_TEST_FIXTURES_H
#define FOAMFREEZE_TEST_FIXTURES_H

#include "parameters/parameters.h"

// A record of numSpace intervals with unit scales and every profile allocated.
parameter make_record(int numSpace);

#endif
