// Conversions between site fractions and u-fractions, checked against
// u-fractions worked out by hand from the definitions (amount of an
// element per formula unit over the substitutional amount) and against
// each other: forward and back conversions of one-sublattice phases, of a
// phase of one substitutional and one interstitial sublattice, the
// extension to all elements of a carbide, profiles, zero sums, the
// electron of a real database, and the phases without a formula, whose
// conversions run a scratch equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "database/get_data_fixture.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

// C is the interstitial; D and E are substitutional like A and B. SOLN has
// mobility data, which gives it the constitution class of a one-sublattice
// phase with interstitials; NODATA, the same phase without data, has none.
constexpr const char* kDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT D FCC_A1 30 0 0 !\n"
    " ELEMENT E FCC_A1 40 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE ONE % 1 1 !\n"
    " CONSTITUENT ONE :A,B,D : !\n"
    " PHASE FOUR % 1 1 !\n"
    " CONSTITUENT FOUR :A,B,D,E : !\n"
    " PHASE SOLN % 1 1 !\n"
    " CONSTITUENT SOLN :A,B,C : !\n"
    " PHASE NODATA % 1 1 !\n"
    " CONSTITUENT NODATA :A,B,C : !\n"
    " PHASE INT3 % 2 1 3 !\n"
    " CONSTITUENT INT3 :A,B : C,VA : !\n"
    " PHASE CEM % 2 3 1 !\n"
    " CONSTITUENT CEM :A,B : C : !\n"
    " PHASE THREE % 3 1 1 1 !\n"
    " CONSTITUENT THREE :A,B : A,B : VA : !\n"
    " PHASE FIX % 2 1 1 !\n"
    " CONSTITUENT FIX :A,B : D,VA : !\n"
    " PHASE ORD % 3 1 1 1 !\n"
    " CONSTITUENT ORD :A,B : A,B : VA : !\n"
    " PARAMETER G(ORD,A:B:VA;0) 298.15 -35000; 6000 N !\n"
    " PARAMETER G(ORD,B:A:VA;0) 298.15 -30000; 6000 N !\n"
    " PARAMETER L(ORD,A,B:A:VA;0) 298.15 -20000; 6000 N !\n"
    " PARAMETER L(ORD,A,B:B:VA;0) 298.15 -20000; 6000 N !\n"
    " PARAMETER MQ(SOLN&A,A;0) 298.15 -150000; 6000 N !\n"
    " ENDOFFILE !\n";

class Conversions : public GetDataTest {
 protected:
  static constexpr i64 kWords = 40'000;
  void SetUp() override {
    GetDataTest::SetUp();
    retrieve_system(file("conv.tdb", kDatabase), "A B C D E VA");
  }
  void retrieve_system(const std::string& path, const std::string& elements) {
    const std::string out = retrieve(path, elements);
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    i64 m = 0;
    dtake(m, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = m;
    fresh();
  }
  Ws iw() { return Ws(words_.data()); }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // A phase record of the phase with its element records, iref the
  // dependent element of the region.
  i64 record(const std::string& phase, const std::string& iref) {
    i64 lap = 0;
    dtake(lap, phrec::kWords, iw());
    iw()[lap + phrec::kPhase] = phase_index(phase);
    iw()[lap + phrec::kSet] = 1;
    dcrlci(lap, el(iref), iw(), w);
    EXPECT_EQ(code(), 0) << message();
    return lap;
  }
  i64 ph(const std::string& name) { return phase_index(name); }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }

  std::vector<i64> words_;
};

void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol,
                 const std::string& what) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

TEST_F(Conversions, ElementUFractionsByHand) {
  // Element positions with the vacancy element first: VA, A, B, C, D, E.
  std::vector<double> xe(6, -1.0);
  // One sublattice, no interstitial: the u-fractions are the fractions;
  // fractions summing to 0.5 give twice as much.
  spy2ae(std::vector<double>{0.2, 0.3, 0.5}.data(), xe.data(), ph("ONE"), Ws(), w);
  expect_near(xe, {0.0, 0.2, 0.3, 0.0, 0.5, 0.0}, 1e-15, "ONE");
  spy2ae(std::vector<double>{0.1, 0.15, 0.25}.data(), xe.data(), ph("ONE"), Ws(), w);
  expect_near(xe, {0.0, 0.4, 0.6, 0.0, 1.0, 0.0}, 1e-15, "ONE at 0.5");
  // One sublattice with the interstitial: amounts over the substitutional
  // 1 - y(C).
  spy2ae(std::vector<double>{0.3, 0.5, 0.2}.data(), xe.data(), ph("SOLN"), Ws(), w);
  expect_near(xe, {0.0, 0.3 / 0.8, 0.5 / 0.8, 0.2 / 0.8, 0.0, 0.0}, 1e-15, "SOLN");
  // (A,B)1(C,VA)3: u(C) = 3 y(C) over the one substitutional site.
  const std::vector<double> int3 = {0.25, 0.75, 0.01, 0.99};
  spy2ae(int3.data(), xe.data(), ph("INT3"), Ws(), w);
  expect_near(xe, {0.0, 0.25, 0.75, 0.03, 0.0, 0.0}, 1e-15, "INT3");
  spy2se(int3.data(), xe.data(), ph("INT3"), Ws(), w);
  expect_near(xe, {0.0, 0.25, 0.75, 0.03, 0.0, 0.0}, 1e-15, "INT3 by species");
  // The carbide: 3 substitutional sites, 1 of carbon.
  spy2ae(std::vector<double>{0.4, 0.6, 1.0}.data(), xe.data(), ph("CEM"), Ws(), w);
  expect_near(xe, {0.0, 0.4, 0.6, 1.0 / 3.0, 0.0, 0.0}, 1e-15, "CEM");
  EXPECT_EQ(code(), 0) << message();
}

// The walk kept for a generation is replayed over new fractions of the
// same phase and not taken for another phase.
TEST_F(Conversions, KeptElementWalkFollowsFractionsAndPhase) {
  std::vector<double> xe(6, -1.0);
  constexpr i64 kGeneration = 7;
  const std::vector<double> first = {0.25, 0.75, 0.01, 0.99};
  spy2se_kept(first.data(), xe.data(), ph("INT3"), kGeneration, w);
  expect_near(xe, {0.0, 0.25, 0.75, 0.03, 0.0, 0.0}, 1e-15, "INT3");
  const std::vector<double> second = {0.6, 0.4, 0.1, 0.9};
  spy2se_kept(second.data(), xe.data(), ph("INT3"), kGeneration, w);
  expect_near(xe, {0.0, 0.6, 0.4, 0.3, 0.0, 0.0}, 1e-15, "INT3 again");
  spy2se_kept(std::vector<double>{0.4, 0.6, 1.0}.data(), xe.data(), ph("CEM"), kGeneration, w);
  expect_near(xe, {0.0, 0.4, 0.6, 1.0 / 3.0, 0.0, 0.0}, 1e-15, "CEM");
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(Conversions, PhaseRecordConversionsByHand) {
  std::vector<double> u(4, -1.0);
  // Species u-fractions of INT3 at the positions A, B, C.
  const i64 int3 = record("INT3", "B");
  const std::vector<double> y = {0.25, 0.75, 0.01, 0.99};
  spy2au(y.data(), u.data(), int3, iw(), Ws(), w);
  expect_near(u, {0.25, 0.75, 0.03}, 1e-15, "spy2au");
  // Independent species (A and C) and elements (A and C).
  u.assign(4, -1.0);
  spy2iu(y.data(), u.data(), int3, iw(), Ws(), w);
  expect_near(u, {0.25, 0.03, -1.0}, 1e-15, "spy2iu");
  u.assign(4, -1.0);
  spy2ie(y.data(), u.data(), int3, iw(), Ws(), w);
  expect_near(u, {0.25, 0.03, -1.0}, 1e-15, "spy2ie");
  EXPECT_EQ(code(), 0) << message();
  // One sublattice with the interstitial: over the substitutional amount
  // in the class of interstitial solutions, mole fractions in any other.
  const std::vector<double> ys = {0.3, 0.45, 0.25};
  spy2ie(ys.data(), u.data(), record("SOLN", "B"), iw(), Ws(), w);
  expect_near(u, {0.3 / 0.75, 0.25 / 0.75}, 1e-15, "spy2ie SOLN");
  spy2ie(ys.data(), u.data(), record("NODATA", "B"), iw(), Ws(), w);
  expect_near(u, {0.3, 0.25}, 1e-15, "spy2ie NODATA");
  EXPECT_EQ(code(), 0) << message();
  // SOLN's mobility pseudo-phase has no diffusion-data record of its own:
  // the conversion is made and the look-up's error left pending.
  const i64 pseudo = record("SOLN&A#1", "B");
  u.assign(4, -1.0);
  const CachedStructure* s = cached_structure(ph("SOLN&A#1"), w);
  ASSERT_NE(s, nullptr);
  const std::vector<double> even(static_cast<std::size_t>(s->nc()), 1.0 / static_cast<double>(s->nc()));
  spy2ie(even.data(), u.data(), pseudo, iw(), Ws(), w);
  EXPECT_EQ(message(), "NO DIFFUSION DATA RECORD");
  EXPECT_TRUE(std::isfinite(u[0]) && u[0] > 0.0) << u[0];
  reserr();
  // A missing record, or one without element records.
  for (auto f : {spy2au, spy2iu, spy2ie}) {
    f(y.data(), u.data(), 0, iw(), Ws(), w);
    EXPECT_EQ(code(), 1234);
    EXPECT_EQ(message(), "Pointer = 0");
    reserr();
  }
  iw()[int3 + phrec::kElements] = 0;
  spy2iu(y.data(), u.data(), int3, iw(), Ws(), w);
  EXPECT_EQ(routine(), "spy2iu");
  reserr();
}

TEST_F(Conversions, ZeroSubstitutionalSumsGiveZerosAndAnError) {
  const i64 int3 = record("INT3", "B");
  const std::vector<double> y = {0.0, 0.0, 0.2, 0.8};
  std::vector<double> xe(6, -1.0);
  spy2ae(y.data(), xe.data(), ph("INT3"), Ws(), w);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "ZERO SUBSTITUTIONAL SUM");
  reserr();
  for (const double x : xe) EXPECT_EQ(x, 0.0);
  for (auto f : {spy2iu, spy2ie}) {
    std::vector<double> u(4, -1.0);
    f(y.data(), u.data(), int3, iw(), Ws(), w);
    EXPECT_EQ(code(), 1000);
    reserr();
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[1], 0.0);
  }
  // spy2au gives the plain amounts instead.
  std::vector<double> u(4, -1.0);
  spy2au(y.data(), u.data(), int3, iw(), Ws(), w);
  EXPECT_EQ(code(), 0);
  expect_near(u, {0.0, 0.0, 0.6}, 1e-15, "spy2au");
  // One sublattice without substitutional amount: 1 for every element.
  spy2ae(std::vector<double>{0.0, 0.0, 1.0}.data(), xe.data(), ph("SOLN"), Ws(), w);
  EXPECT_EQ(code(), 0);
  expect_near(xe, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, 0.0, "SOLN without A and B");
}

TEST_F(Conversions, BackConversionsByHand) {
  // (A,B,D) with D dependent.
  const i64 one = record("ONE", "D");
  std::vector<double> yf(3, -1.0);
  spiu2y(yf.data(), std::vector<double>{0.2, 0.3}.data(), one, iw(), Ws(), w, Ws());
  expect_near(yf, {0.2, 0.3, 0.5}, 1e-15, "spiu2y ONE");
  yf.assign(3, -1.0);
  spie2y(yf.data(), std::vector<double>{0.2, 0.3}.data(), one, iw(), Ws(), w, Ws());
  expect_near(yf, {0.2, 0.3, 0.5}, 1e-15, "spie2y ONE");
  // One substitutional and three interstitial sites, u(C) = 0.03.
  const i64 int3 = record("INT3", "B");
  yf.assign(4, -1.0);
  spiu2y(yf.data(), std::vector<double>{0.4, 0.03}.data(), int3, iw(), Ws(), w, Ws());
  expect_near(yf, {0.4, 0.6, 0.01, 0.99}, 1e-15, "spiu2y INT3");
  yf.assign(4, -1.0);
  spie2y(yf.data(), std::vector<double>{0.4, 0.03}.data(), int3, iw(), Ws(), w, Ws());
  expect_near(yf, {0.4, 0.6, 0.01, 0.99}, 1e-15, "spie2y INT3");
  // u-fractions of every species of the system (A, B, C, D, E).
  yf.assign(4, -1.0);
  spau2y(yf.data(), std::vector<double>{0.4, 0.6, 0.03, 0.0, 0.0}.data(), int3, iw(), Ws(), w,
         Ws());
  expect_near(yf, {0.4, 0.6, 0.01, 0.99}, 1e-15, "spau2y INT3");
  std::vector<double> xe(6, -1.0);
  spau2e(std::vector<double>{0.4, 0.6, 0.03, 0.0, 0.0}.data(), xe.data(), int3, iw(), Ws(), w,
         Ws());
  expect_near(xe, {0.0, 0.4, 0.6, 0.03, 0.0, 0.0}, 1e-15, "spau2e INT3");
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(Conversions, RoundTripsThroughTheForwardConversions) {
  struct Case {
    const char* phase;
    const char* dependent;
    std::vector<double> y;
  };
  const Case cases[] = {
      {"ONE", "D", {0.17, 0.29, 0.54}},
      {"FOUR", "E", {0.1, 0.2, 0.3, 0.4}},
      {"SOLN", "B", {0.3, 0.45, 0.25}},
      {"INT3", "B", {0.35, 0.65, 0.07, 0.93}},
      {"INT3", "A", {0.8, 0.2, 0.3, 0.7}},
  };
  for (const Case& c : cases) {
    const i64 lap = record(c.phase, c.dependent);
    std::vector<double> u(8, 0.0);
    std::vector<double> back(c.y.size(), -1.0);
    spy2ie(c.y.data(), u.data(), lap, iw(), Ws(), w);
    spie2y(back.data(), u.data(), lap, iw(), Ws(), w, Ws());
    EXPECT_EQ(code(), 0) << c.phase << " " << message();
    expect_near(back, c.y, 1e-12, std::string("by elements ") + c.phase);
    back.assign(c.y.size(), -1.0);
    spy2iu(c.y.data(), u.data(), lap, iw(), Ws(), w);
    spiu2y(back.data(), u.data(), lap, iw(), Ws(), w, Ws());
    EXPECT_EQ(code(), 0) << c.phase << " " << message();
    expect_near(back, c.y, 1e-12, std::string("by species ") + c.phase);
    reserr();
  }
}

TEST_F(Conversions, TheCarbidesCarbonTakesItsSiteRatio) {
  // (A,B)3(C)1 with B dependent: C is of fixed stoichiometry, D and E are
  // absent and keep their entries.
  const i64 cem = record("CEM", "B");
  std::vector<double> ua(5, -1.0);
  diu2ua(std::vector<double>{0.4}.data(), ua.data(), cem, iw(), w);
  EXPECT_EQ(code(), 0) << message();
  expect_near(ua, {0.4, 0.6, 1.0 / 3.0, -1.0, -1.0}, 1e-15, "CEM");
  // With an independent interstitial the dependent one takes the rest.
  const i64 int3 = record("INT3", "B");
  ua.assign(5, -1.0);
  diu2ua(std::vector<double>{0.3, 0.05}.data(), ua.data(), int3, iw(), w);
  expect_near(ua, {0.3, 0.7, 0.05, -1.0, -1.0}, 1e-15, "INT3");
}

TEST_F(Conversions, ProfilesAreConstituentMajor) {
  constexpr i64 kPoints = 3;
  const i64 four = record("FOUR", "E");
  // u(A), u(B), u(D) of point p at p, p + 3, p + 6.
  const std::vector<double> uall = {0.1, 0.2, 0.3, 0.15, 0.25, 0.35, 0.05, 0.1, 0.15};
  std::vector<double> yall(4 * kPoints, -1.0);
  nsiu2y(yall.data(), uall.data(), kPoints, four, iw(), Ws(), w, Ws());
  EXPECT_EQ(code(), 0) << message();
  // Point 2 read UALL(2), UALL(5), UALL(8).
  EXPECT_NEAR(yall[1], 0.2, 1e-15);
  EXPECT_NEAR(yall[4], 0.25, 1e-15);
  EXPECT_NEAR(yall[7], 0.1, 1e-15);
  EXPECT_NEAR(yall[10], 1.0 - 0.2 - 0.25 - 0.1, 1e-15);
  // And forward again, point by point.
  std::vector<double> again(3 * kPoints, -1.0);
  nsy2iu(yall.data(), again.data(), kPoints, four, iw(), Ws(), w);
  expect_near(again, uall, 1e-12, "nsy2iu");
  nsy2ie(yall.data(), again.data(), kPoints, four, iw(), Ws(), w);
  expect_near(again, uall, 1e-12, "nsy2ie");
  // neiu2y places input i at the element idx(i); the others stay.
  const std::vector<i64> idx = {3, 1, 2};
  std::vector<double> ys(4 * kPoints, -1.0);
  const std::vector<double> shuffled = {0.05, 0.1, 0.15, 0.1, 0.2, 0.3, 0.15, 0.25, 0.35};
  neiu2y(ys.data(), shuffled.data(), kPoints, idx.data(), four, iw(), Ws(), w, Ws());
  EXPECT_EQ(code(), 0) << message();
  expect_near(ys, yall, 1e-12, "neiu2y");
  std::vector<double> au(4 * kPoints, -1.0);
  nsy2au(yall.data(), au.data(), kPoints, four, iw(), Ws(), w);
  expect_near(au, {0.1, 0.2, 0.3, 0.15, 0.25, 0.35, 0.05, 0.1, 0.15, 0.7, 0.45, 0.2}, 1e-12,
              "nsy2au");
}

TEST_F(Conversions, MissingPhaseRecordIsRefused) {
  std::vector<double> yf(5, -1.0);
  spiu2y(yf.data(), std::vector<double>{0.2, 0.3}.data(), 0, iw(), Ws(), w, Ws());
  EXPECT_EQ(message(), "Pointer = 0");
  EXPECT_EQ(routine(), "spiu2y");
  reserr();
  EXPECT_EQ(yf, std::vector<double>(5, -1.0));
}

// THREE (A,B)(A,B)(VA) has no formula: the conversions compute a scratch
// equilibrium of the phase alone, in their own ROVA-3 workspace, through
// the real ROVA-3 console.
class ScratchConversions : public Conversions {
 protected:
  static constexpr i64 kRova3Words = 200'000;
  void SetUp() override {
    Conversions::SetUp();
    const double tp[2] = {1000.0, 100000.0};
    puttp(tp, w);
    rova3_.assign(kRova3Words + 1, 0);
    qinit(kRova3Words, z());
    qcinit(z(), w);
    ASSERT_EQ(code(), 0) << message();
    qequic_lines().clear();
    qequic_reaction() = nullptr;
    qequic_runs_lines() = true;
    vokdbg.failure_code = 0;
  }
  void TearDown() override {
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    vokdbg.failure_code = 0;
    Conversions::TearDown();
  }
  Ws z() { return Ws(rova3_.data()); }
  // The first five site fractions REZ holds for composition set 1 of a phase.
  std::vector<double> site_fractions_of(i64 iph) {
    std::vector<double> y(5, 0.0);
    i64 set = 1, nsl = 0;
    std::vector<i64> nkl(10, 0), knr(10, 0);
    std::vector<double> sites(10, 0.0);
    double extra[5] = {};
    gsphs(iph, set, nsl, nkl.data(), knr.data(), y.data(), sites.data(), extra, w);
    return y;
  }
  static i64 lines_with(const std::string& part) {
    i64 n = 0;
    for (const std::string& l : qequic_lines()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  static bool has_line(const std::string& line) {
    for (const std::string& l : qequic_lines()) {
      if (l == line) return true;
    }
    return false;
  }
  std::vector<i64> rova3_;
};

TEST_F(ScratchConversions, IdealPhaseGetsTheOverallFractionsOnEverySublattice) {
  const i64 three = record("THREE", "B");
  const std::vector<i64> before = rova3_;
  std::vector<double> yf(5, -1.0);
  spie2y(yf.data(), std::vector<double>{0.3}.data(), three, iw(), Ws(), w, vokstp());
  ASSERT_EQ(code(), 0) << message();
  expect_near(yf, {0.3, 0.7, 0.3, 0.7, 1.0}, 1e-8, "spie2y");
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL 10333 1;!"), 1);
  // The species' u-fractions (A independent) give the same constitution.
  yf.assign(5, -1.0);
  spiu2y(yf.data(), std::vector<double>{0.3}.data(), three, iw(), Ws(), w, vokstp());
  ASSERT_EQ(code(), 0) << message();
  expect_near(yf, {0.3, 0.7, 0.3, 0.7, 1.0}, 1e-8, "spiu2y");
  // The species of all elements: A, B, C, D, E in species order.
  yf.assign(5, -1.0);
  spau2y(yf.data(), std::vector<double>{0.3, 0.7, 0.0, 0.0, 0.0}.data(), three, iw(), Ws(), w,
         vokstp());
  ASSERT_EQ(code(), 0) << message();
  expect_near(yf, {0.3, 0.7, 0.3, 0.7, 1.0}, 1e-8, "spau2y");
  // The simulation's ROVA-3 workspace is not touched.
  EXPECT_TRUE(rova3_ == before);
}

TEST_F(ScratchConversions, SpeciesConversionMakesItsEquilibriumAnewEachCall) {
  const i64 three = record("THREE", "B");
  const std::string number = std::to_string(10333 + ph("THREE"));
  std::vector<double> yf(5, -1.0);
  // u = 0: the species' site fractions sum to 0.
  spiu2y(yf.data(), std::vector<double>{0.0}.data(), three, iw(), Ws(), w, vokstp());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has_line("set-condition Y(THREE,A#1)+Y(THREE,A#2)=0 ;!"));
  EXPECT_NEAR(yf[0], 0.0, 1e-8);
  EXPECT_NEAR(yf[3], 1.0, 1e-8);
  spiu2y(yf.data(), std::vector<double>{0.4}.data(), three, iw(), Ws(), w, vokstp());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(yf[0], 0.4, 1e-8);
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL " + number + " 1;!"), 2);
}

TEST_F(ScratchConversions, NoConvergenceLeavesTheFractions) {
  const i64 three = record("THREE", "B");
  qequic_reaction() = [](const std::string& line) {
    if (line.find("COMPUTE_EQUILIBRIUM") != std::string::npos) {
      qequic_runs_lines() = false;
      vokdbg.failure_code = 1;
    } else {
      qequic_runs_lines() = true;
    }
  };
  using Conversion = void (*)(double*, const double*, i64, Ws, Ws, Ws, Ws);
  for (const Conversion f : {spie2y, spiu2y, spau2y}) {
    qequic_lines().clear();
    std::vector<double> yf(5, -1.0);
    f(yf.data(), std::vector<double>{0.3, 0.7, 0.0, 0.0, 0.0}.data(), three, iw(), Ws(), w,
      vokstp());
    // spie2y says so, for the callers that would otherwise take the
    // cached constitution for the point's.
    EXPECT_EQ(code(), f == spie2y ? 1234 : 0) << message();
    if (f == spie2y) {
      EXPECT_EQ(message(), "NO CONSTITUTION FOUND FOR THE U-FRACTIONS");
    }
    reserr();
    // spie2y starts from the cached constitution: 1 everywhere here.
    EXPECT_EQ(yf, std::vector<double>(5, f == spie2y ? 1.0 : -1.0));
    EXPECT_EQ(lines_with("LIST-CONDITION; !"), 1);
    EXPECT_EQ(lines_with("LIST-STATUS"), f == spie2y ? 1 : 0);
  }
}

// Inside a run an element conversion that starts from the REZ state of an
// earlier one is answered with that one's site fractions, which are also
// left in REZ; another start, a failed calculation and the end of the run
// each make the scratch equilibrium again.
TEST_F(ScratchConversions, RepeatedElementConversionInsideARunIsAnsweredFromTheFirst) {
  const i64 three = record("THREE", "B");
  const i64 iph = ph("THREE");
  auto constitution = [&] { return site_fractions_of(iph); };
  auto put = [&](std::vector<double> y) {
    i64 set = 1;
    gspyf(iph, set, y.data(), w);
  };
  const std::vector<double> start = {0.5, 0.5, 0.5, 0.5, 1.0};
  const std::vector<double> u = {0.3};
  std::vector<double> first(5, -1.0), again(5, -1.0);
  {
    const ElementConversionMemoScope run;
    put(start);
    spie2y(first.data(), u.data(), three, iw(), Ws(), w, vokstp());
    ASSERT_EQ(code(), 0) << message();
    expect_near(first, {0.3, 0.7, 0.3, 0.7, 1.0}, 1e-8, "first");
    const std::vector<double> left = constitution();
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 1);

    put(start);
    spie2y(again.data(), u.data(), three, iw(), Ws(), w, vokstp());
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(constitution(), left);

    // Another start is calculated.
    put({0.6, 0.4, 0.6, 0.4, 1.0});
    spie2y(again.data(), u.data(), three, iw(), Ws(), w, vokstp());
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 2);
    expect_near(again, {0.3, 0.7, 0.3, 0.7, 1.0}, 1e-8, "other start");

    // A calculation that fails is not kept.
    qequic_reaction() = [](const std::string& line) {
      qequic_runs_lines() = line.find("COMPUTE_EQUILIBRIUM") == std::string::npos;
      if (!qequic_runs_lines()) vokdbg.failure_code = 1;
    };
    const std::vector<double> other = {0.5};
    put(start);
    spie2y(again.data(), other.data(), three, iw(), Ws(), w, vokstp());
    qequic_reaction() = nullptr;
    qequic_runs_lines() = true;
    put(start);
    spie2y(again.data(), other.data(), three, iw(), Ws(), w, vokstp());
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 4);
    expect_near(again, {0.5, 0.5, 0.5, 0.5, 1.0}, 1e-8, "after a failure");
  }
  // The run has ended: nothing is remembered.
  put(start);
  spie2y(again.data(), u.data(), three, iw(), Ws(), w, vokstp());
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 5);
  EXPECT_EQ(again, first);
}

// Inside a run a grid point's element conversion starts from what the
// last one there reached (REZ holds it when the calculation begins, where
// a fresh conversion has the scratch equilibrium's own start) and gets the
// same site fractions, the closed form of the ideal phase (FIX, whose
// constitution its composition fixes: with y(D#2) = 1/2, u(A) is
// y(A#1)/1.5 and u(D) 1/3); a start from
// which the calculation fails is dropped without a listing and the
// conversion made afresh; another grid point has no start.
TEST_F(ScratchConversions, GridPointConversionStartsFromItsLastResult) {
  const i64 fix = record("FIX", "B");
  const i64 iph = ph("FIX");
  auto constitution = [&] { return site_fractions_of(iph); };
  // The constitution each calculation starts from; the first "COMP-EQ"
  // while fail_next is set is refused.
  std::vector<std::vector<double>> starts;
  bool fail_next = false;
  qequic_reaction() = [&](const std::string& line) {
    qequic_runs_lines() = true;
    if (line.find("COMPUTE_EQUILIBRIUM") == std::string::npos) return;
    starts.push_back(constitution());
    if (fail_next) {
      fail_next = false;
      qequic_runs_lines() = false;
      vokdbg.failure_code = 1;
    }
  };
  auto ideal = [](double y) { return std::vector<double>{y, 1.0 - y, 0.5, 0.5, 0.0}; };
  const std::vector<double> entry = {0.5, 0.5, 0.8, 0.2, 0.0};
  auto convert = [&](double y) {
    std::vector<double> yf(5, 0.0);
    i64 set = 1;
    gspyf(iph, set, entry.data(), w);
    spie2y(yf.data(), std::vector<double>{y / 1.5, 1.0 / 3.0}.data(), fix, iw(), Ws(), w, vokstp());
    EXPECT_EQ(code(), 0) << message();
    return yf;
  };
  const ElementConversionMemoScope run;
  {
    const GridPointConversionScope point(7);
    const std::vector<double> first = convert(0.3);
    expect_near(first, ideal(0.3), 1e-8, "first at the point");
    const std::vector<double> second = convert(0.32);
    expect_near(second, ideal(0.32), 1e-8, "from the last result");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], first);
    EXPECT_NE(starts[0], first);

    qequic_lines().clear();
    fail_next = true;
    expect_near(convert(0.34), ideal(0.34), 1e-8, "after a failed start");
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[2], second);
    EXPECT_EQ(starts[3], starts[0]);
    EXPECT_EQ(lines_with("LIST-CONDITION"), 0);
  }
  const GridPointConversionScope other(8);
  expect_near(convert(0.36), ideal(0.36), 1e-8, "another point");
  ASSERT_EQ(starts.size(), 5u);
  EXPECT_EQ(starts[4], starts[0]);
  qequic_reaction() = nullptr;
}

// A grid point's conversion that starts from the point's last result is
// calculated from that start alone: the constitution REZ holds on entry is
// replaced by it before the calculation. Asked again with the same start
// and u-fractions under another constitution on entry (point 8 has the
// start of point 7, the answer its first conversion was given), it is
// answered without a calculation, bit for bit as the calculation from that
// start under that constitution outside a run.
TEST_F(ScratchConversions, StartedConversionIsAnsweredWhateverTheConstitutionOnEntry) {
  const i64 fix = record("FIX", "B");
  const i64 iph = ph("FIX");
  const std::vector<double> entry = {0.5, 0.5, 0.8, 0.2, 0.0};
  const std::vector<double> other_entry = {0.7, 0.3, 0.6, 0.4, 0.0};
  auto u_of = [](double y) { return std::vector<double>{y / 1.5, 1.0 / 3.0}; };
  auto put = [&](const std::vector<double>& y) {
    i64 set = 1;
    gspyf(iph, set, y.data(), w);
  };
  auto convert = [&](double y, const std::vector<double>& on_entry) {
    std::vector<double> yf(5, 0.0);
    put(on_entry);
    spie2y(yf.data(), u_of(y).data(), fix, iw(), Ws(), w, vokstp());
    EXPECT_EQ(code(), 0) << message();
    return yf;
  };
  std::vector<double> first, from_first, kept;
  {
    const ElementConversionMemoScope run;
    {
      const GridPointConversionScope point(7);
      first = convert(0.3, entry);
    }
    {
      // The same conversion, answered: point 8 now starts from `first` too.
      const GridPointConversionScope point(8);
      EXPECT_EQ(convert(0.3, entry), first);
    }
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 1);
    {
      const GridPointConversionScope point(7);
      from_first = convert(0.32, entry);
    }
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 2);
    const GridPointConversionScope point(8);
    kept = convert(0.32, other_entry);
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 2);
    // Another start is calculated.
    convert(0.34, other_entry);
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 3);
  }
  EXPECT_EQ(kept, from_first);
  put(other_entry);
  std::vector<double> outside(5, 0.0);
  ASSERT_TRUE(prepare_scratch(BackConversion::kElements, w, vokstp())) << message();
  ASSERT_TRUE(scratch_elements_from(outside.data(), u_of(0.32).data(), fix, first.data(), iw(), w,
                                    vokstp()))
      << message();
  EXPECT_EQ(kept, outside);
  expect_near(kept, {0.32, 0.68, 0.5, 0.5, 0.0}, 1e-8, "the closed form");
}

// ORD orders with A on the first sublattice or on the second; from the
// calculation's own start the conversion reaches the first order up to
// u(A) = 0.62 and the second from 0.63, where the first is still a local
// minimum. A grid point's conversion inside a run, its u-fractions moving
// across that line step by step, must reach what the same conversion
// outside a run (nothing remembered) reaches, not stay with the order of
// the point's last result.
TEST_F(ScratchConversions, OrderedPhaseAtAGridPointReachesWhatAConversionAfreshReaches) {
  const i64 ord = record("ORD", "B");
  const i64 iph = ph("ORD");
  const std::vector<double> entry = {0.5, 0.5, 0.5, 0.5, 1.0};
  auto convert = [&](double u) {
    std::vector<double> yf(5, -1.0);
    i64 set = 1;
    gspyf(iph, set, entry.data(), w);
    spie2y(yf.data(), std::vector<double>{u}.data(), ord, iw(), Ws(), w, vokstp());
    EXPECT_EQ(code(), 0) << message();
    return yf;
  };
  std::vector<double> steps;
  for (int i = 0; i <= 16; ++i) steps.push_back(0.55 + 0.01 * i);
  std::vector<std::vector<double>> fresh;
  for (const double u : steps) fresh.push_back(convert(u));
  // Both orders are among the answers.
  ASSERT_GT(fresh.front()[0] - fresh.front()[2], 0.4);
  ASSERT_LT(fresh.back()[0] - fresh.back()[2], -0.4);
  const ElementConversionMemoScope run;
  const GridPointConversionScope point(3);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    expect_near(convert(steps[i]), fresh[i], 1e-8, "u(A) " + std::to_string(steps[i]));
  }
}

TEST_F(ScratchConversions, FailedComponentDefinitionPutsBackTheStoreFileNames) {
  const i64 three = record("THREE", "B");
  const SstfilBlock saved = sstfil;
  qequic_reaction() = [](const std::string& line) {
    if (line.rfind("def-comp", 0) == 0) {
      qequic_runs_lines() = false;
      sstfil.current.replace(0, 7, "REPLACE");
      st2err(1000, "QEQUIC", "FAILED");
    } else {
      qequic_runs_lines() = true;
    }
  };
  std::vector<double> yf(5, -1.0);
  spiu2y(yf.data(), std::vector<double>{0.3}.data(), three, iw(), Ws(), w, vokstp());
  EXPECT_EQ(code(), 1000);
  reserr();
  EXPECT_EQ(sstfil.current, saved.current);
  EXPECT_EQ(yf, std::vector<double>(5, -1.0));
}

class RealDatabaseConversions : public Conversions {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    open(-1, "USER " + shared_tdb("cuni_nims.tdb"));
    ASSERT_EQ(code(), 0) << message();
    fresh();
    const std::string out = command("DEFINE_ELEMENTS CU NI; GET_DATA");
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    i64 m = 0;
    dtake(m, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = m;
  }
};

TEST_F(RealDatabaseConversions, TheElectronIsSkipped) {
  i64 first = 0;
  ffel(first, w);
  ASSERT_EQ(first, -1) << "the database enters the electron";
  std::vector<double> xe(3, -1.0);
  spy2ae(std::vector<double>{0.3, 0.7}.data(), xe.data(), ph("LIQUID"), Ws(), w);
  EXPECT_EQ(code(), 0) << message();
  expect_near(xe, {0.0, 0.3, 0.7}, 1e-15, "LIQUID");
  const i64 liquid = record("LIQUID", "NI");
  std::vector<double> u(2, -1.0);
  spy2ie(std::vector<double>{0.3, 0.7}.data(), u.data(), liquid, iw(), Ws(), w);
  EXPECT_NEAR(u[0], 0.3, 1e-15);
  EXPECT_EQ(u[1], -1.0);
  std::vector<double> yf(2, -1.0);
  spie2y(yf.data(), u.data(), liquid, iw(), Ws(), w, Ws());
  EXPECT_EQ(code(), 0) << message();
  expect_near(yf, {0.3, 0.7}, 1e-12, "back");
  std::vector<double> ua(3, -1.0);
  diu2ua(u.data(), ua.data(), liquid, iw(), w);
  expect_near(ua, {0.3, 0.7, -1.0}, 1e-15, "diu2ua");
  for (const double x : {xe[0], xe[1], xe[2], u[0], yf[0], yf[1]}) EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace vn::testing
