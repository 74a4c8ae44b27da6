#include "zuvo/stepmap/tracer_probe.hpp"

#include "common/test_helpers.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn {

namespace testing {
TracerProbe& tracer_probe() {
  static TracerProbe probe;
  return probe;
}
}  // namespace testing

namespace {

using LineTracer = void (*)(Ws, Ws, Ws, Ws);

// A new tracer that finishes the MAP at once.
void record_line_tracer(const char* name, Ws mapkod) {
  testing::tracer_probe().calls.push_back({name, mapkod[1], false});
  mapkod[1] = 0;
  mapkod[3] = 0;
}

}  // namespace

void qmbtipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  static const LineTracer engine = testing::next_definition<LineTracer>("_ZN2vn9qmbtipmapENS_2WsES0_S0_S0_");
  if (!testing::tracer_probe().on) return engine(mapkod, store, w, g);
  record_line_tracer("tie-line", mapkod);
}

void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  static const LineTracer engine = testing::next_definition<LineTracer>("_ZN2vn8qmbipmapENS_2WsES0_S0_S0_");
  if (!testing::tracer_probe().on) return engine(mapkod, store, w, g);
  record_line_tracer("isopleth", mapkod);
}

void qormal(i64& code, i64 size, double* cav, i64* npr, Ws store, Ws w, Ws g) {
  using Fn = void (*)(i64&, i64, double*, i64*, Ws, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qormalERllPdPlNS_2WsES3_S3_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (!probe.on) return engine(code, size, cav, npr, store, w, g);
  probe.calls.push_back({"classic", code, testb(6, &w[r3h::kOptions])});
  const std::size_t n = probe.calls.size();
  code = n <= probe.classic_codes.size() ? probe.classic_codes[n - 1] : 0;
}

void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  using Fn = void (*)(i64, i64&, i64&, i64&, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qthissElRlS0_S0_S0_NS_2WsES1_");
  engine(interval, counter, flag, add, remove, zw, w);
  testing::TracerProbe& probe = testing::tracer_probe();
  if (probe.after_iteration && !error_pending()) probe.after_iteration(add, remove);
}

void qsseql(i64 list, i64 direction, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qsseqlEllNS_2WsES0_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (list == 3 && probe.fail_start_point_store) {
    ++probe.failed_stores;
    st2err(1, "QSSEQL", "STORE FULL");
    return;
  }
  engine(list, direction, w, g);
}

void qbseql(i64 list, i64 direction, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qbseqlEllNS_2WsES0_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (probe.on && list == 2) probe.initial_codes.push_back(direction);
  engine(list, direction, w, g);
}

}  // namespace vn
