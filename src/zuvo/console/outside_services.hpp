// Services of subsystems above the equilibrium console that it calls: the
// calculations of the assessment module and the post-processor's entry,
// which their owners register when the library loads. They are declared
// here, once, so that no console file includes a header of a folder above
// it; the owners' headers include this one.
#pragma once

#include <string>

#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// The assessment module's calculations that the console's COMPUTE commands
// and experiment modes run (modules/ruride/experiments.cpp registers
// them). Without a registration nothing is exchanged or evaluated and every
// equilibrium is calculated in the normal mode.
struct AssessmentHooks {
  // Copies the values of the optimising variables of the assessment
  // workspace into the symbols that import them, and makes the variables
  // that symbols export fixed at the symbols' values.
  void (*qexter)(Ws rova3, Ws assessment) = nullptr;
  // Calculates equilibrium record `eq` in the alternate mode: each fixed
  // phase on its own at the experimental conditions. n is 1 on entry (a
  // failing phase is then an error; another value sets the weight to zero
  // instead) and the number of residuals on return, 0 when the equilibrium
  // is to be calculated normally. `residuals` holds 10 reals.
  void (*eqalt)(i64 eq, i64& n, double* residuals, Ws rova3, Ws rez) = nullptr;
  // The experiments of the current equilibrium (mode 1: the calculated
  // values and the squared uncertainties as variances).
  void (*qexpcl)(i64 mode, double condition_uncertainty, double step, i64* counters,
                 double* sums, double* f, Ws rova3, Ws rez) = nullptr;
};
extern AssessmentHooks assessment_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<AssessmentHooks> assessment_hook_members[] = {
    hook_member<&AssessmentHooks::qexter>("qexter"),
    hook_member<&AssessmentHooks::eqalt>("eqalt"),
    hook_member<&AssessmentHooks::qexpcl>("qexpcl"),
};
static_assert(names_every_member(assessment_hook_members));

// The post-processor's console entry lpostp, which DIRI opens
// (post/post_monitor.cpp registers it): the module number (0 on return for
// BACK, -1 for EXIT), the post-processor workspace and a further argument
// that it does not read, the ROVA-3, result-store and REZ workspaces, the
// marker word of the equilibrium console and the stored-results flag (1:
// the store file holds results to read). Without a registration DIRI
// leaves the module number as it is and the console goes on.
struct PostProcessorHooks {
  void (*lpostp)(i64& module, Ws post, Ws further, Ws rova3, Ws store, Ws rez, i64& cp3pin,
                 i64 stored_results) = nullptr;
};
extern PostProcessorHooks post_processor_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<PostProcessorHooks> post_processor_hook_members[] = {
    hook_member<&PostProcessorHooks::lpostp>("lpostp"),
};
static_assert(names_every_member(post_processor_hook_members));

}  // namespace vn
