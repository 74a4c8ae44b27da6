// The compositions of the classes' initial particles. Until the initial
// distributions are built here, the given composition is left as it is.
#include "precipitation/core/outside_services.hpp"

namespace vn {

void getmfmfe(i64 /*root*/, i64 /*klass*/, double* /*x*/, Ws /*rez*/, Ws /*w*/) {}
void getmolef(i64 /*root*/, i64 /*klass*/, double* /*x*/, Ws /*rez*/, Ws /*w*/) {}

}  // namespace vn
