/*
 * Four commands ask about how a simulation is to run and keep the answers as words of the main
 * record in the diffusion workspace iw. The questions of a command share one line and position,
 * and most offer the stored setting as the default. A question that fails ends the command with
 * the error pending for the caller. dmnsst, dmnsa and dmnsnl store only after their last answer,
 * while dmnssc stores some on the way and holds the rest back. voksmr later reads several of these
 * words and resolves the automatic ones for the length of a run.
 */
#include "diffusion/console/simulation_settings.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "diffusion/data/data.hpp"
#include "diffusion/data/timestep_limits.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The answer of a YES/NO/AUTO question: A gives -1, Y 1, anything else 0.
i64 yes_no_auto(const std::string& answer) {
  const std::string_view a = trim_blanks(answer);
  // A blank answer counts as NO, and leaving here keeps a[0] below within the text.
  if (a.empty()) return 0;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
  return c == 'A' ? -1 : c == 'Y' ? 1 : 0;
}

// The inverse of yes_no_auto, so that an accepted default gives the stored value back: -1 shows as
// AUTO, which reads as -1 again.
const char* yes_no_auto_text(i64 value) { return value < 0 ? "AUTO" : value == 1 ? "YES" : "NO"; }

// Whether the command line still holds an answer after pos.
bool line_has_more(const std::string& line, i64 pos) {
  // A negative pos is raised to 0, since the conversion to an unsigned type would turn it into a
  // huge index. A pos at or past the end of the line means that nothing is left.
  const std::size_t from = static_cast<std::size_t>(std::max<i64>(pos, 0));
  return from < line.size() && line.find_first_not_of(' ', from) != std::string::npos;
}

// A text question; false when it failed.
bool ask_text(std::string_view prompt, std::string& line, i64& pos, std::string& answer,
              std::string_view def) {
  gparcd(prompt, line, pos, 1, answer, def, filhlp);
  return !error_pending();
}

// The saved starting values of the current time step go when the
// quantity varied at the interfaces changes.
void release_starting_values(Ws iw) {
  const i64 lts = iw[iw[dws::kMainRecord] + mainrec::kCurrentTimeStep];
  // Without a current time step, or one without a start record, there is nothing to release and no
  // message is written.
  if (lts <= 0) return;
  const i64 start = iw[lts + tsrec::kStartValues];
  if (start <= 0) return;
  output_line(" RELEASING OLD STARTING VALUES");
  // Each of the three links is copied out, its records are handed to delrec and the word in the
  // start record is zeroed, so that the start record, which itself stays, no longer points at
  // released words.
  i64 link = iw[start + startrec::kPotentials];
  delrec(link, startrec::kPotentialWords, 1, iw);
  iw[start + startrec::kPotentials] = 0;
  link = iw[start + startrec::kCellBoundaries];
  delrec(link, startrec::kCellBoundaryWords, 1, iw);
  iw[start + startrec::kCellBoundaries] = 0;
  link = iw[start + startrec::kOuterBoundaries];
  delrec(link, startrec::kOuterBoundaryWords, 1, iw);
  iw[start + startrec::kOuterBoundaries] = 0;
}

}  // namespace

void dmnsst(std::string& line, i64& pos, Ws iw) {
  // Every answer is kept aside and stored only when all of them were
  // given and a run can use them: a command abandoned half-way, or
  // refused, leaves the settings as they were.
  const i64 main = iw[dws::kMainRecord];
  double end_time = 0.0;
  gparrd("END TIME FOR INTEGRATION ", line, pos, end_time, loadr(main + mainrec::kEndTime, iw),
         filhlp);
  if (error_pending()) return;
  std::string answer(3, ' ');
  gparcd("AUTOMATIC TIMESTEP CONTROL ", line, pos, 1, answer, "YES", filhlp);
  if (error_pending()) return;
  const bool automatic = yeschk(answer);
  double largest = 0.0;
  // The default is a tenth of the end time just entered, not the stored step: an end time of 500
  // offers 50.
  gparrd(automatic ? "MAX TIMESTEP DURING INTEGRATION " : "TIMESTEP DURING INTEGRATION ", line,
         pos, largest, end_time / 10.0, filhlp);
  if (error_pending()) return;
  double initial = 0.0;
  gparrd("INITIAL TIMESTEP :", line, pos, initial, loadr(main + mainrec::kTimestep, iw), filhlp);
  if (error_pending()) return;
  // Under fixed steps the smallest step is not asked for and equals the largest, so an answer of 2
  // stores 2 in both words.
  double smallest = largest;
  if (automatic) {
    // The default never exceeds the initial step just given: a stored 0.01 with an initial step of
    // 0.001 offers 0.001.
    gparrd("SMALLEST ACCEPTABLE TIMESTEP :", line, pos, smallest,
           std::min(loadr(main + mainrec::kSmallestTimestep, iw), initial), filhlp);
    if (error_pending()) return;
  }
  // A run needs a positive end time and positive steps: a step of 0 never
  // advances the time.
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  // The isfinite test also refuses infinity and NaN. timesteps_are_usable repeats these tests on
  // the stored words before a run, so a rule changed here has to change there too.
  if (!positive(end_time)) {
    st2err(1234, "DMNSST", "END TIME MUST BE POSITIVE");
    return;
  }
  if (!positive(largest) || !positive(initial) || !positive(smallest)) {
    st2err(1234, "DMNSST", "TIMESTEPS MUST BE POSITIVE");
    return;
  }
  // An empty text means that the largest step can advance the time at the end time; otherwise the
  // text itself becomes the error message.
  if (const std::string fault = timestep_advance_fault(end_time, largest);
      !fault.empty()) {
    st2err(1234, "DMNSST", fault);
    return;
  }
  // The word counts the opposite way to the question: 0 is automatic control, 1 a fixed timestep.
  iw[main + mainrec::kTimestepControl] = automatic ? 0 : 1;
  storr(main + mainrec::kTimestep, iw, initial);
  storr(main + mainrec::kSmallestTimestep, iw, smallest);
  storr(main + mainrec::kMaxTimestep, iw, largest);
  storr(main + mainrec::kEndTime, iw, end_time);
}

void dmnsa(std::string& line, i64& pos, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  double relative = 0.0;
  double absolute = 0.0;
  gparrd("MAX RELATIVE ERROR ", line, pos, relative, loadr(main + mainrec::kMaxRelativeError, iw),
         filhlp);
  if (error_pending()) return;
  gparrd("MAX ABSOLUTE ERROR ", line, pos, absolute, loadr(main + mainrec::kMaxAbsoluteError, iw),
         filhlp);
  if (error_pending()) return;
  // Both limits are written together, so an error in the second question leaves the first as it
  // was.
  storr(main + mainrec::kMaxRelativeError, iw, relative);
  storr(main + mainrec::kMaxAbsoluteError, iw, absolute);
}

void dmnsnl(std::string& line, i64& pos, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  // Asks for one real setting with its stored word as the default. The answer goes to a local
  // variable, so that nothing is written before the last question has succeeded.
  auto real = [&](std::string_view prompt, i64 word, double& value) {
    gparrd(prompt, line, pos, value, loadr(main + word, iw), filhlp);
    return !error_pending();
  };
  double squares = 0.0;
  if (!real("REQUIRED SUM OF SQUARES IN NS01A :", mainrec::kSumOfSquares, squares)) return;
  // 0 stands for AUTO in the stored word: 0 is offered as AUTO, and 200 as 200.
  const i64 stored_calls = iw[main + mainrec::kMaxCalls];
  std::string answer(24, ' ');
  if (!ask_text("MAX NUMBER OF CALLS TO CALFUN OF NS01A :", line, pos, answer,
                stored_calls == 0 ? std::string("AUTO") : std::to_string(stored_calls))) {
    return;
  }
  i64 calls = 0;
  const std::string calls_text = to_upper(trim_blanks(answer));
  // AUTO has to be the whole word, in upper or lower case, and leaves calls at 0. Anything else
  // goes to getint, whose error ends the command with nothing stored.
  if (calls_text != "AUTO") {
    i64 at = 1;
    getint(calls_text, at, calls);
    if (error_pending()) return;
  }
  double step = 0.0;
  double max_step = 0.0;
  if (!real("STEP USED BY NS01A :", mainrec::kSolverStep, step)) return;
  if (!real("MAX STEP USED BY NS01A :", mainrec::kSolverMaxStep, max_step)) return;
  // The explanation is written only when the line holds no further answer, so a command given with
  // all its answers on one line runs without it.
  if (!line_has_more(line, pos)) {
    output_line(" MAX NUMBER OF EQUIDISTANT POINTS IN A REGION");
    output_line(" (-1 DISABLES GRIDPOINT REMOVAL)");
  }
  i64 removal = 0;
  gparid("GRIDPOINT REMOVAL NUMBER :", line, pos, removal, iw[main + mainrec::kGridpointRemoval],
         filhlp);
  if (error_pending()) return;
  double fraction = 0.0;
  double scaling = 0.0;
  double driving_force = 0.0;
  if (!real("FRACTION OF REGION ASSIGNED TO THE INTERFACE :", mainrec::kInterfaceFraction,
            fraction)) {
    return;
  }
  if (!real("SMALLEST NUMBER USED IN SCALING FLUX EQUATIONS :", mainrec::kFluxScaling, scaling)) {
    return;
  }
  if (!real("DEFAULT DRIVING FORCE FOR INACTIVE PHASES :", mainrec::kDefaultDrivingForce,
            driving_force)) {
    return;
  }
  // From here on nothing can fail, so the eight settings change together or not at all.
  storr(main + mainrec::kSumOfSquares, iw, squares);
  iw[main + mainrec::kMaxCalls] = calls;
  storr(main + mainrec::kSolverStep, iw, step);
  storr(main + mainrec::kSolverMaxStep, iw, max_step);
  iw[main + mainrec::kGridpointRemoval] = removal;
  storr(main + mainrec::kInterfaceFraction, iw, fraction);
  storr(main + mainrec::kFluxScaling, iw, scaling);
  storr(main + mainrec::kDefaultDrivingForce, iw, driving_force);
}

void dmnssc(std::string& line, i64& pos, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  // print, flux and deltas, and further down implicity and change, wait in local variables until
  // the last question is answered; the other settings are stored as soon as their answer is
  // accepted.
  i64 print = 0;
  gparid("NS01A PRINT CONTROL :", line, pos, print, iw[main + mainrec::kSolverPrint], filhlp);
  if (error_pending()) return;
  double flux = 0.0;
  gparrd("FLUX CORRECTION FACTOR :", line, pos, flux, loadr(main + mainrec::kFluxCorrection, iw),
         filhlp);
  if (error_pending()) return;
  i64 deltas = 0;
  gparid("NUMBER OF DELTA TIMESTEPS IN CALLING ZUZAVO:", line, pos, deltas,
         iw[main + mainrec::kDeltaTimesteps], filhlp);
  if (error_pending()) return;
  std::string answer(24, ' ');
  if (!ask_text("CHECK INTERFACE POSITION ", line, pos, answer,
                yes_no_auto_text(iw[main + mainrec::kCheckInterface]))) {
    return;
  }
  // A stored -1 leaves the choice to the run: voksmr starts from 0, sets 1 when it finds a liquid
  // phase, and puts the -1 back at its end.
  iw[main + mainrec::kCheckInterface] = yes_no_auto(answer);

  answer.assign(24, ' ');
  const i64 old_kind = iw[main + mainrec::kUnknownKind];
  if (!ask_text("VARY POTENTIALS OR ACTIVITIES OR LNAC :", line, pos, answer,
                old_kind == 0 ? "POTENTIAL" : "ACTIVITIES")) {
    return;
  }
  // POTENTIAL, the prompt's and the default's word, means the same as ZUR.
  const std::string vary = to_upper(trim_blanks(answer));
  // Starting from the old kind means that an answer with none of the known beginnings changes
  // nothing. Three letters decide, so ACT and ACTIVITIES both give 1.
  i64 kind = old_kind;
  if (vary.starts_with("ZUR") || vary.starts_with("POT")) kind = 0;
  if (vary.starts_with("ACT")) kind = 1;
  if (vary.starts_with("LNA")) kind = 2;
  iw[main + mainrec::kUnknownKind] = kind;
  // The test against the old kind keeps the saved starting values when the same quantity is chosen
  // again.
  if (kind != old_kind) release_starting_values(iw);

  answer.assign(24, ' ');
  if (!ask_text("ALLOW AUTOMATIC SWITCHING OF VARYING ELEMENT :", line, pos, answer,
                iw[main + mainrec::kVaryingSwitch] == 0 ? "YES" : "NO")) {
    return;
  }
  // Stored the opposite way to the answer: YES, switching allowed, is 0 and NO is 1.
  iw[main + mainrec::kVaryingSwitch] = yeschk(answer) ? 0 : 1;

  // Room for more than three digits, so that 1000 is refused rather than
  // read as 100.
  std::string save(8, ' ');
  if (!ask_text("SAVE WORKSPACE ON FILE (YES,NO,0-999)", line, pos, save,
                iw[main + mainrec::kSaveWorkspace] != 0 ? "YES" : "NO")) {
    return;
  }
  i64 option = 0;
  i64 at = 1;
  // The answer is tried as a number first, and only text that getint refuses is read as YES or NO.
  // So 25 gives 25, YES gives 1, NO gives 0, and 1000 is refused.
  getint(trim_blanks(save), at, option);
  if (error_pending()) {
    // The error from getint must be cleared here, since ask_text reports failure while any error
    // is pending and the next question would end the command.
    reserr();
    const std::string_view s = trim_blanks(save);
    option = !s.empty() && (s[0] == 'Y' || s[0] == 'y') ? 1 : 0;
  } else if (option > 999) {
    st2err(1234, "DMNSSC", "ILLEGAL OPTION");
    return;
  }
  iw[main + mainrec::kSaveWorkspace] = option;

  const double old_implicity = loadr(main + mainrec::kImplicity, iw);
  std::string implicity_default = "AUTO";
  // A stored value outside 0 to 1, such as the -1 of the automatic choice, is offered as AUTO.
  if (old_implicity >= 0.0 && old_implicity <= 1.0) {
    std::string text(24, ' ');
    i64 p = 1;
    wrinum(text, p, 3, 0, old_implicity);
    implicity_default = std::string(trim_blanks(text));
  }
  answer.assign(24, ' ');
  if (!ask_text("DEGREE OF IMPLICITY WHEN INTEGRATING PDEs (AUTO, 0 -> 0.5 -> 1):", line, pos,
                answer, implicity_default)) {
    return;
  }
  double implicity = -1.0;
  at = 1;
  getrel(trim_blanks(answer), at, implicity);
  // Any text that getrel cannot read counts as AUTO. The -1 is set again so that nothing getrel
  // may have left in the variable counts. voksmr turns it into 0.5 for the classic model or 1 for
  // the homogenization model during the run.
  if (error_pending()) {
    reserr();
    // A typed -1 does not reach this branch: it reads as a number and is refused below, so AUTO
    // has to be given as a word.
    implicity = -1.0;
  } else if (implicity < 0.0 || implicity > 1.0) {
    st2err(1234, "DMNSSC", "ILLEGAL VALUE ");
    return;
  }

  double change = 0.0;
  gparrd("MAX TIMESTEP CHANGE PER TIMESTEP :", line, pos, change,
         loadr(main + mainrec::kMaxTimestepChange, iw), filhlp);
  if (error_pending()) return;

  answer.assign(24, ' ');
  if (!ask_text("USE FORCED STARTING VALUES IN EQUILIBRIUM CALCULATION ", line, pos, answer,
                yes_no_auto_text(iw[main + mainrec::kForcedStartValues]))) {
    return;
  }
  iw[main + mainrec::kForcedStartValues] = yes_no_auto(answer);

  answer.assign(24, ' ');
  if (!ask_text("ALWAYS CALCULATE STIFFNES MATRIX IN ZUZAVO ", line, pos, answer,
                iw[main + mainrec::kStiffnessMatrix] != 0 ? "YES" : "NO")) {
    return;
  }
  const bool stiffness = yeschk(answer);
  iw[main + mainrec::kStiffnessMatrix] = stiffness ? 1 : 0;
  // Without the matrix calculated every time the degree has to be 1, so NO here overrides both an
  // earlier 0.5 and AUTO, with a message. This is why implicity is not stored straight after its
  // own question.
  if (!stiffness && implicity != 1.0) {
    implicity = 1.0;
    output_line(" SETTING DEGREE OF IMPLICITY TO 1");
  }

  answer.assign(24, ' ');
  if (!ask_text("CALCULATE RESIDUAL FOR DEPENDENT COMPONENT", line, pos, answer,
                iw[main + mainrec::kDependentResidual] != 0 ? "YES" : "NO")) {
    return;
  }
  iw[main + mainrec::kDependentResidual] = yeschk(answer) ? 1 : 0;

  // The answers held back are written last, implicity with the value it has after the stiffness
  // question.
  iw[main + mainrec::kSolverPrint] = print;
  storr(main + mainrec::kFluxCorrection, iw, flux);
  iw[main + mainrec::kDeltaTimesteps] = deltas;
  storr(main + mainrec::kImplicity, iw, implicity);
  storr(main + mainrec::kMaxTimestepChange, iw, change);
}

}  // namespace vn
