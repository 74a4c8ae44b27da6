// Accessors of single settings of the precipitation workspace that the
// simulation core uses: the zero-volume flag of an element, the alloy,
// matrix and particle compositions.
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/host/host.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

void szve1(i64 /*root*/, i64 element, i64 flag, Ws w) {
  PrecipitationElementView(w, element)[pelem::kZeroVolume] = flag;
}

// Copies the stored composition out as it stands, so x needs room for element_count values. With
// no elements it writes a message to the output unit and leaves x untouched; nothing is returned
// to tell the caller.
void gavc(i64 root, double* x, Ws w) {
  const i64 nel = element_count(root, w);
  if (nel == 0) {
    write_list(output_unit(), {"ERROR IN GAVC, NUMBER OF ELEMENT NOT SET IN LEI"});
    return;
  }
  const PrecipitationConditionView c = condition_of(root, w);
  for (i64 i = 1; i <= nel; ++i) x[i - 1] = c[nth(pcond::kAlloyComposition, i)];
}

// The root argument is ignored: the element count comes from the root kept in the workspace's
// kRootWord, which must therefore be set before the call.
void samc(i64 /*root*/, i64 time_record, const double* x, Ws w) {
  const i64 nel = element_count(w[kRootWord], w);
  const TimeView t(w, time_record);
  for (i64 i = 1; i <= nel; ++i) t[nth(ptime::kMatrixComposition, i)] = x[i - 1];
}

void gainpc(i64 /*root*/, i64 class_record, double* x, Ws w) {
  const i64 nel = element_count(w[kRootWord], w);
  const ClassView k(w, class_record);
  for (i64 i = 1; i <= nel; ++i) x[i - 1] = k[nth(pclass::kComposition, i)];
}

// Clears the second matrix as well, so the order of calls matters: a second matrix stored by
// ftsma2 is lost if ftsmat runs after it.
void smpind_singl_mat(i64 root, i64 phase, i64 set, Ws w) {
  const TimeView start(w, RootView(w, root)[proot::kStartTime]);
  start[ptime::kMatrixPhase] = phase;
  start[ptime::kMatrixSet] = set;
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kSecondMatrixPhase] = 0;
  c[pcond::kSecondMatrixSet] = 0;
}

void sppind(i64 precipitate, i64 phase, Ws w) { PrecipitateView(w, precipitate)[pprec::kPhase] = phase; }

void spcind(i64 precipitate, i64 set, Ws w) { PrecipitateView(w, precipitate)[pprec::kSet] = set; }

void ssize(i64 root, double s, Ws w) { condition_of(root, w)[pcond::kSystemSize] = s; }

// Stores u without a check or conversion. ftscom and ftscow first turn their fractions into u with
// x2u or w2u, and hand the amount from the same conversion to ssize.
void savc(i64 root, const double* u, Ws w) {
  const i64 nel = element_count(root, w);
  const PrecipitationConditionView c = condition_of(root, w);
  for (i64 i = 1; i <= nel; ++i) c[nth(pcond::kAlloyComposition, i)] = u[i - 1];
}

// Key 1 sets dtcontrol[4] and key 2 sets dtcontrol[3]; another key changes neither. kAccuracy goes
// to 0 whatever the key.
void setac(i64 root, i64 key, double value, Ws w) {
  if (key == 1) dtcontrol[4] = value;
  if (key == 2) dtcontrol[3] = value;
  condition_of(root, w)[pcond::kAccuracy] = 0;
}

void smetp(i64 root, i64 method, Ws w) { condition_of(root, w)[pcond::kSizeClassMode] = method; }

i64 gmetp(i64 root, Ws w) { return condition_of(root, w)[pcond::kSizeClassMode]; }

void sintm(i64 /*model*/) {}

}  // namespace vn
