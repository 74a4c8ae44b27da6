#include "numerics/solver_status.hpp"

namespace vn {

Vokcm5Block vokcm5;
SnserrBlock snserr;
VokdbgBlock vokdbg;

}  // namespace vn
