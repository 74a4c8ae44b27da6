// Equilibrium fallback and phase-fraction derivatives of the homogenization
// model.
#include "diffusion/homogenization/equilibrium_fallback.hpp"

#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/start_values.hpp"

namespace vn {

namespace {

constexpr i64 kLineLength = 512;

// The text is padded with blanks to the length that is also passed to qequic, so the two must stay
// equal.
void command(std::string_view text, Ws rova3, Ws scratch, Ws rez) {
  std::string line(text);
  line.resize(kLineLength, ' ');
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, kLineLength);
}

bool failed() {
  i64 code = 0;
  return sg2err(code);
}

}  // namespace

// Tries qequil in mode 0, then in mode 1, then a computation with global minimization switched on.
// Each pending error is cleared before the next attempt, otherwise it would be taken for a failure
// of that attempt. error is set only when the last one fails.
void mrxcomp_equil(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, i64& error) {
  RecordView<HomSystemRecord> system(iw, RecordView<HomRootRecord>(iw, settings)[hroot::kSystemRecord]);
  if (system[hsys::kForcedStartValues] == 1) {
    std::string answer = "F";
    answer.resize(128, ' ');
    i64 pos = 0;
    qstart(answer, pos, 1, rova3, rez);
  }
  i64 result = 0;
  qequil(0, result, rova3, rez);
  if (!failed()) return;
  reserr();
  qequil(1, result, rova3, rez);
  if (!failed()) return;
  reserr();
  set_rova3_option(rova3, rova3_option::kGlobalOffByUser, false);
  command("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!", rova3, scratch, rez);
  command(concat({rova3_command::kComputeEquilibrium, ";!"}), rova3, scratch, rez);
  if (failed()) {
    error = 1;
    reserr();
  }
  // Runs after success and failure alike, so the fallback does not leave global minimization on
  // for a run that has it off.
  if (system[hsys::kGlobalMinimization] == 0) {
    command("ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!", rova3, scratch, rez);
  }
}

// Differentiates the fractions g[q] / s, with s the sum of all g. On entry derivatives holds n * n
// * m values followed by m phase weights; on return its first n * m hold the result, phase by
// phase. work needs (n + 4) * m reals.
void mrxdfdn(i64 n, i64 m, const i64* substitutional, double* derivatives, const double* phase_x,
             double* work) {
  double* g = work;
  double* off = work + m;
  double* diag = work + 2 * m;
  double* d = work + 3 * m;
  double* phase_sums = work + (n + 3) * m;
  const double* weights = derivatives + n * n * m;
  double s = 0.0;
  for (i64 p = 0; p < m; ++p) {
    double content = 0.0;
    for (i64 k = 0; k < n; ++k) content += substitutional[k] == 1 ? phase_x[p * n + k] : 0.0;
    g[p] = weights[p] * content;
    s += g[p];
  }
  if (s == 0.0) {
    // No substitutional content: the fractions do not depend on the amounts.
    for (i64 i = 0; i < n * m; ++i) derivatives[i] = 0.0;
    return;
  }
  for (i64 p = 0; p < m; ++p) {
    // With g = 1 and 3, s is 4: off is -1/16 and -3/16, diag is 3/16 and 1/16. For a change in one
    // phase the terms cancel, as the fractions keep their sum.
    off[p] = -g[p] / (s * s);
    diag[p] = off[p] + 1.0 / s;
  }
  for (i64 j = 0; j < n; ++j) {
    // G(p, j): the change of phase p's substitutional amount.
    for (i64 p = 0; p < m; ++p) {
      double sum = 0.0;
      for (i64 k = 0; k < n; ++k) {
        if (substitutional[k] == 1) sum += derivatives[j + k * n + p * n * n];
      }
      phase_sums[p] = sum;
    }
    for (i64 q = 0; q < m; ++q) {
      double v = 0.0;
      for (i64 p = 0; p < m; ++p) v += phase_sums[p] * (p == q ? diag[q] : off[q]);
      d[q * n + j] = v;
    }
  }
  // Copied only now, because the result overlaps the input that the loops above still read.
  for (i64 i = 0; i < n * m; ++i) derivatives[i] = d[i];
}

}  // namespace vn
