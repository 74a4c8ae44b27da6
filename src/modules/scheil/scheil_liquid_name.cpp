#include "modules/scheil/scheil_liquid_name.hpp"

namespace vn {

CfshlqBlock cfshlq;

}  // namespace vn
