// The shape and curvature factors of particles that the growth rates
// scale by: every particle counts as a sphere (factor 1) until particle
// shapes are modelled.
#include "precipitation/shape/shape.hpp"

namespace vn {

double calcshpf(i64 /*size_class*/, i64 /*selector*/, Ws /*w*/) { return 1.0; }

double calcurv1(i64 /*size_class*/, i64 /*selector*/, Ws /*w*/) { return 1.0; }

double calavcur(i64 /*state*/, Ws /*w*/) { return 1.0; }

}  // namespace vn
