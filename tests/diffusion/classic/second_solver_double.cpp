/*
 * Puts a settable reaction in front of dnsqe: when one is set it takes the place of the whole
 * solve, and otherwise the arguments go on unchanged to the library's entry, looked up once.
 */
#include "diffusion/classic/second_solver_double.hpp"

#include "diffusion/classic/library_entry.hpp"
#include "numerics/nonlinear_equation_driver.hpp"

namespace vn {

namespace testing {

std::function<void(i64, double*, double*)>& second_solver_reaction() {
  static std::function<void(i64, double*, double*)> r;
  return r;
}

}  // namespace testing

using DnsqeEntry = void (*)(DnsqFunction, DnsqJacobian, i64, i64, double*, double*, double, i64,
                            i64&, double*, i64, void*, void*, void*, void*, void*, void*, void*,
                            void*, void*);

void dnsqe(DnsqFunction fcn, DnsqJacobian jac, i64 iopt, i64 n, double* x, double* fvec, double tol,
           i64 nprint, i64& info, double* wa, i64 lwa, void* p1, void* p2, void* p3, void* p4,
           void* p5, void* p6, void* p7, void* p8, void* p9) {
  if (testing::second_solver_reaction()) {
    // The reaction works on the caller's own x and fvec, so what it writes there is the result;
    // fcn and jac are not called here, and info becomes 4 whatever it wrote.
    testing::second_solver_reaction()(n, x, fvec);
    info = 4;
    return;
  }
  static const auto library = reinterpret_cast<DnsqeEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<DnsqeEntry>(&dnsqe)), "dnsqe"));
  library(fcn, jac, iopt, n, x, fvec, tol, nprint, info, wa, lwa, p1, p2, p3, p4, p5, p6, p7, p8,
          p9);
}

}  // namespace vn
