// Storage of the aqueous model's blocks used by the additions.

#include "rez/gibbs/aqueous_blocks.hpp"

namespace vn {

Reac2Block reac2;
G0electrBlock g0electr;
SixReals g0electa;
SixReals g0dhllsl;
SixReals g0whole;
SixReals g0elwat0;
CompwBlock compw;
BornwBlock bornw;
// Filled by a host; no routine of the engine writes it.
IonstrBlock ionstr;

}  // namespace vn
