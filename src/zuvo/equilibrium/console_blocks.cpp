/*
 * Defines the shared instances of the console's setting and expression blocks.
 */
#include "zuvo/equilibrium/console_blocks.hpp"

namespace vn {

QbppBlock qbpp;
IntstiBlock intsti;
QconiBlock qconi;
QconrBlock qconr;

}  // namespace vn
