// Main-record initialisation: the global pressure function and the main
// record with its default settings, made once for a diffusion workspace.
#include "diffusion/data/diffusion_setup.hpp"

#include <string>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

// Reals of the main record and their defaults; the integers follow.
struct RealDefault {
  // Offset inside the main record, not a workspace index; make_main_record adds the record address
  // m, so kTimestep (word 2) lands in word m + 2.
  i64 word;
  double value;
};
// Kept apart from the integer table because these values go in through storr as bit copies; a
// plain assignment to the integer word would convert the number instead.
constexpr RealDefault kRealDefaults[] = {
    {mainrec::kTimestep, 1e-7},
    {mainrec::kMaxRelativeError, 0.05},
    {mainrec::kMaxAbsoluteError, 1e-5},
    {mainrec::kMaxTimestep, 0.01},
    {mainrec::kEndTime, 0.1},
    {mainrec::kSolverStep, 1e-4},
    {mainrec::kSolverMaxStep, 1e12},
    {mainrec::kSmallestTimestep, 1e-7},
    {mainrec::kFluxCorrection, 1.0},
    {mainrec::kSumOfSquares, 1e-16},
    {mainrec::kInterfaceFraction, 0.05},
    {mainrec::kFluxScaling, 1e-16},
    {mainrec::kDefaultDrivingForce, 0.01},
    {mainrec::kImplicity, -1.0},
    {mainrec::kMaxTimestepChange, 2.0},
    {mainrec::kTemperatureStep, 1.0},
};
struct IntegerDefault {
  i64 word;
  i64 value;
};
constexpr IntegerDefault kIntegerDefaults[] = {
    {mainrec::kEngineSetting, 300},    {mainrec::kSaveWorkspace, 1},
    {mainrec::kDeltaTimesteps, 2},     {mainrec::kCheckInterface, -1},
    {mainrec::kGridpointRemoval, 75},  {mainrec::kUnknownKind, 1},
    {mainrec::kForcedStartValues, -1}, {mainrec::kStiffnessMatrix, 1},
};
// Must match the 32 words of 8 characters that mainrec::kStoreFileName spans (words 20-51); a
// larger count would run into kStoreFileState in word 52.
constexpr i64 kStoreFileNameChars = 256;

// The pressure function "P": one range of TIME from 0 without upper limit
// of value 100000, read by the time-function prompt from a built line.
void make_pressure_function(std::string& line, Ws iw) {
  i64 f = 0;
  dtake(f, funcrec::kWords, iw);
  // Without a record the header word stays 0, so a later dmnini call that finds no current time
  // step tries again.
  if (f <= 0) return;
  iw[dws::kFunctions] = f;
  FunctionView(iw, f)[funcrec::kReserved] = 0;
  storc(1, iw.at(f + funcrec::kName), "P");
  const std::string text = "0 " + fmt_e(100000.0, 12, 5, 1) + "; * N";
  // The buffer keeps its length when it is longer than the command and grows when it is shorter,
  // so the command is never cut.
  line = fixed_width(text, std::max(line.size(), text.size()));
  i64 pos = 0;
  // The address passed is that of the record's kFirstRange word, the anchor for the range built
  // from the line.
  dprmp3("P", line, pos, f + funcrec::kFirstRange, iw);
}

void make_main_record(std::string& name, Ws iw) {
  i64 m = 0;
  dtake(m, mainrec::kWords, iw);
  if (m <= 0) return;
  iw[dws::kMainRecord] = m;
  for (const RealDefault& d : kRealDefaults) storr(m + d.word, iw, d.value);
  for (const IntegerDefault& d : kIntegerDefaults) iw[m + d.word] = d.value;
  storc(kStoreFileNameChars, iw.at(m + mainrec::kStoreFileName),
        std::string(kStoreFileNameChars, ' '));
  // Zero marks that no time step is current; dmnini tests this word on its next call.
  MainView(iw, m)[mainrec::kCurrentTimeStep] = 0;
  vokgs.spare_switch = 0;
  vokgs.linear_grid_motion = 0;
  std::fill(name.begin(), name.end(), ' ');
}

}  // namespace

void dmnini(i64 quiet, i64& lts, i64& lcell, std::string& line, std::string& name, Ws iw, Ws rez,
            Ws p3) {
  // Global minimisation stays off for the diffusion calculations.
  roptim2.mode = -2;
  if (quiet == 0) {
    i64* options = p3.at(r3h::kOptions);
    setb(rova3_option::kPositiveHessian, options);
    setb(rova3_option::kGlobalOff, options);
    setb(rova3_option::kStepControl, options);
  }
  const i64 main = iw[dws::kMainRecord];
  // On a first call main is 0, and reading through it would take word 59 of the workspace itself
  // for the step.
  const i64 step = main > 0 ? MainView(iw, main)[mainrec::kCurrentTimeStep] : 0;
  if (step > 0) {
    lts = step;
    if (quiet == 0) {
      unit_write_line(output_unit(), " TIME STEP AT TIME " +
                                         fmt_e(TimeStepView(iw, step)[tsrec::kTime], 12, 5, 1));
    }
    lcell = TimeStepView(iw, step)[tsrec::kFirstCell];
  } else {
    lts = 0;
    lcell = 0;
    if (quiet == 0) write_list(output_unit(), {"NO TIME STEP DEFINED "});
    // Any function already on the chain, whatever its name, keeps "P" from being made.
    if (iw[dws::kFunctions] == 0) make_pressure_function(line, iw);
  }
  // Comes after the step lookup without harm: a new record has no current step, which agrees with
  // the zeros already given to lts and lcell.
  if (iw[dws::kMainRecord] == 0) make_main_record(name, iw);
  if (quiet == 0) dcvldt(iw, rez);
}

}  // namespace vn
