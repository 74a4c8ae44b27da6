// Global blocks owned by the diffusion module.
#include "diffusion/data/data.hpp"

namespace vn {

Vokcm5Block vokcm5;
SnserrBlock snserr;
VokdbgBlock vokdbg;
DpstBlock dpst;
DcgsphBlock dcgsph;
VokfilBlock vokfil;
VokgsBlock vokgs;
VokioBlock vokio;
Varges1Block varges1;
Varges2Block varges2;

}  // namespace vn
