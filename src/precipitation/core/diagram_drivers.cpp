#include "precipitation/core/diagram_drivers.hpp"

#include "precipitation/core/precipitation_records.hpp"

namespace vn {

void tksimttt(i64 /*mode*/, i64& root, i64& status, Ws /*rova3*/, Ws /*rez*/, Ws w, Ws /*scratch*/) {
  root = w[kRootWord];
  status = 0;
}

void tksimcct(i64 /*mode*/, i64& root, i64& status, Ws /*rova3*/, Ws /*rez*/, Ws w, Ws /*scratch*/) {
  root = w[kRootWord];
  status = 0;
}

}  // namespace vn
