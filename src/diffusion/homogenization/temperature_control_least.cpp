// The temperature controllers until their searches are in place: the
// temperature and the enthalpy stay as they are and the rate is 0.
#include "diffusion/homogenization/temperature_control.hpp"

namespace vn {

void mrxheatfluxcontrol(i64 /*settings*/, bool /*initialising*/, double t0, double /*pressure*/,
                        double /*time0*/, double h0, double /*time1*/, double& t1, double& h1,
                        double* /*work*/, Ws /*iw*/, Ws /*rova3*/, Ws /*rez*/, Ws /*scratch*/,
                        i64& error) {
  t1 = t0;
  h1 = h0;
  error = 0;
}

void mrxtsol(i64 /*settings*/, i64& error, Ws /*iw*/, Ws /*rova3*/, Ws /*rez*/, Ws /*scratch*/,
             double /*timestep*/, double& rate, double* /*work*/) {
  rate = 0.0;
  error = 0;
}

}  // namespace vn
