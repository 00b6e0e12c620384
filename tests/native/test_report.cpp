// The report text, byte for byte.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "report/report.h"

namespace {

template <typename Write>
std::string capture(Write write)
{
    char* text = NULL;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    write(file);
    fclose(file);
    std::string out(text, size);
    free(text);
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// The settings of a typical column, stored the way the intake stores them.
parameter header_record()
{
    parameter p = make_record(100);
    p.maxIter = 5000;
    p.lengthScale = 0.002;
    p.timeScale = 0.07;
    p.tScale = 293.15;
    p.dt = 0.01 / p.timeScale;
    p.height = 0.1 / p.lengthScale;
    p.dz = p.height / 100;
    p.tTop = 253.15 / p.tScale;
    p.tBottom = 263.15 / p.tScale;
    p.tInitial = 1;
    p.tFreeze = 273.15 / p.tScale;
    p.gravity = 9.81;
    p.density = 1000;
    p.thermCond = 0.5;
    p.surfTens = 0.03;
    p.etaWidth = 1.5 / p.tScale;
    p.etaMax = 1;
    p.etaMin = 0.001;
    p.cW = 0.5;
    p.cp = 4000;
    p.latent = 334000;
    const double area = p.lengthScale * p.lengthScale;
    const double bubble[5] = {0, 0, -2e7, 1e6, 0.5}, phi[5] = {0, 1e-12, 0, 3e-9, 2};
    for (int k = 0; k < 4; k++) {
        p.bubble[k] = bubble[k] * area;
        p.phi[k] = phi[k] / area;
    }
    p.bubble[4] = bubble[4];
    p.phi[4] = phi[4];
    return p;
}

TEST(Header, EveryLineAsEntered)
{
    parameter p = header_record();
    const std::string text = capture([&](FILE* f) { file_print_parameters(f, p); });
    const char* expected = "#parameters in real world:\n"
                           "#simulational parqameters\n"
                           "#number of space intervals =            100\n"
                           "#max. number of iterations =           5000\n"
                           "#length of time interval   =       0.010000 s\n"
                           "#length of space interval  =       0.001000 s\n"
                           "#physical parameters\n"
                           "#cooling T at top          =     253.150000 K\n"
                           "#cooling T at bottom       =     263.150000 K\n"
                           "#initial T                 =     293.150000 K\n"
                           "#freezing T                =     273.150000 K\n"
                           "#foam heigth               =       0.100000 m \n"
                           "#gravity                   =       9.810000 m/s^2\n"
                           "#density                   =    1000.000000 kg/m^3\n"
                           "#thermal conductivity      =       0.500000 W/m/K\n"
                           "#surface tension           =       0.030000 N/m\n"
                           "#viscosity\n"
                           "#width W of viscos. profile=       1.500000 1/K\n"
                           "#maximum viscosity         =       1.000000 Ns/m^2\n"
                           "#minimum viscosity         =       0.001000 Ns/m^2\n"
                           "#heat capacity\n"
                           "#width Wc of heat cap. prof=       0.500000 1/K\n"
                           "#heat cap. away from solid.=    4000.000000 J/K\n"
                           "#hight of peak in heat cap.=  334000.000000 J/K\n"
                           "#number of plateau borders profile\n"
                           "a                          =       0.000000 1/m^2\n"
                           "b                          =       0.000000 1/m^2\n"
                           "c                          = -20000000.000000 1/m^2\n"
                           "d                          = 1000000.000000 1/m^2\n"
                           "e                          =       0.500000\n"
                           "#plateau border area profile\n"
                           "a                          =       0.000000 m^2\n"
                           "b                          =       0.000000 m^2\n"
                           "c                          =       0.000000 m^2\n"
                           "d                          =       0.000000 m^2\n"
                           "e                          =       2.000000\n";
    EXPECT_EQ(text, expected);
    free_profiles(&p);
}

TEST(Header, NoLimitAndWideValues)
{
    parameter p = header_record();
    p.maxIter = 0;
    p.numSpace = -7;
    p.density = 12345678.5;
    const std::vector<std::string> got =
        lines(capture([&](FILE* f) { file_print_parameters(f, p); }));
    ASSERT_EQ(got.size(), 37u); // 36 lines and nothing after the last line feed
    EXPECT_EQ(got[36], "");
    EXPECT_EQ(got[2], "#number of space intervals =             -7");
    EXPECT_EQ(got[3], "#max. number of iterations =              0");
    EXPECT_EQ(got[13], "#density                   = 12345678.500000 kg/m^3");
    for (int line : {2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                     19, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35})
        EXPECT_EQ(got[line].find('='), 27u) << got[line];
    p.numSpace = 100;
    free_profiles(&p);
}

// A column of numSpace intervals with distinct values at every node.
parameter snapshot_record(int numSpace)
{
    parameter p = make_record(numSpace);
    p.lengthScale = 0.01;
    p.timeScale = 2;
    p.tScale = 300;
    p.dz = 0.5;
    p.dt = 0.25;
    p.etaMin = 0.001;
    p.cp = 4000;
    for (int i = 0; i <= numSpace; i++) {
        p.alpha[0][i] = 100 + i; // old level for odd iter
        p.alpha[1][i] = 200 + i; // new level for odd iter
        p.T[0][i] = 0.5;
        p.T[1][i] = 0.9 + 0.001 * i;
        p.n[i] = 0.001 * (i + 1);
        p.eta[i] = 1 + i;
        p.capacity[i] = 1 + 0.5 * i;
    }
    return p;
}

TEST(Snapshot, LayoutOfTitleHeadingsAndRows)
{
    parameter p = snapshot_record(5);
    const std::string text = capture([&](FILE* f) { file_print_arrays(f, p, 1); });
    const std::vector<std::string> got = lines(text);

    // Old level (level 0 for iter 1): sum of (100 + i) * 0.001 (i + 1) over 6 nodes, times dz.
    double sum = 0;
    for (int i = 0; i <= 5; i++) sum += (100.0 + i) * (0.001 * (i + 1));
    EXPECT_DOUBLE_EQ(calc_total_liquid(p, 1), sum * 0.5);
    char title[128];
    snprintf(title, sizeof title, "#time passed: 0.000000 s iterations: 0 total liquid: %lf ",
             sum * 0.5);

    ASSERT_EQ(got.size(), 3u + 3 + 2 + 3); // 3 empty, title, heading, units, 2 empty, 3 rows
    EXPECT_EQ(got[0] + got[1] + got[2], "");
    EXPECT_EQ(got[3], title);
    const std::string heading = got[4], units = got[5];
    EXPECT_EQ(heading.size(), 107u);
    EXPECT_EQ(units.size(), 103u);
    const struct {
        const std::string* line;
        const char* word;
        size_t column; // counted from 1
    } columns[] = {
        {&heading, "height", 8},         {&heading, "liqu. fract.", 19},
        {&heading, "P.b. area", 36},     {&heading, "T", 54},
        {&heading, "n(z)", 66},          {&heading, "viscosity", 79},
        {&heading, "heat capacity", 95}, {&units, "(cm)", 9},
        {&units, "(cm^2)", 35},          {&units, "(K)", 50},
        {&units, "(1/cm^2)", 61},        {&units, "(Ns/m^2)", 77},
        {&units, "(J/k/kg)", 96},
    };
    for (const auto& c : columns) EXPECT_EQ(c.line->find(c.word), c.column - 1) << c.word;
    EXPECT_EQ(got[6] + got[7], "");

    // Rows show the new level (1) of nodes 0, 2, 4; node 5 of an odd grid is not printed.
    EXPECT_EQ(got[8], "        0.000       0.200000     0.02000000     270.000000      "
                      "10.000000          0.001    4000.000000");
    EXPECT_EQ(got[9], "        0.010       0.606000     0.02020000     270.600000      "
                      "30.000000          0.003    8000.000000");
    EXPECT_EQ(got[10].substr(0, 13), "        0.020");
    for (int row = 8; row <= 10; row++) EXPECT_EQ(got[row].size(), 103u);
    EXPECT_NE(text.back(), '\n'); // a row ends with the next row's line feed
    free_profiles(&p);
}

TEST(Snapshot, RowsOfEvenGridAndTitleOfALaterIteration)
{
    parameter p = snapshot_record(4);
    const std::vector<std::string> got =
        lines(capture([&](FILE* f) { file_print_arrays(f, p, 4); }));
    ASSERT_EQ(got.size(), 8u + 3); // nodes 0, 2 and 4
    EXPECT_EQ(got[10].substr(0, 13), "        0.020");
    // iter 4: three iterations done, 3 * dt * timeScale seconds; rows from level 0.
    EXPECT_EQ(got[3].substr(0, 43), "#time passed: 1.500000 s iterations: 3 tota");
    EXPECT_EQ(got[8].substr(0, 28), "        0.000       0.100000");
    EXPECT_DOUBLE_EQ(calc_total_liquid(p, 4),
                     0.5 * (200 * 0.001 + 201 * 0.002 + 202 * 0.003 + 203 * 0.004 + 204 * 0.005));
    free_profiles(&p);
}

} // namespace
