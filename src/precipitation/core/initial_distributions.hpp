// Initial particle size distributions: the host's histograms scaled so
// that every class with initial particles reaches its volume fraction, the
// size classes written from them, the composition of the initial
// particles, and analytic distributions on a geometric grid of radii.
// `root` is the root record, `klass` a class record.
#pragma once

#include "support/types.hpp"

namespace vn {

// Fixed capacities: histogram places (so at most 998 intervals), classes
// with an initial distribution that the particle numbers are solved for,
// and the radii of a geometric grid.
inline constexpr i64 kMaxInitialIntervals = 998;
inline constexpr i64 kMaxInitialClasses = 60;
inline constexpr i64 kMaxGridRadii = 2000;
// Leading dimensions of the particle-number system and of the
// composition system.
inline constexpr i64 kParticleSystemLead = 60;
inline constexpr i64 kCompositionSystemLead = 20;
// Passes of the matrix molar volume iteration before it gives up.
inline constexpr i64 kMaxVolumePasses = 100;

// Error codes of the initial distributions.
inline constexpr i64 kDistributionUnknown = 2111;
inline constexpr i64 kVolumeNotSettled = 2112;
inline constexpr i64 kSingularInitialSystem = 2113;
inline constexpr i64 kTooManyInitialClasses = 2114;
inline constexpr i64 kEmptyInitialHistogram = 2115;
inline constexpr i64 kTooManyGridRadii = 2121;

// Sets up the initial distributions before the first step: the start
// state prepared, the histograms scaled, the matrix molar volume settled
// and the size classes of every class with a positive initial flag
// written; then the initial grains when grain growth is simulated. An
// error left on the way stops it.
void setidis2(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);

// Scales the histograms of all classes with an initial distribution to
// particle numbers that give every class its volume fraction at once, and
// sets the classes' initial amounts. A singular system, more than 60 such
// classes or an empty histogram leave an error and the histograms as the
// failing step found them.
void calnpart(i64 root, Ws w);
// Divides the class's histogram values by their sum (nothing for a class
// without an initial distribution; a sum not above 0 is an error).
void noripsd(i64 root, i64 klass, Ws w);
// The class's initial amount: sum of f V_j ((R_j-1 + R_j)/2)^3 / Vp.
void udlpnrcv(i64 root, i64 klass, Ws w);

// The inverse of the leading m x m block of a matrix of leading dimension
// 60 (inverseb) or 20 (invertbp), written with the same leading dimension.
void inverseb(i64 m, const double* b, double* inverse);
void invertbp(i64 m, const double* b, double* inverse);

// Repeats the initial matrix composition, the matrix molar volume from it
// and the particle numbers until the volume changes by less than 1e-4
// (relative) from one pass to the next; nothing when the host gave the
// volume. After 100 passes error 2112.
void matvolit(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);

// The size classes of a class from its histogram (setuipsd) or from n
// intervals with boundaries r[0] < ... < r[n] and values v[0 .. n-1]
// (makeipsd): empty intervals at the top are left out, R is the middle of
// an interval, and the class-state record gets the count, amount and
// volume.
void setuipsd(i64 root, i64 klass, Ws w);
void makeipsd(i64 root, i64 klass, i64 n, const double* r, const double* v, Ws w);

// The composition x of a class's initial particles (NEL mole fractions in,
// NEL u-fractions out) from the host's mole fractions (getmfmfe, unit 1)
// or mass fractions (getmolef, unit 2); another unit leaves x alone.
void getmfmfe(i64 root, i64 klass, double* x, Ws rez, Ws w);
void getmolef(i64 root, i64 klass, double* x, Ws rez, Ws w);

// A geometric grid r[0] < r[1] < ... from max(rmin, mu - k sigma) with
// factor q up to the first radius that reaches the upper end; at most 2000
// radii (more is error 2121, set silently, and the first 2000 are kept).
void allocategrid(double rmin, double mu, double sigma, double k, double q, double* r, i64& count);

// Particles on the count - 1 intervals of a grid: the normal density
// integrated (qdgauss) or by the trapezium (gaussian), the log-normal
// density at the midpoints scaled to `total` (lognormal from the mean and
// deviation, lognorm3 from the mean and the log deviation, lognorm2 with
// the log mean shifted by 1.5 sigma^2 and widths weighed).
void qdgauss(double mu, double sigma, const double* r, i64 count, double total, double* values);
void gaussian(double mu, double sigma, const double* r, i64 count, double total, double* values);
void lognormal(double mean, double deviation, const double* r, i64 count, double total, double* values);
void lognorm3(double mean, double sigma, const double* r, i64 count, double total, double* values);
void lognorm2(double mean, double sigma, const double* r, i64 count, double total, double* values);
// The normal density of mean pair[0] and deviation pair[1] at r.
double gauss(const double* pair, double r);
// The share of the normal density (mu, sigma) between lower and upper, by
// Simpson's rule on 8 intervals.
double normal_fraction(double mu, double sigma, double lower, double upper);

// An analytic initial distribution of one class on a grid of mu +- 10
// sigma: kind 0 nothing, 1 normal, 2 log-normal; another kind is error
// 2111.
void inipsd1(i64 root, i64 klass, i64 kind, i64 unused, double rmin, double mu, double sigma, double q,
             double total, Ws w);
// Reads nothing.
void readipsd();
// When a class starts with particles, the growth rates of the first
// class's size classes.
void vinippt(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
