// The recorded point equilibria.
#include "diffusion/homogenization/point_equilibrium_double.hpp"

#include "diffusion/classic/library_entry.hpp"
#include "ips/grid_point_equilibrium.hpp"

namespace vn {
namespace testing {
// Stands in for the scheme's point equilibrium: a call reads the shared record and either hands
// its arguments to the library's own routine or stores them and returns at once.
PointEquilibria point_equilibria;
}  // namespace testing

using testing::point_equilibria;

void sc_ce(Ws rez, Ws rova3, i64 branch, i64 hint, i64& err, const double* point) {
  if (!point_equilibria.armed) {
    using Entry = void (*)(Ws, Ws, i64, i64, i64&, const double*);
    static const auto real =
        reinterpret_cast<Entry>(testing::library_entry(reinterpret_cast<void*>(&sc_ce), "sc_ce"));
    return real(rez, rova3, branch, hint, err, point);
  }
  point_equilibria.points.emplace_back(point, point + point_equilibria.width);
  point_equilibria.branches.push_back(branch);
  point_equilibria.hints.push_back(hint);
  // Calls count from 1, after the push: failing_call 2 fails the second recorded point, and 0
  // fails none.
  err = static_cast<i64>(point_equilibria.points.size()) == point_equilibria.failing_call ? 1 : 0;
}

}  // namespace vn
