#include "diffusion/interface/scratch_potentials.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

// The private copy of the caller's ROVA-3 workspace, taken on first use
// and grown only for a caller whose workspace is larger.
std::vector<i64>& scratch() {
  static std::vector<i64> words;
  return words;
}

// A line run in the scratch copy; a failure that left no error gets one,
// so that the caller always sees it in the error state.
bool run(std::string_view text, Ws iwse, Ws lws) {
  if (run_rova3_line(text, iwse, vokstp(), lws)) return true;
  if (!error_pending()) st2err(1000, "NMUK", concat({"COMMAND FAILED: ", text}));
  return false;
}

// The body of the three entries; prefix the state variable ("MU", "AC",
// "LNAC"), with "R" added for values against the reference states.
void scratch_value(std::string_view prefix, i64 iph, i64 ics, i64 iel, i64 iref, double& value,
                   Ws lwp, Ws iwd, Ws lws) {
  value = kMissingReal;
  const i64 header = lgwvok(lws);
  const i64 va = header > 0 ? lws[header + ddr::kVacancyElement] : kMissingInt;
  // Only the words the caller's workspace has (its size in its header): a
  // host's workspace may be smaller than the engine's.
  const i64 size = lwp[freelist::kWorkspaceSize];
  if (size < 3) {
    st2err(1000, "NMUK", "NO ROVA-3 WORKSPACE");
    return;
  }
  std::vector<i64>& copy = scratch();
  if (static_cast<i64>(copy.size()) < size) copy.assign(static_cast<std::size_t>(size), 0);
  std::copy(lwp.data(), lwp.data() + size, copy.begin());
  const Ws iwse(copy.data());
  // The component definition may replace the result-store file names;
  // they are the user's and are put back.
  const SstfilBlock saved = sstfil;
  const bool defined = run("def-comp,,,,,,,,,,,,,,,,,,,,,!;", iwse, lws);
  sstfil = saved;
  if (!defined) return;
  std::array<double, kMaxElementIndex + 1> x{};
  gsgxf(iph, ics, x.data(), lws);
  if (error_pending()) return;
  qseleq(kScratchPotentialEquilibrium, iwse);
  if (error_pending()) {
    reserr();
    if (!run("CREATE_NEW_EQUIL 10333 1;!", iwse, lws)) return;
    qseleq(kScratchPotentialEquilibrium, iwse);
    if (error_pending()) return;
  }
  double tp[2] = {};
  gettp(tp, lws);
  puttp(tp, lws);
  dsetst(-1, 0, phstatus::kSuspend, iwse, vokstp(), lws);
  if (error_pending()) return;
  dsetst(iph, ics, phstatus::kEntered, iwse, vokstp(), lws);
  if (error_pending()) return;
  if (iref != 0 && !replay_reference_states(iwd, iwse, vokstp(), lws)) return;
  // X conditions for all elements but the vacancy and the last one.
  std::vector<i64> elements;
  i64 e = 0;
  for (ffel(e, lws); e != kMissingInt; fnel(e, lws)) {
    if (e > 0 && e != va) elements.push_back(e);
  }
  for (std::size_t k = 0; k + 1 < elements.size(); ++k) {
    const i64 el = elements[k];
    const std::string name = rez_element_name(el, lws);
    if (error_pending()) return;
    const double xe = el <= kMaxElementIndex ? x[static_cast<std::size_t>(el - 1)] : 0.0;
    dscond(concat({"X(", name, ")"}), xe, iwse, lws);
    if (error_pending()) return;
  }
  dscond("P", tp[1], iwse, lws);
  if (error_pending()) return;
  dscond("T", tp[0], iwse, lws);
  if (error_pending()) return;
  dscond("N", 1.0, iwse, lws);
  if (error_pending()) return;
  if (!run(concat({rova3_command::kComputeEquilibrium, " - ;!"}), iwse, lws)) return;
  const std::string name = rez_element_name(iel, lws);
  if (error_pending()) return;
  double v = 0.0;
  qgval(concat({prefix, iref != 0 ? "R(" : "(", name, ")"}), v, iwse, lws);
  if (error_pending()) return;
  value = v;
}

}  // namespace

Ws scratch_potential_workspace() { return scratch().empty() ? Ws() : Ws(scratch().data()); }

void nmuk(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws) {
  scratch_value("MU", iph, ics, iel, iref, value, lwp, iwd, lws);
}

void nack(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws) {
  scratch_value("AC", iph, ics, iel, iref, value, lwp, iwd, lws);
}

void nlnack(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws) {
  scratch_value("LNAC", iph, ics, iel, iref, value, lwp, iwd, lws);
}

}  // namespace vn
