// Phase interfaces of a homogenization run: every interface finite volume
// (region word 23 below 1) must hold, at its local equilibrium, phases that
// only the subregion below has and phases that only the subregion above
// has, and its width must stay near the target width. Matter is moved
// between the interface volume and its neighbours until both hold; a side
// whose phases are stable nowhere in its subregion marks that subregion for
// deletion (a massive transformation), or, when that is forbidden, ends the
// run.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error codes and bounds of the interface adjustment.
namespace hominter {
// The most shifts across one interface volume: 20 per element.
inline constexpr i64 kShiftsPerElement = 20;
// The most halvings of one shift before it counts as impossible.
inline constexpr i64 kMostHalvings = 100;
}  // namespace hominter

// An interface volume's surroundings: the volumes below (its previous) and
// above (its next), the surfaces it shares with them, and the subregions
// those volumes belong to (0 when a volume or subregion is missing).
struct HomInterfaceSides {
  i64 lower = 0, upper = 0;
  i64 lower_face = 0, upper_face = 0;
  i64 lower_subregion = 0, upper_subregion = 0;
};

// Which sides' own phases a volume holds. lower and upper are only ever
// set here (the caller clears them); the positive flags tell whether the
// last test found any amount at all.
struct HomSidePresence {
  bool lower = false, upper = false;
  bool lower_positive = false, upper_positive = false;
  bool both() const { return lower && upper; }
};

// Initialises (massive transformations forbidden, at set-up) or adjusts
// (during the run) every interface volume of every cell, then brings their
// widths back towards the target. work: its first nph entries get a
// volume's pair amounts; the rest is scratch for the property evaluation
// and the cell's grid update. massive is set when a subregion was marked
// for deletion, grid_changed when a cell's grid update changed its grid.
// error non-zero after a failure, with its message written.
void mrxinitinter(bool no_massive, i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch,
                  double* work, double time, i64& error, bool& massive, bool& grid_changed);

// The pair amounts of volume w at its mole fractions (into work[0..nph)),
// its chemical potentials into its word 17.
void mrxinitinter_1(i64 w, double time, Ws iw, Ws rova3, Ws rez, Ws scratch, i64 settings,
                    i64& error, double* work);

// Records which sides' own phases have a positive amount: a pair only in a
// (the lower set) sets lower, one only in b sets upper. When both are set
// and no_threshold is false, a side whose amount is below `share` times
// the amount of both sides counts as missing.
void mrxinitinter_2(const double* amounts, i64 nph, const i64* a, const i64* b, double share,
                    bool no_threshold, HomSidePresence& presence);

// Volume v keeps the share f of each element's moles; volume n receives
// the rest. Totals and fractions of both follow.
void mrxinitinter_4(double f, i64 v, i64 n, Ws iw, i64 system);

// Moves s substitutional moles of the source side's composition into the
// interface volume v and the area-weighted s of v's composition out to the
// other side: side -1 takes from lower and gives to upper, +1 the reverse.
// False (nothing moved) when the source or v cannot give that much.
bool mrxinitinter_3(double s, i64 lower, i64 upper, i64 v, double lower_area, double upper_area,
                    i64 side, Ws iw, i64 system);

// The surroundings of interface volume v in the cell grid `grid`.
HomInterfaceSides mrxinitinter_5(i64 v, i64 grid, Ws iw);

// Brings every interface volume of every cell back towards the target
// width, undoing a change once when it empties a side.
void mrxinitinter_6(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64& error);

}  // namespace vn
