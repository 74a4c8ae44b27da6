// Global equilibria of oxides and of the Fe-O ionic liquid in the public
// databases, where spinel, corundum and halite carry charged constituents
// on several mixing sublattices and the liquid's site numbers follow its
// constitution. Each state is computed with the conditions given as
// amounts and as mole fractions, at the default accuracy and at a tighter
// one, and the answer is held to what does not come from the solver: the
// Gibbs energy on the tangent plane of the potentials, the mass balance,
// the electric charge of every phase, no driving force above 0, and no
// constitution of any phase below that plane in a sample of constitutions
// drawn here and evaluated one by one by the Gibbs energy of the phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rez/data/setter_entries.hpp"
#include "database/database_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/record_chain.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_test.hpp"
#include "zuvo/equilibrium/result_acceptance.hpp"

namespace vn::testing {
namespace {

struct OxideState {
  const char* file;
  const char* elements;  // as the database read takes them
  std::vector<const char*> components;
  double t;
  std::vector<double> x;            // mole fraction of each component
  std::vector<std::string> stable;  // sorted, without composition sets
  double smallest = 0.0;            // smallest site fraction; 0 for the default
};

// A value as a user types it: 12 significant digits.
double typed(double v) {
  std::ostringstream text;
  text.precision(12);
  text << v;
  return std::stod(text.str());
}

// The Nd2O3-ZrO2 section at the mole fraction u of ZrO2: X(ND), X(ZR) as a
// user types them, and X(O) the rest (so the state lies 1E-13 off the
// section, as typed states do).
std::vector<double> on_nd2o3_zro2(double u) {
  const double atoms = 2.5 + 0.5 * u;
  const double nd = typed((1.0 - u) / atoms);
  const double zr = typed(u / atoms);
  return {nd, zr, 1.0 - nd - zr};
}

// X(AL):X(FE) = 0.3:0.12 across the metal + spinel + corundum field and
// into spinel + corundum, at 1500 K (fcc metal) and 1800 K (B2 metal).
std::vector<OxideState> states() {
  std::vector<OxideState> s;
  for (const double t : {1500.0, 1800.0}) {
    for (const double o : {0.55, 0.56, 0.57, 0.58, 0.59}) {
      const double metal = 1.0 - o;
      std::vector<std::string> stable = {"CORUNDUM", "SPINEL_B"};
      if (o < 0.575) stable.insert(stable.begin(), t < 1600 ? "FCC_A1" : "BCC_B2");
      std::sort(stable.begin(), stable.end());
      s.push_back({"alfeo_pyc.tdb",
                   "VA /- AL FE O",
                   {"AL", "FE", "O"},
                   t,
                   {metal * 0.3 / 0.42, metal * 0.12 / 0.42, o},
                   stable});
    }
  }
  // Spinel with halite.
  s.push_back({"alfeo_pyc.tdb",
               "VA /- AL FE O",
               {"AL", "FE", "O"},
               1500,
               {0.1, 0.35, 0.55},
               {"HALITE", "SPINEL_B"}});
  // The Fe-O liquid on the oxygen side of FeO.
  for (const double o : {0.51, 0.52, 0.53, 0.54, 0.55}) {
    s.push_back({"feo_pyc.tdb", "VA /- FE O", {"FE", "O"}, 1800, {1.0 - o, o}, {"IONIC_LIQ"}});
  }
  // Cu-O at 1500 K: the oxide-rich ionic liquid with the metal-rich one,
  // Cu2O just metastable. Given as amounts, the search of the global
  // minimiser meets the same grid point twice, and the last iteration once
  // kept a single liquid inside the gap, 0.9 J/mol above the two.
  s.push_back({"cuo_pyc.tdb",
               "VA /- CU O",
               {"CU", "O"},
               1500,
               {0.7, 0.3},
               {"IONIC_LIQ", "IONIC_LIQ"}});
  // The Fe-O states with the smallest site fraction at 1E-30: the
  // liquid's Fe+3 (near 1E-18) then puts 1E18 into the diagonal of its
  // matrix, which once left every state ill-conditioned (1610); metal +
  // liquid, the liquid alone, and spinel + liquid, where a wrong pair of
  // phases once came out instead.
  for (const auto& [o, stable] : std::vector<std::pair<double, std::vector<std::string>>>{
           {0.05, {"BCC_A2", "IONIC_LIQ"}},
           {0.53, {"IONIC_LIQ"}},
           {0.57, {"IONIC_LIQ", "SPINEL"}}}) {
    s.push_back({"feo_pyc.tdb", "VA /- FE O", {"FE", "O"}, 1800, {1.0 - o, o}, stable, 1e-30});
  }
  // Fluorite on the Nd2O3-ZrO2 section at 2000 K, alone and with
  // tetragonal zirconia: the potentials once drifted along the direction
  // the phases leave free, to 1E9 J/mol, and the calculation then failed at
  // the accuracy of 1E-10 (1611, 1614).
  for (const auto& [u, stable] : std::vector<std::pair<double, std::vector<std::string>>>{
           {0.3, {"FLUO"}}, {0.7, {"FLUO"}}, {0.9, {"FLUO", "TETR"}}}) {
    s.push_back({"al2o3_nd2o3_zro2_pyc.tdb", "VA /- ND ZR O", {"ND", "ZR", "O"}, 2000, on_nd2o3_zro2(u),
                 stable});
  }
  // The same fluorite with aluminium among the elements but none in the
  // state.
  std::vector<double> x = on_nd2o3_zro2(0.7);
  x.insert(x.begin(), 0.0);
  s.push_back({"al2o3_nd2o3_zro2_pyc.tdb", "VA /- AL ND ZR O", {"AL", "ND", "ZR", "O"}, 2000, x, {"FLUO"}});
  // On the ND2O3-ZrO2 section: every oxide lies on it, so the phases fix
  // no potential across it, and the iteration once stopped there with
  // potentials of 1E12 J/mol, over 1 kJ/mol above the lowest tie line.
  s.push_back({"al2o3_nd2o3_zro2_pyc.tdb",
               "VA /- ND ZR O",
               {"ND", "ZR", "O"},
               1400,
               {0.25, 0.125, 0.625},
               {"ND2O3_A", "PYRO"}});
  return s;
}

class OxideEquilibria : public EquilibriumTest {
 protected:
  void TearDown() override {
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }

  // The name of a phase record as the state variables take it.
  std::string name_of(i64 loc) {
    std::string n(24, ' ');
    gsphb(n, z[loc + zpw::kPhase], w);
    n = n.substr(0, n.find_last_not_of(' ') + 1);
    const i64 set = z[loc + zpw::kSet];
    return set > 1 ? n + "#" + std::to_string(set) : n;
  }

  // The lowest height over the tangent plane mu (J/mol, by element index)
  // of a sample of constitutions of every phase: G per mole of atoms of
  // the constitution less the plane at its mole fractions, over |GM|.
  // Constitutions of a phase with fixed sites are made neutral by moving
  // fraction between two constituents of one sublattice. The draws towards
  // the corners are followed by a descent from the lowest of them: random
  // moves of shrinking size, each kept where it lies lower.
  double lowest_height(const std::vector<double>& mu, double gm) {
    std::mt19937 random(205);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    constexpr int kDraws = 4000;
    constexpr int kMoves = 2000;
    double lowest = 1e300;
    const i64 eq = z[r3h::kCurrent];
    for (const i64 loc : chain(z, z[eq + eqw::kPhases])) {
      if (z[loc + zpw::kStatus] < -3 || z[loc + zpw::kSet] != 1) continue;
      const i64 phase = z[loc + zpw::kPhase];
      i64 set = 1;
      i64 nsub = 0;
      std::array<i64, 10> counts{};
      std::vector<i64> species(200);
      std::vector<double> y(200);
      std::vector<double> charges(200);
      std::array<double, 10> sites{};
      std::array<double, 5> sums{};
      gsphq(phase, set, nsub, counts.data(), species.data(), y.data(), sites.data(), charges.data(),
            sums.data(), w);
      EXPECT_EQ(code(), 0) << message();
      const std::vector<double> kept = y;
      double phase_lowest = 1e300;
      std::vector<double> lowest_y;
      for (int k = 0; k < kDraws + kMoves; ++k) {
        const bool move = k >= kDraws && !lowest_y.empty();
        const double size = 0.1 * std::pow(1e-4, static_cast<double>(k - kDraws) / kMoves);
        // Fractions drawn towards the corners, where the end members lie,
        // or moved from the lowest constitution so far.
        std::size_t place = 0;
        std::vector<std::pair<std::size_t, std::size_t>> range;
        for (i64 l = 0; l < nsub; ++l) {
          const auto n = static_cast<std::size_t>(counts[static_cast<std::size_t>(l)]);
          double sum = 0.0;
          for (std::size_t c = 0; c < n; ++c) {
            double& v = y[place + c];
            v = move ? std::max(1e-14, lowest_y[place + c] * (1.0 + size * normal(random)) +
                                           1e-3 * size * unit(random))
                     : std::pow(unit(random), 6);
            sum += v;
          }
          for (std::size_t c = 0; c < n; ++c) y[place + c] /= sum;
          range.emplace_back(place, n);
          place += n;
        }
        double atoms = 0.0;
        double charge = 0.0;
        gspyf(phase, set, y.data(), w);
        getatomsperformulaunitandcharge(phase, 1, atoms, charge, w);
        bool neutral = std::fabs(charge) < 1e-12;
        for (i64 l = 0; l < nsub && !neutral; ++l) {
          const auto [first, n] = range[static_cast<std::size_t>(l)];
          const double s = sites[static_cast<std::size_t>(l)];
          for (std::size_t i = first; i < first + n && !neutral; ++i) {
            for (std::size_t j = first; j < first + n && !neutral; ++j) {
              if (charges[j] == charges[i]) continue;
              const double moved = -charge / (s * (charges[j] - charges[i]));
              if (moved <= 0.0 || moved > y[i]) continue;
              y[i] -= moved;
              y[j] += moved;
              neutral = true;
            }
          }
        }
        if (!neutral) continue;
        gspyf(phase, set, y.data(), w);
        getatomsperformulaunitandcharge(phase, 1, atoms, charge, w);
        if (std::fabs(charge) > 1e-9) continue;
        // The moles of atoms of a formula unit (molecules count their
        // atoms).
        std::array<double, 4> amounts{};
        gspyfg(phase, set, y.data(), amounts.data(), w);
        atoms = amounts[1];
        if (atoms <= 0.0) continue;
        double g = 0.0;
        gmc(phase, 1, g, w);
        std::array<double, kMaxElementIndex + 1> x{};
        gsgxf(phase, 1, x.data(), w);
        EXPECT_EQ(code(), 0) << message();
        double plane = 0.0;
        for (std::size_t e = 0; e < mu.size(); ++e) plane += x[e] * mu[e];
        const double height = (g / atoms - plane) / std::fabs(gm);
        if (height < phase_lowest) {
          phase_lowest = height;
          lowest_y = y;
        }
      }
      lowest = std::min(lowest, phase_lowest);
      gspyf(phase, set, kept.data(), w);
    }
    return lowest;
  }

  void expect_equilibrium(const OxideState& s, bool by_fractions, double accuracy, bool sample) {
    SCOPED_TRACE(std::string(s.file) + " at " + std::to_string(s.t) + " K, X(" +
                 s.components.back() + ")=" + std::to_string(s.x.back()) +
                 (by_fractions ? ", mole fractions" : ", amounts") + ", accuracy " +
                 std::to_string(accuracy) +
                 (s.smallest > 0.0 ? ", smallest fraction 1E" + std::to_string(std::lround(std::log10(s.smallest))) : ""));
    load(shared_tdb(s.file), s.elements);
    // The electron is no component: the phases' charges are held by
    // their neutrality.
    const i64 current = z[r3h::kCurrent];
    for (const i64 c : chain(z, z[current + eqw::kComponents])) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (const i64 p : chain(z, z[current + eqw::kPotentials])) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    storr(r3h::kAccuracy, z, accuracy);
    if (s.smallest > 0.0) storr(r3h::kSmallestFraction, z, s.smallest);
    condition("T", s.t);
    condition("P", 1e5);
    if (by_fractions) {
      condition("N", 1.0);
      for (std::size_t k = 0; k + 1 < s.components.size(); ++k) {
        condition(std::string("X(") + s.components[k] + ")", s.x[k]);
      }
    } else {
      for (std::size_t k = 0; k < s.components.size(); ++k) {
        condition(std::string("N(") + s.components[k] + ")", s.x[k]);
      }
    }
    computeequilibrium(z, w);
    ASSERT_EQ(code(), 0) << message();

    const double gm = value("GM");
    const double tight = 1e-9;
    double sum_x_mu = 0.0;
    std::vector<double> mu(s.components.size());
    for (std::size_t k = 0; k < s.components.size(); ++k) {
      const std::string c = s.components[k];
      mu[k] = value("MU(" + c + ")");
      ASSERT_TRUE(std::isfinite(mu[k])) << c;
      // Where the phases leave a direction free, the potentials along it
      // are held, not drifting to 1E9 J/mol and beyond.
      EXPECT_LT(std::fabs(mu[k]), 1e7) << c;
      EXPECT_NEAR(value("X(" + c + ")"), s.x[k], tight) << c;
      sum_x_mu += s.x[k] * mu[k];
    }
    EXPECT_NEAR(gm, sum_x_mu, tight * std::fabs(gm));

    std::vector<std::string> stable;
    std::vector<double> balance(s.components.size(), 0.0);
    double amounts = 0.0;
    const i64 eq = z[r3h::kCurrent];
    for (const i64 loc : chain(z, z[eq + eqw::kPhases])) {
      if (z[loc + zpw::kStatus] < -3) continue;
      const std::string phase = name_of(loc);
      SCOPED_TRACE(phase);
      const double np = value("NP(" + phase + ")");
      const double dgm = value("DGM(" + phase + ")");
      if (np <= 0.0) {
        EXPECT_LE(dgm, 1e-7);
        continue;
      }
      stable.push_back(phase.substr(0, phase.find('#')));
      EXPECT_NEAR(dgm, 0.0, tight);
      double plane = 0.0;
      for (std::size_t k = 0; k < s.components.size(); ++k) {
        const double xe = value("X(" + phase + "," + s.components[k] + ")");
        plane += xe * mu[k];
        balance[k] += np * xe;
      }
      amounts += np;
      const double phase_gm = value("GM(" + phase + ")");
      EXPECT_NEAR(phase_gm, plane, tight * std::fabs(phase_gm));
      double atoms = 0.0;
      double charge = 0.0;
      getatomsperformulaunitandcharge(z[loc + zpw::kPhase], z[loc + zpw::kSet], atoms, charge, w);
      EXPECT_NEAR(charge, 0.0, tight * atoms);
    }
    EXPECT_NEAR(amounts, 1.0, tight);
    for (std::size_t k = 0; k < s.components.size(); ++k) {
      EXPECT_NEAR(balance[k], s.x[k], tight) << s.components[k];
    }
    std::sort(stable.begin(), stable.end());
    EXPECT_EQ(stable, s.stable);

    // The element potentials by element index, for the sample.
    std::vector<double> by_element(kMaxElementIndex + 1, 0.0);
    for (std::size_t k = 0; k < s.components.size(); ++k) {
      by_element[static_cast<std::size_t>(element_index(s.components[k]) - 1)] = mu[k];
    }
    if (sample) {
      EXPECT_GE(lowest_height(by_element, gm), -1e-7);
    }
  }

  i64 element_index(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
};

TEST_F(OxideEquilibria, ConvergeToTheLowestTangentPlane) {
  for (const OxideState& s : states()) {
    for (const bool by_fractions : {false, true}) {
      for (const double accuracy : {1e-6, 1e-10}) {
        // The sample of constitutions once a state.
        expect_equilibrium(s, by_fractions, accuracy,
                           !by_fractions && accuracy > 1e-7);
        TearDown();
        SetUp();
      }
    }
  }
}

// Fluorite on the Nd2O3-ZrO2 section with the fractions as a user types
// them (nine digits, so the state lies 5E-10 off the section, which no phase
// can leave): the phases fix MU(ND)+1.5*MU(O) and MU(ZR)+2*MU(O) only. The
// result holds with the potentials moved far along the free direction (the
// Gibbs energy of no phase changes there; judged on all three potentials,
// the plane of such potentials once refused the right GM), and not with
// one of the fixed combinations moved.
TEST_F(OxideEquilibria, ThePlaneOfAResultIsJudgedAlongTheDirectionsThePhasesFix) {
  load(shared_tdb("al2o3_nd2o3_zro2_pyc.tdb"), "VA /- ND ZR O");
  const i64 current = z[r3h::kCurrent];
  for (const i64 c : chain(z, z[current + eqw::kComponents])) {
    if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
  }
  for (const i64 p : chain(z, z[current + eqw::kPotentials])) {
    if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
  }
  condition("T", 2000);
  condition("P", 1e5);
  condition("N", 1.0);
  condition("X(ND)", 0.068965517);
  condition("X(ZR)", 0.275862069);
  computeequilibrium(z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(equilibrium_result_holds(z, w)) << message();
  std::vector<i64> potential;
  for (const char* e : {"ND", "ZR", "O"}) {
    i64 loc = 0;
    qpfind(loc, 7, element_index(e), z);
    ASSERT_NE(loc, 0) << e;
    potential.push_back(loc);
  }
  std::vector<double> mu;
  for (const i64 loc : potential) mu.push_back(loadr(loc + ptw::kValue, z));
  // MU/RT moved by t along the free direction (-1.5, -2, 1), and MU(ND)/RT
  // alone by 1E-2: GM/RT is about -28 and X(ND) 0.07, so 2.5E-5 of it.
  const std::vector<std::pair<std::vector<double>, bool>> moves = {
      {{-1.5e8, -2e8, 1e8}, true}, {{1.5e8, 2e8, -1e8}, true}, {{1e-2, 0.0, 0.0}, false}};
  for (const auto& [move, holds] : moves) {
    SCOPED_TRACE(move[0]);
    for (std::size_t k = 0; k < potential.size(); ++k) storr(potential[k] + ptw::kValue, z, mu[k] + move[k]);
    EXPECT_EQ(equilibrium_result_holds(z, w), holds);
    EXPECT_EQ(code(), holds ? 0 : 1614) << message();
    reserr();
  }
  for (std::size_t k = 0; k < potential.size(); ++k) storr(potential[k] + ptw::kValue, z, mu[k]);
}

}  // namespace
}  // namespace vn::testing
