// Size classes for nucleated particles: the classes laid out over the
// nucleus window of every class that nucleates noticeably, the growth
// set-up of a state, the particles nucleated over a step and their spread
// over the size classes, the switch-off of classes that stopped
// nucleating and the smallest radius kept. `state` is the first
// class-state record of a time record unless said otherwise; the walks
// cover the set-up's classes along it.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error code of a growth set-up that failed while a step was redone.
inline constexpr i64 kGrowthRateNotObtained = 2117;

// Size classes for new nuclei, the inverse screening length and the growth
// rates of every class, then the grain classes' rates. A failed growth rate
// sets failed := 1, clears the error and stops (failed is 0 otherwise).
void nucbgrow(i64 root, i64 state, i64& failed, Ws rova3, Ws rez, Ws w, Ws scratch);
// The size classes for new nuclei of every class whose total nucleation
// rate exceeds 1e-5; a class below it has its nucleation switched off (and
// its rate per site set to 0) where needshun says so.
void nucgrid(i64 root, i64 state, Ws rova3, Ws rez, Ws w, Ws scratch);
// The size classes of one class over its nucleus window (mu, sigma) on the
// geometric grid with factor q from max(rmin, mu - 3 sigma): all of them
// for a class without particles, else those below and above its
// distribution.
void nucgrid1(i64 root, i64 state, double rmin, double mu, double sigma, double q, Ws w);
// Writes the size class [lower, upper] with R the middle, a new one
// appended when size_class is 0 or less. Mode 1 moves it to the head of
// the list and leaves size_class alone; mode 0 returns it in size_class.
void stnbinr(i64 mode, double upper, double lower, i64 root, i64 state, i64& size_class, Ws w);
// True (a logical word) when a class that no longer nucleates is to be
// switched off for good at time t: an isothermal run without initial
// distributions, or a last temperature segment that holds the temperature.
i64 needshun(i64 root, double t, Ws w);
// The particles nucleated in the class of the class-state record over a
// step dt: JS times the integral of exp(-tau/s) over the nucleation clock,
// which advances; 0 (clock reset) when the class does not nucleate.
void kzgetdjt(i64 root, i64 state, double dt, double& nucleated, Ws w);
// Adds `nucleated` particles to the class's size classes by the normal
// density of the nucleus window, with their matter for classes that held
// particles and have a copy in the previous time record.
void updatpn(i64 root, i64 state, double nucleated, Ws w);
// The smallest radius kept of every nucleating class: the least critical
// radius so far, from twice the first class's value.
void setrmin(i64 root, i64 state, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
