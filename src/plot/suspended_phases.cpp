#include "plot/suspended_phases.hpp"

namespace vn {

QsusphBlock qsusph;

}  // namespace vn
