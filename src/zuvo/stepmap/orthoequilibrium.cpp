// Ortho-equilibrium driving force. With the precipitate composition unknown
// the precipitate is dormant beside the matrix, so that the calculation
// gives its composition of largest driving force; with it given, the
// driving force is the difference of the composition-weighted chemical
// potentials of the matrix alone and of the precipitate alone at that
// composition.
#include "zuvo/stepmap/orthoequilibrium.hpp"

#include <cmath>
#include <cstdlib>

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {

namespace {

constexpr const char* kRoutine = "QORTHDE";
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeMu = 9;
constexpr i64 kCodeDgm = -76;
constexpr i64 kCodeX = 102;
constexpr i64 kCodeXPhase = 106;
constexpr i64 kCodeW = 113;
constexpr i64 kCodeWPhase = 117;
constexpr i64 kCodeN = 121;
constexpr double kStandardP = 101325.0;
constexpr double kSumTolerance = 1e-12;
constexpr double kUnknownComposition = 1e-10;

class Ortho {
 public:
  Ortho(i64 mode, i64 nc, Ws w, Ws g) : mass_(std::llabs(mode) == 2), nc_(nc), w_(w), g_(g) {}

  void condition(i64 code, i64 component, double value) {
    const i64 indices[4] = {component, 0, 0, 0};
    const double one = 1.0;
    qscond(1, code, indices, &one, value, 0.0, 0, -1, 0, w_, g_);
  }
  // X (or W) of components 1 to NC - 1.
  void composition(const double* x) {
    for (i64 k = 1; k < nc_; ++k) condition(mass_ ? kCodeW : kCodeX, k, x[k - 1]);
  }
  void status(i64 phase, i64 set, i64 status, double amount) {
    if (!error_pending()) qphsts(phase, set, status, amount, w_, g_);
  }
  void default_constitution(i64 record) {
    if (!error_pending()) qgdyf(record, w_, g_);
  }
  void compute() {
    if (error_pending()) return;
    i64 request = 0;
    qequil(0, request, w_, g_);
  }
  double value(i64 code, i64 i1, i64 i2 = 0, i64 i3 = 0) {
    const i64 indices[4] = {i1, i2, i3, 0};
    double v = 0.0;
    if (!error_pending()) qvacal(0, code, indices, v, w_, g_);
    return v;
  }
  // X (or W) of every component in the phase.
  void phase_composition(i64 phase, i64 set, double* out) {
    for (i64 k = 1; k <= nc_; ++k) out[k - 1] = value(mass_ ? kCodeWPhase : kCodeXPhase, phase, set, k);
  }
  void potentials(double* amu) {
    for (i64 k = 1; k <= nc_; ++k) amu[k - 1] = value(kCodeMu, k);
  }

 private:
  bool mass_;
  i64 nc_;
  Ws w_;
  Ws g_;
};

}  // namespace

void qorthde(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
             const double* composition, double t, double& df, double* xp, double* xim,
             double* xip, double* amu, double* /*work*/, Ws w, Ws g) {
  const i64 nc = w[r3h::kComponentCount];
  if (mode == 0 || std::llabs(mode) > 2) {
    st2err(701, kRoutine, "No such mode !");
    return;
  }
  double sum = 0.0;
  for (i64 k = 0; k < nc; ++k) sum += composition[k];
  if (std::abs(sum - 1.0) > kSumTolerance) {
    st2err(702, kRoutine, "Total concentration greater than 1 !");
    return;
  }
  if (t <= 0.0) {
    st2err(703, kRoutine, "Temperature not given !");
    return;
  }
  Ortho o(mode, nc, w, g);
  i64 matrix_record = 0;
  i64 precipitate_record = 0;
  qffind(matrix_record, matrix, matrix_set, w);
  if (!error_pending()) qffind(precipitate_record, precipitate, precipitate_set, w);
  qclearc(w);
  qsuspha(w);
  if (!error_pending()) {
    for (i64 k = 0; k < nc; ++k) {
      xim[k] = 0.0;
      xip[k] = 0.0;
      amu[k] = 0.0;
    }
  }
  o.status(matrix, matrix_set, 1, 1.0);
  o.condition(kCodeT, 0, t);
  o.condition(kCodeP, 0, kStandardP);
  o.condition(kCodeN, 0, 1.0);
  o.composition(composition);
  o.default_constitution(matrix_record);
  bool both = false;
  if (!error_pending() && xp[0] < kUnknownComposition) {
    o.status(precipitate, precipitate_set, kStatusDormant, 0.0);
    o.default_constitution(precipitate_record);
    o.compute();
    o.phase_composition(precipitate, precipitate_set, xp);
    const double dgm = o.value(kCodeDgm, precipitate, precipitate_set);
    if (!error_pending()) df = dgm * qrt(g);
    both = !error_pending() && df > 0.0 && mode > 0;
  } else if (!error_pending()) {
    o.compute();
    o.potentials(amu);
    double weighted = 0.0;
    for (i64 k = 0; k < nc; ++k) weighted += xp[k] * amu[k];
    o.status(matrix, matrix_set, kStatusSuspended, 0.0);
    o.status(precipitate, precipitate_set, 1, 1.0);
    o.composition(xp);
    o.default_constitution(precipitate_record);
    o.compute();
    o.potentials(amu);
    for (i64 k = 0; k < nc; ++k) weighted -= xp[k] * amu[k];
    if (!error_pending()) df = weighted;
    both = !error_pending() && df > 0.0 && mode > 0;
    // The two phases are computed together at the overall composition, as
    // when the precipitate composition is not given, not at the
    // precipitate's own.
    if (both) o.composition(composition);
  }
  if (both) {
    o.status(matrix, matrix_set, 1, 1.0);
    o.status(precipitate, precipitate_set, 1, 1.0);
    o.default_constitution(matrix_record);
    o.default_constitution(precipitate_record);
    o.compute();
    o.phase_composition(precipitate, precipitate_set, xip);
    o.phase_composition(matrix, matrix_set, xim);
    o.potentials(amu);
  }
  // The clean-up runs also after an error, which is then set again.
  const KeepPendingError keep;
  qclearc(w);
  qentpha(w);
}

}  // namespace vn
