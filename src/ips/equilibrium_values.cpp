#include "ips/equilibrium_values.hpp"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "ips/scheme_functions.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

using ips::Branch;
using ips::FunctionDescription;
using ips::ips_message;

namespace {

// Writes the error line of a pending ROVA-3 error, once, and clears it.
void report_pending() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

bool error_set() {
  i64 code = 0;
  return sg2err(code);
}

std::string symbol_text(i64 number) { return concat({"HL", ips::stripped(fmt_i(number, 8))}); }

// The values of one function into `values`; false when an evaluation
// error ends the extraction.
bool read_function(const FunctionDescription& f, std::vector<double>& values, Ws rez,
                   Ws rova3) {
  const auto n = static_cast<std::size_t>(f.n_values);
  if (f.is_zuvo_function || f.is_derivative) {
    // A ROVA-3 function has one symbol; a derivative one symbol per value,
    // entered in value order. A derivative over all elements stops at an
    // error, since its later values would be taken from a broken state.
    const bool stops = f.is_derivative && f.by_element[0] && !f.by_specific_element[0];
    const std::size_t count = f.is_zuvo_function ? 1 : n;
    for (std::size_t k = 0; k < count; ++k) {
      qgvalf(symbol_text(f.first_symbol + static_cast<i64>(k)), values[k], rova3, rez);
      if (stops && error_set()) return false;
    }
    return true;
  }
  const std::vector<std::string> texts = part_combinations(f, 0);
  const bool phase = f.by_phase[0];
  const bool every_element = f.by_element[0] && !f.by_specific_element[0];
  const bool one_phase = phase && f.by_specific_phase[0];
  for (std::size_t k = 0; k < texts.size() && k < n; ++k) {
    // A quantity without arguments or of one element starts clean: an
    // error left by an earlier value is written out first.
    if (!phase && !every_element) report_pending();
    qgval(texts[k], values[k], rova3, rez);
    if (one_phase && every_element) {
      // The elements of one phase: a value the phase cannot give stays as
      // ROVA-3 left it, silently.
      reserr();
    } else if (!phase && every_element && error_set()) {
      return false;
    }
  }
  return true;
}

}  // namespace

void get_equil_values(Ws rez, Ws rova3, i64 branch, i64& err) {
  Branch* b = branch >= 1 ? ips::find_branch(branch) : nullptr;
  if (b == nullptr) {
    ips_message("ERROR. WRONG BRANCH NUMBER.");
    err = 1;
    return;
  }
  qseleq(b->equilibrium, rova3);
  if (error_set()) {
    report_pending();
    ips_message("ERROR SELECTING EQUILIBRIUM");
    err = 1;
    return;
  }
  // A free T or P is the start of the next grid point's calculation. An
  // error reading them stays pending for the next test.
  if (!b->t_condition) qgval("T", b->t_value, rova3, rez);
  if (!b->p_condition) qgval("P", b->p_value, rova3, rez);
  if (b->functions.empty()) {
    ips_message("ERROR. NO FUNCTION DEFINED");
    err = 1;
    return;
  }
  for (std::size_t i = 0; i < b->functions.size(); ++i) {
    if (!read_function(b->functions[i], b->value_buffers[i].values, rez, rova3)) {
      ips_message("ERROR EXTRACTING EQUILIBRIUM DATA");
      err = 1;
      return;
    }
  }
  for (ips::ValueBuffer& buffer : b->value_buffers) {
    convert_values(*b, buffer.values.data(), nullptr, true);
  }
}

void convert_values(const Branch& branch, double* values, const double*, bool storing) {
  if (storing) return;
  double* v = values;
  for (const FunctionDescription& f : branch.functions) {
    if (f.non_negative) {
      for (i64 k = 0; k < f.n_values; ++k) {
        if (v[k] < 0.0) v[k] = 0.0;
      }
    }
    v += f.n_values;
    if (f.with_derivatives) v += 2 * f.n_values * branch.nr_of_axes;
  }
}

void get_equil_value_by_indices(const FunctionDescription& f, bool& first, i64 k, double& value,
                                Ws rez, Ws rova3) {
  const auto i = static_cast<std::size_t>(k - 1);
  const i64 symbol = i < f.symbol_index.size() ? f.symbol_index[i] : 0;
  if (symbol != 0) {
    if (first) {
      i64 flag = 0;
      qteval(flag, rova3, rez);
      first = false;
    }
    value = loadr(std::abs(symbol) + syw::kValue, rova3);
    return;
  }
  qvacal(0, f.variable_code[i], f.variable_indices.data() + 5 * i, value, rova3, rez);
}

}  // namespace vn
