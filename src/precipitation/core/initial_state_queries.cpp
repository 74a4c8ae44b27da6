// Whether classes start from an initial size distribution.
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"

namespace vn {

// The walk ends at the first class that qualifies, and an empty class chain gives kFalse.
i64 haveini(i64 root, Ws w) {
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (is_true(isinitil(k, w))) return kTrue;
  }
  return kFalse;
}

i64 isinitil(i64 class_record, Ws w) {
  return logical_word(ClassView(w, class_record)[pclass::kInitialDistribution] != 0);
}

// Narrower than haveini: a negative flag counts there, since isinitil tests against zero, but not
// here.
i64 prexistd(i64 root, Ws w) {
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (ClassView(w, k)[pclass::kInitialDistribution] > 0) return kTrue;
  }
  return kFalse;
}

}  // namespace vn
