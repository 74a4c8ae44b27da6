#include "diffusion/diffusion_setup.hpp"

namespace vn {

// Minimal form: the main records come with the diffusion module.
void dmnini(i64 /*mode*/, i64 /*flag1*/, i64 /*flag2*/, std::string& /*line*/,
            std::string& /*text*/, Ws /*diffusion*/, Ws /*rez*/, Ws /*rova3*/) {}

}  // namespace vn
