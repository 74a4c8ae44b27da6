/*
 * Asks for the numerical settings one at a time and writes each answer into the workspace header
 * before the next question. A later failure therefore leaves the earlier answers in force, and the
 * rest of the header as it was. Accuracy and smallest fraction are reals, so they pass through
 * loadr and storr, while the other two settings are plain words.
 */
#include "zuvo/equilibrium/numerical_limits.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

void write_limit(std::string_view label, i64 value) {
  output_line(concat({" ", label, fmt_i(value, 4)}));
}

}  // namespace

void qbqsnl(i64 mode, std::string& line, i64& pos, HelpRoutine help, Ws zw) {
  if (error_pending()) return;
  if (mode == 0 || mode == 3) {
    output_line(" LIMITATIONS of the present version of Vantrel");
    write_limit("Max number of elements                       :", kMaxElements);
    write_limit("Max number of species                        :", kSpeciesTableSpecies);
    write_limit("Max number of sublattices in a phase         :", kMaxPhaseSublattices);
    write_limit("Max number of constituents in a phase:       :", kMaxConstituents);
    write_limit("Max number of constituents in an ideal phase :", kMaxIdealConstituents);
  }
  i64 iterations = 0;
  gparid("Maximum number of iterations", line, pos, iterations, zw[r3h::kMaxIterations], help);
  if (error_pending()) return;
  // At least one iteration is kept: an answer of 0 or -5 is stored as 1.
  zw[r3h::kMaxIterations] = std::max<i64>(iterations, 1);
  double accuracy = 0.0;
  gparrd("Required accuracy", line, pos, accuracy, loadr(r3h::kAccuracy, zw), help);
  if (error_pending()) return;
  storr(r3h::kAccuracy, zw, accuracy);
  double smallest = 0.0;
  gparrd("Smallest fraction", line, pos, smallest, loadr(r3h::kSmallestFraction, zw), help);
  if (error_pending()) return;
  storr(r3h::kSmallestFraction, zw, smallest);
  std::string answer(1, ' ');
  gparcd("Approximate driving force for metastable phases", line, pos, 1, answer, "Y", help);
  if (error_pending()) return;
  // Yes is stored as 0 and no as -1. The stored word is not offered as default, so taking the
  // default turns a stored -1 back into 0.
  zw[r3h::kDrivingForces] = yeschk(answer) ? 0 : -1;
}

}  // namespace vn
