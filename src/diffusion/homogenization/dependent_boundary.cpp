// The dependent element's own boundary condition.
#include "diffusion/homogenization/dependent_boundary.hpp"

#include <array>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/elements.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The one error code for which the dialogue restores the stored words and leaves the error pending
// for the caller.
constexpr i64 kInputEnded = 1040;

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// Fills code with the pending error, if there is one. The error stays set until reserr is called.
bool pending(i64& code) { return sg2err(code); }

}  // namespace

// Finds the cell, then the region at the chosen side, its first phase and that phase's elements,
// and reads the type of the boundary condition already entered. Only the flux types go on to the
// questions, so that condition has to be entered first.
void enter_bc_for_dependent(std::string& line, i64& pos, i64 side, i64& failure, i64 options,
                            i64 cell_number, Ws iw, Ws rez) {
  // Failure is assumed until the cell is found, which covers the early returns. After that each
  // failing check has to set it again.
  failure = 1;
  const i64 main = iw[dws::kMainRecord];
  const i64 step = main > 0 ? MainView(iw, main)[mainrec::kCurrentTimeStep] : 0;
  if (step <= 0) return say("ERROR. NO TIME-STEP DEFINED");
  i64 cell = iw[step + tsrec::kFirstCell.word];
  if (cell <= 0) return say("ERROR. NO CELL DEFINED");
  while (cell > 0 && iw[cell + cellrec::kNumber.word] != cell_number)
    cell = iw[cell + cellrec::kNext.word];
  if (cell <= 0) return say("CELL RECORD NOT FOUND");
  failure = 0;

  const bool lower = side == 1;
  i64 link = iw[cell + cellrec::kFirstLink.word];
  if (link <= 0) {
    failure = 1;
    return say("NO INTERFACES DEFINED");
  }
  if (!lower) {
    i64 with_region = 0;
    // The chain is walked to its end, so the last link with a region serves as the upper side. If
    // no link has one, the first link is kept and the region check below reports it.
    for (const i64 l : chain<RegionLink>(iw, link)) {
      if (iw[l + linkrec::kRegion.word] > 0) with_region = l;
    }
    link = with_region > 0 ? with_region : link;
  }
  const i64 region = iw[link + linkrec::kRegion.word];
  if (region <= 0) {
    failure = 1;
    return say("NO REGION DEFINED");
  }
  const i64 phase = iw[region + regrec::kFirstPhase.word];
  if (phase <= 0) {
    failure = 1;
    return say("NO PHASE ENTERED");
  }
  const i64 elements = iw[phase + phrec::kElements.word];
  if (elements <= 0) {
    failure = 1;
    return say("NO CONSTITUENT INFORMATION RECORD");
  }
  const i64 entry = idglbc(cell_number, iw);
  if (entry <= 0) {
    failure = 1;
    return say("BOUNDARY CONDITIONS NOT DEFINED");
  }
  const i64 record = iw[entry + (lower ? glist::kLower : glist::kUpper).word];
  if (record <= 0) {
    failure = 1;
    return say("NON-CLOSED BOUNDARY CONDITIONS NOT DEFINED");
  }
  const i64 kind = iw[record + condrec::kType.word];
  switch (kind) {
    case hombc::kStateVariables:
      failure = 1;
      say("UTILITY NOT SUPPORTED FOR");
      return say("STATE VARIABLE EXPRESSION");
    case hombc::kClosed:
      return say("BOUNDARY IS CLOSED FOR ALL ELEMENTS");
    case hombc::kMixedZeroFluxAndActivity:
      failure = 1;
      return say("USE THE GAS TYPE OF BOUNDARY CONDITION");
    // The dependent element is still looked up for this type, so the call can fail there even
    // though nothing will be asked.
    case hombc::kGasInterface:
      say("BOUNDARY CONDITION ALREADY ENTERED FOR");
      say("DEPENDENT ELEMENT");
      break;
    case hombc::kFixFlux:
    case hombc::kPotentialFlux:
    case hombc::kActivityFlux:
    case hombc::kIterativeActivityFlux:
      break;
    default:
      failure = 1;
      return say("BOUNDARY CONDITION NOT SUPPORTED");
  }

  i64 va = 0;
  i64 code = 0;
  // If the name VA cannot be resolved, the error is cleared and va becomes 0, so that a leftover
  // error is not taken for a failed answer later.
  gsela("VA", va, rez);
  if (pending(code)) {
    reserr();
    va = 0;
  }
  i64 dependent = 0;
  for (const i64 e : chain<ElementRecord>(iw, elements)) {
    const i64 el = iw[e + elrec::kElement.word];
    // The first element of the first phase with role 0 and a zero-volume word of 1 is taken,
    // leaving out VA. An element number of 0 cannot be told from not found.
    if (iw[e + elrec::kRole.word] == 0 && iw[e + elrec::kZeroVolume.word] == 1 && el != va) {
      dependent = el;
      break;
    }
  }
  if (dependent == 0) {
    failure = 1;
    return say("ERROR LOCATING DEPENDENT ELEMENT");
  }
  std::string name(8, ' ');
  gselb(name, dependent, rez);
  name = std::string(trim_blanks(name));
  if (kind == hombc::kGasInterface) return;

  RecordView<HomUtilitiesSettings> opts(iw, options);
  // The prompts store their function directly at a workspace address, so the address of the word
  // is passed and not its value.
  const i64 f_word =
      options + (lower ? hutil::kLowerDependentFunction : hutil::kUpperDependentFunction).word;
  const i64 g_word =
      options + (lower ? hutil::kLowerDependentOffset : hutil::kUpperDependentOffset).word;
  const RealWord<HomUtilitiesSettings> n_word =
      lower ? hutil::kLowerDependentExponent : hutil::kUpperDependentExponent;
  // What the dialogue may change, kept for an input that ends inside it.
  const std::array<i64, 3> before = {iw[f_word], iw[g_word], iw[options + n_word.word]};
  // Must be called after each question. When input has ended, all three words go back to their old
  // contents. After another error that error is cleared and answers already stored remain: if N
  // fails, the new f stays.
  auto failed = [&]() {
    i64 c = 0;
    if (!pending(c)) return false;
    failure = 1;
    if (c == kInputEnded) {
      iw[f_word] = before[0];
      iw[g_word] = before[1];
      iw[options + n_word.word] = before[2];
      return true;
    }
    reserr();
    return true;
  };

  // A fix flux needs one function only, so the g and N words are not touched.
  if (kind == hombc::kFixFlux) {
    say(concat({"ENTER FIX FLUX EXPRESSION FOR ", name}));
    dprmp3("J", line, pos, f_word, iw);
    // Called for its effect on failure and the stored words; both outcomes return.
    failed();
    return;
  }
  say(concat({kind == hombc::kPotentialFlux ? "ENTER f, g and N OF POTENTIAL FLUX FUNCTION FOR "
                                            : "ENTER f, g and N OF ACTIVITY FLUX FUNCTION FOR ",
              name}));
  dprmp2("f", line, pos, f_word, iw);
  if (failed()) return;
  // N is held in a local and stored only after g has been accepted, so a failure at g leaves the
  // stored exponent unchanged. The prompt's default is 1.
  double exponent = 1.0;
  gparrd("N", line, pos, exponent, 1.0, filhlp);
  if (failed()) return;
  dprmp2("g", line, pos, g_word, iw);
  if (failed()) return;
  opts[n_word] = exponent;
}

}  // namespace vn
