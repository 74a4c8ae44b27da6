// Storage of the FACT quasichemical model's table block, which the phase
// engine clears for every calculation.

#include "rez/gibbs/outside_services.hpp"

namespace vn {

Gesfq4Block gesfq4;

}  // namespace vn
