/*
 * Converts between mole, mass and u-fractions for the elements of a set-up. Most directions are
 * plain arithmetic on arrays that follow the element chain, so index i means the same element in
 * each array and in the record list. Going from mass to mole fractions instead sets up an
 * equilibrium in the engine and reads the mole fractions from it, which replaces the conditions
 * held there. The combined conversions go through a temporary mole fraction array.
 */
#include "precipitation/core/composition_conversions.hpp"

#include <string>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/matrix_conditions.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {

namespace {

// The element records of the set-up, at most NEL of them in chain order.
std::vector<i64> element_records(i64 root, Ws w) {
  // Limiting the list to NEL keeps callers that index their arrays by record position inside NEL
  // entries; a shorter chain gives a shorter list.
  const i64 nel = element_count(root, w);
  std::vector<i64> records;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (static_cast<i64>(records.size()) >= nel) break;
    records.push_back(e);
  }
  return records;
}

i64 element_number(i64 e, Ws w) { return PrecipitationElementView(w, e)[pelem::kElement]; }

}  // namespace

// With x = 0.7, 0.2, 0.1 and the last element of zero volume, s is 0.9 and u is 0.778, 0.222,
// 0.111. The u-fractions then add up to 1 / s, not to 1.
void x2u(i64 root, const double* x, double* u, double& s, Ws w) {
  const i64 nel = element_count(root, w);
  const std::vector<i64> records = element_records(root, w);
  s = 1.0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (PrecipitationElementView(w, records[i])[pelem::kZeroVolume] == 1) s -= x[i];
  }
  if (static_cast<i64>(records.size()) < nel) {
    write_list(output_unit(), {"ERROR IN X2U, LPLPOI ZERO"});
    return;
  }
  for (i64 j = 0; j < nel; ++j) u[j] = x[j] / s;
}

// Needs no zero-volume flags, since the sum of u is 1 / s when x adds up to 1: 0.778 / 1.111 gives
// back 0.7.
void u2x(i64 root, double* x, const double* u, Ws w) {
  const i64 nel = element_count(root, w);
  double sum = 0.0;
  for (i64 j = 0; j < nel; ++j) sum += u[j];
  for (i64 j = 0; j < nel; ++j) x[j] = u[j] / sum;
}

// Weighs each mole fraction by its atomic mass and normalises: masses 56 and 12 with x = 0.9 and
// 0.1 give 50.4 and 1.2, so 0.977 and 0.023.
void x2wnew(i64 root, double* mass, const double* x, Ws rez, Ws w) {
  const std::vector<i64> records = element_records(root, w);
  std::vector<double> m(records.size());
  double total = 0.0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    m[i] = wela(element_number(records[i], w), rez);
    total += m[i] * x[i];
  }
  for (std::size_t i = 0; i < records.size(); ++i) mass[i] = m[i] * x[i] / total;
}

void u2w(i64 root, double* mass, const double* u, Ws /*unused*/, Ws rez, Ws w) {
  std::vector<double> x(static_cast<std::size_t>(element_count(root, w)));
  u2x(root, x.data(), u, w);
  x2wnew(root, mass, x.data(), rez, w);
}

void w2x(i64 root, const double* mass, double* x, Ws rova3, Ws rez, Ws w, Ws scratch) {
  i64 dependent = 0;
  fdepc(root, dependent, w);
  // Conditions and phases from earlier calculations go first, so the equilibrium rests on what is
  // set below.
  qclearc(rova3);
  qsuspha(rova3);
  sct(root, rova3, rez, w, scratch);
  scp(root, rova3, rez, w, scratch);
  scn(root, rova3, rez, w, scratch);

  const std::vector<i64> records = element_records(root, w);
  // Statuses are kept per record so that the loop at the end can put them back after the change
  // from 2 to 1.
  std::vector<i64> statuses(records.size(), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const i64 el = element_number(records[i], w);
    qelstg(el, statuses[i], rova3, rez);
    if (statuses[i] == 2) qelsts(el, 1, rova3, rez);
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The dependent element gets no condition, as its fraction follows from the others; its entry
    // in mass is never read. The test compares record addresses, which is what fdepc delivers.
    if (records[i] != dependent) scw(root, records[i], mass[i], rova3, rez, w, scratch);
  }

  i64 code = 0;
  const TimeView start(w, RootView(w, root)[proot::kStartTime]);
  // A phase number of 0 means the start state names no matrix phase, and no phase status is set.
  if (start[ptime::kMatrixPhase] != 0) {
    qphsts(start[ptime::kMatrixPhase], start[ptime::kMatrixSet], 1, 1.0, rova3, rez);
    if (sg1err(code)) return;
  }
  std::string line = fixed_width(concat({rova3_command::kComputeEquilibrium, " -; !;"}), 80);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, 80);
  if (sg1err(code)) {
    write_list(output_unit(), {"(W2X) ERROR ", code});
    reserr();
  }

  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string name(2, ' ');
    gselb(name, element_number(records[i], w), rez);
    double value = 0.0;
    // The name is trimmed because its buffer is two wide: a one-letter symbol would otherwise
    // leave a blank inside the parentheses.
    qgval(concat({"X(", trim_blanks(name), ")"}), value, rova3, rez);
    x[i] = value;
  }

  qentpha(rova3);
  qclearc(rova3);
  for (std::size_t i = 0; i < records.size(); ++i) {
    qelsts(element_number(records[i], w), statuses[i], rova3, rez);
  }
}

void w2u(i64 root, const double* mass, double* u, double& s, Ws rova3, Ws rez, Ws w, Ws scratch) {
  std::vector<double> x(static_cast<std::size_t>(element_count(root, w)));
  w2x(root, mass, x.data(), rova3, rez, w, scratch);
  x2u(root, x.data(), u, s, w);
}

// Delivers the address of the record, not the element number, so callers can compare it with
// entries of element_records.
void fdepc(i64 root, i64& element, Ws w) {
  const i64 nel = element_count(root, w);
  const i64 dependent = condition_of(root, w)[pcond::kDependent];
  i64 e = RootView(w, root)[proot::kFirstElement];
  for (i64 i = 1; i <= nel && e > 0; ++i) {
    if (PrecipitationElementView(w, e)[pelem::kElement] == dependent) {
      element = e;
      return;
    }
    e = PrecipitationElementView(w, e)[pelem::kNext];
  }
  element = e;
  write_list(output_unit(), {"ERROR IN FDEPC, DEPENDENT ELEMENT NO SET"});
}

}  // namespace vn
