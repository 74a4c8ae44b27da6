// Full calculation of a quasichemical phase (G/RT with first and second
// site-fraction derivatives) after a small change of a fraction: a
// bond-pair liquid of six components with 20 pair species, and a
// four-component cell slag (10 cells) with cell energies and interactions.
// Goals: at most 2 ms per evaluation of the pair liquid and 200 us of the
// slag.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "rez_species.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr double kR = 8.31451;

struct Workspace {
  std::vector<i64> words = std::vector<i64>(600'000, 0);
  vn::Ws w{words.data()};
  i64 rec = 0;

  Workspace() {
    vn::reserr();
    vn::set_output_unit(0);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    for (const char* e : {"FE", "NI", "CR", "CO", "MN", "CU", "O"}) {
      i64 el = 0;
      i64 sp = 0;
      vn::gselnw(e, el, sp, w);
    }
    const double tp[2] = {1500.0, 1.0e5};
    vn::puttp(tp, w);
  }
  void species(const std::string& name, const std::vector<std::string>& elements,
               const std::vector<double>& factors) {
    vn::bench::add_species(name, elements, factors, w);
  }
  void phase(const std::string& name, const std::string& answers, i64 bit1, i64 bit2) {
    const double one = 1.0;
    vn::gsphnw(name, "", 1, &one, w);
    std::string line = answers + " ; N N";
    i64 pos = 0;
    vn::gsphcl(line, pos, name, 0, w);
    i64 index = 0;
    vn::ixnamx(vn::fixed_width(name, 24), vn::rezh::kPhaseTable, index, rec, w);
    vn::setb(bit1, w.at(rec + vn::phw::kBits));
    if (bit2 > 0) vn::setb(bit2, w.at(rec + vn::phw::kBits));
  }
  void param(const std::string& ident, const std::string& phase_name,
             const std::string& end_member, const std::vector<std::string>& inter,
             const std::vector<std::string>& texts) {
    for (std::size_t d = 0; d < texts.size(); ++d) {
      std::string id = vn::fixed_width(ident, 8);
      std::string ph = vn::fixed_width(phase_name, 24);
      std::vector<std::string> names = {vn::fixed_width(end_member, 24)};
      std::vector<std::string> in;
      for (const std::string& s : inter) in.push_back(vn::fixed_width(s, 24));
      std::vector<i64> subl(inter.size(), 1);
      i64 result = 0;
      i64 n = 1;
      double values[2] = {0.0, 0.0};
      vn::gsphpd(2, result, values, id, ph, n, names, static_cast<i64>(subl.size()), subl, in,
                 static_cast<i64>(d), w);
      i64 pos = 1;
      i64 expr = 0;
      vn::gzcfun(texts[d] + ";", pos, {"T", "P"}, ident == "VK" ? 1.0 : kR,
                 vn::rezh::kSymbolTable, expr, w);
      w[result < 0 ? -result : result] = expr;
    }
  }
  void even_fractions() {
    const i64 sub = w[rec + vn::phw::kSublattices];
    i64 n = 0;
    for (i64 c = w[sub + 3]; c > 0; c = w[c]) ++n;
    for (i64 c = w[sub + 3]; c > 0; c = w[c]) vn::storr(c + 4, w, 1.0 / static_cast<double>(n));
  }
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

void BM_PairLiquid20(benchmark::State& state) {
  Workspace s;
  const std::vector<std::string> el = {"FE", "NI", "CR", "CO", "MN", "CU"};
  std::string list;
  for (const std::string& e : el) {
    s.species(e + "2", {e}, {2.0});
    list += e + "2 ";
  }
  int unlike = 0;
  for (std::size_t i = 0; i < el.size() && unlike < 14; ++i) {
    for (std::size_t j = i + 1; j < el.size() && unlike < 14; ++j, ++unlike) {
      s.species(el[i] + el[j], {el[i], el[j]}, {1.0, 1.0});
      list += el[i] + el[j] + " ";
    }
  }
  s.phase("LIQ", list, vn::phase_bit::kQuasichemical, vn::phase_bit::kFactQuasichemical);
  for (std::size_t i = 0; i < el.size(); ++i) {
    s.param("VK", "LIQ", el[i] + "2", {}, {std::to_string(4 + i % 3)});
  }
  s.even_fractions();
  s.run(state);
}
BENCHMARK(BM_PairLiquid20);

void BM_CellSlag4(benchmark::State& state) {
  Workspace s;
  std::vector<std::string> cells;
  auto cell = [&](const std::string& tag, int p, int q, const std::string& code) {
    const std::string n = tag + "_1___" + std::to_string(p) + "__" + std::to_string(q) + "__" + code;
    s.species(n, {"FE", "O"}, {1.0, 1.0});
    cells.push_back(n);
  };
  const char* codes[4] = {"21", "12", "22", "11"};
  for (int c = 1; c <= 4; ++c) cell(vn::concat({"A", std::to_string(c)}), 0, c, codes[c - 1]);
  int k = 5;
  for (int i = 1; i <= 4; ++i) {
    for (int j = i + 1; j <= 4; ++j, ++k) {
      cell(std::string(1, static_cast<char>('A' + k / 10)) + std::to_string(k % 10), i, j, "00");
    }
  }
  std::string list;
  for (const std::string& c : cells) list += c + " ";
  s.phase("SLAG", list, vn::phase_bit::kCellModel, 0);
  for (std::size_t k2 = 0; k2 < cells.size(); ++k2) {
    s.param("G", "SLAG", cells[k2], {}, {std::to_string(-1000 * static_cast<int>(k2 + 1)) + "+T"});
  }
  s.param("L", "SLAG", cells[0], {cells[1]}, {"-5000", "800"});
  s.param("L", "SLAG", cells[2], {cells[4]}, {"-700"});
  s.even_fractions();
  s.run(state);
}
BENCHMARK(BM_CellSlag4);

}  // namespace
