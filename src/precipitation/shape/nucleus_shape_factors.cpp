// The strain energy and surface-area factor of a nucleus: a spherical
// nucleus without misfit strain, for every class until shapes with a fixed
// aspect ratio and elastic misfit are modelled.
#include "precipitation/core/outside_services.hpp"
#include "precipitation/shape/shape.hpp"

namespace vn {

double caleleng(i64 /*state*/, Ws /*w*/) { return 0.0; }

double calsfact(i64 /*state*/, Ws /*w*/) { return 1.0; }

}  // namespace vn
