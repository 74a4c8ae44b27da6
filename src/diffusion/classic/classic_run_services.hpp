// Services of the diffusion console that the classic model calls: the
// run of SIMULATE_REACTION, the largest timestep allowed by the
// temperature function, the labyrinth factor of a region, the names of
// inactive regions, the empty Jacobian and monitor routines, and the
// interpolation-scheme and reference-element set-up of a run.
#pragma once

#include <string_view>

#include "diffusion/classic/interpolation_setup.hpp"
#include "support/types.hpp"

namespace vn {

// Runs the classic model from the current time step (the time loop, with
// vokfil's status word as its run status) and keeps main-record word 55
// across the run; with main-record word 77 = 1 the initial temperature
// (word 79) goes into the current time step first. result := 1 when a
// current time step remains, else 0. The further arguments go to the
// time loop unchanged.
void dmnsr(i64& result, Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64 lw, double* w,
           double* b);

// True when every region of time step lts has a phase and a grid of at
// least three points and, before the first step (first_step), no negative
// start fraction in its matrix phases; otherwise false with error 1234
// (routine "DMNSR") naming the first region that has not. dmnsr refuses
// such a step, and so does SIMULATE_REACTION before either model runs.
bool regions_are_runnable(i64 lts, bool first_step, Ws iw);

// The largest timestep at time t: 5 % of the length of the range of the
// temperature function "T" that holds t, not past the range's end, at most
// a tenth of the end time; a tenth of the end time when no range holds t.
double dmaxdt(double t, Ws iw);

// The labyrinth factor of region `region` of cell `cell` at grid point
// `point` and position x: the function entered for the region (list at
// main-record word 70) at T, P, the volume fraction of the current phase
// record (main-record word 1) among the phases from main-record word 69,
// and x, clipped to [0, 1E36]; 1.0 when none is entered.
double derdm(i64 point, i64 cell, std::string_view region, double x, Ws iw, Ws rez);

// The Jacobian routine handed to the easy driver of the nonlinear solver,
// which never calls it; and the monitor routine of the region integrator.
void jac();
void montr();


}  // namespace vn
