// Full calculation of one phase (G/RT with its T, P and first and second
// site-fraction derivatives), each iteration after a change of a site
// fraction: a binary substitutional phase, a three-constituent phase with
// Redlich-Kister degrees 0-2 and magnetic ordering, and an ordered
// (A,B)(A,B) phase; an ionic two-sublattice liquid of 20 constituents and a
// cluster-variation phase of five tetrahedron species. Goal: at most 2 us
// per evaluation of the binary.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "rez_species.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

// Builds small phases straight in a workspace and times their calculation after tiny changes of a
// site fraction. Each benchmark makes its own System, then calls phase(), which sets rec, then
// param() and fractions(), and last run(). The order counts, because fractions() and run() find
// the constituents through rec. Set-up errors are not tested call by call; they stay pending in
// the library until run() looks for them. The fast-path benchmark uses the same set-up but has a
// loop of its own.
constexpr double kR = 8.31451;

struct System {
  std::vector<i64> words = std::vector<i64>(400'000, 0);
  vn::Ws w{words.data()};
  i64 rec = 0;

  System() {
    // The error state belongs to the library, not to this object. An error left by an earlier
    // benchmark would otherwise make run() give up at once.
    vn::reserr();
    vn::set_output_unit(0);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    // These three elements are there for every benchmark. The ionic liquid relies on it, since
    // CR2O3 and FEO need CR and FE, which its own element list does not enter.
    for (const char* e : {"FE", "NI", "CR"}) {
      i64 el = 0;
      i64 sp = 0;
      vn::gselnw(e, el, sp, w);
    }
    const double tp[2] = {1000.0, 1.0e5};
    vn::puttp(tp, w);
  }

  void phase(std::string_view name, const std::vector<double>& sites, std::string_view answers,
             std::string_view type = "") {
    vn::gsphnw(name, type, static_cast<i64>(sites.size()), sites.data(), w);
    // Callers give just the constituents, with a semicolon between sublattices; the closing
    // answers are added here. "FE NI ; FE NI" becomes "FE NI ; FE NI ; N N".
    std::string line = std::string(answers) + " ; N N";
    i64 pos = 0;
    vn::gsphcl(line, pos, name, 0, w);
    i64 index = 0;
    // Looks the new phase up under its name at a width of 24, the width param() uses too, and
    // leaves its record offset in rec.
    vn::ixnamx(vn::fixed_width(name, 24), vn::rezh::kPhaseTable, index, rec, w);
  }

  // Enters one parameter for each text, with the text's position as its degree: two texts give
  // degrees 0 and 1. subl and inter run in parallel, so inter[k] is the extra constituent on
  // sublattice subl[k]. Both are empty for a pure end member.
  void param(const std::string& ident, const std::string& phase_name,
             const std::vector<std::string>& end_member, std::vector<i64> subl,
             const std::vector<std::string>& inter, const std::vector<std::string>& texts) {
    const bool energy = ident == "G" || ident == "L";
    for (std::size_t d = 0; d < texts.size(); ++d) {
      // The padded names are made anew for each degree, so every gsphpd call starts from the
      // caller's strings.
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
      // G and L go in with the gas constant as factor, since the phase's energy is calculated as
      // G/RT. TC and BMAGN are not energies and get 1.0.
      vn::gzcfun(texts[d] + ";", pos, {"T", "P"}, energy ? kR : 1.0, vn::rezh::kSymbolTable,
                 expr, w);
      // result can come back negative; its absolute value is the word that takes the expression. A
      // result of -120 would store expr in w[120].
      w[result < 0 ? -result : result] = expr;
    }
  }

  // Hands out y sublattice by sublattice, in the order in which each chain holds its constituents.
  // For the B2 phase, {0.7, 0.3, 0.2, 0.8} puts the first two on sublattice 1 and the others on
  // sublattice 2. y must hold at least one value per constituent, as its length is not checked.
  void fractions(const std::vector<double>& y) {
    std::size_t k = 0;
    const i64 sub = w[rec + vn::phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      // w[sub + 3 * s] is the head of the chain for sublattice s, w[c] the next constituent, and
      // zero ends the chain. The fraction is kept at c + 4.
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
  void element(const char* name) {
    i64 el = 0;
    i64 sp = 0;
    vn::gselnw(name, el, sp, w);
  }
  void species(std::string_view name, const std::vector<std::string>& elements,
               const std::vector<double>& factors) {
    vn::bench::add_species(name, elements, factors, w);
  }
  // Runs the benchmark loop: a fraction moves a little each iteration (and
  // the second one back by as much, when the sum must stay one).
  void run(benchmark::State& state, bool keep_sum = false) {
    if (vn::error_pending()) {
      state.SkipWithError("set-up failed");
      return;
    }
    // The same layout with s = 1: the first constituent on sublattice 1 and the one after it. The
    // phase must have at least two constituents there.
    const i64 first = w[w[rec + vn::phw::kSublattices] + 3];
    const i64 second = w[first];
    const double y0 = vn::loadr(first + 4, w);
    const double y1 = vn::loadr(second + 4, w);
    i64 step = 0;
    for (auto _ : state) {
      // step & 7 runs through 0 to 7, so successive iterations differ while the shift never
      // exceeds 7e-9. It is added to the saved y0, not to the last value, so nothing drifts
      // however long the loop runs.
      const double d = 1e-9 * static_cast<double>(step++ & 7);
      vn::storr(first + 4, w, y0 + d);
      if (keep_sum) vn::storr(second + 4, w, y1 - d);
      // Set anew in every iteration, so that each gzqall call starts from the same value.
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
  // Hangs the magnetic addition on the phase record. It needs rec, so it must follow phase().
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
  // The next three lines let FE and NI mix on the first sublattice alone, on the second alone, and
  // on both at once. The last needs two entries in each list.
  s.param("L", "B2", {"FE", "FE"}, {1}, {"NI"}, {"-3000", "1000"});
  s.param("L", "B2", {"FE", "FE"}, {2}, {"NI"}, {"-3000", "1000"});
  s.param("L", "B2", {"FE", "FE"}, {1, 2}, {"NI", "NI"}, {"2000"});
  s.fractions({0.7, 0.3, 0.2, 0.8});
  s.run(state);
}
BENCHMARK(BM_OrderedTwoSublattices);

// (CA+2,NA+1,MG+2,AL+3,K+1,LI+1,MN+2,ZN+2)(O-2,S-2,F-1,CL-1,VA,SIO2,P2O5,
// B2O3,SO3,CO2,CR2O3,FEO)Q: all cation-anion and cation-vacancy end
// members, the neutrals, and cation interactions under O-2 and VA.
void BM_IonicLiquid20(benchmark::State& state) {
  System s;
  for (const char* e : {"CA", "NA", "MG", "AL", "K", "LI", "MN", "ZN", "O", "S", "F", "CL", "SI",
                        "P", "B", "C"}) {
    s.element(e);
  }
  const std::vector<std::pair<std::string, double>> cations = {
      {"CA", 2}, {"NA", 1}, {"MG", 2}, {"AL", 3}, {"K", 1}, {"LI", 1}, {"MN", 2}, {"ZN", 2}};
  const std::vector<std::pair<std::string, double>> anions = {
      {"O", 2}, {"S", 2}, {"F", 1}, {"CL", 1}};
  std::string first;
  std::string second;
  std::vector<std::string> cation_names;
  std::vector<std::string> anion_names;
  for (const auto& [e, q] : cations) {
    const std::string name = e + "+" + std::to_string(static_cast<int>(q));
    // /- stands for the electron, so a cation carries a negative amount of it: CA+2 is one CA and
    // -2 electrons. The anions below take a positive amount.
    s.species(name, {e, "/-"}, {1.0, -q});
    cation_names.push_back(name);
    first += name + " ";
  }
  for (const auto& [e, q] : anions) {
    const std::string name = e + "-" + std::to_string(static_cast<int>(q));
    s.species(name, {e, "/-"}, {1.0, q});
    anion_names.push_back(name);
    second += name + " ";
  }
  // With VA and the seven neutrals, the second sublattice comes to 4 + 1 + 7 = 12 constituents.
  second += "VA ";
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> neutrals =
      {{"SIO2", {{"SI", 1}, {"O", 2}}}, {"P2O5", {{"P", 2}, {"O", 5}}},
       {"B2O3", {{"B", 2}, {"O", 3}}},  {"SO3", {{"S", 1}, {"O", 3}}},
       {"CO2", {{"C", 1}, {"O", 2}}},   {"CR2O3", {{"CR", 2}, {"O", 3}}},
       {"FEO", {{"FE", 1}, {"O", 1}}}};
  for (const auto& [name, parts] : neutrals) {
    std::vector<std::string> els;
    std::vector<double> fs;
    for (const auto& [e, f] : parts) {
      els.push_back(e);
      fs.push_back(f);
    }
    s.species(name, els, fs);
    second += name + " ";
  }
  s.phase("IONIC", {1.0, 1.0}, first + "; " + second, "Y");
  for (const std::string& c : cation_names) {
    // Eight cations with four anions give 32 end members, and the vacancy line below adds eight
    // more.
    for (const std::string& a : anion_names)
      s.param("G", "IONIC", {c, a}, {}, {}, {"-150000+20*T"});
    s.param("G", "IONIC", {c, "VA"}, {}, {}, {"10000-8*T"});
  }
  // A neutral is named alone, without a cation, so its end member has one name where the others
  // have two.
  for (const auto& n : neutrals) s.param("G", "IONIC", {n.first}, {}, {}, {"-200000+30*T"});
  // Starts at 1 because CA+2 is the fixed partner; the other seven cations each interact with it,
  // once under O-2 and once under VA.
  for (std::size_t k = 1; k < cation_names.size(); ++k) {
    s.param("L", "IONIC", {cation_names[0], "O-2"}, {1}, {cation_names[k]}, {"-20000", "3000"});
    s.param("L", "IONIC", {cation_names[0], "VA"}, {1}, {cation_names[k]}, {"-5000"});
  }
  s.param("L", "IONIC", {cation_names[0], "O-2"}, {2}, {"SIO2"}, {"-40000+5*T", "2000"});
  // Equal fractions, 1/8 on the first sublattice and 1/12 on the second, so each sums to one and
  // the order within a chain does not matter.
  std::vector<double> y(8, 1.0 / 8.0);
  for (int k = 0; k < 12; ++k) y.push_back(1.0 / 12.0);
  s.fractions(y);
  s.run(state);
}
BENCHMARK(BM_IonicLiquid20);

// (FE, NI, FE0.75NI0.25, FE0.5NI0.5, FE0.25NI0.75) with the tetrahedron
// entropy of the cluster variation method and a parameter per species.
void BM_ClusterVariationFiveSpecies(benchmark::State& state) {
  System s;
  // The amounts in each species sum to one atom, so all five constituents count the same number of
  // atoms.
  s.species("T1", {"FE", "NI"}, {0.75, 0.25});
  s.species("T2", {"FE", "NI"}, {0.5, 0.5});
  s.species("T3", {"FE", "NI"}, {0.25, 0.75});
  s.phase("CVM", {1.0}, "FE NI T1 T2 T3");
  // The flags lie in the phase's own record, so they can be changed only after phase() has set
  // rec.
  vn::clrb(1, s.w.at(s.rec + vn::phw::kBits));
  vn::setb(28, s.w.at(s.rec + vn::phw::kBits));
  s.param("G", "CVM", {"FE"}, {}, {}, {"-236.7+132.416*T-24.6643*T*LN(T)"});
  s.param("G", "CVM", {"NI"}, {}, {}, {"-5179.159+117.854*T-22.096*T*LN(T)"});
  s.param("G", "CVM", {"T1"}, {}, {}, {"-6000"});
  s.param("G", "CVM", {"T2"}, {}, {}, {"-9000"});
  s.param("G", "CVM", {"T3"}, {}, {}, {"-7000"});
  s.fractions({0.2, 0.1, 0.25, 0.3, 0.15});
  // Asks run() to keep the sum: what the first fraction gains, the second loses.
  s.run(state, true);
}
BENCHMARK(BM_ClusterVariationFiveSpecies);

// The fast one-phase path (values only) on the binary: G by native_kzgmc1
// after a change of a site fraction (which drops the calculation key), and
// repeated for an unchanged phase, which is not recalculated.
void BM_FastPathBinary(benchmark::State& state) {
  System s;
  s.binary();
  const bool repeat = state.range(0) == 1;
  // native_kzgmc1 is given the phase's index, read from its record, and not the record offset that
  // gzqall takes.
  const i64 iph = s.w[s.rec + 3];
  const i64 first = s.w[s.w[s.rec + vn::phw::kSublattices] + 3];
  i64 step = 0;
  double g = 0.0;
  for (auto _ : state) {
    if (!repeat) {
      vn::storr(first + 4, s.w, 0.4 + 1e-9 * static_cast<double>(step++ & 7));
      // The fraction is written straight into the workspace, so the loop must clear the key
      // itself. Otherwise the call could take the phase for unchanged and the timing would be that
      // of the repeated case.
      vn::gsqc.phase = 0;
    }
    vn::native_kzgmc1(iph, 1, g, s.w);
    benchmark::DoNotOptimize(g);
  }
  // This benchmark does not go through run(), so this single test covers errors from the set-up as
  // well as from the loop.
  if (vn::error_pending()) state.SkipWithError("calculation failed");
}
// Argument 0 times a fresh calculation in each iteration, argument 1 the repeated call on an
// unchanged phase.
BENCHMARK(BM_FastPathBinary)->Arg(0)->Arg(1);

}  // namespace
