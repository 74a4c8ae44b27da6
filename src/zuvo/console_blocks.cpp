#include "zuvo/console_blocks.hpp"

namespace vn {

QbppBlock qbpp;
IntstiBlock intsti;
QconiBlock qconi;
QconrBlock qconr;

void qwacnd(i64 /*unit*/, Ws /*w*/, Ws /*g*/) {}

}  // namespace vn
