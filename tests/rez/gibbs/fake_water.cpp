// The tests' water package (see fake_water.hpp).

#include "fake_water.hpp"

#include "rez/gibbs/water_package.hpp"

namespace vn::testing {
// Shared record that tests fill in beforehand; h2o92 below copies its values into the caller's
// arrays.
FakeWater fake_water;
}  // namespace vn::testing

namespace vn {

void h2o92(i64* specs, double* states, double* props, bool& error) {
  using testing::fake_water;
  // Counted before the refusal, so refused requests show in calls too.
  ++fake_water.calls;
  error = !fake_water.valid;
  if (error) return;
  const int phase = fake_water.saturation ? 1 : 0;  // 0 odd words, 1 even
  // The two phases interleave: k = 11 lands in props[20] normally, in props[21] for the liquid at
  // saturation.
  auto put = [&](int k, double v) { props[2 * k - 2 + phase] = v; };
  put(2, fake_water.g);
  put(3, fake_water.s);
  put(5, fake_water.h);
  put(7, fake_water.cp);
  put(9, fake_water.alpha);
  put(10, fake_water.beta);
  put(11, fake_water.eps + fake_water.deps_dt * (states[0] - 25.0) +
              fake_water.deps_dp * (states[1] - 1.0));
  put(19, fake_water.z);
  put(20, fake_water.y);
  put(21, fake_water.q);
  put(22, fake_water.daldt);
  put(23, fake_water.x);
  states[2 + phase] = fake_water.rho;
  specs[9] = 0;
  if (fake_water.saturation) {
    specs[5] = 1;
    states[2] = 0.001;
    // Fills even indices 0 to 44, so the liquid values at odd indices survive.
    for (int k = 1; k <= 23; ++k) props[2 * k - 2] = 1.0e3;  // the vapour
  }
}

}  // namespace vn
