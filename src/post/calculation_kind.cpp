#include "post/calculation_kind.hpp"

namespace vn {

// Until the post-processor's diagram set-up classifies the axes, every
// calculation is of the plain kind; the axis count that the caller's axis
// numbering left in qispax stays as it is.
i64 ip3iso(Ws /*w*/) { return 0; }

}  // namespace vn
