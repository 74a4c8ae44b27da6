// Evaluation of a TP-function of three temperature ranges whose expressions
// refer to other functions (one of them with ranges of its own): range
// selection plus the six values, as the Gibbs energy engine asks for them.

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

struct System {
  std::vector<i64> words = std::vector<i64>(200'000, 0);
  vn::Ws w{words.data()};
  i64 function = 0;

  i64 compile(std::string_view text) {
    i64 pos = 1;
    i64 expr = 0;
    vn::gzcfun(text, pos, {"T", "P"}, 1.0, vn::rezh::kSymbolTable, expr, w);
    return expr;
  }
  i64 ranges(const std::vector<double>& limits, const std::vector<i64>& exprs) {
    const i64 m = static_cast<i64>(exprs.size());
    i64 rec = 0;
    vn::wtake(rec, 2 * m + 2, w);
    w[rec] = -m;
    for (i64 i = 1; i <= m; ++i) w[rec + i] = exprs[static_cast<std::size_t>(i - 1)];
    for (i64 i = 0; i <= m; ++i) {
      w[rec + m + 1 + i] = static_cast<i64>(limits[static_cast<std::size_t>(i)] * 100.0 + 0.5);
    }
    return rec;
  }
  void symbol(std::string_view name, i64 link) {
    i64 status = 0;
    vn::setb(3, &status);
    i64 index = 0;
    vn::gzvrnw(name, status, 1.0, vn::rezh::kSymbolTable, link, index, w);
  }

  System() {
    vn::reserr();
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    symbol("GA", ranges({298.15, 1811.0, 6000.0},
                        {compile("1225.7+124.134*T-23.5143*T*LN(T)-4.39752E-3*T**2"
                                 "-5.8927E-8*T**3+77359*T**(-1);"),
                         compile("-25383.581+299.31255*T-46*T*LN(T)+2.29603E31*T**(-9);")}));
    symbol("GB", compile("-8000+2*T+1E-6*P+RTLNP;"));
    function = ranges({298.15, 1000.0, 1800.0, 6000.0},
                      {compile("-1000+20*T-3*T*LN(T)+GA;"),
                       compile("-2000+25*T-3.5*T*LN(T)+GA+2*GB+EXP(-500*T**(-1));"),
                       compile("-3000+30*T-4*T*LN(T)+1E-6*T**2+1E-4*GA*GB;")});
  }
};

// One evaluation without the cache at a fixed state (range 2), by the
// evaluator given.
template <void (*Evaluate)(i64, i64, i64, const double*, double*, vn::Ws)>
void evaluate_fresh(benchmark::State& state) {
  System s;
  const double tp[2] = {1200.0, 2.0e5};
  vn::puttp(tp, s.w);
  double out[6];
  for (auto _ : state) {
    i64 f = s.function;
    vn::gsrsel(f, s.w);
    Evaluate(f, -1, 0, tp, out, s.w);
    benchmark::DoNotOptimize(out);
  }
}

void BM_TpFunctionFresh(benchmark::State& state) { evaluate_fresh<vn::gzefun>(state); }
BENCHMARK(BM_TpFunctionFresh);

// The same evaluation by the values-only form, which forms no derivatives.
void BM_TpFunctionValuesOnly(benchmark::State& state) { evaluate_fresh<vn::gzefun1>(state); }
BENCHMARK(BM_TpFunctionValuesOnly);

// A walk over temperatures through all three ranges, without the cache.
void BM_TpFunctionTemperatureWalk(benchmark::State& state) {
  System s;
  double out[6];
  double t = 400.0;
  for (auto _ : state) {
    t = t > 2500.0 ? 400.0 : t + 7.0;
    const double tp[2] = {t, 1.0e5};
    vn::puttp(tp, s.w);
    i64 f = s.function;
    vn::gsrsel(f, s.w);
    vn::gzefun(f, -1, 0, tp, out, s.w);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TpFunctionTemperatureWalk);

// Repeated requests under one stamp: answered from the record's cache.
void BM_TpFunctionCached(benchmark::State& state) {
  System s;
  const double tp[2] = {1200.0, 2.0e5};
  vn::puttp(tp, s.w);
  double out[6];
  for (auto _ : state) {
    i64 f = s.function;
    vn::gsrsel(f, s.w);
    vn::gzefun(f, 17, 0, tp, out, s.w);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TpFunctionCached);

}  // namespace
