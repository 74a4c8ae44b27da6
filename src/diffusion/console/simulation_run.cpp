#include "diffusion/console/simulation_run.hpp"

#include <algorithm>
#include <string>

#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/homogenization/homogenization_run.hpp"
#include "diffusion/homogenization/record_release.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Whether the global function named `name` has a range.
bool function_set(char name, Ws iw) {
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    std::string stored(1, ' ');
    loadc(1, iw.at(f + funcrec::kName), stored);
    if (stored[0] == name && iw[f + funcrec::kFirstRange] != 0) return true;
  }
  return false;
}

// Releases the classic model's interpolation-scheme record.
void release_interpolation_record(i64 main, Ws iw) {
  i64& record = iw[main + mainrec::kInterpolationSchemes];
  if (record <= 0) return;
  const i64 n = iw[record + schemerec::kCount];
  if (n >= 1) {
    const i64 words = std::max<i64>(n, 2);
    if (iw[record + schemerec::kNumbers] > 0) drels(iw[record + schemerec::kNumbers], words, iw);
    if (iw[record + schemerec::kPhases] > 0) drels(iw[record + schemerec::kPhases], words, iw);
  }
  drels(record, 4, iw);
  record = 0;
}

}  // namespace

void voksmr(bool&, i64& no_questions, i64& cell, Ws iw, Ws rova3, Ws rez, Ws scratch, Ws large,
            i64 large_size, Ws small, Ws console, Ws) {
  const i64 main = iw[dws::kMainRecord];
  if (main <= 0) {
    st2err(1234, "VOLKEN", "NO MAIN RECORD");
    return;
  }
  const bool homogenization = iw[dws::kModelSelection] == 1;
  const double implicity = loadr(main + mainrec::kImplicity, iw);
  if (implicity < 0.0 || implicity > 1.0) {
    if (homogenization) {
      output_line("DEGREE OF IMPLICITY SET TO EULER BACKWARD");
      storr(main + mainrec::kImplicity, iw, 1.0);
    } else {
      output_line("DEGREE OF IMPLICITY SET TO TRAPEZOIDAL RULE");
      storr(main + mainrec::kImplicity, iw, 0.5);
    }
    unit_flush(output_unit());
  }
  const i64 check_interface = iw[main + mainrec::kCheckInterface];
  const i64 forced_start = iw[main + mainrec::kForcedStartValues];
  if (check_interface == -1) iw[main + mainrec::kCheckInterface] = 0;
  if (forced_start == -1) iw[main + mainrec::kForcedStartValues] = 0;

  const bool temperature =
      function_set('T', iw) ||
      (function_set('Q', iw) && loadr(main + mainrec::kInitialTemperature, iw) > 0.0);
  if (!temperature) {
    st2err(1234, "VOLKEN", "TEMPERATURE NOT SET");
  } else if (!function_set('P', iw)) {
    st2err(1234, "VOLKEN", "PRESSURE NOT SET");
  } else if (homogenization) {
    const i64 root = iw[dws::kHomogenization];
    if (root > 0) RecordView<HomRootRecord>(iw, root)[hroot::kLimitSpan] = 0;
    output_line("STARTING SIMULATION USING HOMOGENIZATION MODEL");
    output_line(std::string(46, '-'));
    unit_flush(output_unit());
    reserr();
    iw[main + mainrec::kSearchCancelled] = 0;
    // What a previous run left goes first; its release reports nothing.
    i64 status = 0;
    if (root > 0) mrxrel_all(0, root, iw, rez, rova3, status);
    i64 error = 0;
    mrxwsinit(iw, rova3, rez, scratch, reinterpret_cast<double*>(large.data()), large_size, error,
              no_questions);
    no_questions = kFalse;
  } else {
    set_cancellation_in_progress(false);
    iw[main + mainrec::kSearchCancelled] = 0;
    release_interpolation_record(main, iw);
    // The composition vector in the small scratch workspace; the
    // diffusion step's work area in four fifths of the large one, the
    // coordinates in its last fifth.
    const i64 work = large_size - large_size / 5;
    double* w = reinterpret_cast<double*>(large.data());
    double* b = w + work;
    double* a = reinterpret_cast<double*>(small.data());
    dmnsr(cell, iw, rova3, scratch, rez, console, a, work, w, b);
    no_questions = kFalse;
  }
  storr(main + mainrec::kImplicity, iw, implicity);
  iw[main + mainrec::kCheckInterface] = check_interface;
  iw[main + mainrec::kForcedStartValues] = forced_start;
}

}  // namespace vn
