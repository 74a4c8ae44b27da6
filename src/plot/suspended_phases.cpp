#include "plot/suspended_phases.hpp"

namespace vn {

WordBlock<31> qsusph;

}  // namespace vn
