/*
 * Stands in for three set-up entries that share one recorder, created on first use and kept for
 * the whole program. With the recorder on, each entry stores part of its arguments, reports
 * success through err and returns before the library is looked up. The entries are tied by order:
 * init_branch takes its phase count from the latest recorded init_top.
 */
#include "diffusion/classic/scheme_recorder.hpp"

#include <string_view>

#include "diffusion/classic/library_entry.hpp"
#include "ips/ips.hpp"

namespace vn {

namespace testing {

SchemeRecorder& scheme_recorder() {
  static SchemeRecorder recorder;
  return recorder;
}

}  // namespace testing

using testing::library_entry;
using testing::scheme_recorder;

using InitTopEntry = void (*)(Ws, Ws, i64, i64, const char*, i64&, i64);

void init_top(Ws rez, Ws rova3, i64 nr_of_elements, i64 nr_of_phases, const char* names, i64& err,
              i64 name_width) {
  if (scheme_recorder().on) {
    scheme_recorder().top_phases.push_back(nr_of_phases);
    err = 0;
    return;
  }
  // The static keeps the looked-up entry, so the lookup runs once, at the first call made with the
  // recorder off.
  static const auto library = reinterpret_cast<InitTopEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<InitTopEntry>(&init_top)), "init_top"));
  library(rez, rova3, nr_of_elements, nr_of_phases, names, err, name_width);
}

using InitBranchEntry = void (*)(Ws, Ws, i64, i64, i64, i64, const i64*, i64, i64, const i64*,
                                 double, double, double, double, double, double, double,
                                 const double*, const double*, const double*, i64&, i64&);

void init_branch(Ws rez, Ws rova3, i64 t_condition, i64 t_constant, i64 p_condition,
                 i64 p_constant, const i64* element_is_axis, i64 discretization, i64 resolution,
                 const i64* phase_status, double t_value, double t_min, double t_max,
                 double p_value, double p_min, double p_max, double memory_allowance,
                 const double* phase_amount, const double* x_min, const double* x_max,
                 i64& number, i64& err) {
  if (scheme_recorder().on) {
    testing::BranchCall call;
    call.t_constant = t_constant;
    call.t_value = t_value;
    call.t_min = t_min;
    call.t_max = t_max;
    // No argument carries the length of the phase arrays, so the last recorded init_top supplies
    // it: after counts 2 and 3, three entries are copied from each array. With none recorded, one
    // entry is read, so both arrays must hold at least that many.
    const std::size_t phases =
        scheme_recorder().top_phases.empty() ? 1 : static_cast<std::size_t>(scheme_recorder().top_phases.back());
    call.phase_status.assign(phase_status, phase_status + phases);
    call.phase_amount.assign(phase_amount, phase_amount + phases);
    scheme_recorder().branches.push_back(call);
    // Taken after the push, so the first branch gets 1 and the second 2; clearing the recorder
    // starts again at 1 and also switches it off.
    number = static_cast<i64>(scheme_recorder().branches.size());
    err = 0;
    return;
  }
  static const auto library = reinterpret_cast<InitBranchEntry>(library_entry(
      reinterpret_cast<void*>(static_cast<InitBranchEntry>(&init_branch)), "init_branch"));
  library(rez, rova3, t_condition, t_constant, p_condition, p_constant, element_is_axis,
          discretization, resolution, phase_status, t_value, t_min, t_max, p_value, p_min, p_max,
          memory_allowance, phase_amount, x_min, x_max, number, err);
}

using InitFunctionEntry = void (*)(Ws, Ws, std::string_view, i64, i64&);

void init_function(Ws rez, Ws rova3, std::string_view text, i64 branch, i64& err) {
  if (scheme_recorder().on) {
    // Stores a string of its own, since the view's characters need not outlive the call.
    scheme_recorder().functions.emplace_back(text);
    err = 0;
    return;
  }
  static const auto library = reinterpret_cast<InitFunctionEntry>(library_entry(
      reinterpret_cast<void*>(static_cast<InitFunctionEntry>(&init_function)), "init_function"));
  library(rez, rova3, text, branch, err);
}

}  // namespace vn
