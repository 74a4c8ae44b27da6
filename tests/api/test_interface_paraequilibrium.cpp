// Paraequilibrium through the programming interface on Fe-Ni-C (carbon
// interstitial in FCC_A1 (FE,NI)1(C,VA)1 and BCC_A2 (FE,NI)1(C,VA)3): the
// results checked against each phase calculated alone, the refusals before
// any change, and the caller's state put back on every exit.
#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "numerics/numerics.hpp"
#include "zuvo/fe_ni_c_fixture.hpp"

namespace {
// The solver call that is made to fail (counted from 1 since the last
// reset; 0 none) and the status it then reports.
int failing_solve = 0;
int solves = 0;
constexpr vn::i64 kForcedStatus = 9;
}  // namespace

// Stands in for the least-squares wrapper inside the library: hands every
// call on to it, except the one chosen to fail with a status.
void vn::mdn2f(i64 n, double* x, double* f, double* ajinv, double dstep, double dmax,
               double& acc, i64 maxfun, i64 iprint, double* w, Ns01Calfun calfun, void* a1,
               void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9) {
  using Solver = void (*)(i64, double*, double*, double*, double, double, double&, i64, i64,
                          double*, Ns01Calfun, void*, void*, void*, void*, void*, void*, void*,
                          void*, void*);
  static const Solver library = reinterpret_cast<Solver>(
      dlsym(RTLD_NEXT, "_ZN2vn5mdn2fElPdS0_S0_ddRdllS0_PFvlS0_S0_RlPvS3_S3_S3_S3_S3_S3_S3_S3_ES3_S3_S3_S3_S3_S3_S3_S3_S3_"));
  if (++solves == failing_solve) {
    ns01b.status = kForcedStatus;
    return;
  }
  library(n, x, f, ajinv, dstep, dmax, acc, maxfun, iprint, w, calfun, a1, a2, a3, a4, a5, a6,
          a7, a8, a9);
}

namespace vn::testing {
namespace {

class InterfaceParaequilibrium : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    const std::string tdb = const_cast<InterfaceParaequilibrium*>(this)->write("fenic.tdb", kFeNiCTdb);
    return "FENIC " + tdb + " Fe-Ni-C !\n";
  }

  void SetUp() override {
    InterfaceTest::SetUp();
    read_system("FENIC", {"FE", "NI", "C", "VA"});
    kzgsci(c_, "C", rez(), rova3());
    kzgsci(fe_, "FE", rez(), rova3());
    kzgsci(ni_, "NI", rez(), rova3());
    kzgpi(bcc_, "BCC_A2", rez(), rova3());
    kzgpi(fcc_, "FCC_A1", rez(), rova3());
    kzgnp(phases_, rez(), rova3());
    kzgnc(n_, rez(), rova3());
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(n_, 3);
    calculate(0.01, 0.02);
  }

  i64 set(const std::string& name, i64 i1, i64 i2, double v) {
    i64 number = 0;
    kzsetc(name, i1, i2, v, number, rez(), rova3());
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return number;
  }

  // The caller's equilibrium: T, P, N and the overall composition.
  void calculate(double xc, double xni) {
    kzremac(rez(), rova3());
    set("T", -1, -1, 1000.0);
    set("P", -1, -1, 101325.0);
    set("N", -1, -1, 1.0);
    set("X", -1, c_, xc);
    set("X", -1, ni_, xni);
    kzce("", 0, 0, 0.0, rez(), rova3());
    ASSERT_EQ(code(), 0) << message();
  }

  double get(const std::string& name, i64 i1, i64 i2) {
    double v = 0.0;
    kzgetv0(name, i1, i2, v, rez(), rova3());
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }

  // What the caller can see of its state: conditions, statuses, values of
  // the calculated equilibrium, and the length of list 1 of initial
  // equilibria.
  struct State {
    i64 conditions = 0;
    std::vector<i64> statuses;
    std::vector<double> values;
    i64 initial = 0;
  };
  State state() {
    State s;
    kzgncon(s.conditions, rez(), rova3());
    for (i64 p = 1; p <= phases_; ++p) {
      std::string name(10, ' ');
      double amount = 0.0;
      s.statuses.push_back(kzgsp(p, name, amount, rez(), rova3()));
      s.values.push_back(amount);
    }
    for (const i64 k : {c_, fe_, ni_}) s.statuses.push_back(kzgssc(k, rez(), rova3()));
    s.values.push_back(get("GM", -1, -1));
    s.values.push_back(get("T", -1, -1));
    s.values.push_back(get("X", -1, c_));
    s.values.push_back(get("NP", bcc_, -1));
    s.values.push_back(get("X", bcc_, c_));
    const i64 eq = rova3()[r3h::kCurrent];
    const i64 head = std::max<i64>(rova3()[eq + eqw::kStoreSlot], 0);
    if (head > 0) {
      for (i64 r = rova3()[head + savedh::first(1) - 1]; r > 0; r = rova3()[r]) ++s.initial;
    }
    return s;
  }
  void expect_same(const State& a, const State& b) {
    EXPECT_EQ(a.conditions, b.conditions);
    EXPECT_EQ(a.statuses, b.statuses);
    EXPECT_EQ(a.initial, b.initial);
    ASSERT_EQ(a.values.size(), b.values.size());
    for (std::size_t k = 0; k < a.values.size(); ++k) {
      EXPECT_NEAR(a.values[k], b.values[k], 1e-9 * (1.0 + std::abs(a.values[k]))) << k;
    }
  }

  struct Result {
    std::vector<double> second, matrix, second_para, mu;
    double force = -7.0;
  };
  Result para(i64 matrix, i64 second, const std::vector<double>& composition, i64 kind = 0,
              std::vector<i64> inter = {}, i64 n = 3, double t = 1000.0) {
    if (inter.empty()) inter = {c_};
    Result r;
    for (auto* v : {&r.second, &r.matrix, &r.second_para, &r.mu}) v->assign(40, -7.0);
    const i64 sizes[4] = {phases_, n, static_cast<i64>(inter.size()), kind};
    kzpdf(matrix, second, sizes, inter.data(), composition.data(), r.second.data(), t, r.force,
          r.matrix.data(), r.second_para.data(), r.mu.data(), rez(), rova3());
    return r;
  }
  std::vector<double> mole_fractions(double xc, double xni) const {
    std::vector<double> x(3);
    x[c_ - 1] = xc;
    x[ni_ - 1] = xni;
    x[fe_ - 1] = 1.0 - xc - xni;
    return x;
  }

  // GM and MU(C) of a phase alone at mole fractions x, computed with the
  // ordinary conditions and statuses: independent of the solve.
  struct Alone {
    double gm;
    double mu_c;
  };
  Alone alone(i64 phase, i64 other, const std::vector<double>& x) {
    kzremac(rez(), rova3());
    set("T", -1, -1, 1000.0);
    set("P", -1, -1, 101325.0);
    set("N", -1, -1, 1.0);
    set("X", -1, c_, x[c_ - 1]);
    set("X", -1, ni_, x[ni_ - 1]);
    kzcsp(other, "SUSPENDED", 0.0, rez(), rova3());
    kzcsp(phase, "ENTERED", 1.0, rez(), rova3());
    kzce("", 0, 0, 0.0, rez(), rova3());
    EXPECT_EQ(code(), 0) << message();
    const Alone a{get("GM", -1, -1), get("MU", -1, c_)};
    kzcsp(other, "ENTERED", 0.0, rez(), rova3());
    return a;
  }

  i64 c_ = 0, fe_ = 0, ni_ = 0, bcc_ = 0, fcc_ = 0, phases_ = 0, n_ = 0;
};

// BCC matrix, FCC growing: both phases keep the matrix's FE:NI ratio, and
// each phase alone at its returned fractions has the returned MU(C) and the
// same Gibbs energy per mole of metal atoms once carbon is taken out at
// that potential. The caller's state is as before, list 1 included.
TEST_F(InterfaceParaequilibrium, GrowingPhaseMatchesEachPhaseAlone) {
  const State before = state();
  const Result r = para(bcc_, fcc_, mole_fractions(0.01, 0.02));
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  expect_same(state(), before);
  EXPECT_GT(r.force, 0.0);
  double sum = 0.0;
  for (i64 k = 0; k < 3; ++k) sum += r.second[static_cast<std::size_t>(k)];
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_EQ(r.mu[fe_ - 1], 0.0);
  EXPECT_EQ(r.mu[ni_ - 1], 0.0);
  EXPECT_EQ(r.mu[3], -7.0);  // nothing written past n
  const double ratio = 0.02 / 0.97;
  for (const auto* x : {&r.second, &r.matrix, &r.second_para}) {
    EXPECT_NEAR((*x)[ni_ - 1] / (*x)[fe_ - 1], ratio, 1e-6);
  }
  EXPECT_LT(r.matrix[c_ - 1], 0.01);
  EXPECT_GT(r.second_para[c_ - 1], 0.01);

  const Alone m = alone(bcc_, fcc_, r.matrix);
  const Alone p = alone(fcc_, bcc_, r.second_para);
  const double mu = r.mu[c_ - 1];
  EXPECT_NEAR(m.mu_c, mu, 1e-3 * std::abs(mu));
  EXPECT_NEAR(p.mu_c, mu, 1e-3 * std::abs(mu));
  const double xm = r.matrix[c_ - 1];
  const double xp = r.second_para[c_ - 1];
  EXPECT_NEAR((m.gm - xm * mu) / (1.0 - xm), (p.gm - xp * mu) / (1.0 - xp), 0.5);
}

// u-fractions (kind 1) set the same conditions as the mole fractions they
// stand for and give the same results, returned as u-fractions.
TEST_F(InterfaceParaequilibrium, UFractionsAndMoleFractionsAgree) {
  const Result moles = para(bcc_, fcc_, mole_fractions(0.01, 0.02));
  ASSERT_EQ(code(), 0) << message();
  const std::vector<double> conditioning = {cqpara1.composition[1], cqpara1.composition[2],
                                            cqpara1.composition[3]};
  std::vector<double> u = mole_fractions(0.01, 0.02);
  for (double& v : u) v /= 0.99;
  const Result us = para(bcc_, fcc_, u, 1);
  ASSERT_EQ(code(), 0) << message();
  for (i64 k = 1; k <= 3; ++k) EXPECT_NEAR(cqpara1.composition[k], conditioning[k - 1], 1e-12);
  EXPECT_NEAR(us.force, moles.force, 1e-6 * std::abs(moles.force));
  EXPECT_NEAR(us.mu[c_ - 1], moles.mu[c_ - 1], 1e-6 * std::abs(moles.mu[c_ - 1]));
  for (const auto& [a, b] : {std::pair{&us.matrix, &moles.matrix},
                             std::pair{&us.second_para, &moles.second_para}}) {
    const double sum = (*a)[0] + (*a)[1] + (*a)[2];
    EXPECT_NEAR((*a)[fe_ - 1] + (*a)[ni_ - 1], 1.0, 1e-9);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR((*a)[k] / sum, (*b)[k], 1e-6);
  }
}

// FCC matrix with more carbon, BCC second: BCC would not grow. The force
// is not positive, the first solve's fractions are returned, and the
// two-phase outputs stay 0.
TEST_F(InterfaceParaequilibrium, PhaseThatWouldNotGrow) {
  calculate(0.05, 0.02);
  const State before = state();
  const Result r = para(fcc_, bcc_, mole_fractions(0.05, 0.02));
  ASSERT_EQ(code(), 0) << message();
  expect_same(state(), before);
  EXPECT_LE(r.force, 0.0);
  EXPECT_NEAR(r.second[0] + r.second[1] + r.second[2], 1.0, 1e-9);
  EXPECT_NEAR(r.second[ni_ - 1] / r.second[fe_ - 1], 0.02 / 0.93, 1e-6);
  for (const auto* v : {&r.matrix, &r.second_para, &r.mu}) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ((*v)[k], 0.0);
  }
}

// Refusals come before any change: no initial equilibrium stored, no
// status or condition touched, the outputs not written.
TEST_F(InterfaceParaequilibrium, RefusalsChangeNothing) {
  struct Case {
    std::vector<i64> inter;
    i64 n;
    i64 matrix;
    i64 code;
    const char* message;
  };
  const i64 c = c_, fe = fe_, ni = ni_;
  const std::vector<Case> cases = {
      {{c, fe, ni, 1, 2, 3}, 3, bcc_, 606, "Too many interstitials !"},
      {{c, fe, ni}, 3, bcc_, 606, "Too many interstitials !"},
      {{0}, 3, bcc_, 603, "Illegal interstitial index !"},
      {{4}, 3, bcc_, 603, "Illegal interstitial index !"},
      {{c, c}, 3, bcc_, 607, "Interstitial given twice !"},
      {{c}, 31, bcc_, 608, "Too many components !"},
      {{c}, 4, bcc_, 608, "Too many components !"},
      {{c}, 3, 99, 7000, "No phase with this index"},
  };
  const State before = state();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    const Result r = para(k.matrix, fcc_, mole_fractions(0.01, 0.02), 0, k.inter, k.n);
    EXPECT_EQ(code(), k.code);
    EXPECT_EQ(routine(), "KZPDF");
    EXPECT_EQ(message(), k.message);
    EXPECT_EQ(r.second[0], -7.0);
    reserr();
    expect_same(state(), before);
  }
  // No interstitial at all.
  Result r;
  const i64 sizes[4] = {phases_, 3, 0, 0};
  const std::vector<double> x = mole_fractions(0.01, 0.02);
  for (auto* v : {&r.second, &r.matrix, &r.second_para, &r.mu}) v->assign(3, -7.0);
  kzpdf(bcc_, fcc_, sizes, nullptr, x.data(), r.second.data(), 1000.0, r.force, r.matrix.data(),
        r.second_para.data(), r.mu.data(), rez(), rova3());
  EXPECT_EQ(code(), 602);
  reserr();
  expect_same(state(), before);

  // Degrees of freedom not 0.
  kzremc(set("N", -1, -1, 1.0), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  const State free = state();
  para(bcc_, fcc_, x);
  EXPECT_EQ(code(), 1692);
  EXPECT_EQ(routine(), "KZPDF");
  EXPECT_EQ(message(), "No equilibrium calculated");
  reserr();
  expect_same(state(), free);
}

// A failure after the set-up still puts the caller's state back and keeps
// the error; two calls from different states each restore their own, and
// list 1 does not grow.
TEST_F(InterfaceParaequilibrium, EveryExitRestoresTheCallersOwnState) {
  const State first = state();
  para(bcc_, fcc_, mole_fractions(0.01, 0.02), 0, {}, 3, -50.0);
  EXPECT_NE(code(), 0);
  const i64 failure = code();
  const std::string failed_routine = routine();
  {
    // The state is read with the error put aside.
    const KeepPendingError keep;
    expect_same(state(), first);
  }
  EXPECT_EQ(code(), failure);
  EXPECT_EQ(routine(), failed_routine);
  reserr();

  para(bcc_, fcc_, mole_fractions(0.01, 0.02));
  ASSERT_EQ(code(), 0) << message();
  expect_same(state(), first);
  calculate(0.012, 0.03);
  const State second = state();
  para(bcc_, fcc_, mole_fractions(0.012, 0.03));
  ASSERT_EQ(code(), 0) << message();
  expect_same(state(), second);
}

// A solver failure in either solve leaves its status as the error
// ("Numerical error", NS01AD) and still puts the caller's state back.
TEST_F(InterfaceParaequilibrium, SolverFailureRestoresAndKeepsItsStatus) {
  const State before = state();
  for (const int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    solves = 0;
    failing_solve = failing;
    const Result r = para(bcc_, fcc_, mole_fractions(0.01, 0.02));
    failing_solve = 0;
    EXPECT_EQ(solves, failing);
    EXPECT_EQ(code(), kForcedStatus);
    EXPECT_EQ(routine(), "NS01AD");
    EXPECT_EQ(message(), "Numerical error");
    {
      const KeepPendingError keep;
      expect_same(state(), before);
    }
    EXPECT_EQ(code(), kForcedStatus);
    reserr();
    // The first solve's results stand when the second one fails.
    EXPECT_EQ(r.force > 0.0, failing == 2);
    EXPECT_EQ(r.matrix[0], 0.0);
  }
}

// kzgdf2 hands the request to the ortho-equilibrium routine for no
// interstitial and to the paraequilibrium routine otherwise, on the REZ
// phase numbers and composition sets of the phase table.
TEST_F(InterfaceParaequilibrium, Kzgdf2ChoosesTheRova3Routine) {
  i64 bcc_phase = 0, bcc_set = 0, fcc_phase = 0, fcc_set = 0;
  ASSERT_TRUE(kz2_entry(bcc_, "TEST", bcc_phase, bcc_set));
  ASSERT_TRUE(kz2_entry(fcc_, "TEST", fcc_phase, fcc_set));
  const std::vector<double> x = mole_fractions(0.01, 0.02);
  std::vector<double> work(10, 0.0);
  for (const i64 ni : {0, 1}) {
    SCOPED_TRACE(ni);
    std::vector<std::vector<double>> got(4, std::vector<double>(3, 0.0));
    std::vector<std::vector<double>> want = got;
    double got_force = 0.0;
    double want_force = 0.0;
    kzgdf2(1, bcc_, fcc_, ni, &c_, x.data(), 1000.0, got_force, got[0].data(), got[1].data(),
           got[2].data(), got[3].data(), rez(), rova3());
    ASSERT_EQ(code(), 0) << message();
    if (ni == 0) {
      qorthde(1, bcc_phase, bcc_set, fcc_phase, fcc_set, x.data(), 1000.0, want_force,
              want[0].data(), want[1].data(), want[2].data(), want[3].data(), work.data(),
              rova3(), rez());
    } else {
      qparade(1, bcc_phase, bcc_set, fcc_phase, fcc_set, 1, &c_, x.data(), 1000.0, want_force,
              want[0].data(), want[1].data(), want[2].data(), want[3].data(), work.data(),
              rova3(), rez());
    }
    ASSERT_EQ(code(), 0) << message();
    EXPECT_GT(got_force, 0.0);
    EXPECT_NEAR(got_force, want_force, 1e-6 * std::abs(want_force));
    for (std::size_t k = 0; k < 4; ++k) {
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(got[k][j], want[k][j], 1e-8) << k << j;
    }
  }
  double force = 0.0;
  std::vector<double> out(3, 0.0);
  kzgdf2(1, 99, fcc_, 1, &c_, x.data(), 1000.0, force, out.data(), out.data(), out.data(),
         out.data(), rez(), rova3());
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(routine(), "KZGDF2");
}

// Carbon and nitrogen both interstitial: the lever rule of the two-phase
// solve holds on the substitutional basis (u-fractions) for each of them,
// so that one phase fraction fits both.
class TwoInterstitials : public InterfaceTest {
 protected:
  static constexpr const char* kFeNiCNTdb =
      " ELEMENT VA VACUUM 0 0 0 !\n"
      " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
      " ELEMENT N GAS 14.007 4335 95.75 !\n"
      " ELEMENT FE BCC_A2 55.847 4489 27.28 !\n"
      " ELEMENT NI FCC_A1 58.69 4787 29.79 !\n"
      " TYPE_DEFINITION % SEQ * !\n"
      " PHASE FCC_A1 % 2 1 1 !\n"
      " CONSTITUENT FCC_A1 :FE,NI : C,N,VA : !\n"
      " PHASE BCC_A2 % 2 1 3 !\n"
      " CONSTITUENT BCC_A2 :FE,NI : C,N,VA : !\n"
      " PARAMETER G(FCC_A1,FE:VA;0) 298.15 2000-1.8*T; 6000 N !\n"
      " PARAMETER G(FCC_A1,NI:VA;0) 298.15 -1000; 6000 N !\n"
      " PARAMETER G(FCC_A1,FE:C;0) 298.15 12000-1.8*T; 6000 N !\n"
      " PARAMETER G(FCC_A1,NI:C;0) 298.15 9000; 6000 N !\n"
      " PARAMETER G(FCC_A1,FE:N;0) 298.15 6000-1.8*T; 6000 N !\n"
      " PARAMETER G(FCC_A1,NI:N;0) 298.15 8000; 6000 N !\n"
      " PARAMETER G(BCC_A2,FE:VA;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(BCC_A2,NI:VA;0) 298.15 2000; 6000 N !\n"
      " PARAMETER G(BCC_A2,FE:C;0) 298.15 129000; 6000 N !\n"
      " PARAMETER G(BCC_A2,NI:C;0) 298.15 131000; 6000 N !\n"
      " PARAMETER G(BCC_A2,FE:N;0) 298.15 118000; 6000 N !\n"
      " PARAMETER G(BCC_A2,NI:N;0) 298.15 124000; 6000 N !\n";

  std::string directory_text() const override {
    const std::string tdb = const_cast<TwoInterstitials*>(this)->write("fenicn.tdb", kFeNiCNTdb);
    return "FENICN " + tdb + " Fe-Ni-C-N !\n";
  }
};

TEST_F(TwoInterstitials, OnePhaseFractionFitsEveryInterstitial) {
  read_system("FENICN", {"FE", "NI", "C", "N", "VA"});
  i64 c = 0, n = 0, fe = 0, ni = 0, bcc = 0, fcc = 0, phases = 0;
  kzgsci(c, "C", rez(), rova3());
  kzgsci(n, "N", rez(), rova3());
  kzgsci(fe, "FE", rez(), rova3());
  kzgsci(ni, "NI", rez(), rova3());
  kzgpi(bcc, "BCC_A2", rez(), rova3());
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  kzgnp(phases, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  std::vector<double> x(4);
  x[c - 1] = 0.01;
  x[n - 1] = 0.01;
  x[ni - 1] = 0.02;
  x[fe - 1] = 0.96;
  i64 slot = 0;
  kzsetc("T", -1, -1, 1000.0, slot, rez(), rova3());
  kzsetc("P", -1, -1, 101325.0, slot, rez(), rova3());
  kzsetc("N", -1, -1, 1.0, slot, rez(), rova3());
  for (const i64 k : {c, n, ni}) kzsetc("X", -1, k, x[k - 1], slot, rez(), rova3());
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();

  const i64 sizes[4] = {phases, 4, 2, 0};
  const i64 inter[2] = {c, n};
  std::vector<double> second(4), matrix(4), para(4), mu(4);
  double force = 0.0;
  kzpdf(bcc, fcc, sizes, inter, x.data(), second.data(), 1000.0, force, matrix.data(),
        para.data(), mu.data(), rez(), rova3());
  ASSERT_EQ(code(), 0) << routine() << ": " << message();
  ASSERT_GT(force, 0.0);
  // Phase fraction on the substitutional basis, from each interstitial.
  auto u = [&](const std::vector<double>& v, i64 k) {
    return v[static_cast<std::size_t>(k - 1)] / (1.0 - v[static_cast<std::size_t>(c - 1)] -
                                                 v[static_cast<std::size_t>(n - 1)]);
  };
  auto fraction = [&](i64 k) { return (u(x, k) - u(matrix, k)) / (u(para, k) - u(matrix, k)); };
  EXPECT_GT(fraction(c), 0.0);
  EXPECT_NEAR(fraction(c), fraction(n), 1e-8);
  EXPECT_NEAR(matrix[ni - 1] / matrix[fe - 1], 0.02 / 0.96, 1e-6);
  EXPECT_NEAR(para[ni - 1] / para[fe - 1], 0.02 / 0.96, 1e-6);
  EXPECT_NE(mu[c - 1], 0.0);
  EXPECT_NE(mu[n - 1], 0.0);
}

}  // namespace
}  // namespace vn::testing
