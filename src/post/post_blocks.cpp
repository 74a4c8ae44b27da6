// The global blocks of the post-processor.
#include "post/post_records.hpp"

namespace vn {

Ccond1Block ccond1;
CmnincBlock cmninc;
ItzzcBlock itzzc;
PstlabBlock pstlab;
XyzcmnBlock xyzcmn;
ZfargBlock zfarg;
QptieBlock qptie;
ClponBlock clpon;
ZtrBlock ztr;
ShcmodBlock shcmod;

}  // namespace vn
