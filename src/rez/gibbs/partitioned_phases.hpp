// Partitioned phases: an ordered phase whose disordered part is a second
// phase, linked through a cross record (6 words: 1 the record type, 1 for a
// cross record; 2 the next cross record of the phase; 3 the ordered phase's
// record; 4 -1 for a two-part description, else 0; 5 the disordered part's
// record). Word 8 of both phase records points to it; the ordered phase has
// status bit 23, the disordered part bit 24.
//
// Here: the command that creates the link, the routines that keep the
// disordered part's fractions in step with the ordered phase's, the swap of
// the ordered fractions to the disordered state and back for the phase
// engine's subtraction pass, the disordered flag per composition set and the
// short-range-order dialogue.
#pragma once

#include <string>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {

// The disordered constituents the cluster-variation update accepts; the
// map keeps room for one more, as its readers take the count from the
// phase.
inline constexpr i64 kClusterDisordered = 9;

// Disordered constituent k of the cluster-variation variant.
struct ClusterDisorderedRow {
  // Its multiplicity in ordered constituent i, times 4.
  WordBlock<199> multiplicity;
  i64 element = 0;  // its element number, negated once matched
};
// Ordered-to-disordered map of the cluster-variation variant, and the
// elements of the substitutional constituents of an ordinary partitioned
// phase (written by gzdis2).
struct Gydis1Block {
  i64 disordered = 0;  // the number of disordered constituents
  ClusterDisorderedRow& row(i64 k) { return rows[k - 1]; }
  ClusterDisorderedRow rows[kClusterDisordered + 1];
  WordBlock<201> substitutional_element;
};
extern Gydis1Block gydis1;
// The divisor of the multiplicities in gydis1.
struct Gydis2Block {
  double r = 0.0;
};
extern Gydis2Block gydis2;

// The DISORDERED_PART dialogue for the ordered phase (record lop): asks the
// disordered phase's name from the command line at pos and links the two
// after checking that they fit; "CHECK" sets the ordering-check switch
// (gzdis.ordering_check) instead.
void gzdis2(std::string& line, i64& pos, i64 lop, Ws w);

// The ordinary and the cluster-variation forms of that update (gzdiss is a
// copy of gzdisv with its own scratch).
void gzdisl(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w);
void gzdisv(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w);
void gzdiss(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w);

// The subtraction pass of the phase engine: gzsod1 saves the ordered
// phase's fractions of composition set `set` and replaces them by the
// disordered part's fractions of the same species; gzsod2 restores what the
// last gzsod1 saved into the words it read them from (its rec and set are
// those of that call). k and save are not read: the saved values are kept
// here (at most 5000).
void gzsod1(i64 rec, i64 set, i64 k, double* save, Ws w);
void gzsod2(i64 rec, i64 set, Ws w);

// Phase index iph is partitioned and its composition set ics is disordered
// (as the last fraction update found).
bool gsphdd(i64 iph, i64 ics, Ws w);

// Largest and smallest fraction of each constituent of the first sublattice
// over the ordering sublattices of composition set ics into gsq9.
void gzsroy(i64 lop, i64 ics, Ws w);

// The short-range-order dialogue: asks the number of bonds per site.
void gzsroa(std::string& line, i64& pos, i64 lph, Ws w);

}  // namespace vn
