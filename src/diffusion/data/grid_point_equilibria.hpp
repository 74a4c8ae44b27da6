// Equilibria at single grid points: the site fractions of a grid point
// loaded from the diffusion workspace and handed to REZ and ROVA-3 as start
// values, and the ladder of retries that changes ROVA-3's numerical limits,
// start values and phase statuses after a failed calculation before it
// gives up, saves the workspace and reports the failure. Every ROVA-3
// command goes through the one-line command entry; a calculation counts as
// failed when the error state or vokdbg.failure_code is set afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// yf = the site fractions of phase record lap of region record lrg at grid
// point ipt (constituent order); a phase record without site-fraction
// array leaves yf unchanged. lrg 0, lap 0 or ipt below 1: error 1234
// "LRG = 0 ", "LAP = 0 " or "IPT = 0 " (routine "DLYFW "), reported.
void dlyfw(i64 lrg, i64 lap, i64 ipt, double* yf, Ws iw);
// yf as the start constitution of phase iph, set ics: into REZ, then into
// the matching phase record of ROVA-3's current equilibrium when there is
// one. REZ's error stays set; a failure in ROVA-3 is reported and replaced
// by error 1243 " ERROR SETTING START CONSTITUTION" (routine "DSSCFP").
void dsscfp(i64 iph, i64 ics, double* yf, Ws p3, Ws rez);
// y = the stored start constitution `array` of a phase record (word 15 or
// 16: word 1 the number of constituents m, then the fractions), at most
// y.size() values; y beyond them is left as it was.
void load_start_constitution(i64 array, std::vector<double>& y, Ws iw);
// Start constitutions of every phase of every region of the previous time
// step from its grid point ipt; stops at the first error.
void dssvif(i64 ipt, Ws iw, Ws p3, Ws rez);
// The retry ladder after a failed equilibrium at grid point ipt of region
// lrg (laphead its first phase record; tag the caller's 6 characters,
// written in the messages). After the seventh failure error 1990
// " ERROR COMPUTING EQUILIBIUM" (routine "DFIXEQ", reported) stays set and
// the workspace is saved and reclaimed (written when saving is on).
void dfixeq(i64 lrg, i64 laphead, i64 ipt, std::string_view tag, Ws iw, Ws p3, Ws rez, Ws ws2);
// One status-and-start-value step for every phase record from laphead:
// each phase entered with amount 0 (dssieh: 0.001) and given the start
// constitution of its grid point (dssieg, dssieh) or of phase-record word
// 15 (dssiel) or 16 (dssieu), those two falling back to the grid point.
void dssieg(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2);
void dssiel(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2);
void dssieu(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2);
void dssieh(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2);
// The numerical limits of the first three retries.
void dssfff(Ws p3, Ws rez, Ws ws2);
void dssff2(Ws p3, Ws rez, Ws ws2);
void dssiff(Ws p3, Ws rez, Ws ws2);
// Debug listing of the start values yf of a phase at grid point ipt on the
// output unit.
void dwrasv(i64 iph, i64 ics, const double* yf, i64 ipt, Ws p3, Ws rez);
// Appends "Y(" phase "," constituent#sublattice ")" at pos.
void dywrt(i64 iph, i64 ics, i64 isub, i64 isp, std::string& text, i64& pos, Ws p3, Ws rez);
// Appends the species with "#" and its sublattice, the first sublattice
// written explicitly too.
void dsitew(i64 isub, i64 isp, std::string& text, i64& pos, Ws p3, Ws rez);

}  // namespace vn
