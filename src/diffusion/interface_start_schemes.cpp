#include "diffusion/interface_start_schemes.hpp"

#include "support/error_state.hpp"

namespace vn {

void dchipt(i64, i64, i64, i64, std::string&, i64& n, i64*, double*, i64& pl, i64& pr, i64, i64, i64, Ws, Ws,
            Ws, Ws, i64) {
  n = 0;
  pl = pr = 0;
  st2err(1234, "DCHPOT", "NOT YET AVAILABLE");
}

void dchpto(i64& status, i64, i64, i64, i64&, std::string&, i64& n, i64*, double*, i64& pl, i64& pr, i64, i64,
            i64, Ws, Ws, Ws, Ws, i64) {
  status = 0;
  n = 0;
  pl = pr = 0;
  st2err(1234, "DCHPTO", "NOT YET AVAILABLE");
}

}  // namespace vn
