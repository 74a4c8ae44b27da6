#include "precipitation/core/nucleation_sites.hpp"

#include "precipitation/core/precipitation_records.hpp"

namespace vn {

double getsn(i64 class_record, i64 time_record, Ws w) {
  const ClassView k(w, class_record);
  const i64 kind = k[pclass::kSiteKind];
  if (kind >= 0 && kind <= 5) return TimeView(w, time_record)[ptime::sites(kind)];
  if (kind == 6) return PrecipitateView(w, k[pclass::kPrecipitate])[pprec::kSitesKind6];
  return 0.0;
}

}  // namespace vn
