#include "zuvo/console/point_dump.hpp"

namespace vn {

void qb1dmp(i64& code, Ws /*scratch*/, Ws /*w*/, Ws /*g*/) {
  // Without an open dump, a point is written nowhere (mode 0) and there is
  // no list unit (0); a new line needs no mark.
  if (code == 0 || code == -1) code = 0;
}

}  // namespace vn
