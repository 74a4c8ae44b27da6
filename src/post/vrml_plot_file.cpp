// CREATE_3D_PLOTFILE: VRML scenes of ternary and quaternary diagrams.
#include "post/post_commands.hpp"

namespace vn {

void q3dwrl(std::string& /*line*/, i64& /*pos*/, Ws /*post*/, Ws /*rova3*/, Ws /*store*/,
            Ws /*rez*/, double* /*scratch*/, i64 /*room*/) {}

}  // namespace vn
