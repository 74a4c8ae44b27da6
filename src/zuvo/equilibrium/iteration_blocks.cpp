#include "zuvo/equilibrium/iteration_blocks.hpp"

namespace vn {

QmatBlock qmat;
QmatdBlock qmatd;
IqmatBlock iqmat;
Qinvr2bBlock qinvr2b;
QcphstBlock qcphst;
QcppntBlock qcppnt;
QcpvalBlock qcpval;

}  // namespace vn
