// The probe of the mapping tests: this program's line tracers, its qthiss
// and its qsseql stand in front of the library's (its functions are
// interposable).
// While the probe is on, each tracer call is recorded and answered from a
// script; qsseql fails on list 3 while asked to and qbseql records the
// codes of initial equilibria. Off, every call goes on
// to the library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vn::testing {

struct TracerProbe {
  struct Call {
    std::string tracer;  // "tie-line", "isopleth" or "classic"
    std::int64_t code = 0;
    bool classic_bit = false;
  };
  bool on = false;
  std::vector<Call> calls;
  // Codes the classic tracer returns, one per call (0 when used up).
  std::vector<std::int64_t> classic_codes;
  bool fail_start_point_store = false;
  int failed_stores = 0;
  // Answers of the global test with 30 (a result test), one per call while
  // any are left: 0 passes, any other code fails with that code.
  std::vector<std::int64_t> global_answers;
  int global_tests = 0;
  // Called after each scripted answer.
  std::function<void()> after_global_test;
  // Direction codes of the initial equilibria added (list 2) while on.
  std::vector<std::int64_t> initial_codes;
  // Direction codes of the start points stored (list 3) while
  // record_start_codes.
  bool record_start_codes = false;
  std::vector<std::int64_t> start_codes;
  // While set, called after every count of the degrees of freedom (iqfri);
  // it may change the counts.
  std::function<void()> after_counts;
  // While set and answering true, the equilibrium iteration fails.
  std::function<bool()> fail_calculation;
  // While set, the phase record that the creation of new composition sets
  // (global test mode 10) names, and the count of such calls.
  std::int64_t named_phase = 0;
  int new_set_calls = 0;
  // While record_steps, every step of the tie-line tracer: step axis,
  // direction, factor and the points stored on the line before it.
  struct Step {
    std::int64_t iax = 0;
    std::int64_t idir = 0;
    double fact = 0.0;
    std::int64_t npts = 0;
  };
  bool record_steps = false;
  std::vector<Step> steps;
  // While scripted_search: every confirmed calculation succeeds and asks
  // to add scripted_add, the composition-set check keeps every phase, and
  // the most willing phase is the next of `willing` (0 when used up).
  bool scripted_search = false;
  std::int64_t scripted_add = 0;
  std::vector<std::int64_t> willing;
  std::size_t willing_used = 0;
  // Called after each confirmed calculation of the tie-line tracer with
  // the phase it asks to add, which it may change.
  std::function<void(std::int64_t&)> tracer_add;
  // While behind_phase is set, the node search at the step after point
  // behind_after of a line answers that behind_phase appears behind the
  // line, at the axis values of stored point behind_at.
  std::int64_t behind_phase = 0;
  std::int64_t behind_after = 0;
  std::int64_t behind_at = 0;
  // While set, the stability check of the tie-line tracer reports a
  // spinodal when the line holds this many points.
  std::int64_t spinodal_at = 0;
  // The points on the tie-line tracer's line at every global test of a
  // point (mode 30), while record_global_tests.
  bool record_global_tests = false;
  std::vector<std::int64_t> global_test_points;
  // While set, called after every iteration (qthiss) that succeeded, with
  // the phase records it proposes to add and to remove; it may change them.
  std::function<void(std::int64_t& add, std::int64_t& remove)> after_iteration;
  // While set, the derivative that qdph gives; every call of qdph is
  // recorded (state-variable code, phase record, axis).
  std::function<void(double&)> derivative;
  struct Derivative {
    std::int64_t code = 0;
    std::int64_t phase_record = 0;
    std::int64_t axis = 0;
  };
  std::vector<Derivative> derivatives;
  // While set, the moles of components per formula unit that qpmass gives.
  std::function<void(double&)> moles;
  // While set, the phase-rule count that iqphfix gives.
  std::function<std::int64_t()> phase_rule;
  // While record_stability_checks, the point counter of the line
  // (mapmod.equilibria_count) at every spinodal check of mode 2 (qbstbw).
  bool record_stability_checks = false;
  std::vector<std::int64_t> stability_checks;
  // While set, called instead of every iteration (qthiss): the point is
  // what it leaves in the workspace, and nothing is proposed to change.
  std::function<void()> iteration;
  // While set, answers every iteration (qthiss) in place of the engine:
  // true with the phase records proposed to add and to remove (both 0 on
  // entry), false for a failure (error 1611).
  std::function<bool(std::int64_t& add, std::int64_t& remove)> scripted_iteration;
  // While set, called with every value of the element activities (LNAC)
  // that the value routine gives (element index, value); it may change it.
  std::function<void(std::int64_t, double&)> lnac;
  // While set, the answer of the isopleth node routine (qipnode), which
  // then does nothing else; the phase records it was called with.
  std::function<std::int64_t()> isopleth_node;
  std::vector<std::int64_t> isopleth_nodes;
};

TracerProbe& tracer_probe();

}  // namespace vn::testing
