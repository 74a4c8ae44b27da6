// Interpolation-scheme branches of the homogenization model.
#include "diffusion/homogenization/branch_definition.hpp"

#include <algorithm>
#include <cmath>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_branches.hpp"
#include "ips/scheme_records.hpp"
#include "ips/scheme_root.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn {

namespace {

// Builds the ordered list of function texts for an interpolation-scheme branch and uses that one
// list twice: to recognize an existing branch that can be reused, and to register the functions of
// a new one. mrxinit_branch gets the list, finds or makes the branch, applies reference states and
// phase additions, and comes to the texts last, registering them when the branch is new. Pending
// errors met by initialization_error become error code 1, while mrxrefstate clears them and goes
// on to the next state.
constexpr i64 kTextWidth = ips::kFunctionTextWidth;
constexpr i64 kNameWidth = 24;
// Compared with == below, so the stored field has to hold this very double to count as the marker.
constexpr double kNone = -1e-36;

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

std::string trimmed(std::string_view text) { return std::string(trim_blanks(text)); }

// A real field of the reference-state line: 12 significant digits, or "*"
// for the current value.
std::string number_field(double value, bool current) {
  if (current) return "*";
  std::string field(40, ' ');
  i64 pos = 1;
  wrinum(field, pos, 12, 0, value);
  return trimmed(field);
}

// The pointer members refer to the caller's arrays and copy nothing, so an object of this type
// must not outlive them.
struct BranchSettings {
  i64 t_condition, t_constant, p_condition, p_constant;
  const i64* axes;
  i64 discretization, resolution;
  const i64* phase_status;
  double t_value, t_min, t_max, p_value, p_min, p_max;
  const double* phase_amount;
  const double* x_min;
  const double* x_max;
};

// Whether branch b was made with these settings and holds these functions.
bool identical_branch(i64 b, const BranchSettings& s, i64 n, i64 nph,
                      const std::vector<std::string>& texts, bool& fatal, i64& error) {
  const ips::IpsRoot& root = ips::ipsroot();
  // Sized by the larger of the run's and the scheme's counts: the loops below read n and nph
  // entries, while the query is told neither number.
  const auto elements = static_cast<std::size_t>(std::max(n, root.nr_of_elements));
  const auto phases = static_cast<std::size_t>(std::max(nph, root.nr_of_phases));
  std::vector<i64> axes(elements, 0), status(phases, 0);
  std::vector<double> amount(phases, 0.0), x_min(elements, 0.0), x_max(elements, 0.0);
  i64 tc = 0, tk = 0, pc = 0, pk = 0, disc = 0, res = 0, functions = 0;
  double tv = 0, t0 = 0, t1 = 0, pv = 0, p0 = 0, p1 = 0, memory = 0;
  i64 err = 0;
  query_branch_properties(b, tc, tk, pc, pk, axes.data(), disc, res, functions, status.data(), tv,
                          t0, t1, pv, p0, p1, memory, amount.data(), x_min.data(), x_max.data(),
                          err);
  if (err != 0) {
    // A branch whose properties cannot be read counts as different, not as a failure, so error is
    // reset and the search goes on.
    error = 0;
    return false;
  }
  if (tc != s.t_condition || tk != s.t_constant || pk != s.p_constant) return false;
  if (disc != s.discretization || res != s.resolution) return false;
  if (tv != s.t_value || t0 != s.t_min || t1 != s.t_max || pv != s.p_value || p0 != s.p_min ||
      p1 != s.p_max) {
    return false;
  }
  // The tolerance holds for the lower limits alone. With a logarithm of -12 it is 1e-12, so lower
  // limits of 0 and 1e-13 still match, while upper limits must be exactly equal.
  const double small = std::pow(10.0, static_cast<double>(query_expsmall_log()));
  for (i64 k = 0; k < n; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (axes[at] != s.axes[k]) return false;
    if (std::abs(x_min[at] - s.x_min[k]) > small) return false;
    if (x_max[at] != s.x_max[k]) return false;
  }
  for (i64 p = 0; p < nph; ++p) {
    const auto at = static_cast<std::size_t>(p);
    if (status[at] != s.phase_status[p] || amount[at] != s.phase_amount[p]) return false;
  }
  // Equal counts are needed before the texts are compared, or the loop below could read past the
  // end of stored.
  if (functions != static_cast<i64>(texts.size())) return false;
  std::string stored(static_cast<std::size_t>(std::max<i64>(functions, 1) * kTextWidth), ' ');
  query_branch_functions(b, stored.data(), err);
  if (err != 0) {
    // Here a failed query is fatal, unlike the one above: the caller returns with this code and
    // makes no new branch.
    error = err;
    fatal = true;
    say("ERROR INITIALIZING BRANCH");
    unit_flush(output_unit());
    return false;
  }
  // Compared position by position, because the values are later read in registration order. The
  // same texts in another order do not match.
  for (std::size_t f = 0; f < texts.size(); ++f) {
    const std::string_view one(stored.data() + f * kTextWidth, kTextWidth);
    if (trim_blanks(one) != texts[f]) return false;
  }
  return true;
}

// Turns a pending error into code 1 and resets it, so that the next check does not see it again.
// With nothing pending, error keeps its value.
bool initialization_error(i64& error) {
  i64 code = 0;
  if (!sg2err(code)) return false;
  reserr();
  error = 1;
  say("INITIALIZATION ERROR");
  return true;
}

}  // namespace

std::vector<std::string> branch_function_texts(i64 settings, i64 no_derivatives,
                                               i64 thermal_gradient, i64 vpm, Ws iw, Ws rez) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const i64 functions = root[hroot::kFunctionRecord];
  const i64 names = system[hsys::kPhaseNames];
  const i64 kinds = system[hsys::kPhaseKinds];
  // The order of the pushes is the order of the values. Two ordinary pairs A#1 and B#1 with
  // mobility flag 1, derivatives wanted and the other switches 0 give MUR(*), M(A#1,*), M(B#1,*),
  // X(*,*), NPM(*) and N(*,*).N(*).
  std::vector<std::string> texts = {"MUR(*)"};
  const i64 nph = system[hsys::kPairs];
  const i64 nel = system[hsys::kElements];
  const i64 phases = system[hsys::kPhaseIndices];
  for (i64 p = 1; p <= nph; ++p) {
    if (iw[kinds + p - 1] == 3 || iw[functions + hfunc::kMobilityFlags.word + p - 1] != 1) continue;
    // A name of 24 characters fills three 8-byte words, hence the step of 3.
    const std::string pair = trimmed(loadc(kNameWidth, &iw[names + 3 * (p - 1)]));
    // Without an index table the phase becomes 0, and the pair takes the short form with "*".
    const i64 phase = phases > 0 ? iw[phases + p - 1] : 0;
    if (phase <= 0 || equilibrium_phase(phase, rez) == phase) {
      texts.push_back("M(" + pair + ",*)");
      continue;
    }
    // The mobilities of a disordered part are its own, while the scheme
    // knows the pair by its ordered phase: one value per element, named
    // as they are read, in the order of the run's elements.
    std::string name(kNameWidth, ' ');
    gsphb(name, phase, rez);
    // The part keeps the set number of its pair. If gsphb gives DIS, the pair ORD#2 becomes DIS#2,
    // and a pair ORD without a number becomes DIS#1.
    const std::size_t hash = pair.find('#');
    const std::string own =
        concat({trim_blanks(name), hash == std::string::npos ? std::string("#1") : pair.substr(hash)});
    for (i64 e = 0; e < nel; ++e) {
      const std::string element = trimmed(loadc(kNameWidth, &iw[system[hsys::kElementNames] + 3 * e]));
      texts.push_back(concat({"M(", own, ",", element, ")"}));
    }
  }
  texts.push_back("X(*,*)");
  texts.push_back("NPM(*)");
  if (vpm != 0) texts.push_back("VPM(*)");
  if (thermal_gradient == 1) texts.push_back("MUR(*).T");
  if (no_derivatives == 0) texts.push_back("N(*,*).N(*)");
  return texts;
}

void mrxinit_branch(Ws iw, Ws rez, Ws rova3, Ws scratch, i64 settings, i64 t_condition,
                    i64 t_constant, i64 p_condition, i64 p_constant, i64 no_derivatives,
                    const i64* element_is_axis, i64 discretization, i64 resolution,
                    i64 thermal_gradient, i64 vpm, const i64* phase_status, double t_value,
                    double t_min, double t_max, double p_value, double p_min, double p_max,
                    double memory_allowance, const double* phase_amount, const double* x_min,
                    const double* x_max, i64& branch, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomUtilitiesSettings> options(iw, root[hroot::kUtilitiesSettings]);
  const i64 n = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 rez_index = system[hsys::kPhaseIndices];
  const i64 sets = system[hsys::kPhaseSets];
  const bool reuse =
      RecordView<HomInterpolationSettings>(iw, root[hroot::kInterpolationSettings])
          [hinterp::kStoreDataFile] == 1;
  const BranchSettings wanted{t_condition,  t_constant, p_condition, p_constant, element_is_axis,
                              discretization, resolution, phase_status, t_value, t_min,
                              t_max,        p_value,    p_min,       p_max,      phase_amount,
                              x_min,        x_max};

  // The derivative, thermal-gradient and VPM switches are not compared by themselves in the search
  // for an identical branch. They count there through the texts they add.
  std::vector<std::string> texts =
      branch_function_texts(settings, no_derivatives, thermal_gradient, vpm, iw, rez);
  if (options[hutil::kPotentialContribution] == 1) {
    texts.push_back(
        "FUNCTION " +
        trimmed(loadc(kTextWidth, &iw[options.address() + hutil::kPotentialText.word])));
  }
  const bool user_function = options[hutil::kPotentialContribution] == 1;
  // The number of built-in texts. Of five texts with a user function, fixed is 4: errors are
  // checked after the fourth, so a failure there keeps the user's text from being registered, and
  // again after the loop. Without a user function fixed is 5 and the one check follows the last
  // text.
  const std::size_t fixed = texts.size() - (user_function ? 1 : 0);

  // With the reuse switch on, the texts are collected first and compared
  // with those of every existing branch.
  bool found = false;
  if (reuse) {
    // An error left over from earlier work ends the call before any branch is queried or made.
    if (initialization_error(error)) return;
    i64 count = 0;
    query_number_of_branches(count);
    if (count > 0) {
      std::vector<i64> numbers(static_cast<std::size_t>(count), 0);
      query_branch_numbers(numbers.data());
      // The loop runs on after a match: if branches 3 and 5 are both identical and listed in that
      // order, branch ends as 5.
      for (const i64 b : numbers) {
        bool fatal = false;
        if (identical_branch(b, wanted, n, nph, texts, fatal, error)) {
          found = true;
          branch = b;
        }
        if (fatal) return;
      }
    }
  }

  if (!found) {
    init_branch(rez, rova3, t_condition, t_constant, p_condition, p_constant, element_is_axis,
                discretization, resolution, phase_status, t_value, t_min, t_max, p_value, p_min,
                p_max, memory_allowance, phase_amount, x_min, x_max, branch, error);
    // Without a branch there is nothing to register functions in.
    if (error != 0) return;
  }
  // Done for a reused branch too, since identical_branch compares neither reference states nor
  // phase additions.
  mrxrefstate(iw, rez, rova3, scratch);
  const i64 additions = options[hutil::kConstantAdditions];
  for (i64 q = 1; q <= additions; ++q) {
    const i64 entry =
        options.address() + hutil::kAdditionPairs.word + hutil::kAdditionPairWords * (q - 1);
    const i64 phase = iw[entry + hutil::kAdditionPhase];
    const i64 set = iw[entry + hutil::kAdditionSet];
    const double addition = loadr(options.address() + hutil::kAdditionValues.word + q - 1, iw);
    for (i64 j = 1; j <= nph; ++j) {
      // An addition goes to a pair that has status 1 and agrees in both phase index and set
      // number; an entry that fits no such pair has no effect.
      if (phase_status[j - 1] != 1 || iw[rez_index + j - 1] != phase || iw[sets + j - 1] != set) {
        continue;
      }
      // The pair was matched by its own index, but the scheme wants the ordered phase, so the
      // index is translated only here.
      phase_addition(rez, rova3, branch, equilibrium_phase(phase, rez), set, addition, error);
      if (error != 0) {
        say("ERROR SETTING PHASE ADDITION");
        return;
      }
    }
  }
  for (std::size_t f = 0; f < texts.size(); ++f) {
    // A reused branch already holds these texts, and registering them again would add them twice.
    if (!found) init_function(rez, rova3, fixed_width(texts[f], kTextWidth), branch, error);
    if (f + 1 == fixed && initialization_error(error)) return;
  }
  if (user_function && initialization_error(error)) return;
}

void mrxrefstate(Ws iw, Ws rez, Ws rova3, Ws scratch) {
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(iw, iw[dws::kReferenceStates])) {
    // A species of -1 stands for every one and phase 0 for the SER state.
    const i64 species_index = iw[r + refrec::kSpecies];
    const i64 phase_index = iw[r + refrec::kPhase];
    std::string species = "*", phase = "SER";
    if (species_index != -1) {
      // gsspb writes into an existing buffer, so the string is first widened to 24 blanks and
      // trimmed afterwards.
      species.assign(kNameWidth, ' ');
      gsspb(species, species_index, rez);
    }
    if (phase_index != 0) {
      phase.assign(kNameWidth, ' ');
      gsphb(phase, phase_index, rez);
    }
    species = trimmed(species);
    phase = trimmed(phase);
    const double t = loadr(r + refrec::kTemperature, iw);
    const double p = loadr(r + refrec::kPressure, iw);
    // Temperature and pressure follow different rules: a temperature of -0.5 is written as "*", a
    // pressure of -0.5 as a number. With the marker in both fields, every species and phase 0, the
    // line reads "SET-REFERENCE-STATE * SER * * ;!".
    std::string line = "SET-REFERENCE-STATE " + species + " " + phase + " " +
                       number_field(t, t == kNone || (t > -1.0 && t < 0.0)) + " " +
                       number_field(p, p == kNone) + " ;!";
    line.resize(kTextWidth, ' ');
    i64 pos = 0;
    qequic(line, pos, rova3, scratch, rez, kTextWidth);
    i64 err = 0;
    // The command above reaches the current equilibrium, this call the scheme. The scheme gets t
    // and p as stored, with the marker not translated to "*".
    set_ref_state(species, phase, t, p, rez, rova3, err);
    i64 code = 0;
    // Cleared inside the loop, so that one failing state neither stops the following ones nor
    // shows up in the caller's next error check.
    if (sg1err(code)) reserr();
  }
}

void mrxclear_branch(Ws rez, Ws rova3, i64 branch, i64& error) {
  clear_branch(rez, rova3, branch, error);
}

}  // namespace vn
