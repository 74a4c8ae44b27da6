// Global equilibria at the prompt on public databases, each at a state a
// user would pick, read from the files as they are. Every answer is held
// against what does not come from the way it was computed: the
// equilibrium conditions (the Gibbs energy on the tangent plane of the
// potentials, the mass balance, no phase with a positive driving force),
// the potentials against a finite difference of the system's Gibbs energy,
// the site fractions and electric charge of the phases against their
// sites, and closed forms worked out from the database text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

constexpr double kGasConstant = 8.31451;

// The magnetic contribution per mole of atoms of Inden, Hillert and Jarl
// with the structure factor p, from the mixture's TC and BMAGN already
// made positive.
double magnetic_gm(double t, double tc, double beta, double p) {
  const double tau = t / tc;
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  const double g =
      tau < 1.0
          ? 1.0 - (79.0 / (140.0 * p * tau) +
                   474.0 / 497.0 * (1.0 / p - 1.0) *
                       (std::pow(tau, 3) / 6 + std::pow(tau, 9) / 135 + std::pow(tau, 15) / 600)) /
                      d
          : -(std::pow(tau, -5) / 10 + std::pow(tau, -15) / 315 + std::pow(tau, -25) / 1500) / d;
  return kGasConstant * t * std::log(beta + 1.0) * g;
}

// The molar Gibbs energy of BCC_A2 (CR,FE,NI) of cr_fe_ni_shallow_bcc_pyc.tdb
// below 1728 K, written out from its functions and parameters: the SER
// functions, the Redlich-Kister terms, the ternary terms weighted by each
// element's fraction, and the magnetic term (antiferromagnetic factor -1,
// p = 0.4) whose Fe-Ni terms name ZERO, a function the file never defines.
double shallow_bcc_gm(double t, double cr, double fe, double ni) {
  const double lnt = std::log(t);
  const double g_cr = -1.47721E-6 * t * t * t + 0.00189435 * t * t - 26.908 * t * lnt + 157.48 * t -
                      8856.94 + 139250 / t;
  const double g_fe = -5.8927E-8 * t * t * t - 0.00439752 * t * t - 23.5143 * t * lnt +
                      124.134 * t + 1225.7 + 77359 / t;
  const double g_ni =
      -3.556 * t + 8715.084 + (-0.0048407 * t * t - 22.096 * t * lnt + 117.854 * t - 5179.159);
  const double ideal =
      kGasConstant * t * (cr * std::log(cr) + fe * std::log(fe) + ni * std::log(ni));
  const double cr_fe =
      cr * fe * ((-10.9331574 * t + 23840.5276) + (6.81285207 * t - 2137.59905) * (cr - fe));
  const double cr_ni =
      cr * ni * ((-0.278906796 * t + 9436.94828) + (-11.9200964 * t + 33296.0691) * (cr - ni));
  const double fe_ni = fe * ni * (-4.65760969 * t + 590.811717);
  const double ternary = cr * fe * ni *
                         (cr * (9.95692546 * t + 5999.99995) + fe * (9.93051817 * t - 18500.0001) +
                          ni * (9.86730768 * t - 27000.0001));
  const double tc =
      std::abs(cr * -311.5 + fe * 1043 + ni * 575 + cr * fe * (1650 + 550 * (cr - fe)));
  const double beta = std::abs(cr * -0.008 + fe * 2.22 + ni * 0.85 + cr * fe * -0.85);
  return cr * g_cr + fe * g_fe + ni * g_ni + ideal + cr_fe + cr_ni + fe_ni + ternary +
         magnetic_gm(t, tc, beta, 0.4);
}

// GHSERCU of cumg_parameters_pyc.tdb between 210.33 and 1357.77 K, with
// its Einstein terms T*LN(EXP(theta/T) - 1).
double cumg_ghser_cu(double t) {
  return -0.002432585 * t * t + 0.4335558862135 * t * std::log(t) +
         8.7685671186 * t * std::log(std::exp(155.1404 / t) - 1.0) +
         16.1968683846 * t * std::log(std::exp(290.9421 / t) - 1.0) - 2.20049706600083 * t -
         11002.7543747764;
}

// GHSERCC of gibbs_phase_rule_pyc.tdb above 350 K: the Gibbs energy of
// graphite, whose one constituent is C.
double graphite_gm(double t) {
  return -17368.441 + 12000000000.0 * std::pow(t, -3.0) - 264300000.0 * std::pow(t, -2.0) -
         0.0004723 * t * t - 24.3 * t * std::log(t) + 2562600.0 / t + 170.73 * t;
}

// The sites of each sublattice of a phase with charged constituents;
// none for the ionic two-sublattice liquid, whose sites follow from its
// constitution.
struct ChargedPhase {
  const char* phase;
  std::vector<double> sites;
};

const std::vector<ChargedPhase> kAlFeOOxides = {{"CORUNDUM", {2, 1, 3}},
                                                {"HALITE", {1, 1}},
                                                {"SPINEL_B", {1, 2, 2, 4}},
                                                {"AL1FE1O3", {1, 1, 3}}};

struct Case {
  const char* file;
  const char* elements;  // as DEFINE_ELEMENTS takes them
  double t;
  std::vector<std::pair<const char*, double>> moles;  // N of each component
  std::vector<std::string> stable;                    // without composition-set numbers, sorted
  std::vector<std::pair<const char*, double>> closed_forms = {};  // values worked out from the file
  std::vector<ChargedPhase> charged = {};
  const char* ordering = nullptr;  // a phase stable twice: once ordered, once disordered
  // The equilibria meet their conditions only to the engine's acceptance
  // (3 times its accuracy of 1E-6, relative), not to the last digit.
  bool loose = false;
};

std::vector<Case> cases() {
  return {
      // One phase, one parameter of 5000 J/mol.
      {.file = "al_parameter_pyc.tdb",
       .elements = "AL",
       .t = 1000,
       .moles = {{"AL", 1}},
       .stable = {"FCC_A1"},
       .closed_forms = {{"GM", 5000}, {"MU(AL)", 5000}}},
      // gamma + gamma' (the ordered L12_FCC and its disordered set).
      {.file = "alcrni_pyc.tdb",
       .elements = "AL CR NI",
       .t = 1273,
       .moles = {{"AL", 0.17}, {"CR", 0.05}, {"NI", 0.78}},
       .stable = {"L12_FCC", "L12_FCC"},
       .ordering = "L12_FCC"},
      // One bcc phase, paramagnetic at 1000 K and ferromagnetic at 800 K.
      {.file = "cr_fe_ni_shallow_bcc_pyc.tdb",
       .elements = "CR FE NI",
       .t = 1000,
       .moles = {{"CR", 0.3}, {"FE", 0.6}, {"NI", 0.1}},
       .stable = {"BCC_A2"},
       .closed_forms = {{"GM", shallow_bcc_gm(1000, 0.3, 0.6, 0.1)}}},
      {.file = "cr_fe_ni_shallow_bcc_pyc.tdb",
       .elements = "CR FE NI",
       .t = 800,
       .moles = {{"CR", 0.1}, {"FE", 0.85}, {"NI", 0.05}},
       .stable = {"BCC_A2"},
       .closed_forms = {{"GM", shallow_bcc_gm(800, 0.1, 0.85, 0.05)}}},
      // The molten ionic liquid splits into a metal and a sulphide liquid.
      {.file = "femns_pyc.tdb",
       .elements = "FE MN S VA /-",
       .t = 1800,
       .moles = {{"FE", 0.6}, {"MN", 0.1}, {"S", 0.3}},
       .stable = {"IONIC_LIQ", "IONIC_LIQ"},
       .charged = {{"IONIC_LIQ", {}}}},
      // Oxides: spinel with halite.
      {.file = "alfeo_pyc.tdb",
       .elements = "AL FE O",
       .t = 1800,
       .moles = {{"AL", 0.15}, {"FE", 0.3}, {"O", 0.55}},
       .stable = {"HALITE", "SPINEL_B"},
       .charged = kAlFeOOxides,
       .loose = true},
      // Pure Cu: the Einstein form of its SER function.
      {.file = "cumg_parameters_pyc.tdb",
       .elements = "CU",
       .t = 1000,
       .moles = {{"CU", 1}},
       .stable = {"FCC_A1"},
       .closed_forms = {{"GM", cumg_ghser_cu(1000)}}},
      {.file = "cumg_parameters_pyc.tdb",
       .elements = "CU MG",
       .t = 750,
       .moles = {{"CU", 0.5}, {"MG", 0.5}},
       .stable = {"CUMG2", "LAVES_C15"}},
      // Ferrite with graphite, which sets the potential of C.
      {.file = "gibbs_phase_rule_pyc.tdb",
       .elements = "C FE VA",
       .t = 1000,
       .moles = {{"C", 0.05}, {"FE", 0.95}},
       .stable = {"BCC_A2", "GRAPHITE"},
       .closed_forms = {{"MU(C)", graphite_gm(1000)}}},
      // gamma + gamma' of the real database with its disordered part.
      {.file = "nicral_kawin.tdb",
       .elements = "NI CR AL",
       .t = 1273,
       .moles = {{"NI", 0.78}, {"CR", 0.05}, {"AL", 0.17}},
       .stable = {"FCC_L12", "FCC_L12"},
       .ordering = "FCC_L12"},
      // A 6xxx alloy: the matrix with Mg2Si and the silicon left over.
      {.file = "almgsi_kawin.tdb",
       .elements = "AL MG SI VA",
       .t = 700,
       .moles = {{"AL", 0.98}, {"MG", 0.01}, {"SI", 0.01}},
       .stable = {"FCC_A1", "MG2SI_B", "SI_DIAMOND_A4"}},
      // The dilute matrix with Al3Sc.
      {.file = "alsczr_kawin.tdb",
       .elements = "AL SC ZR VA",
       .t = 673,
       .moles = {{"AL", 0.997}, {"SC", 0.002}, {"ZR", 0.001}},
       .stable = {"AL3SC", "FCC_A1"}},
      {.file = "cuti_kawin.tdb",
       .elements = "CU TI VA",
       .t = 1000,
       .moles = {{"CU", 0.7}, {"TI", 0.3}},
       .stable = {"CU3TI2", "CU4TI"}},
  };
}

std::string number(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  return s.str();
}

// The step of the finite difference in the amount of a component: small
// enough for the curvature of G to leave no trace, large enough for the
// convergence of each G (about 1E-9 of it) to leave little.
double step(double moles) { return std::clamp(0.01 * moles, 1e-6, 1e-4); }

// The system's G at the amounts given rather than at those the
// equilibrium reached, where they differ within the engine's acceptance:
// G less MU(j)*(N(j) - amount j), a change of G too small for an error in
// MU to show in the finite difference.
std::string g_at(const std::vector<std::pair<const char*, double>>& amounts) {
  std::string g = "G";
  for (const auto& [name, n] : amounts) {
    const std::string e = name;
    g += "-MU(" + e + ")*(N(" + e + ")-" + number(n) + ")";
  }
  return g;
}

// The session: the equilibrium at the case's state, before it the system's
// G at N(i) + d and N(i) - d for each component, kept as variables, then
// every value the checks need.
std::string session(const Case& c) {
  std::string in = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/" +
                   std::string(c.file) + "\nDEFINE_ELEMENTS " + c.elements +
                   "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=" + number(c.t) + " P=1E5";
  for (const auto& [name, n] : c.moles) in += " N(" + std::string(name) + ")=" + number(n);
  in += "\n";
  std::string differences;
  for (std::size_t k = 0; k < c.moles.size(); ++k) {
    const std::string name = c.moles[k].first;
    const double n = c.moles[k].second;
    const std::string i = std::to_string(k + 1);
    for (const auto& [sign, variable] : {std::pair{1.0, "FDUP"}, std::pair{-1.0, "FDDN"}}) {
      std::vector<std::pair<const char*, double>> amounts = c.moles;
      amounts[k].second = n + sign * step(n);
      in += "SET_CONDITION N(" + name + ")=" + number(amounts[k].second) +
            "\nCOMPUTE_EQUILIBRIUM\nENTER_SYMBOL VARIABLE " + variable + i + "=" + g_at(amounts) +
            ";\n";
    }
    in += "SET_CONDITION N(" + name + ")=" + number(n) + "\n";
    differences += "ENTER_SYMBOL FUNCTION FDMU" + i + "=(FDUP" + i + "-FDDN" + i + ")/" +
                   number(2 * step(n)) + "-MU(" + name + ");\n";
  }
  in += "COMPUTE_EQUILIBRIUM\n" + differences +
        "SHOW_VALUE GM G N N(*) MU(*) NP(*) DGM(*) GM(*) X(*,*) Y(*,*)\nSHOW_VALUE";
  for (std::size_t k = 0; k < c.moles.size(); ++k) in += " FDMU" + std::to_string(k + 1);
  return in + "\nEXIT\n";
}

// A constituent of a site fraction "S-2#2": its species, its sublattice
// (from 1) and the charge its name ends with.
struct Constituent {
  std::string species;
  int sublattice = 1;
  int charge = 0;
};

Constituent constituent(const std::string& label) {
  Constituent c;
  const std::size_t hash = label.find('#');
  c.species = label.substr(0, hash);
  if (hash != std::string::npos) c.sublattice = std::atoi(label.c_str() + hash + 1);
  const std::size_t sign = c.species.find_last_of("+-");
  if (sign != std::string::npos && sign > 0) c.charge = std::atoi(c.species.c_str() + sign);
  return c;
}

// The element of a charged species or of a neutral single-element one.
std::string element_of(const std::string& species) {
  return species.substr(0, species.find_last_of("+-") == std::string::npos
                               ? species.size()
                               : species.find_last_of("+-"));
}

class PublicDatabaseEquilibria : public ConsoleHost {
 protected:
  // The value shown under name, or a NaN that fails every comparison.
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    return v ? v->value : std::nan("");
  }
  // The failures of the running test so far.
  static int failures() {
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int k = 0; k < result->total_part_count(); ++k)
      n += result->GetTestPartResult(k).failed() ? 1 : 0;
    return n;
  }

  // Computes the case's equilibrium and holds it against every check.
  void expect_sound_equilibrium(const Case& c) {
    SCOPED_TRACE(std::string(c.file) + " at " + number(c.t) + " K");
    const RunResult run = vn(session(c));
    ASSERT_EQ(run.status, 0) << run.out;
    const bool failed = has(run.out, "*** ERROR") || has(run.out, "Global minimization failed") ||
                        has(run.out, "runtime error");
    const std::size_t last = run.out.rfind("Using global minimization procedure");
    if (failed || last == std::string::npos) {
      ADD_FAILURE() << run.out;
      return;
    }
    const std::string out = run.out.substr(last);
    const int parts = failures();

    const double gm = value(out, "GM");
    const double n = value(out, "N");
    const double rt = kGasConstant * c.t;
    double sum_x_mu = 0.0;
    double largest_mu = 0.0;
    for (const auto& [name, moles] : c.moles) {
      const std::string e = name;
      EXPECT_NEAR(value(out, "N(" + e + ")"), moles, (c.loose ? 3e-6 : 1e-8) * moles) << e;
      sum_x_mu += value(out, "N(" + e + ")") / n * value(out, "MU(" + e + ")");
      largest_mu = std::max(largest_mu, std::abs(value(out, "MU(" + e + ")")));
    }
    EXPECT_NEAR(gm, sum_x_mu, 1e-6 * std::abs(gm));
    EXPECT_NEAR(value(out, "G"), n * gm, 1e-6 * std::abs(gm));

    // The potentials: the finite difference of G less MU, for each
    // component.
    for (std::size_t k = 0; k < c.moles.size(); ++k) {
      const double tolerance =
          1e-6 * largest_mu + 1e-9 * std::abs(value(out, "G")) / step(c.moles[k].second);
      EXPECT_NEAR(value(out, "FDMU" + std::to_string(k + 1)), 0.0, tolerance)
          << "MU(" << c.moles[k].first << ")\n";
    }

    // Phase amounts, mass balance, driving forces and the tangent plane.
    std::vector<std::string> stable;
    std::vector<std::string> stable_sets;
    double amounts = 0.0;
    std::vector<double> balance(c.moles.size(), 0.0);
    for (const std::string& phase : shown_arguments(out, "NP")) {
      SCOPED_TRACE(phase);
      const double np = value(out, "NP(" + phase + ")");
      const double dgm = value(out, "DGM(" + phase + ")");
      const double phase_gm = value(out, "GM(" + phase + ")");
      double plane = 0.0;
      for (std::size_t k = 0; k < c.moles.size(); ++k) {
        const std::string e = c.moles[k].first;
        const std::optional<ShownValue> x = shown_value(out, "X(" + phase + "," + e + ")");
        const double xe = x ? x->value : 0.0;
        plane += xe * value(out, "MU(" + e + ")");
        balance[k] += np * xe;
      }
      amounts += np;
      if (np > 0.0) {
        stable.push_back(phase.substr(0, phase.find('#')));
        stable_sets.push_back(phase);
        EXPECT_NEAR(dgm, 0.0, 1e-7);
        EXPECT_NEAR(phase_gm, plane, 1e-6 * std::abs(phase_gm));
      } else {
        EXPECT_LE(dgm, 1e-7);
      }
      // The driving force is the height of the tangent plane over the
      // phase's Gibbs energy at the constitution shown.
      EXPECT_NEAR(dgm * rt, plane - phase_gm, 1e-6 * std::abs(phase_gm));
    }
    EXPECT_NEAR(amounts, n, 1e-7);
    for (std::size_t k = 0; k < c.moles.size(); ++k) {
      EXPECT_NEAR(balance[k], value(out, "N(" + std::string(c.moles[k].first) + ")"), 1e-7)
          << c.moles[k].first << "\n";
    }
    std::sort(stable.begin(), stable.end());
    EXPECT_EQ(stable, c.stable);

    for (const auto& [name, expected] : c.closed_forms) {
      EXPECT_NEAR(value(out, name), expected, 1e-7 * std::abs(expected)) << name << "\n";
    }

    // The site fractions of each sublattice of each phase add up to 1.
    std::vector<std::pair<std::string, std::vector<double>>> sums;
    for (const std::string& label : shown_arguments(out, "Y")) {
      const std::string phase = label.substr(0, label.find(','));
      const Constituent k = constituent(label.substr(label.find(',') + 1));
      auto at =
          std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == phase; });
      if (at == sums.end()) at = sums.insert(sums.end(), {phase, {}});
      if (static_cast<int>(at->second.size()) < k.sublattice) at->second.resize(k.sublattice, 0.0);
      at->second[k.sublattice - 1] += value(out, "Y(" + label + ")");
    }
    EXPECT_FALSE(sums.empty());
    for (const auto& [phase, sublattices] : sums) {
      for (std::size_t s = 0; s < sublattices.size(); ++s) {
        EXPECT_NEAR(sublattices[s], 1.0, 1e-7) << phase << " sublattice " << s + 1;
      }
    }

    // Charged phases: neutral, with the mole fractions their sites and
    // site fractions give.
    for (const std::string& phase : stable_sets) {
      const std::string name = phase.substr(0, phase.find('#'));
      const auto model = std::find_if(c.charged.begin(), c.charged.end(),
                                      [&](const ChargedPhase& p) { return name == p.phase; });
      if (model == c.charged.end()) continue;
      SCOPED_TRACE(phase);
      std::vector<std::pair<Constituent, double>> y;
      for (const std::string& label : shown_arguments(out, "Y")) {
        if (label.substr(0, label.find(',')) != phase) continue;
        y.emplace_back(constituent(label.substr(label.find(',') + 1)),
                       value(out, "Y(" + label + ")"));
      }
      std::vector<double> sites = model->sites;
      if (sites.empty()) {
        // The ionic liquid (cations)P (anions, Va, neutrals)Q: Q is the
        // mean charge of the cations, P that of the anions with Va
        // counted at Q.
        double q = 0.0;
        double p = 0.0;
        for (const auto& [k, f] : y) {
          if (k.sublattice == 1) q += k.charge * f;
          if (k.sublattice == 2) p += k.species == "VA" ? q * f : -k.charge * f;
        }
        sites = {p, q};
      } else {
        double charge = 0.0;
        for (const auto& [k, f] : y) charge += sites[k.sublattice - 1] * k.charge * f;
        EXPECT_NEAR(charge, 0.0, 1e-7);
      }
      double atoms = 0.0;
      for (const auto& [k, f] : y) {
        if (k.species != "VA") atoms += sites[k.sublattice - 1] * f;
      }
      for (const auto& [e, moles] : c.moles) {
        double of_e = 0.0;
        for (const auto& [k, f] : y) {
          if (element_of(k.species) == e) of_e += sites[k.sublattice - 1] * f;
        }
        EXPECT_NEAR(value(out, "X(" + phase + "," + e + ")"), of_e / atoms, 1e-7) << e << "\n";
      }
    }

    // gamma + gamma': one set ordered (its first two sublattices differ),
    // the other disordered.
    if (c.ordering != nullptr) {
      std::vector<double> differences;
      for (const std::string& phase : stable_sets) {
        if (phase.substr(0, phase.find('#')) != c.ordering) continue;
        double largest = 0.0;
        for (const auto& [e, moles] : c.moles) {
          const std::string first = "Y(" + phase + "," + e + ")";
          const std::string second = "Y(" + phase + "," + e + "#2)";
          largest = std::max(largest, std::abs(value(out, first) - value(out, second)));
        }
        differences.push_back(largest);
      }
      std::sort(differences.begin(), differences.end());
      EXPECT_EQ(differences.size(), 2U);
      if (differences.size() == 2) {
        EXPECT_LT(differences[0], 1e-6);
        EXPECT_GT(differences[1], 0.05);
      }
    }
    if (failures() > parts) ADD_FAILURE() << out;
  }
};

TEST_F(PublicDatabaseEquilibria, AnswerMeetsTheEquilibriumConditions) {
  for (const Case& c : cases()) expect_sound_equilibrium(c);
}

// A state on the ND2O3-ZrO2 section of al2o3_nd2o3_zro2_pyc.tdb: every
// oxide lies on the section, so the phases and the amounts fix no
// potential across it (X(O) = 1.5 X(ND) + 2 X(ZR)). The iteration used to
// stop there with potentials of some 1E12 J/mol and a Gibbs energy over a
// kJ/mol above the lowest tie line of the phases it listed, reported as a
// success. Whatever the conditions, the calculation may end with an error
// but never with such values: any GM it shows has its potentials within
// the limits of a physical equilibrium and lies on their tangent plane
// (the tie line itself is held against a sample of constitutions in
// test_oxide_equilibria).
TEST_F(PublicDatabaseEquilibria, UndeterminedPotentialsAreNoEquilibrium) {
  for (const std::string conditions :
       {"N(ND)=0.25 N(ZR)=0.125 N(O)=0.625", "N=1 X(ND)=0.25 X(O)=0.625"}) {
    SCOPED_TRACE(conditions);
    const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR
                             "/al2o3_nd2o3_zro2_pyc.tdb\nDEFINE_ELEMENTS VA /- ND ZR O\n"
                             "GET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=1400 P=1E5 " +
                             conditions +
                             "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM MU(ND) MU(ZR) MU(O) X(ND) "
                             "X(ZR) X(O)\nEXIT\n");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::size_t last = run.out.rfind("COMPUTE_EQUILIBRIUM");
    const std::string out = run.out.substr(last == std::string::npos ? 0 : last);
    const std::optional<ShownValue> gm = shown_value(out, "GM");
    if (!gm) {
      EXPECT_TRUE(has(out, "*** ERROR")) << out;
      continue;
    }
    double plane = 0.0;
    for (const char* e : {"ND", "ZR", "O"}) {
      const double mu = value(out, std::string("MU(") + e + ")");
      EXPECT_LT(std::abs(mu), 1e7) << e << "\n" << out;
      plane += value(out, std::string("X(") + e + ")") * mu;
    }
    EXPECT_NEAR(gm->value, plane, 1e-6 * std::abs(gm->value)) << out;
  }
}

// Oxide states of alfeo_pyc.tdb at the prompt: spinel with corundum at
// 1800 K, also at N(O) = 0.58 +- 1E-4 for the finite differences, and
// spinel with halite at 1500 K given as amounts. The Newton step of these
// phases once took their amounts' derivatives from words past their matrix
// records and ran out of iterations.
TEST_F(PublicDatabaseEquilibria, OxidesNearCorundumAndHaliteConverge) {
  const std::vector<Case> oxides = {
      {.file = "alfeo_pyc.tdb",
       .elements = "AL FE O",
       .t = 1800,
       .moles = {{"AL", 0.3}, {"FE", 0.12}, {"O", 0.58}},
       .stable = {"CORUNDUM", "SPINEL_B"},
       .charged = kAlFeOOxides,
       .loose = true},
      {.file = "alfeo_pyc.tdb",
       .elements = "AL FE O",
       .t = 1500,
       .moles = {{"AL", 0.1}, {"FE", 0.35}, {"O", 0.55}},
       .stable = {"HALITE", "SPINEL_B"},
       .charged = kAlFeOOxides,
       .loose = true},
  };
  for (const Case& c : oxides) expect_sound_equilibrium(c);
}

}  // namespace
}  // namespace vn::testing
