// USE_INTERPOLATION_FOR_D: the phases in which the classic model takes its
// diffusivities from the interpolation scheme, and the scheme's layout.
#include <array>
#include <cmath>

#include "database/mobility_parameters.hpp"
#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Main-record word 100: the phases whose diffusivities are interpolated.
constexpr i64 kNoPhase = -1;
// Only the choice is kept, never the phases it covers.
constexpr i64 kComplexPhases = 0;
constexpr i64 kAllPhases = 1;
// The discretisation codes the classic model hands to the scheme.
constexpr i64 kLinear = 1;
// The LINEAR OR LOGARITHMIC answer is stored as one of these two codes; when the question is asked
// again, a stored value other than 2 shows LIN as the default.
constexpr i64 kLogarithmic = 2;

// The order matters: the one-based place of the match decides what is stored, 1 for kNoPhase, 2
// for kComplexPhases and 3 for kAllPhases.
const std::array<std::string, 3> kChoices = {"NONE   ", "COMPLEX", "ALL    "};

// A phase whose diffusion data need the interpolation scheme: an ordering
// contribution, a data type 6 or 7, or a kind 3, 5 or 6. A phase without
// diffusion data is not complex and leaves no error.
bool complex_phase(i64 phase, Ws rez) {
  i64 ldd = 0;
  if (!dfddph(phase, ldd, rez)) {
    reserr();
    return false;
  }
  const i64 type = rez[ldd + mobrec::kType];
  const i64 kind = rez[ldd + mobrec::kClass];
  return rez[ldd + mobrec::kOrdering] != 0 || type == 6 || type == 7 || kind == 3 || kind == 5 ||
         kind == 6;
}

// Purely informative: nothing is stored, and COMPLEX can still be chosen when no phase qualifies.
void list_complex_phases(Ws rez) {
  std::vector<i64> phases;
  i64 phase = 0;
  for (ffph(phase, rez); phase != kMissingInt && phase > 0; fnph(phase, rez)) {
    if (complex_phase(phase, rez)) phases.push_back(phase);
  }
  if (phases.empty()) {
    logtofileandfirelogevent(output_unit(), " NO COMPLEX PHASES ENTERED");
    return;
  }
  logtofileandfirelogevent(output_unit(),
                           " THE FOLLOWING PHASES WILL BE AFFECTED IF COMPLEX IS SELECTED:");
  for (const i64 p : phases) {
    std::string name(24, ' ');
    gsphb(name, p, rez);
    logtofileandfirelogevent(output_unit(), concat({"  ", trim_blanks(name)}));
  }
}

}  // namespace

// The main record takes the choice of phases, while the homogenization records take the layout of
// the scheme. Each answer is stored as soon as it is accepted, so a question that fails later
// leaves the earlier answers in force.
void interpolation_for_diffusivities(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  const i64 main = s.iw[dws::kMainRecord];
  // Without both the homogenization root and the main record there is nowhere to store the
  // answers, so the command ends before asking and without a message.
  if (h.root <= 0 || main <= 0) return;
  const RecordView<MainRecord> mr(s.iw, main);
  const RecordView<HomRootRecord> root(s.iw, h.root);
  const RecordView<HomInterpolationSettings> interp(s.iw, h.interpolation);

  const i64 current = mr[mainrec::kInterpolationAllowed];
  // Any stored value other than 0 or 1 is offered as NONE, not just kNoPhase.
  const std::string_view def = current == kComplexPhases ? "COMPLEX"
                               : current == kAllPhases   ? "ALL"
                                                         : "NONE";
  list_complex_phases(s.rez);
  std::string answer(256, ' ');
  gparcd("INTERPOLATE DIFFUSIVITIES IN /NONE/COMPLEX/ALL/ PHASES", s.line, s.pos, 1, answer, def,
         filhlp);
  if (error_pending()) return;
  i64 last = 0;
  const i64 choice =
      ncomp2(to_upper(answer), kChoices.data(), static_cast<i64>(kChoices.size()), last);
  if (choice < 1 || choice > 3) {
    st2err(1234, "VOKMON", "NO SUCH OPTION");
    return;
  }
  // NONE leaves the number of steps and the discretisation as they were, so they come back as
  // defaults when the scheme is chosen again.
  if (choice == 1) {
    mr[mainrec::kInterpolationAllowed] = kNoPhase;
    return;
  }
  mr[mainrec::kInterpolationAllowed] = choice == 2 ? kComplexPhases : kAllPhases;

  // The question reads a real number while the record holds an integer, hence the conversion of
  // the default here and the rounding below.
  double steps = 0.0;
  gparrd("ENTER NUMBER OF STEPS BETWEEN XMIN AND XMAX ", s.line, s.pos, steps,
         static_cast<double>(interp[hinterp::kSteps]), filhlp);
  if (error_pending()) return;
  if (steps <= 0.0) {
    settings_message("ERROR. MUST BE > 0");
    settings_message("INTERPOLATION SCHEME DISABLED");
    root[hroot::kUseInterpolation] = 0;
  }
  // Adding a half before truncating rounds to the nearest whole number: 20.4 becomes 20.9 and is
  // stored as 20, 20.5 becomes 21.0 and is stored as 21.
  interp[hinterp::kSteps] = static_cast<i64>(std::trunc(steps + 0.5));

  std::string kind(3, ' ');
  gparcd("LINEAR OR LOGARITHMIC DISCRETISATION ", s.line, s.pos, 1, kind,
         interp[hinterp::kDiscretization] == kLogarithmic ? "LOG" : "LIN", filhlp);
  // Three characters are compared, so LOGARITHMIC counts as LOG, but a lone L matches neither word
  // and is refused.
  kind = to_upper(fixed_width(kind, 3));
  // Linear is set before the answer is examined, so an illegal type leaves the scheme linear,
  // whatever it was before, and skips the memory question.
  interp[hinterp::kDiscretization] = kLinear;
  if (kind == "LIN") {
    settings_message("DISCRETISATION SET AS LINEAR");
  } else if (kind == "LOG") {
    interp[hinterp::kDiscretization] = kLogarithmic;
    settings_message("DISCRETISATION SET AS LOGARITHMIC");
  } else {
    logtofileandfirelogevent(output_unit(), " ERROR. ILLEGAL DISCRETIZATION TYPE");
    return;
  }

  ask_memory_fraction(s, root, interp);
}

}  // namespace vn
