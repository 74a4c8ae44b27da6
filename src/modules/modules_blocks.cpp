// Global blocks owned by the application modules.
#include "modules/modules.hpp"

namespace vn {

HslmsgBlock hslmsg;
CscheilBlock cscheil;
WordBlock<1> shcmod;

}  // namespace vn
