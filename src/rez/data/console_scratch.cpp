#include "rez/data/console_scratch.hpp"

namespace vn {

IslaskBlock islask;
RslaskBlock rslask;
DslaskBlock dslask;
CslaskBlock cslask;

}  // namespace vn
