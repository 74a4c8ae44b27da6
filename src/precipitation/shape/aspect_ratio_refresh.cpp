// The aspect ratios of a class's particles after its size classes changed:
// kept as they are until particle shapes are modelled.
#include "precipitation/shape/shape.hpp"

namespace vn {

void upintasp(i64 /*root*/, i64 /*state*/, Ws /*w*/) {}

}  // namespace vn
