/*
 * Handles the console commands that attach optional transport data to a phase or to a phase and
 * element, and lists the mobility estimates. Commands ask their questions through shared helpers
 * that return 0 or false on failure, and then write the result into records in the integer
 * workspace iw. Per-element data live in linked lists that entry_for searches and extends, so a
 * repeated command updates the entry it finds. Expressions are stored as roots returned by
 * read_expression and must be released with delfun before the word holding them is overwritten or
 * given up. An estimate can also change the type of the phase's diffusion data, through
 * mark_estimated.
 */
#include "diffusion/console/diffusion_model_options.hpp"

#include <array>
#include <span>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kExpressionWidth = 512;
constexpr std::size_t kPromptWidth = 80;

// The order matters: putfun receives these names as the variable list of the expression, and
// putprp shows the same list in the prompt, as in Grainsize(T,P,TIME)=.
std::array<std::string, 3> state_variables() {
  return {fixed_width("T", 16), fixed_width("P", 16), fixed_width("TIME", 16)};
}

std::array<std::string, 1> temperature_only() { return {fixed_width("T", 16)}; }

// Reads an expression of `names` prompted as NAME(ARGS)= and parses it;
// its root, 0 with the error set when it failed.
i64 read_expression(std::string_view name, std::span<std::string> names, std::string& line,
                    i64& pos, std::string& text, Ws iw) {
  std::string prompt(kPromptWidth, ' ');
  i64 ppos = 1;
  putprp(name, static_cast<i64>(names.size()), names, prompt, ppos);
  prompt = concat({trim_blanks(prompt), " "});
  // The buffer is blanked and widened to at least 512 characters, so nothing from an earlier
  // expression is left behind the new one. A longer buffer from the caller keeps its length.
  text = std::string(std::max(text.size(), kExpressionWidth), ' ');
  gzrfun(prompt, line, pos, text, filhlp);
  if (error_pending()) return 0;
  // One address word per variable name, all 0; the vector has to match names in length because
  // putfun is given only one count for both.
  std::vector<i64> addresses(names.size(), 0);
  i64 root = 0;
  i64 used = 0;
  i64 at = 1;
  putfun(text, at, static_cast<i64>(names.size()), names, addresses, root, used, iw);
  return error_pending() ? 0 : root;
}

// "<question>" for a phase name (no default), looked up among the real
// phases; 0 with the error set when it failed.
i64 ask_phase(std::string_view question, std::string& line, i64& pos, Ws rez) {
  std::string answer(kNameWidth, ' ');
  gparc(question, line, pos, 1, answer, "", filhlp);
  if (error_pending()) return 0;
  i64 phase = 0;
  dgspha(to_upper(trim_blanks(answer)), phase, rez);
  return error_pending() ? 0 : phase;
}

// Works like ask_phase, but the answer buffer holds two characters, the length of an element
// symbol. Callers test for 0 alone, since the error is already set by then.
i64 ask_element(std::string& line, i64& pos, Ws rez) {
  std::string answer(2, ' ');
  gparc("ELEMENT:", line, pos, 1, answer, "", filhlp);
  if (error_pending()) return 0;
  i64 element = 0;
  gsela(to_upper(trim_blanks(answer)), element, rez);
  return error_pending() ? 0 : element;
}

// The entry of (phase, element) in the list whose head is word `head`,
// else a new zero entry of `words` words at the list's end. 0 with the
// error set when none could be taken; `made` tells which.
template <class Kind>
i64 entry_for(i64 head, i64 phase, i64 element, i64 words, IntWord<Kind> phase_word,
              IntWord<Kind> element_word, bool& made, Ws iw) {
  using View = RecordView<Kind>;
  made = false;
  // Walked by hand: the last link word is kept to append a new entry there.
  i64 link = head;
  // link is the index of the word that points to the next entry, not of the entry itself. If the
  // head is word 10, holds 200 and the link offset is 3, the next link is word 203. When the loop
  // ends, link is the word holding the end mark, which is the head itself for an empty list.
  for (; iw[link] > 0; link = iw[link] + link_offset<Kind>()) {
    const View e(iw, iw[link]);
    if (e[phase_word] == phase && e[element_word] == element) return iw[link];
  }
  i64 entry = 0;
  dtake(entry, words, iw);
  if (error_pending()) return 0;
  const View e(iw, entry);
  e[phase_word] = phase;
  e[element_word] = element;
  // Linked in only after dtake has succeeded and both keys are written, so a failed allocation
  // leaves the list as it was.
  iw[link] = entry;
  made = true;
  return entry;
}

// Builds the name used both as the prompt of demest and as the left side in dlmest, for example
// M[FCC_A1,CR].
std::string estimate_name(i64 phase, i64 element, Ws rez) {
  std::string el(24, ' ');
  gselb(el, element, rez);
  return concat({"M[", rez_phase_name(phase, rez), ",", trim_blanks(el), "]"});
}

// After an estimate of `phase`: when every element that needs one has an
// estimate, the phase's diffusion data are marked as estimated.
void mark_estimated(i64 phase, Ws iw, Ws rez) {
  const i64 ddr_record = lgwvok(rez);
  // Without a ddr record the vacancy becomes kMissingInt, which no element inside the loop below
  // can equal, so no element is then left out as the vacancy.
  const i64 vacancy = ddr_record > 0 ? rez[ddr_record + ddr::kVacancyElement] : kMissingInt;
  i64 needed = 0;
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
    if (e != vacancy && ieliph(e, phase, rez) && !ielsip(e, phase, rez)) ++needed;
  }
  if (error_pending()) return;
  i64 given = 0;
  const MainView main(iw, iw[dws::kMainRecord]);
  for (const i64 e : chain<MobilityAdjustmentEntry>(iw, main[mainrec::kMobilityEstimates])) {
    const MobilityAdjustmentView entry(iw, e);
    if (entry[adjrec::kPhase] == phase && entry[adjrec::kElement] != vacancy) ++given;
  }
  // The type is changed only when the counts agree. With three elements needing an estimate, the
  // first two calls return here and the third goes on.
  if (given != needed) return;
  i64 ldd = 0;
  if (!dfddph(phase, ldd, rez)) return;
  if (dcicxp(phase, rez)) {
    rez[ldd + mobrec::kType] = mobtype::kGeneral;
    return;
  }
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return;
  rez[ldd + mobrec::kType] = mobtype::kMobility;
  // Class 1 is for a single sublattice or a second one with a count of 1; everything else is class
  // 2. Counts of {3, 1} give class 1 and {3, 2} give class 2.
  rez[ldd + mobrec::kClass] = c.sublattices == 1 || (c.sublattices > 1 && c.counts[1] == 1) ? 1 : 2;
}

// Frees the two expressions before the record, because their roots are stored in it. Clearing the
// phase's word afterwards makes a repeated call return at once instead of releasing the same words
// twice.
void release_model(i64 lap, Ws iw) {
  const PhaseView p(iw, lap);
  const i64 gb = p[phrec::kGrainBoundary];
  if (gb <= 0) return;
  const GrainBoundaryView model(iw, gb);
  delfun(model[gbrec::kGrainSize], iw);
  delfun(model[gbrec::kDislocations], iw);
  drels(gb, gbrec::kWords, iw);
  p[phrec::kGrainBoundary] = 0;
}

// The return value tells whether an answer was obtained, and `yes` what it was. The default is
// YES, so accepting it enables the part being asked about.
bool ask_yes(std::string_view question, std::string& line, i64& pos, bool& yes) {
  std::string answer(3, ' ');
  gparcd(question, line, pos, 1, answer, "YES", filhlp);
  if (error_pending()) return false;
  yes = yeschk(answer);
  return true;
}

// A question of the model whose error is reported at once.
bool ask_real(std::string_view question, std::string& line, i64& pos, double& value, double def) {
  gparrd(question, line, pos, value, def, filhlp);
  i64 code = 0;
  return !sg1err(code);
}

}  // namespace

// Finds the region, then the phase record in it, drops the old model, and asks for the two parts
// in turn. Until the new record is attached near the end, the expressions read here are held only
// by local variables, so the exits after a failed answer must release them.
void dmegbd(std::string& line, i64& pos, i64, i64 cell_record, i64, std::string& region, Ws iw,
            Ws rova3, Ws rez) {
  std::string answer(kNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, answer, trim_blanks(region), filhlp);
  if (error_pending()) return;
  std::string name = fixed_width(to_upper(trim_blanks(answer)), kNameWidth);
  i64 link = 0;
  i64 d = 0;
  drfind(link, d, name, cell_record, iw);
  if (error_pending()) return;
  // Written back only once drfind has found the region, so a mistyped name does not become the
  // default of the next question.
  region = fixed_width(name, region.size());
  const i64 first = RegionView(iw, d)[regrec::kFirstPhase];
  if (first <= 0) {
    st2err(1705, "dmegbd", "NO PHASE IN REGION");
    return;
  }
  i64 matrix = 0;
  for (const i64 lap : chain<DiffusionRecord>(iw, first)) {
    if (PhaseView(iw, lap)[phrec::kType] == phrec::kMatrix) {
      matrix = lap;
      break;
    }
  }
  if (matrix == 0) {
    st2err(1705, "dmegbd", "NO MATRIX PHASE IN REGION");
    return;
  }
  // The matrix phase found above serves only as the default answer; the phase typed by the user is
  // looked up separately below.
  std::string def(60, ' ');
  i64 at = 1;
  qphasw(PhaseView(iw, matrix)[phrec::kPhase], PhaseView(iw, matrix)[phrec::kSet], def, at, rova3,
         rez);
  if (error_pending()) return;
  i64 phase = 0;
  i64 set = 0;
  std::string typed(kNameWidth, ' ');
  dgtphn(line, pos, trim_blanks(def), phase, set, typed, rez);
  if (error_pending()) return;
  i64 lap = 0;
  for (const i64 l : chain<DiffusionRecord>(iw, first)) {
    // Both the phase and its composition set must match, since one phase can be present in a
    // region with several sets.
    if (PhaseView(iw, l)[phrec::kPhase] == phase && PhaseView(iw, l)[phrec::kSet] == set) {
      lap = l;
      break;
    }
  }
  if (lap == 0) {
    st2err(1705, "dmegbd", "NO SUCH PHASE IN REGION");
    return;
  }
  // The old model goes before the questions are asked. An error in a later answer therefore leaves
  // the phase without a model rather than with the previous one.
  release_model(lap, iw);
  std::array<std::string, 3> names = state_variables();
  std::string text(kExpressionWidth, ' ');
  bool boundaries = false;
  double thickness = 5e-10;
  double boundary_multiplier = 0.5;
  i64 grain_size = 0;
  if (!ask_yes("Enable model for grainboundary contribution to diffusion", line, pos, boundaries)) {
    return;
  }
  if (boundaries) {
    // Nothing has been read into storage yet, so a plain return is enough here. From the grain
    // size on, each failed answer has to release what was read.
    if (!ask_real("Grainboundary thickness", line, pos, thickness, 5e-10)) return;
    grain_size = read_expression("Grainsize", names, line, pos, text, iw);
    i64 code = 0;
    if (sg1err(code)) return;
    if (!ask_real("Bulkdiffusion activation energy multiplier", line, pos, boundary_multiplier,
                  0.5)) {
      delfun(grain_size, iw);
      return;
    }
  }
  bool dislocations = false;
  double burgers = 1e-10;
  double core_multiplier = 0.5;
  i64 density = 0;
  if (!ask_yes("Enable model for dislocation contribution to diffusion", line, pos,
               dislocations)) {
    delfun(grain_size, iw);
    return;
  }
  if (dislocations) {
    density = read_expression("Dislocation density", names, line, pos, text, iw);
    i64 code = 0;
    // The chain stops at the first failure, so the later questions are not asked, and one block
    // releases both expressions whichever answer failed.
    if (sg1err(code) || !ask_real("Burgersvector", line, pos, burgers, 1e-10) ||
        !ask_real("Bulkdiffusion activation energy multiplier", line, pos, core_multiplier,
                  0.5)) {
      delfun(grain_size, iw);
      delfun(density, iw);
      return;
    }
  }
  if (!boundaries && !dislocations) return;
  i64 gb = 0;
  dtake(gb, gbrec::kWords, iw);
  if (error_pending()) return;
  // From here on the phase record owns the model, and release_model is what frees it and its
  // expressions.
  PhaseView(iw, lap)[phrec::kGrainBoundary] = gb;
  const GrainBoundaryView model(iw, gb);
  // Only the words of an enabled part are filled, so the defaults of a declined part never reach
  // the record.
  if (boundaries) {
    model[gbrec::kGrainSize] = grain_size;
    model[gbrec::kThickness] = thickness;
    model[gbrec::kBoundaryActivation] = boundary_multiplier;
  }
  if (dislocations) {
    model[gbrec::kDislocations] = density;
    model[gbrec::kBurgers] = burgers;
    model[gbrec::kCoreActivation] = core_multiplier;
  }
}

// The entry is looked up or made only after all three answers are in, so an interrupted command
// adds nothing to the list. The list head is a fixed word of iw, unlike the two lists that hang on
// the main record.
void dmehtp(std::string& line, i64& pos, Ws iw, Ws, Ws rez) {
  const i64 phase = ask_phase("HEAT TRANSFER PARAMETER FOR PHASE:", line, pos, rez);
  if (phase == 0) return;
  const i64 element = ask_element(line, pos, rez);
  if (element == 0) return;
  double value = 0.0;
  gparrd("PARAMETER", line, pos, value, 0.0, filhlp);
  if (error_pending()) return;
  bool made = false;
  const i64 e = entry_for(dws::kHeatTransfer, phase, element, heatrec::kWords,
                                             heatrec::kPhase, heatrec::kElement, made, iw);
  if (e == 0) return;
  HeatTransportView(iw, e)[heatrec::kHeat] = value;
}

// The default of 1.0 leaves a mobility unchanged when used as a multiplier. As in dmehtp, the list
// is touched only after the last answer.
void demefc(std::string& line, i64& pos, std::string&, Ws iw, Ws rez) {
  const i64 phase = ask_phase("MOBILITY ENHANCEMENT FACTOR FOR PHASE:", line, pos, rez);
  if (phase == 0) return;
  const i64 element = ask_element(line, pos, rez);
  if (element == 0) return;
  double value = 1.0;
  gparrd("FACTOR", line, pos, value, 1.0, filhlp);
  if (error_pending()) return;
  bool made = false;
  // This is the index of the head word, not its content, because entry_for must be able to write
  // the first entry's address into it.
  const i64 head = iw[dws::kMainRecord] + mainrec::kEnhancementFactors;
  const i64 e = entry_for(head, phase, element, adjrec::kWords,
                                                  adjrec::kPhase, adjrec::kElement, made, iw);
  if (e == 0) return;
  MobilityAdjustmentView(iw, e)[adjrec::kFactor] = value;
}

void demest(std::string& line, i64& pos, std::string&, std::string& text, Ws iw, Ws rez) {
  const i64 phase = ask_phase("MOBILITY ESTIMATE FOR PHASE:", line, pos, rez);
  if (phase == 0) return;
  const i64 element = ask_element(line, pos, rez);
  if (element == 0) return;
  bool made = false;
  const i64 head = iw[dws::kMainRecord] + mainrec::kMobilityEstimates;
  const i64 e = entry_for(head, phase, element, adjrec::kWords,
                                                  adjrec::kPhase, adjrec::kElement, made, iw);
  if (e == 0) return;
  const MobilityAdjustmentView entry(iw, e);
  // On re-entry the old expression is released before its root is overwritten; otherwise nothing
  // would refer to its storage any more.
  delfun(entry[adjrec::kEstimate], iw);
  const std::string name = estimate_name(phase, element, rez);
  if (error_pending()) return;
  std::array<std::string, 1> names = temperature_only();
  entry[adjrec::kEstimate] = read_expression(name, names, line, pos, text, iw);
  i64 code = 0;
  if (sg1err(code)) return;
  // Must follow the storing of the entry, as mark_estimated counts the entries in the list, this
  // one included.
  mark_estimated(phase, iw, rez);
  if (error_pending()) return;
  ddcdim(iw);
}

void dlmest(Ws iw, Ws rez) {
  const MainView main(iw, iw[dws::kMainRecord]);
  if (main[mainrec::kMobilityEstimates] <= 0) {
    output_line("NO MOBILITY ESTIMATES ENTERED");
    return;
  }
  output_line("-----------------------");
  output_line("MOBILITY ESTIMATES:");
  // The same one-name list that demest parses with, so the variable is written back as T.
  const std::array<std::string, 1> names = temperature_only();
  for (const i64 e : chain<MobilityAdjustmentEntry>(iw, main[mainrec::kMobilityEstimates])) {
    const MobilityAdjustmentView entry(iw, e);
    const std::string name = estimate_name(entry[adjrec::kPhase], entry[adjrec::kElement], rez);
    if (error_pending()) return;
    std::string text(kExpressionWidth, ' ');
    i64 at = 1;
    wrtfun(text, at, entry[adjrec::kEstimate], names, iw);
    if (error_pending()) return;
    output_line(concat({name, "=", trim_blanks(text)}));
  }
}

}  // namespace vn
