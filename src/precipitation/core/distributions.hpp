// Public declarations of the size distributions of precipitates and grains.
#pragma once

#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/initial_distributions.hpp"
#include "precipitation/core/nucleated_classes.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/time_records.hpp"
#include "precipitation/core/time_step_control.hpp"

namespace vn {

// --- Flux-limited advection of size distributions ---

// The method of the advection scheme's slope limiter (condition word 75):
// 1 upwind (no slope), 2 minmod, 3 not available, 4 superbee.
void smetp(i64 root, i64 method, Ws w);
i64 gmetp(i64 root, Ws w);
// 0 when a and b differ in sign (or one is 0), else the one of smaller
// (cminmod) or larger (cmaxmod) magnitude; values that cannot be compared
// give a line on the output unit and 0.
double cminmod(double a, double b);
double cmaxmod(double a, double b);
// The limited slope of a cell from its value and its neighbours', with the
// cells' widths, by the set-up's method; method 3 writes "ERROR IN
// CALLIM, METHOD NOT IMPLEMENTED" and, like an unknown method, leaves the
// slope as it was.
void callim(i64 root, i64 unused, double& slope, double u_before, double u, double u_after,
            double width_before, double width, double width_after, Ws w);
// The step in which the fastest size class crosses the narrowest cell
// (0 when nothing moves), written as "DT,V=" with the velocity and stored
// in the class-state record.
void dtsel(i64 unused, i64 state, double& dt, i64 unused2, Ws w);
// One implicit step of the scheme for the n cells of the class-state
// record; the last cell keeps its number.
void caldis(i64 root, i64 state, i64 n, i64 unused, i64 unused2, Ws w);

// --- Size-class upkeep and re-binning ---
// Lists run from the largest class to the smallest; `root` is the root
// record, `state` a class-state record, `nel` the number of elements.

// Moves the size classes of the class over dt with the radius integration
// of the run: R and U of every class, U also as the larger neighbour's L,
// the last class's L with the rate interpolated at L. The empty placeholder
// (one class with N, R and the rate at R 0) is left alone. A crashed class
// posts "UPDATR: FOUND CRASHED BIN !", the phase and the class report and
// sets error 1690 silently; the classes before it keep their new values.
void updatr(i64 root, i64 state, double dt, Ws w, i64 unused, Ws rez);
// Drops the classes below the smallest radius, too thin (0 < 100000 N /
// (U - L) < 1) or empty and not growing; with mode 0 every empty class is
// unfit. One class is always kept (as the placeholder when it is unfit).
void disbin1(i64 mode, i64 root, i64 state, double smallest_radius, i64 nel, Ws w);
// Drops the dissolved size classes (N < 0) of every class, of one class;
// the counts are left as the mass balance set them.
void delbin(i64 root, i64 first_state, Ws w);
void delbin1(i64 root, i64 state, i64 nel, Ws w);
// Re-bins every class (stopping at the first error) and one class: a merge
// pass, then a split pass, with the bin-to-bin factors of getgeomf.
void jqrebin(i64 root, i64 first_state, Ws w);
void rebin1(i64 root, i64 state, double f1, double f2, double f3, i64 nel, Ws w);
// The bin-to-bin factors 10^(1/D) of the three re-binning densities (a
// density of 1 or less is passed on as it is).
void getgeomf(i64 root, double& f1, double& f2, double& f3, Ws w);
// True (a logical word) when the size class is about to be crushed.
i64 isbinsml(i64 size_class, Ws w);
// Merges the three neighbours (smaller, middle, larger) into two, keeping
// the particle volume and every element amount; error 2009 "FAILURE IN
// MERGING SIZE CLASSES !" with nothing changed when the densities fail.
void mergebin(i64 root, i64 state, i64 smaller, i64 middle, i64 larger, i64 nel, Ws w);
// Splits the size class at position i of n in two at the geometric mean of
// its boundaries; the lower half goes into the spare record (spare := the
// record after it) or a new one, n += 1. The record is taken before
// anything is written: error 2011 "FAILURE IN TAKING WORKSPACE !" or 2009
// "FAILURE IN SPLITTING A SIZE CLASS !" leave the class as it was.
void splitbin(i64 i, i64& n, i64 root, i64 state, i64 size_class, i64& spare, i64 nel, Ws w);
// Densities: from three points in increasing x through the pair nearest x;
// the power law through two points (y1, y2 raised to at least 1e-15 and
// written back; a radius at or below 0 is error 2008).
double sampsd3(double x1, double x2, double x3, double y1, double y2, double y3, double x);
double sampsd2(double x1, double x2, double& y1, double& y2, double x);
// The straight line through (x1, y1) and (x2, y2) at x.
double ylintp(double x1, double x2, double y1, double y2, double x);
// The growth rate at x on the line through (x1, y1) and the (R, rate at R)
// of the smaller (mode 0) or larger (mode 1) neighbour of the size class;
// y1 when it has none.
double vspline(i64 mode, double x1, double y1, double x, i64 size_class, Ws w);
// Posts radius, aspect ratio, rate and shape factor of every size class.
void writeasp(i64 state, Ws w);
// Whole-list refinement: adds classes into the gaps wider than the target
// gap between the n radii (ascending) of the class's size classes.
void split(i64 state, const double* radii, i64 n, i64 nel, i64 unused, Ws w);
double rsplit();
void chkbin(i64 root, i64 first_state, Ws w);
void chkbin1(i64 root, i64 state, Ws w);

// --- Zener pinning ---
// `first_state` is the first class-state record of the current time
// record; the groups are the bulk classes (site type 0) and those on grain
// boundaries, edges and corners (2 .. 4).

// True (a logical word) when the time record's grains are pinned.
i64 needzpn(i64 time_record, Ws w);
// The volume fraction of the class's particles: its volume over the
// system volume, 0 when there is no system volume.
double calvolfr(i64 root, i64 state, Ws w);
// (a + b + (b - a) erf((f - c)/w)) / 2 with c = 0.1, 0.01 or given.
double calfunf(double a, double b, double width, double f);
double calfunf2(double a, double b, double width, double f);
double calfunf3(double a, double b, double c, double width, double f);
// The Zener radius of the bulk group, of the boundary group (0 when the
// group holds no particles), and the simpler bulk variant.
double calzerbk(i64 root, i64 first_state, Ws w);
double calzergb(i64 root, i64 first_state, Ws w);
double calzerb2(i64 root, i64 first_state, Ws w);
double calztest();

// --- Grain size classes and grain growth ---
// `time_record` a time record; lists of the time record's grain classes.

// n grain records and n recrystallised-grain records chained under the
// time record (time words 46/47 and 48/49). A record that cannot be taken
// ends the list with the records taken so far and the error pending; the
// recrystallised list also moves the top of the time-record area
// (condition word 4) to its last record's last word.
void allolgt(i64 time_record, i64 n, Ws w);
void allolgx(i64 root, i64 time_record, i64 n, Ws w);
// List upkeep: released, appended (counted, the top of the time-record area
// moved), moved between a and b, unlinked from between a and b and
// released.
void clearlgt(i64 time_record, Ws w);
void addlgt(i64 root, i64 time_record, i64& added, Ws w);
void inslgt(i64 time_record, i64 a, i64 b, i64 x, Ws w);
void dellgt(i64 time_record, i64 a, i64 b, i64 x, Ws w);
// Copies: the current list rebuilt from the saved time record's; N, R, U,
// L of one record; the old time record's list into the new one; the list
// moved into consecutive records from `start` (of the workspace, of a
// target image, of a saved-block image whose first record is entered at
// firsts[index]); the first records of consecutive saved records linked.
void recovlgt(i64 saved, i64 current, Ws w);
void copylgt(i64 source, i64 target, Ws w);
void tmkelgt(i64 new_record, i64 old_record, Ws w);
void tkmvlgt(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws w);
void tkmvlgtl(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws target, Ws w);
void deltlgt(i64 new_record, i64 old_record, i64 start, i64& next_free, i64* firsts, i64 index, Ws target,
             Ws w);
void linklgtx(const i64* grain_firsts, const i64* recrystallised_firsts, i64 count, i64 link_switch,
              i64 time_record, Ws w);
void writelgt(i64 time_record, Ws w);
void updgnrdt(i64 time_record, Ws w);

// Settings: grains and recrystallisation switched off; the model
// (Hillert) and the smallest grain radius (1e-9 m) at the start of a run.
void offgrain(i64 root, Ws w);
// True (a logical word) when grain growth is simulated.
i64 needgrw(i64 root, Ws w);
// The run's grain-size-distribution controls.
void testigsd(i64 root, Ws w);
// The initial grain list from the host's distribution in the first time
// record, its mean-radius offset, the mean grain size (2 m2) and the
// grain aspect ratio 1. Nothing without grain growth.
void setuigsd(i64 root, double* work1, double* work2, Ws w, double* work3);
// The list of the first time record filled from n classes (boundaries
// x(1) < ... < x(n+1), numbers), empty classes at the top left out, and
// scaled to fill the matrix volume.
void makeigsd(i64 root, i64 n, const double* boundaries, const double* numbers, Ws w);
// The boundary mobility and the rates of every grain class by the model of
// the time record (0 Hillert, 1 Rayleigh, 2 logarithmic; any other gives
// no growth); nothing without grain growth.
void calgbgrw(i64 root, i64 time_record, i64 first_state, Ws w);
void calgbhil(i64 root, i64 time_record, i64 first_state, Ws w);
void calgbray(i64 root, i64 time_record, i64 first_state, Ws w);
void calgblog(i64 root, i64 time_record, i64 first_state, Ws w);
void calgbmod(i64 root, i64 time_record, i64 first_state, Ws w);
// Moves the grain classes of the time record of first_state over dt, then
// drops the unfit ones, fills the matrix volume, re-bins and stores the
// mean radius; a crash posts "UPDGRAIN: FOUND CRASHED BIN !" and sets
// error 1690 silently after the upkeep.
void updgrain(i64 root, i64 first_state, double dt, Ws w);
// The step grain growth allows (1e99 without grain growth) and the number
// of its limit; the step parameters p(5), p(7) and p(8) are read.
void getdtgrn(i64 root, i64 first_state, double& step, i64& limit, const double* parameters, Ws w);
// The grains and, with recrystallisation on, the recrystallised grains
// scaled so that their volume is the matrix molar volume times the
// system's amount (time words 5 and 37).
void volmresv(i64 root, i64 time_record, Ws w);
// Upkeep after a step: unfit classes (L <= 0, R <= the smallest radius, or
// no grains and no rate) dropped; crushed-class test; merge and split with
// errors of MERGEGRN and SPLITLGT; the re-binning, ending with volmresv.
i64 needdisg(i64 mode, i64 grain, double smallest_radius, Ws w);
void disgrain(i64 mode, i64 root, i64 time_record, double smallest_radius, Ws w);
i64 isgrnsml(i64 grain, Ws w);
void mergegrn(i64 root, i64 time_record, i64 smaller, i64 middle, i64 larger, Ws w);
void splitlgt(i64 i, i64& n, i64 root, i64 time_record, i64 grain, i64& spare, Ws w);
void regrain(i64 root, i64 time_record, double f1, double f2, double f3, Ws w);
double samgsd2(double x1, double x2, double& y1, double& y2, double x);
double samgsd3(double x1, double x2, double x3, double y1, double y2, double y3, double x);
// Statistics: volume sum N 4pi/3 R^3, scaling of N, L of the last class,
// R of the first, position of the class with most grains, mean radii and
// the critical radius of each model (0 for another model).
double calgnvol(i64 time_record, Ws w);
void scalegvol(i64 time_record, double factor, Ws w);
double getgmin(i64 time_record, Ws w);
double getgrmax(i64 time_record, Ws w);
i64 getbinmx(i64 time_record, Ws w);
double calmgran(i64 time_record, Ws w);
double calmgra1(i64 time_record, Ws w);
double calmgra2(i64 time_record, Ws w);
double calmgra3(i64 time_record, Ws w);
double calmgra4(i64 time_record, Ws w);
double calimgrn(i64 time_record, Ws w);
double caliigrn(i64 time_record, Ws w);
double calmghil(i64 time_record, Ws w);
double calmgray(i64 time_record, Ws w);
double calmglog(i64 time_record, Ws w);
double calgcrr(i64 time_record, Ws w);
i64 ishillert(i64 time_record, Ws w);
i64 israylei(i64 time_record, Ws w);
i64 islogscl(i64 time_record, Ws w);
// The factors of getgeomf with the merge and split densities raised to at
// least 300 and 150.
void getgeomg(i64 root, double& f1, double& f2, double& f3, Ws w);
// 2 R_cr dR_cr/dt from this and the previous time record, and 2 gamma M
// over it (0 where undefined).
double calrccdt(i64 time_record, Ws w);
double calgamma(i64 time_record, Ws w);
// A geometric grid of radii (at most 2000 points in `grid`, error 2121
// beyond).
void allgrain(double lower, double centre, double& width, double spread, double ratio, double* grid,
              i64& count);
// The log-normal density, its volume-weighted sum over a class, and the
// normalised table of the initial classes (read with lognorm4_value).
double lognormd(double r, double mu, double sigma);
double calgdis(double x1, double x2, double h, double r0, double mu, double sigma);
void lognorm4(i64 time_record, Ws w);
double lognorm4_value(i64 i);

// --- Recrystallised grain classes ---
// The counterparts of the grain routines on time words 48 and 49.
// True (a logical word) when recrystallisation is simulated.
i64 needxrx(i64 root, Ws w);
void clearlgx(i64 time_record, Ws w);
void recovlgx(i64 root, i64 saved, i64 current, Ws w);
void copylgx(i64 source, i64 target, Ws w);
// top := the last word of the last copy.
void tmkelgx(i64 new_record, i64 old_record, i64& top, Ws w);
void tkmvlgx(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws w);
void tkmvlgxl(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws target, Ws w);
void deltlgx(i64 new_record, i64 old_record, i64 start, i64& next_free, i64* firsts, i64 index, Ws target,
             Ws w);
void addlgx(i64 root, i64 time_record, i64& added, Ws w);
void inslgx(i64 time_record, i64 a, i64 b, i64 x, Ws w);
void splitlgx(i64 i, i64& n, i64 root, i64 time_record, i64 record, i64& spare, Ws w);
double calgxvol(i64 time_record, Ws w);
void scalexvol(i64 time_record, double factor, Ws w);
double getxmin(i64 time_record, Ws w);
// Sum N R dR / sum N dR (dR = U - L), 0 when the sum is not positive.
double calmgrax(i64 time_record, Ws w);

}  // namespace vn
