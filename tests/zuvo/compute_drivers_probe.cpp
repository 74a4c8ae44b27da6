// The probe of compute_drivers_fixture.hpp: this program's qequil and
// qstart stand in front of the library's (its functions are interposable),
// record each calculation and start line while the probe is on, and hand
// every call on to the library's own otherwise.
#include "common/test_helpers.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn {

namespace testing {
EquilibriumProbe& equilibrium_probe() {
  static EquilibriumProbe probe;
  return probe;
}
}  // namespace testing

void qequil(i64 mode, i64& result, Ws zw, Ws w) {
  using Fn = void (*)(i64, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qequilElRlNS_2WsES1_");
  testing::EquilibriumProbe& probe = testing::equilibrium_probe();
  if (!probe.on) return engine(mode, result, zw, w);
  testing::EquilibriumProbe::Call call;
  const i64 eq = zw[r3h::kCurrent];
  for (i64 p = zw[eq + eqw::kPhases]; p > 0; p = zw[p]) call.statuses.push_back(zw[p + zpw::kStatus]);
  call.limit = zw[r3h::kMaxIterations];
  i64 t = 0;
  qpfind(t, 1, 0, zw);
  call.t = loadr(t + ptw::kValue, zw);
  probe.calls.push_back(call);
  if (probe.script) {
    probe.script(zw, w);
  } else {
    engine(mode, result, zw, w);
  }
  probe.calls.back().iterations = zw[eq + eqw::kIterations];
}

void qstart(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  using Fn = void (*)(std::string&, i64&, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>(
      "_ZN2vn6qstartERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERllNS_2WsES8_");
  testing::EquilibriumProbe& probe = testing::equilibrium_probe();
  if (probe.on) probe.start_lines.push_back(line);
  engine(line, pos, mode, w, g);
}

}  // namespace vn
