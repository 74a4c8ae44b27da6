// UTILITIES_HOMOGENIZATION: one fixed dialogue of yes/no questions that
// switch the homogenization model's optional features on or off and store
// their parameters in the utilities settings record.
#include <algorithm>
#include <cmath>

#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/ghost_phase.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Utilities = RecordView<HomUtilitiesSettings>;

const std::string kDashes(43, '-');
// Bounds the loop in additions(). Pairs and values sit in fixed blocks inside the settings record,
// so raising this number needs matching room in both.
constexpr i64 kMostAdditions = 20;
// Length of both lists taken in constant_mobility() and the cap of its element loop; the two uses
// have to stay equal, or the loop would write past the lists.
constexpr i64 kEstimateEntries = 30;
constexpr i64 kDefaultWallClockInterval = 3600;
// The word holds 2 when the feature is on, while the dialogue tests for >= 1, so a stored 1 also
// offers yes as the default.
constexpr i64 kConstantMobilityOn = 2;
constexpr std::size_t kContributionWidth = 256;
constexpr std::string_view kMoved =
    "THIS FEATURE HAS BEEN MODIFIED AND MOVED TO ADVANCED_HOMOGENIZATION_OPTIONS";

// Runs one pass through the questions. Answers go straight into the settings record through u_,
// with no intermediate copy, so whatever was stored before an early end stays stored. The steps
// that return bool use false to end the whole command; the void steps let it go on whatever
// happened inside them.
class UtilitiesDialogue {
 public:
  // The element count is read once here, and the loops and list sizes of the pass rely on that
  // same n_.
  UtilitiesDialogue(HomogenizationCommandState& s, i64 utilities)
      : s_(s), u_(s.iw, utilities), n_(nelnova(s.rez)) {}

  void run();

 private:
  bool yes(std::string_view prompt, bool def) { return ask_yes(prompt, s_.line, s_.pos, def); }
  // An on/off question of word w: default from the word, 1 or 0 stored.
  bool on_off(std::string_view prompt, IntWord<HomUtilitiesSettings> w) {
    // The default is taken from the word before it is overwritten. A word holding something other
    // than 1 counts as off and is normalised to 0 or 1 by the answer.
    const bool on = yes(prompt, u_[w] == 1);
    u_[w] = on ? 1 : 0;
    return on;
  }
  double real(std::string_view prompt, double def) {
    double v = 0.0;
    gparrd(prompt, s_.line, s_.pos, v, def, filhlp);
    return v;
  }
  // gselb fills a blank-padded buffer of 24 characters; trimming it keeps the padding out of the
  // middle of the prompts built from it.
  std::string element(i64 i) {
    std::string name(24, ' ');
    gselb(name, i, s_.rez);
    return std::string(trim_blanks(name));
  }
  // The list of `words` words kept at `link`, taken (anew when it was
  // taken for fewer elements than n) for n elements; 0 when it could not
  // be taken.
  i64 list(IntWord<HomUtilitiesSettings> link, IntWord<HomUtilitiesSettings> elements,
           i64 words) {
    // A list taken for 5 elements is reused for 3, but one taken for 3 is replaced when n_ is 5.
    // The old contents are not copied, so callers fill the entries again after each call.
    if (u_[link] != 0 && u_[elements] >= n_) return u_[link];
    i64 at = 0;
    // At least two words are requested, so a list for a single element still takes 2.
    wtake(at, std::max<i64>(words, 2), s_.iw);
    // The link and the element count are written after this test, so a failed request leaves the
    // earlier pair of values consistent.
    if (at <= 0 || error_pending()) return 0;
    u_[link] = at;
    u_[elements] = n_;
    return at;
  }
  // An integer or real entry i (1-based) of a list: the list's word i.
  i64& entry(i64 list, i64 i) { return s_.iw.part(list, i)[i]; }

  void temperature_settings();
  bool substitutional();  // false: the command ends
  bool additions();
  bool prefactors();
  bool constant_mobility();
  void save_interval();
  void composition_limits();
  bool contribution();
  void wall_clock_save();

  HomogenizationCommandState& s_;
  Utilities u_;
  i64 n_;
};

// The questions share s_.line and s_.pos and come in a fixed order. Adding, removing or moving one
// shifts which answer reaches which question in prepared input.
void UtilitiesDialogue::run() {
  // The model is selected before the first question, so it stays enabled even when a later step
  // ends the dialogue early.
  if (s_.iw[dws::kModelSelection] == 0) {
    s_.iw[dws::kModelSelection] = 1;
    settings_message("INFO: ENABLING HOMOGENIZATION MODEL");
  }
  if (on_off("SET TEMP ACCORDING TO SOLIDUS TEMPERATURE ", hutil::kSolidusTailing)) {
    temperature_settings();
  }
  if (on_off("DUMP RESULTS TO TEXT FILES ", hutil::kDumpText)) {
    settings_message("RESULTS WILL BE DUMPED TO PRESENT DIRECTORY");
    settings_message("FILE NAMES ARE FIXED. OLD FILES WILL BE DELETED.");
  }
  if (on_off("READ INITIAL COMPOSITION FROM TEXT FILE ", hutil::kReadInitialComposition)) {
    settings_message("INITIAL COMPOSITION WILL BE READ FROM PRESENT DIRECTORY");
    settings_message("FILE MUST BE NAMED XF.TXT AND CONTAIN THE");
    settings_message("MOLE-FRACTIONS OF ALL ELEMENTS, IN ALPHABETICAL");
    settings_message("ORDER, AT ALL NODE POINTS, FROM THE FIRST REGION");
    settings_message("IN THE FIRST CELL TO THE LAST REGION INTHE LAST CELL");
  }
  // No settings word is consulted for this answer, so the default is no on each run.
  if (yes("ENTER GHOST PHASE ", false)) {
    i64 status = 0;
    mrxvolkenghost(true, s_.iw, s_.rova3, s_.rez, s_.scratch, status);
  }
  on_off("ENTER INACTIVE PHASES INTO ONE REGION ", hutil::kInactiveInOneRegion);
  // A false result skips the remaining questions as well, and the words they would have set keep
  // their earlier values.
  if (!substitutional()) return;
  on_off("SAVE AVERAGE FINITE VOLUME COMPOSITION ", hutil::kSaveAverage);
  if (!additions()) return;
  if (!prefactors()) return;
  if (!constant_mobility()) return;
  save_interval();
  on_off("SIMPLIFIED EVALUATION OF ACTIVITY BOUNDARY CONDITION", hutil::kSimplifiedActivity);
  composition_limits();
  if (!contribution()) return;
  on_off("DO NOT BALANCE EXTERNAL BOUNDARY FLUXES", hutil::kDependentUnbalanced);
  // The answer stores nothing: a yes prints where the feature went. The question still takes its
  // turn in the input, and its default shows whether either boundary has the condition set.
  if (yes("FIX EXTERNAL BOUNDARY FLUX OF DEPENDENT COMPONENT",
          u_[hutil::kLowerDependentCondition] == 1 || u_[hutil::kUpperDependentCondition] == 1)) {
    settings_message(kMoved);
  }
  // The factor is asked for and stored on a yes; a no clears the switch and leaves the old factor
  // in the record. The offered factor is 1.0 each time, not the stored one.
  if (yes("MODIFIED KINETICS ON BOUNDARY", u_[hutil::kBoundaryKinetics] == 1)) {
    u_[hutil::kBoundaryKinetics] = 1;
    u_[hutil::kBoundaryKineticsFactor] = real("ENTER FACTOR", 1.0);
  } else {
    u_[hutil::kBoundaryKinetics] = 0;
  }
  // Another question that just points elsewhere: kTwoBoundaryTypes is read for the default and not
  // changed here.
  if (yes("USE DOUBLE BOUNDARY CONDITIONS", u_[hutil::kTwoBoundaryTypes] != 0)) {
    settings_message(kMoved);
  }
  wall_clock_save();
}

void UtilitiesDialogue::temperature_settings() {
  settings_message(kDashes);
  settings_message("TEMPERATURE SETTINGS:");
  settings_message("THIS SETTING OVERRIDES ALL TEMPERATURE RANGES");
  settings_message("EXCEPT WITH REGARDS TO THE INITIAL TEMPERATURE");
  settings_message("SOLIDUS TEMPERATURE DETERMINED WITH +/- 1 K  ACCURACY");
  // Signs are dropped from all four numbers, so -5 and 5 degrees below solidus both store 5. The
  // offered defaults are constants, not the values from an earlier run.
  u_[hutil::kBelowSolidus] = std::fabs(real("TARGET NUMBER OF DEGREES KELVIN BELOW SOLIDUS ", 1.0));
  u_[hutil::kLargestGradient] =
      std::fabs(real("MAXIMUM ABSOLUTE TEMPERATURE GRADIENT (K/S) ", 1.0));
  u_[hutil::kLowestTemperature] = std::fabs(real("APPROXIMATE MINIMUM TEMPERATURE (K) ", 1000.0));
  u_[hutil::kHighestTemperature] = std::fabs(real("APPROXIMATE MAXIMUM TEMPERATURE (K) ", 3000.0));
  settings_message(kDashes);
}

bool UtilitiesDialogue::substitutional() {
  if (!yes("EXPLICITLY SET SUBSTITUTIONAL/INTERSTITIAL ",
           u_[hutil::kExplicitSubstitutional] == 1)) {
    u_[hutil::kExplicitSubstitutional] = 0;
    return true;
  }
  u_[hutil::kExplicitSubstitutional] = 1;
  // Without elements there is nothing to flag, so the switch raised just above is taken back
  // before the command ends.
  if (n_ == 0) {
    settings_message("NO ELEMENTS ENTERED");
    u_[hutil::kExplicitSubstitutional] = 0;
    return false;
  }
  const i64 flags = list(hutil::kSubstitutionalFlags, hutil::kSubstitutionalFlagsElements, n_);
  if (flags == 0) return false;
  for (i64 i = 1; i <= n_; ++i) {
    // entry() counts from 1, so element i has word i of the list. The default is yes for each
    // element, whatever an earlier run stored.
    entry(flags, i) = yes(concat({"SHOULD ", element(i), " BE SUBSTITUTIONAL :"}), true) ? 1 : 0;
  }
  return true;
}

bool UtilitiesDialogue::additions() {
  if (!yes("SET CONSTANT PHASE ADDITION ", u_[hutil::kConstantAdditions] >= 1)) return true;
  // The count stays 0 while phases are being entered and is written once, after the last one.
  // Readers that go by the count therefore do not see a half-entered set.
  u_[hutil::kConstantAdditions] = 0;
  // Gives direct access to the integer pairs inside the record, while the real values are stored
  // by workspace address with storr.
  i64* pairs = u_.words_from(hutil::kAdditionPairs);
  for (i64 j = 1; j <= kMostAdditions; ++j) {
    settings_message("ENTER PHASE NAME:");
    std::string answer(24, ' ');
    i64 phase = 0;
    i64 set = 0;
    dgtphn(s_.line, s_.pos, "", phase, set, answer, s_.rez);
    if (error_pending()) {
      // The additions of this run are dropped; word 13 stays 0.
      reserr();
      return false;
    }
    // Addition j uses slot j - 1 in two parallel blocks: its phase and set go into the pair block
    // and its value into the block at kAdditionValues. The first addition thus sits at offset 0 in
    // both.
    pairs[hutil::kAdditionPairWords * (j - 1) + hutil::kAdditionPhase] = phase;
    pairs[hutil::kAdditionPairWords * (j - 1) + hutil::kAdditionSet] = set;
    storr(u_.address() + hutil::kAdditionValues + j - 1, s_.iw,
          real("ADDITION (J/MOL FORMULA UNIT): ", 0.0));
    const bool more = yes("ADDITION FOR MORE PHASES:", false);
    // After the twentieth phase the question is still asked, but the loop ends whatever the
    // answer. A no after the third phase stores a count of 3.
    if (!more || j == kMostAdditions) {
      u_[hutil::kConstantAdditions] = j;
      break;
    }
  }
  return true;
}

bool UtilitiesDialogue::prefactors() {
  if (!yes("USE ELEMENT MOBILITY PREFACTOR ", u_[hutil::kMobilityPrefactors] >= 1)) {
    u_[hutil::kMobilityPrefactors] = 0;
    return true;
  }
  u_[hutil::kMobilityPrefactors] = 1;
  // As in substitutional(), having no elements turns the switch off again and ends the command.
  if (n_ == 0) {
    settings_message("NO ELEMENTS ENTERED");
    u_[hutil::kMobilityPrefactors] = 0;
    return false;
  }
  const i64 values = list(hutil::kPrefactorValues, hutil::kPrefactorValuesElements, n_);
  if (values == 0) return false;
  for (i64 i = 1; i <= n_; ++i) {
    // storr gets a plain workspace address, so element 1 is at values itself and element 3 at
    // values + 2, the same words that entry() would reach with 1 and 3.
    storr(values + i - 1, s_.iw, real(concat({"PREFACTOR FOR ", element(i), " :"}), 1.0));
  }
  return true;
}

bool UtilitiesDialogue::constant_mobility() {
  if (!yes("ENTER ELEMENT MOBILITY CONSTANT VALUE ", u_[hutil::kConstantMobility] >= 1)) {
    u_[hutil::kConstantMobility] = 0;
    return true;
  }
  // Both lists have a fixed length, so they are taken once and reused however many elements are
  // present later.
  if (u_[hutil::kMobilityConstants] == 0) {
    i64 values = 0;
    i64 flags = 0;
    wtake(values, kEstimateEntries, s_.iw);
    if (values <= 0 || error_pending()) return false;
    wtake(flags, kEstimateEntries, s_.iw);
    if (flags <= 0 || error_pending()) return false;
    // The links are stored together after both requests succeeded. A nonzero kMobilityConstants
    // therefore implies that the flag list exists too, and testing that one word is enough above.
    u_[hutil::kMobilityConstants] = values;
    u_[hutil::kMobilityConstantsUsed] = flags;
  }
  settings_message("INFO: ESTIMATES OVERRIDES DATABASE VALUES");
  settings_message("INFO: USE ENTER_MOBILITY_ESTIMATE COMMAND");
  settings_message("TO ENTER FOR SPECIFIC PHASES AND THIS");
  settings_message("COMMAND TO ENTER A GENERAL VALUE");
  settings_message("INFO: THE ENTER_MOBILITY_ESTIMATE COMMAND");
  settings_message("OVERRIDES INPUT GIVEN HERE");
  u_[hutil::kConstantMobility] = kConstantMobilityOn;
  if (n_ == 0) {
    settings_message("NO ELEMENTS ENTERED");
    return false;
  }
  const i64 values = u_[hutil::kMobilityConstants];
  const i64 flags = u_[hutil::kMobilityConstantsUsed];
  // Each answer becomes the default of the next question. After yes for element 1 and no for
  // element 2, element 3 is offered no.
  bool last = true;
  // The lists hold 30 elements; further elements are not asked for.
  for (i64 i = 1; i <= std::min(n_, kEstimateEntries); ++i) {
    last = yes(concat({"ENTER ESTIMATE FOR ", element(i)}), last);
    entry(flags, i) = last ? 1 : 0;
    // For an element answered with no, the flag is 0 and its value word keeps what it held, so a
    // value has meaning just where its flag is 1.
    if (last) storr(values + i - 1, s_.iw, real("VALUE: ", 1.0));
  }
  return true;
}

void UtilitiesDialogue::save_interval() {
  // Read before the switch is overwritten, because the default interval below depends on whether
  // the feature was already on.
  const bool was_on = u_[hutil::kMinimumSaveInterval] == 1;
  if (!yes("ENTER MINIMUM SAVE INTERVAL ", was_on)) {
    u_[hutil::kMinimumSaveInterval] = 0;
    return;
  }
  u_[hutil::kMinimumSaveInterval] = 1;
  // If the feature was on with an interval of 10, 10 is offered again; if it was off, 0.001 is
  // offered even when an older interval is still in the record.
  u_[hutil::kSaveInterval] = real("SAVE INTERVAL [S] OR FRACTION OF SIMULATION TIME: ",
                                  was_on ? double(u_[hutil::kSaveInterval]) : 0.001);
}

void UtilitiesDialogue::composition_limits() {
  if (!yes("ENTER EXPLICIT LIMITS ON COMPOSITION", u_[hutil::kExplicitLimits] == 1)) {
    u_[hutil::kExplicitLimits] = 0;
    return;
  }
  u_[hutil::kExplicitLimits] = 1;
  if (n_ == 0) return;
  // The list has two words per element, but list() records the element count n_, so its reuse test
  // compares elements with elements.
  const i64 limits = list(hutil::kLimitValues, hutil::kLimitValuesElements, 2 * n_);
  if (limits == 0) return;
  for (i64 i = 1; i <= n_; ++i) {
    const std::string name = element(i);
    // Minimum and maximum lie side by side: element 1 uses offsets 0 and 1, element 2 uses offsets
    // 2 and 3. The defaults 0 and 1 span the full range of a mole fraction.
    storr(limits + 2 * i - 2, s_.iw, real(concat({"MINIMUM MOLE-FRACTION FOR ", name, " :"}), 0.0));
    storr(limits + 2 * i - 1, s_.iw, real(concat({"MAXIMUM MOLE-FRACTION FOR ", name, " :"}), 1.0));
  }
}

bool UtilitiesDialogue::contribution() {
  if (!yes("ENTER CHEMICAL POTENTIAL CONTRIBUTION", u_[hutil::kPotentialContribution] == 1)) {
    u_[hutil::kPotentialContribution] = 0;
    return true;
  }
  settings_message("ENTER THE CONTRIBUTION AS A VALID ROVA-3 FUNCTION");
  // The text of an earlier contribution is cleared before the new one is read, so it does not
  // outlive an answer that turns out to be blank.
  if (u_[hutil::kPotentialContribution] == 1) u_.set_text(hutil::kPotentialText, "");
  u_[hutil::kPotentialContribution] = 1;
  std::string text(kContributionWidth, ' ');
  gparcd("CONTRIBUTION ", s_.line, s_.pos, 5, text, " ", filhlp);
  // The default is a single blank, so accepting it lands here: the switch raised above goes back
  // to 0 and the rest of the dialogue is skipped.
  if (trim_blanks(text).empty()) {
    settings_message("EMPTY STRING IGNORED");
    u_[hutil::kPotentialContribution] = 0;
    return false;
  }
  u_.set_text(hutil::kPotentialText, text);
  return true;
}

void UtilitiesDialogue::wall_clock_save() {
  if (!yes("FORCE SAVE AFTER ELAPSED WALL CLOCK TIME INTERVAL", u_[hutil::kWallClockSave] == 1)) {
    u_[hutil::kWallClockSave] = 0;
    return;
  }
  u_[hutil::kWallClockSave] = 1;
  // A stored 0 means that no interval has been set, and 3600 is offered; a stored 600 is offered
  // again.
  const i64 stored = u_[hutil::kWallClockInterval];
  i64 interval = 0;
  gparid("ENTER INTERVAL IN [S] ", s_.line, s_.pos, interval,
         stored == 0 ? kDefaultWallClockInterval : stored, filhlp);
  // Just positive intervals are stored. Answers of 0 or -5 print the message and switch the
  // feature off, while the interval already in the record stays.
  if (interval > 0) {
    u_[hutil::kWallClockInterval] = interval;
  } else {
    settings_message("ERROR");
    u_[hutil::kWallClockSave] = 0;
  }
}

}  // namespace

void homogenization_utilities(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  // The dialogue writes through the record's address without testing it again, so a missing record
  // has to be caught here.
  if (h.utilities <= 0) return;
  UtilitiesDialogue(s, h.utilities).run();
}

}  // namespace vn
