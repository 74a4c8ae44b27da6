// The global blocks of the post-processor.
#include "post/post_records.hpp"

namespace vn {

Ccond1Block ccond1;
CmnincBlock cmninc;
ItzzcBlock itzzc;
WordBlock<2> pstlab;
XyzcmnBlock xyzcmn;
ZfargBlock zfarg;
QptieBlock qptie;
WordBlock<1> clpon;
WordBlock<1> ztr;
WordBlock<1> shcmod;

}  // namespace vn
