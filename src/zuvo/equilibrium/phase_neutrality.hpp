// Electric neutrality of the phases of an equilibrium and the site-fraction
// normalisation around constituents that do not count (species not entered
// or constituent suspended in the phase).
#pragma once

#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Some constitution of the counting constituents is neutral.
bool phase_may_be_neutral_zuvo(i64 loc, Ws w, Ws g);
bool may_phase_structure_be_neutral(i64 nsub, const i64* counts, const double* sites,
                                    const double* charges);
// Every constitution is neutral.
bool phase_is_neutral_zuvo(i64 loc, Ws w, Ws g);
bool phase_structure_is_neutral(i64 nsub, const i64* counts, const double* sites,
                                const double* charges);
// The iteration must carry a charge-balance equation for the phase.
bool phase_need_charge_constraint(i64 loc, Ws w, Ws g);

void normalize_sitefractions_loc(i64 loc, Ws w, Ws g);
void normalize_sitefractions_zuvo(i64 phase, i64 set, Ws w, Ws g);
void normalize_suspended_sitefractions(double* fractions, i64 phase, double smallest, Ws w,
                                       Ws g);
double smallestsitefraction(i64 phase, Ws w, Ws g);
void getsitefractionspoly(double* fractions, i64 phase, i64 set, Ws w);
void setsitefractionspoly(const double* fractions, i64 phase, i64 set, Ws w);
void numberofsuspendedconstituents(i64 phase, i64& count, Ws w, Ws g);
void suspendedconstituents(i64 phase, std::vector<i64>& list, Ws w, Ws g);
bool is_same_suspended_constituents(i64 phase, const std::vector<i64>& list, Ws w, Ws g);
i64 nosublatticesloc(i64 loc, Ws w);
i64 nosublatticesindex(i64 phase, i64 set, Ws w);
i64 nositefractionsloc(i64 loc, Ws w);
i64 nositefractionsindex(i64 phase, Ws w);
// Console line: the phase name, then the text from column 26.
void log_phase(i64 loc, std::string_view text, Ws w, Ws g);

namespace grid {
// Structure of the phase's first composition set straight from the Gibbs
// energy system, every constituent counted.
void phasestructureges(i64& nsub, i64* counts, i64 phase, Ws g);
}  // namespace grid

}  // namespace vn
