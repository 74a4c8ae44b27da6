#include "rez/phase_cache.hpp"

namespace vn {

GsqcBlock gsqc;
Rez501Block rez501;
Rez504Block rez504;
Rez505Block rez505;
GzdisBlock gzdis;
Sg594Block sg594;

void deldpst() { gsqc[1] = 0; }

}  // namespace vn

