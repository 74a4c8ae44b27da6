// Elements held at fixed stoichiometry: the potentials saved at an
// interface, the look-up of an element's diffusion-parameter phase, the
// fixed-species test and the fluxes that the potential difference between
// two interfaces drives through a region.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/interface_equilibria_fixture.hpp"

namespace vn::testing {
namespace {

// ---------------------------------------------------------------- dsavmu

using SavedInterfacePotentials = InterfaceCell;

TEST_F(SavedInterfacePotentials, EveryComponentButTheVacancyReplacingTheChain) {
  qequic_runs_lines() = true;
  run();
  ASSERT_EQ(code(), 0) << message() << fresh();
  // The equilibrium of the inner boundary is the current one: the ideal
  // tie-line gives mu(A) = RT ln x(A) and mu(B) = RT ln x(B) in FCC_A1,
  // whose end members are the reference (G = 0).
  const double beta = std::exp(-1000.0 / (kR * kT));
  const double alpha = std::exp(1000.0 / (kR * kT));
  const double xb = beta * (alpha - 1.0) / (alpha - beta);
  const i64 link = links_[1];
  const auto chain = [&] {
    std::vector<std::string> names;
    std::vector<double> mu;
    for (i64 r = iw()[link + linkrec::kPotentials]; r > 0; r = iw()[r + 1]) {
      EXPECT_EQ(iw()[r], linkrec::kPotentialWords);
      names.push_back(rez_element_name(iw()[r + 2], w));
      mu.push_back(loadr1(iw()[r + 3]));
    }
    return std::make_pair(names, mu);
  };
  const auto [names, mu] = chain();
  ASSERT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_NEAR(mu[0], kR * kT * std::log(1.0 - xb), 1e-3);
  EXPECT_NEAR(mu[1], kR * kT * std::log(xb), 1e-3);
  // A further call replaces the whole chain, a stray record included.
  const i64 stray = take(linkrec::kPotentialWords);
  iw()[stray + linkpot::kElement] = el("VA");
  prepend_record(iw(), link + linkrec::kPotentials, stray);
  dsavmu(link, iw(), p3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(chain().first, (std::vector<std::string>{"A", "B"}));
}

// ---------------------------------------------------------------- dcglb2

using PointCoefficients = InterfaceCell;

TEST_F(PointCoefficients, MobilityTimesTheElementsFraction) {
  double tp[2] = {kT, 1e5};
  native_puttp(tp, w);
  // u(A) of the left region's three points; B is the dependent element.
  const std::vector<double> u = {0.2, 0.3, 0.4};
  const i64 a = el("A");
  double coef = -1.0;
  dcglb2(coef, a, u.data(), 1, 3, 2, 0, links_[0], iw(), p3(), w, ws2());
  ASSERT_EQ(code(), 0) << message();
  // MQ(FCC_A1&A) is -200000 for A:VA and 0 for B:VA, so at y(A) = 0.3
  // the mobility is exp(0.3 (-200000) / RT) / RT.
  const double rt = kR * kT;
  const double expected = std::exp(0.3 * -200000.0 / rt) / rt * 0.3;
  EXPECT_NEAR(coef, expected, 1e-6 * expected);
  // No link, or a link without a region: the output is left as it was.
  for (const i64 link : {i64{0}, links_[2]}) {
    coef = -1.0;
    dcglb2(coef, a, u.data(), 1, 3, 2, 0, link, iw(), p3(), w, ws2());
    EXPECT_EQ(coef, -1.0);
  }
}

// ---------------------------------------------------------------- dcglbs

TEST_F(PointCoefficients, DiagonalOfTheKineticMatrix) {
  double tp[2] = {kT, 1e5};
  native_puttp(tp, w);
  iw()[main_ + mainrec::kCurrentPhase] = fcc_;
  // Point 2 of two, u(A) = 0.3 there. A and B have the same mobility M
  // (both MQ are -200000 y(A)), so L(A,A) = (1-u)^2 u M + u^2 (1-u) M.
  const std::vector<double> u = {0.6, 0.3};
  const double rt = kR * kT;
  const double m = std::exp(0.3 * -200000.0 / rt) / rt;
  double value = -1.0;
  dcglbs(value, el("A"), u.data(), 1, 0, 2, 1, 0, links_[0], 0, w, p3(), iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value, 0.21 * m, 1e-6 * 0.21 * m);
  // No entry of that key: 0.
  dcglbs(value, el("VA") + 100, u.data(), 1, 0, 2, 1, 0, links_[0], 0, w, p3(), iw());
  EXPECT_EQ(value, 0.0);
}

// ---------------------------------------------------------------- dcsf

class RegionFluxes : public BoundaryFixture {
 protected:
  // Three links of one cell at the positions; potentials[h] the saved
  // potentials {element, mu} of link h (none when empty).
  std::vector<i64> cell(const std::vector<double>& x, const std::vector<std::vector<std::pair<i64, double>>>& mu) {
    std::vector<i64> links;
    for (std::size_t h = 0; h < x.size(); ++h) {
      const i64 l = take(linkrec::kWords);
      iw()[l + linkrec::kBoundary] = static_cast<i64>(h) + 1;
      storr1(iw()[l + linkrec::kPosition], x[h]);
      if (!links.empty()) iw()[links.back() + 1] = l;
      i64* next = &iw()[l + linkrec::kPotentials];
      for (const auto& [element, value] : mu[h]) {
        const i64 r = take(linkrec::kPotentialWords);
        iw()[r + linkpot::kElement] = element;
        storr1(iw()[r + linkpot::kPotential], value);
        *next = r;
        next = &iw()[r + linkpot::kNext];
      }
      links.push_back(l);
    }
    return links;
  }
};

TEST_F(RegionFluxes, PotentialDifferenceOverTheGeometricFactor) {
  const i64 a = el("A");
  const i64 c = el("C");
  const double x1 = 1e-6, x2 = 3e-6;
  // The element's potential drops by 1000 from the lower to the upper
  // interface; the other element's potentials are listed first.
  const auto links = cell({0.0, x1, x2}, {{{a, 5.0}}, {{a, 1.0}, {c, -20000.0}}, {{c, -21000.0}, {a, 2.0}}});
  const double k = 0.5 * (2e-20 + 4e-20);
  struct Case {
    i64 geometry;
    double lower, upper;
  };
  const std::vector<Case> cases = {
      {0, k * 1000.0 / (x2 - x1), k * 1000.0 / (x2 - x1)},
      {1, k * 1000.0 / (x1 * std::log(x2 / x1)), k * 1000.0 / (x2 * std::log(x2 / x1))},
      {2, k * 1000.0 / (x1 * x1 * (1.0 / x1 - 1.0 / x2)), k * 1000.0 / (x2 * x2 * (1.0 / x1 - 1.0 / x2))},
  };
  for (const Case& t : cases) {
    double f1 = -1.0, f2 = -1.0;
    dcsf(c, links[1], 2e-20, 4e-20, t.geometry, f1, f2, iw());
    EXPECT_EQ(code(), 0) << t.geometry;
    EXPECT_NEAR(f1, t.lower, 1e-9 * std::abs(t.lower)) << t.geometry;
    EXPECT_NEAR(f2, t.upper, 1e-9 * std::abs(t.upper)) << t.geometry;
  }
  double f1 = 0.0, f2 = 0.0;
  dcsf(c, links[1], 2e-20, 4e-20, 0, f1, f2, iw());
  EXPECT_NEAR(f1, 1.5e-11, 1e-20);
  // Cylindrical: the two ends differ by x2/x1.
  dcsf(c, links[1], 2e-20, 4e-20, 1, f1, f2, iw());
  EXPECT_NEAR(f1 / f2, x2 / x1, 1e-12);
}

TEST_F(RegionFluxes, MissingPotentialsGiveNoFlux) {
  const i64 c = el("C");
  struct Case {
    std::vector<std::vector<std::pair<i64, double>>> mu;
    int from;            // link the region starts at (0-based); -1: none
    std::string message;  // empty: no error
  };
  const std::vector<Case> cases = {
      // The first interface of the cell without potentials: quietly 0.
      {{{}, {{c, 1.0}}, {{c, 2.0}}}, 0, ""},
      // The last link without potentials: quietly 0.
      {{{{c, 1.0}}, {{c, 3.0}}, {}}, 1, ""},
      {{{{c, 1.0}}, {}, {{c, 2.0}}}, 1, "potential pointer 1 = 0"},
      {{{{c, 1.0}}, {{c, 2.0}}, {}, {{c, 1.0}}}, 1, "potential pointer 2 = 0"},
      {{{{c, 1.0}}, {{el("A"), 2.0}}, {{c, 2.0}}}, 1, "component pointer 1 = 0"},
      {{{{c, 1.0}}, {{c, 2.0}}, {{el("A"), 2.0}}}, 1, "component pointer 2 = 0"},
      {{{{c, 1.0}}, {{c, 2.0}}}, 1, "interface pointer 2 = 0"},
      {{{{c, 1.0}}}, -1, "interface pointer 1 = 0"},
  };
  for (const Case& t : cases) {
    std::vector<double> x;
    for (std::size_t h = 0; h < t.mu.size(); ++h) x.push_back(1e-6 * static_cast<double>(h + 1));
    const auto links = cell(x, t.mu);
    double f1 = -1.0, f2 = -1.0;
    dcsf(c, t.from < 0 ? 0 : links[static_cast<std::size_t>(t.from)], 1e-20, 1e-20, 0, f1, f2, iw());
    EXPECT_EQ(f1, 0.0) << t.message;
    EXPECT_EQ(f2, 0.0) << t.message;
    if (t.message.empty()) {
      EXPECT_EQ(code(), 0) << message();
    } else {
      EXPECT_EQ(code(), 1234) << t.message;
      EXPECT_EQ(routine(), "DCSF");
      EXPECT_EQ(message(), t.message);
    }
    reserr();
    fresh();
  }
}

// ---------------------------------------------------------------- dcmfie

// Carbon alone on the second sublattice of CEMENTITE and beside the
// vacancy in FCC_A1; the mobility records of each case are added.
std::string cementite(const std::string& mobilities) {
  return std::string(
             " TYPE_DEFINITION % SEQ * !\n"
             " ELEMENT VA VACUUM 0 0 0 !\n"
             " ELEMENT C GRAPHITE 12 0 0 !\n"
             " ELEMENT FE BCC_A2 55.8 0 0 !\n"
             " PHASE CEMENTITE % 2 3 1 !\n"
             " CONSTITUENT CEMENTITE :FE : C : !\n"
             " PHASE FCC_A1 % 2 1 1 !\n"
             " CONSTITUENT FCC_A1 :FE : C,VA : !\n"
             " PARAMETER G(CEMENTITE,FE:C;0) 298.15 -10000; 6000 N !\n") +
         mobilities + " ENDOFFILE !\n";
}

struct MobilityCase {
  const char* records;
  bool carbon, iron;
};

class ParameterPhases : public GetDataTest, public ::testing::WithParamInterface<MobilityCase> {};

TEST_P(ParameterPhases, CarbonInCementite) {
  const std::string out = retrieve(file("fec.tdb", cementite(GetParam().records)), "FE C VA");
  ASSERT_EQ(code(), 0) << message() << out;
  const i64 cem = phase_index("CEMENTITE");
  ASSERT_GT(cem, 0);
  i64 c = 0, fe = 0;
  gsela("C", c, w);
  gsela("FE", fe, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(dcmfie(cem, c, Ws(), 0, w), GetParam().carbon) << GetParam().records;
  EXPECT_EQ(dcmfie(cem, fe, Ws(), 0, w), GetParam().iron) << GetParam().records;
  EXPECT_EQ(code(), 0) << message();
}

INSTANTIATE_TEST_SUITE_P(
    Records, ParameterPhases,
    ::testing::Values(MobilityCase{" PARAMETER MQ(CEMENTITE&C#2,FE:C;0) 298.15 -150000; 6000 N !\n", true, false},
                      MobilityCase{" PARAMETER MQ(CEMENTITE&C,FE:C;0) 298.15 -150000; 6000 N !\n", true, false},
                      MobilityCase{" PARAMETER MQ(CEMENTITE&FE#1,FE:C;0) 298.15 -250000; 6000 N !\n", false, true},
                      MobilityCase{" PARAMETER MQ(FCC_A1&C#2,FE:C;0) 298.15 -150000; 6000 N !\n", false, false},
                      MobilityCase{"", false, false}));

class FixedSpecies : public GetDataTest {};

TEST_F(FixedSpecies, AloneOnASublattice) {
  const std::string out = retrieve(file("fec.tdb", cementite("")), "FE C VA");
  ASSERT_EQ(code(), 0) << message() << out;
  i64 c = 0, fe = 0;
  gsspa("C", c, w);
  gsspa("FE", fe, w);
  EXPECT_TRUE(dccpis(c, phase_index("CEMENTITE"), Ws(), w));
  EXPECT_TRUE(dccpis(fe, phase_index("CEMENTITE"), Ws(), w));
  EXPECT_FALSE(dccpis(c, phase_index("FCC_A1"), Ws(), w));
  EXPECT_TRUE(dccpis(fe, phase_index("FCC_A1"), Ws(), w));
  EXPECT_EQ(code(), 0) << message();
  // No such phase: true, with the error of the structure left set.
  EXPECT_TRUE(dccpis(c, 999, Ws(), w));
  EXPECT_NE(code(), 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
