/*
 * Defines the shared blocks of the diffusion step; dcmuld solves nothing and reports error 1880
 * with ifail 99.
 */
#include "diffusion/region_diffusion_step.hpp"

#include "support/error_state.hpp"

namespace vn {

CelregBlock celreg;
MditBlock mdit;
DcmflgBlock dcmflg;
VeltstBlock veltst;

void dcmuld(double&, double&, i64, i64, i64& ifail, Ws, Ws, double*, double*, double*, i64,
            double*, Ws, const double*) {
  st2err(1880, "DCMULD", "ERROR IN ZUZAVO");
  ifail = 99;
}

}  // namespace vn
