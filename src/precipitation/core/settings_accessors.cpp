// Accessors of single settings of the precipitation workspace that the
// simulation core uses: the zero-volume flag of an element, the alloy,
// matrix and particle compositions.
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

void szve1(i64 /*root*/, i64 element, i64 flag, Ws w) {
  PrecipitationElementView(w, element)[pelem::kZeroVolume] = flag;
}

void gavc(i64 root, double* x, Ws w) {
  const i64 nel = element_count(root, w);
  if (nel == 0) {
    write_list(output_unit(), {"ERROR IN GAVC, NUMBER OF ELEMENT NOT SET IN LEI"});
    return;
  }
  const PrecipitationConditionView c = condition_of(root, w);
  for (i64 i = 1; i <= nel; ++i) x[i - 1] = c[nth(pcond::kAlloyComposition, i)];
}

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

}  // namespace vn
