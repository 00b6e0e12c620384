// Report header: every setting of the run scaled back to the units it was entered in.
// The texts, misspellings included, are what stored reports and their readers rely on.
#include "report.h"

extern "C" void file_print_parameters(FILE* file, parameter record)
{
    const double area = record.lengthScale * record.lengthScale;
    fprintf(file,
            "#parameters in real world:\n"
            "#simulational parqameters\n"
            "#number of space intervals = %14ld\n"
            "#max. number of iterations = %14ld\n"
            "#length of time interval   = %14.6lf s\n"
            "#length of space interval  = %14.6lf s\n"
            "#physical parameters\n"
            "#cooling T at top          = %14.6lf K\n"
            "#cooling T at bottom       = %14.6lf K\n"
            "#initial T                 = %14.6lf K\n"
            "#freezing T                = %14.6lf K\n"
            "#foam heigth               = %14.6lf m \n"
            "#gravity                   = %14.6lf m/s^2\n"
            "#density                   = %14.6lf kg/m^3\n"
            "#thermal conductivity      = %14.6lf W/m/K\n"
            "#surface tension           = %14.6lf N/m\n"
            "#viscosity\n"
            "#width W of viscos. profile= %14.6lf 1/K\n"
            "#maximum viscosity         = %14.6lf Ns/m^2\n"
            "#minimum viscosity         = %14.6lf Ns/m^2\n"
            "#heat capacity\n"
            "#width Wc of heat cap. prof= %14.6lf 1/K\n"
            "#heat cap. away from solid.= %14.6lf J/K\n"
            "#hight of peak in heat cap.= %14.6lf J/K\n"
            "#number of plateau borders profile\n"
            "a                          = %14.6lf 1/m^2\n"
            "b                          = %14.6lf 1/m^2\n"
            "c                          = %14.6lf 1/m^2\n"
            "d                          = %14.6lf 1/m^2\n"
            "e                          = %14.6lf\n"
            "#plateau border area profile\n"
            "a                          = %14.6lf m^2\n"
            "b                          = %14.6lf m^2\n"
            "c                          = %14.6lf m^2\n"
            "d                          = %14.6lf m^2\n"
            "e                          = %14.6lf\n",
            (long)record.numSpace, (long)record.maxIter, record.dt * record.timeScale,
            record.dz * record.lengthScale, record.tTop * record.tScale,
            record.tBottom * record.tScale, record.tInitial * record.tScale,
            record.tFreeze * record.tScale, record.height * record.lengthScale, record.gravity,
            record.density, record.thermCond, record.surfTens, record.etaWidth * record.tScale,
            record.etaMax, record.etaMin, record.cW, record.cp, record.latent,
            record.bubble[0] / area, record.bubble[1] / area, record.bubble[2] / area,
            record.bubble[3] / area, record.bubble[4], record.phi[0] * area, record.phi[1] * area,
            record.phi[2] * area, record.phi[3] * area, record.phi[4]);
}
