/*
 * Defines the one shared instance of each block, holding its header defaults from program start.
 */
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

PdftBlock pdft;
Qstus1Block qstus1;
Qstus2Block qstus2;
IedensBlock iedens;
IstfilBlock istfil;
QxxblkBlock qxxblk;
Qworki1Block qworki1;
Qworkr1Block qworkr1;
Qworkr2Block qworkr2;
IqspecBlock iqspec;
QspecBlock qspec;

}  // namespace vn
