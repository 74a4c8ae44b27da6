// Full calculation of one phase (G/RT with its T, P and first and second
// site-fraction derivatives), each iteration after a change of a site
// fraction: a binary substitutional phase, a three-constituent phase with
// Redlich-Kister degrees 0-2 and magnetic ordering, and an ordered
// (A,B)(A,B) phase. Goal: at most 2 us per evaluation of the binary.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/rez.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr double kR = 8.31451;

struct System {
  std::vector<i64> words = std::vector<i64>(400'000, 0);
  vn::Ws w{words.data()};
  i64 rec = 0;

  System() {
    vn::reserr();
    vn::sgteio[2] = 0;
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    for (const char* e : {"FE", "NI", "CR"}) {
      i64 el = 0;
      i64 sp = 0;
      vn::gselnw(e, el, sp, w);
    }
    const double tp[2] = {1000.0, 1.0e5};
    vn::puttp(tp, w);
  }

  void phase(std::string_view name, const std::vector<double>& sites, std::string_view answers) {
    vn::gsphnw(name, "", static_cast<i64>(sites.size()), sites.data(), w);
    std::string line = std::string(answers) + " ; N N";
    i64 pos = 0;
    vn::gsphcl(line, pos, name, 0, w);
    i64 index = 0;
    vn::ixnamx(vn::fixed_width(name, 24), vn::rezh::kPhaseTable, index, rec, w);
  }

  void param(const std::string& ident, const std::string& phase_name,
             const std::vector<std::string>& end_member, std::vector<i64> subl,
             const std::vector<std::string>& inter, const std::vector<std::string>& texts) {
    const bool energy = ident == "G" || ident == "L";
    for (std::size_t d = 0; d < texts.size(); ++d) {
      std::string id = vn::fixed_width(ident, 8);
      std::string ph = vn::fixed_width(phase_name, 24);
      std::vector<std::string> names;
      for (const std::string& s : end_member) names.push_back(vn::fixed_width(s, 24));
      std::vector<std::string> in;
      for (const std::string& s : inter) in.push_back(vn::fixed_width(s, 24));
      i64 n = static_cast<i64>(names.size());
      i64 result = 0;
      double values[2] = {0.0, 0.0};
      vn::gsphpd(2, result, values, id, ph, n, names, static_cast<i64>(subl.size()), subl, in,
                 static_cast<i64>(d), w);
      i64 pos = 1;
      i64 expr = 0;
      vn::gzcfun(texts[d] + ";", pos, {"T", "P"}, energy ? kR : 1.0, vn::rezh::kSymbolTable,
                 expr, w);
      w[result < 0 ? -result : result] = expr;
    }
  }

  void fractions(const std::vector<double>& y) {
    std::size_t k = 0;
    const i64 sub = w[rec + vn::phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) vn::storr(c + 4, w, y[k++]);
    }
  }

  // The binary liquid (FE,NI) with Redlich-Kister degrees 0 and 1 at 0.4/0.6.
  void binary() {
    phase("LIQ", {1.0}, "FE NI");
    param("G", "LIQ", {"FE"}, {}, {}, {"13265.87+117.57557*T-23.5143*T*LN(T)"});
    param("G", "LIQ", {"NI"}, {}, {}, {"11235.527+108.457*T-22.096*T*LN(T)"});
    param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-18378.86+6.03912*T", "9228.1-3.54642*T"});
    fractions({0.4, 0.6});
  }
  // Runs the benchmark loop: a fraction moves a little each iteration.
  void run(benchmark::State& state) {
    if (vn::error_pending()) {
      state.SkipWithError("set-up failed");
      return;
    }
    const i64 first = w[w[rec + vn::phw::kSublattices] + 3];
    const double y0 = vn::loadr(first + 4, w);
    i64 step = 0;
    for (auto _ : state) {
      vn::storr(first + 4, w, y0 + 1e-9 * static_cast<double>(step++ & 7));
      i64 ics = 1;
      vn::gzqall(rec, ics, w);
      benchmark::DoNotOptimize(vn::gsq0.r[0]);
    }
    if (vn::error_pending()) state.SkipWithError("calculation failed");
  }
};

void BM_BinarySubstitutional(benchmark::State& state) {
  System s;
  s.binary();
  s.run(state);
}
BENCHMARK(BM_BinarySubstitutional);

void BM_TernaryMagnetic(benchmark::State& state) {
  System s;
  s.phase("FCC", {1.0}, "CR FE NI");
  s.param("G", "FCC", {"CR"}, {}, {}, {"-1572.94+157.643*T-26.908*T*LN(T)"});
  s.param("G", "FCC", {"FE"}, {}, {}, {"-236.7+132.416*T-24.6643*T*LN(T)"});
  s.param("G", "FCC", {"NI"}, {}, {}, {"-5179.159+117.854*T-22.096*T*LN(T)"});
  s.param("L", "FCC", {"CR"}, {1}, {"FE"}, {"10833-7.477*T", "1410"});
  s.param("L", "FCC", {"CR"}, {1}, {"NI"}, {"8030-12.8801*T", "33080-16.0362*T"});
  s.param("L", "FCC", {"FE"}, {1}, {"NI"}, {"-12054.355+3.27413*T", "11082.1315-4.4507*T",
                                              "-725.805174"});
  s.param("TC", "FCC", {"CR"}, {}, {}, {"-1109"});
  s.param("TC", "FCC", {"FE"}, {}, {}, {"-201"});
  s.param("TC", "FCC", {"NI"}, {}, {}, {"633"});
  s.param("TC", "FCC", {"FE"}, {1}, {"NI"}, {"2133", "-682"});
  s.param("BMAGN", "FCC", {"CR"}, {}, {}, {"-2.46"});
  s.param("BMAGN", "FCC", {"FE"}, {}, {}, {"-2.1"});
  s.param("BMAGN", "FCC", {"NI"}, {}, {}, {"0.52"});
  s.param("BMAGN", "FCC", {"FE"}, {1}, {"NI"}, {"9.55", "7.23", "5.93"});
  i64 lad = 0;
  vn::gscmgn(lad, 0.28, -3.0, s.w);
  s.w[s.rec + vn::phw::kAdditions] = lad;
  s.fractions({0.2, 0.5, 0.3});
  s.run(state);
}
BENCHMARK(BM_TernaryMagnetic);

void BM_OrderedTwoSublattices(benchmark::State& state) {
  System s;
  s.phase("B2", {0.5, 0.5}, "FE NI ; FE NI");
  s.param("G", "B2", {"FE", "FE"}, {}, {}, {"-236.7+132.416*T-24.6643*T*LN(T)"});
  s.param("G", "B2", {"NI", "NI"}, {}, {}, {"-5179.159+117.854*T-22.096*T*LN(T)"});
  s.param("G", "B2", {"FE", "NI"}, {}, {}, {"-8000+2*T"});
  s.param("G", "B2", {"NI", "FE"}, {}, {}, {"-8000+2*T"});
  s.param("L", "B2", {"FE", "FE"}, {1}, {"NI"}, {"-3000", "1000"});
  s.param("L", "B2", {"FE", "FE"}, {2}, {"NI"}, {"-3000", "1000"});
  s.param("L", "B2", {"FE", "FE"}, {1, 2}, {"NI", "NI"}, {"2000"});
  s.fractions({0.7, 0.3, 0.2, 0.8});
  s.run(state);
}
BENCHMARK(BM_OrderedTwoSublattices);

// The fast one-phase path (values only) on the binary: G by native_kzgmc1
// after a change of a site fraction (which drops the calculation key), and
// repeated for an unchanged phase, which is not recalculated.
void BM_FastPathBinary(benchmark::State& state) {
  System s;
  s.binary();
  const bool repeat = state.range(0) == 1;
  const i64 iph = s.w[s.rec + 3];
  const i64 first = s.w[s.w[s.rec + vn::phw::kSublattices] + 3];
  i64 step = 0;
  double g = 0.0;
  for (auto _ : state) {
    if (!repeat) {
      vn::storr(first + 4, s.w, 0.4 + 1e-9 * static_cast<double>(step++ & 7));
      vn::gsqc[1] = 0;
    }
    vn::native_kzgmc1(iph, 1, g, s.w);
    benchmark::DoNotOptimize(g);
  }
  if (vn::error_pending()) state.SkipWithError("calculation failed");
}
BENCHMARK(BM_FastPathBinary)->Arg(0)->Arg(1);

}  // namespace
