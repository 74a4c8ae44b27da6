// Full calculation of a 10-species aqueous phase (H2O, eight ions and the
// vacancy; G/RT with its T, P and fraction derivatives) after a small
// change of one fraction: with the HKF activity model and standard state
// (six activity-model evaluations and the water properties per call), and
// with the Debye-Hueckel form. Goal: at most 200 us per HKF evaluation.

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

struct Ion {
  const char* name;
  const char* element;
  double charge;
  double born;  // J/mol
};

const Ion kIons[8] = {{"NA+1", "NA", 1, 138337}, {"K+1", "K", 1, 80000},
                      {"CA+2", "CA", 2, 517000}, {"MG+2", "MG", 2, 640000},
                      {"CL-1", "CL", -1, 609265}, {"BR-1", "BR", -1, 570000},
                      {"F-1", "F", -1, 720000},  {"I-1", "I", -1, 500000}};

// The constructor builds the complete phase in a private workspace and run() then only changes two
// fractions, so set-up stays outside the timed loop. The view w is made from the pointer of words,
// so words must be declared first and must not be resized.
struct Aqueous {
  std::vector<i64> words = std::vector<i64>(400'000, 0);
  vn::Ws w{words.data()};
  i64 rec = 0;

  explicit Aqueous(i64 model) {
    vn::reserr();
    vn::set_output_unit(0);
    // This flag lives outside the object, so it is cleared for each new phase built in the same
    // process.
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    for (const char* e : {"H", "O", "NA", "K", "CA", "MG", "CL", "BR", "F", "I"}) {
      i64 el = 0;
      i64 sp = 0;
      vn::gselnw(e, el, sp, w);
    }
    species("H2O", {"H", "O"}, {2.0, 1.0});
    std::string answers = "H2O";
    for (const Ion& ion : kIons) {
      // The charge is carried by the electron "/-" with the opposite sign: NA+1 gets the factor
      // -1, CL-1 gets +1.
      species(ion.name, {ion.element, "/-"}, {1.0, -ion.charge});
      answers += std::string(" ") + ion.name;
    }
    answers += " VA ; N N";
    vn::gsphnw("AQUEOUS", "A", 1, std::vector<double>{1.0}.data(), w);
    i64 pos = 0;
    vn::gsphcl(answers, pos, "AQUEOUS", 0, w);
    i64 index = 0;
    vn::ixnamx(vn::fixed_width("AQUEOUS", 24), vn::rezh::kPhaseTable, index, rec, w);
    w[rec + vn::phw::kExcessModel] = model;
    param("G", "H2O", "-237000");
    for (const Ion& ion : kIons) param("G", ion.name, "-150000-10*T");
    param("G", "VA", "0");
    for (const Ion& ion : kIons) param("BMAGN", ion.name, std::to_string(ion.born));
    param("L", "NA+1", "-2000", "CL-1");
    const double tp[2] = {298.15, 1.0e5};
    vn::puttp(tp, w);
    // The ten fractions sum to one: 0.91 + 8 * 0.01125 + 0 = 1.
    std::vector<double> y = {0.91};
    for (int k = 0; k < 8; ++k) y.push_back(0.01125);
    y.push_back(0.0);
    std::size_t k = 0;
    const i64 sub = w[rec + vn::phw::kSublattices];
    // Word 0 of a constituent record links to the next one and zero ends the list; the fraction is
    // at offset 4. Values go by list position, not by name, and y must hold at least as many
    // entries as the list.
    for (i64 c = w[sub + 3]; c > 0; c = w[c]) vn::storr(c + 4, w, y[k++]);
  }

  void species(std::string_view name, const std::vector<std::string>& elements,
               const std::vector<double>& factors) {
    vn::bench::add_species(name, elements, factors, w);
  }

  void param(const std::string& ident, const std::string& constituent, const std::string& text,
             const std::string& interaction = "") {
    std::string id = vn::fixed_width(ident, 8);
    std::string ph = vn::fixed_width("AQUEOUS", 24);
    std::vector<std::string> names = {vn::fixed_width(constituent, 24)};
    std::vector<std::string> in;
    std::vector<i64> subl;
    if (!interaction.empty()) {
      in.push_back(vn::fixed_width(interaction, 24));
      subl.push_back(1);
    }
    i64 n = 1;
    i64 result = 0;
    double values[2] = {0.0, 0.0};
    vn::gsphpd(2, result, values, id, ph, n, names, static_cast<i64>(subl.size()), subl, in, 0, w);
    i64 pos = 1;
    i64 expr = 0;
    // Only G and L are passed R as the factor; any other identifier, such as BMAGN, is passed 1.0.
    // A new energy parameter has to be added to this test.
    const bool energy = ident == "G" || ident == "L";
    vn::gzcfun(text + ";", pos, {"T", "P"}, energy ? kR : 1.0, vn::rezh::kSymbolTable, expr, w);
    // The result can be negative; its magnitude is the index of the word that receives the
    // expression.
    w[result < 0 ? -result : result] = expr;
  }

  void run(benchmark::State& state) {
    if (vn::error_pending()) {
      state.SkipWithError("set-up failed");
      return;
    }
    const i64 first = w[w[rec + vn::phw::kSublattices] + 3];
    const i64 second = w[first];
    const double y0 = vn::loadr(first + 4, w);
    const double y1 = vn::loadr(second + 4, w);
    i64 step = 0;
    for (auto _ : state) {
      // The shift cycles through 0 to 7e-9, so successive calls see different fractions: step 9
      // gives 9 & 7 = 1, hence 1e-9. Adding it to one fraction and taking it from the other keeps
      // the sum, and starting from y0 and y1 each time prevents drift.
      const double d = 1e-9 * static_cast<double>(step++ & 7);
      vn::storr(first + 4, w, y0 + d);
      vn::storr(second + 4, w, y1 - d);
      i64 ics = 1;
      vn::gzqaql(rec, ics, w);
      if (vn::error_pending()) break;
      benchmark::DoNotOptimize(vn::gsq0.r[0]);
    }
    // An error inside the loop only breaks out; here it is reported, then cleared so that it does
    // not stay pending after this benchmark.
    if (vn::error_pending()) {
      state.SkipWithError("calculation failed");
      vn::reserr();
    }
  }
};

void BM_AqueousHkf(benchmark::State& state) {
  Aqueous phase(9);
  phase.run(state);
}
BENCHMARK(BM_AqueousHkf);

// Same species, parameters and fractions as the HKF case; only the model word differs, so the two
// timings compare the models.
void BM_AqueousDebyeHuckel(benchmark::State& state) {
  Aqueous phase(1);
  phase.run(state);
}
BENCHMARK(BM_AqueousDebyeHuckel);

}  // namespace
