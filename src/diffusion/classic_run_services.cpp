#include "diffusion/classic_run_services.hpp"

namespace vn {

void dmnsr(i64& result, Ws /*iw*/, Ws /*p3*/, Ws /*ws2*/, Ws /*rez*/, double* /*cmpcal_work*/,
           double* /*a*/, double* /*residual_a*/, double* /*residual_b*/, double* /*b*/) {
  result = 0;
}

double dmaxdt(double /*t*/, Ws /*iw*/) { return 0.0; }

double derdm(i64 /*point*/, i64 /*cell*/, std::string_view /*region*/, double /*x*/, Ws /*iw*/,
             Ws /*rez*/) {
  return 1.0;
}

void vok_tag_inactive(i64 /*lts*/, Ws /*iw*/, Ws /*p3*/, Ws /*rez*/) {}

void jac() {}

void montr() {}

void dinitips(Ws /*iw*/, Ws /*p3*/, Ws /*rez*/) {}

}  // namespace vn
