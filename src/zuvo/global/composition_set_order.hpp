// Composition sets by major constituents: after a calculation that may
// have moved constitutions between the composition sets of a phase, sets
// are exchanged (or created) so that each constitution sits in the set
// whose default major constituents it matches. Also the two small helpers
// of stepping and the search: the record of status 3 of a phase, and the
// number of phases taking part.
#pragma once

#include <array>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Most composition sets of a phase.
inline constexpr i64 kMostCompositionSets = 9;

// Default constitutions of the composition sets of one phase: row j holds
// set j's default site fractions in the phase's fraction-array order.
struct DefaultConstitutions {
  i64 places = 0;
  std::vector<double> v;
  double* row(i64 set) { return v.data() + (set - 1) * places; }
  const double* row(i64 set) const { return v.data() + (set - 1) * places; }
};

using SetScores = std::array<i64, kMostCompositionSets>;
using ScoreMatrix = std::array<SetScores, kMostCompositionSets>;
// Per stable set: its present set number and its target.
struct SetExchange {
  i64 present = 0;
  i64 target = 0;
};
using ExchangeList = std::array<SetExchange, kMostCompositionSets>;

void order_by_major_constituents(Ws saved_w, Ws saved_g, Ws w, Ws g, i64 creation);
void compare_major_constituents(const DefaultConstitutions& defaults, i64 phase, i64 set,
                                i64 nsets, const i64* status, Ws g, SetScores& scores);
void determine_composition_sets(const ScoreMatrix& scores, i64 nstable, i64 nsets, i64 creation,
                                i64 unused, const i64* earlier, ExchangeList& exchange, i64 phase,
                                Ws w, Ws g);
void get_yfraction_agreement(i64 a, i64 b, i64 phase, double& distance, i64 unused, Ws g);
void create_cs(i64 phase, i64& set, const double* y, Ws w, Ws g);
void set_majorconstituents(i64 phase, Ws g);
void check_borderline_ordered_phase(bool& flag, const double* y, const i64* ncl);
void check_phase_to_be_added(i64& loc, i64 check_stable, i64 creation, Ws w, Ws g);
void switch_irema(i64& loc, Ws w);
void nophases(i64& count, Ws w);

}  // namespace vn
