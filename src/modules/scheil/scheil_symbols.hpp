// The ROVA-3 symbols that keep the results of a finished Scheil run
// (constants, accumulating variables, placeholders of the averaged data
// and tables), named after the Scheil vocabulary
// (zuvo/stepmap/scheil_vocabulary.hpp).
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Enters every symbol of a finished run through ENTER_SYMBOL: the starting
// values, the liquid, gas and solid fractions, the per-phase and system
// placeholders of the averaged data, their tables and (unless
// `omit_distribution`) the distribution of each component over the phase
// records. The phase records are given as parallel lists of phase index
// and composition set. Sums and tables without a term are left out. The
// first refused symbol ends the run (its error reported and left set).
void scheil_define_symbols(i64 liquid, const std::vector<i64>& phases,
                           const std::vector<i64>& sets, const std::vector<std::string>& components,
                           double hm0, double hw0, double tm0, double b0,
                           const std::vector<double>& n0, bool omit_distribution, Ws w, Ws g);

}  // namespace vn
