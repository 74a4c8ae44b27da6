// Every derivative of the phase engine against central finite differences
// of G itself (slot-1 entries are derivatives of G divided by RT), over a
// table of phases: wildcards, Redlich-Kister degrees 0-2, Kohler and
// Toop-Kohler extrapolation, ternary and reciprocal parameters, a power
// series under a marker, and magnetic ordering below and above the
// critical temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"
#include "rez/ionic_fixture.hpp"
#include "rez/two_part_fixture.hpp"

namespace vn::testing {
namespace {

// Compares the phase engine's analytic derivatives with central differences, one phase model after
// another. A case's builder creates the phase and its fractions; run then sets temperature and
// pressure, calculates once and copies the analytic entries before any shift, because later
// calculations overwrite the shared result arrays. Next it shifts temperature, pressure and site
// fractions in turn, recalculates on both sides and compares. First derivatives are differenced
// from G, second derivatives from analytic first derivatives. Where a phase has dependent
// fractions, the case's sync function must run after each change of a site fraction.
struct Case {
  std::string name;
  std::function<i64(GibbsTest&)> build;  // returns the phase record
  double t = 1000.0;
  // Keeps dependent fractions in step after a change (a two-part phase's
  // disordered part).
  std::function<void(GibbsTest&, i64)> sync = nullptr;
  // The cases are filled by position, so a case that sets its own pressure must also write out the
  // temperature and sync before it.
  double p = 100000.0;
};

class GibbsDerivatives : public GibbsTest {
 protected:
  i64 rec_ = 0;
  // Position k - 1 here belongs to index k of gsq1 and gsq2; the order in which run collects the
  // records therefore matters.
  std::vector<i64> cons_;  // constituent records in engine order
  std::function<void(GibbsTest&, i64)> sync_;

  // G in J at the current state and fractions.
  double g_now() {
    i64 ics = 1;
    // Recalculates the phase from the workspace and overwrites the results of the calculation
    // before it.
    gzqall(rec_, ics, w);
    EXPECT_EQ(code(), 0) << message();
    // The result is G/RT, so it is multiplied by the RT of the moment. Under a temperature shift
    // that is the shifted T; using the starting T would add a false term to dG/dT.
    return kR * temperature() * gsq0(1, 1);
  }
  // RT times a slot-1 entry read after a calculation at the current state.
  double scaled(const std::function<double()>& read) {
    // The calculation must come first: read picks its entry from the shared results, which would
    // otherwise belong to the previous shift.
    g_now();
    return kR * temperature() * read();
  }
  void shift_y(i64 k, double d) {
    // Writes the fraction straight into the constituent record and leaves the others alone, so the
    // sum departs from one by d. The fractions are thus treated as independent variables, as in
    // the analytic derivatives.
    storr(cons_[k - 1] + 4, w, fraction(cons_[k - 1]) + d);
    if (sync_) sync_(*this, rec_);
  }
  // The shift is relative to the current state, which lets central step to and fro without knowing
  // the starting point.
  void shift_tp(double dt, double dp) { set_tp(rez508.tp[0] + dt, rez508.tp[1] + dp); }

  // Central difference of f along a shift.
  double central(const std::function<double()>& f, const std::function<void(double)>& shift,
                 double h) {
    // The three shifts add up to zero, so the state is back at its start apart from rounding. With
    // h = 0.01 at 1000 K, f is taken at 1000.01 and 999.99.
    shift(h);
    const double up = f();
    shift(-2.0 * h);
    const double down = f();
    shift(h);
    return (up - down) / (2.0 * h);
  }

  void check(const std::string& what, double analytic, double numeric, double scale) {
    // The scale keeps a tolerance for derivatives close to zero, where a purely relative one would
    // vanish. With a scale of 10000 and a numeric value of 0, a difference of 0.2 is accepted.
    EXPECT_NEAR(analytic, numeric, 2e-5 * (std::fabs(numeric) + scale)) << what;
  }

  void run(const Case& c) {
    SCOPED_TRACE(c.name);
    rec_ = c.build(*this);
    ASSERT_EQ(code(), 0) << message();
    sync_ = c.sync;
    // The builder's fractions have to be carried over to the dependent part before the first
    // calculation.
    if (sync_) sync_(*this, rec_);
    set_tp(c.t, c.p);
    // One fixture object serves the whole table, so the records of the previous case must go.
    cons_.clear();
    const i64 sub = w[rec_ + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      // Word sub + 3 * s starts the constituent chain of sublattice s, and the first word of a
      // record links to the next, with zero or less ending the chain.
      for (i64 con = w[sub + 3 * s]; con > 0; con = w[con]) cons_.push_back(con);
    }
    const i64 n = static_cast<i64>(cons_.size());
    const double t = temperature();
    const double rt = kR * t;
    ASSERT_TRUE(calculate(rec_));
    // Snapshot of the analytic entries, scaled to J.
    double g[6];
    // The six entries are G, dG/dT, d2G/dT2, dG/dP, d2G/dTdP and d2G/dP2, in that order.
    for (i64 d = 1; d <= 6; ++d) g[d - 1] = rt * gsq0(1, d);
    std::vector<double> d1(static_cast<std::size_t>(3 * n));
    // One triangle of the symmetric matrix, with a spare place because pair counts from 1: three
    // constituents use places 1 to 6 of 7.
    std::vector<double> d2(static_cast<std::size_t>(n * (n + 1) / 2 + 1));
    for (i64 k = 1; k <= n; ++k) {
      // Three values per constituent: dG/dy, then its T and P derivatives. For k = 2 and p = 3 the
      // place is 5.
      for (i64 p = 1; p <= 3; ++p) d1[static_cast<std::size_t>(3 * (k - 1) + p - 1)] = rt * gsq1(k, 1, p);
    }
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= j; ++i) d2[static_cast<std::size_t>(pair(i, j))] = rt * gsq2(pair(i, j), 1);
    }
    // The values-only and first-derivatives modes give the same values.
    for (auto entry : {gzqall1, gzqallgy}) {
      i64 ics = 1;
      entry(rec_, ics, w);
      ASSERT_EQ(code(), 0) << message();
      EXPECT_NEAR(rt * gsq0(1, 1), g[0], 1e-9 * (std::fabs(g[0]) + 1.0));
    }
    // Reads what the last entry of the loop left, so gzqallgy, which forms first derivatives, must
    // stay last in that list.
    EXPECT_NEAR(rt * gsq1(1, 1, 1), d1[0], 1e-9 * (std::fabs(d1[0]) + 1.0));
    // The added 1000 J keeps the tolerances usable when G itself is near zero.
    const double scale = std::fabs(g[0]) + 1000.0;
    const double ht = 0.01;
    // G varies weakly with pressure, so the step is large: a term 2E-6*P changes by 4e-4 J between
    // the two sides, where a step of 0.01 would drown in rounding.
    const double hp = 100.0;
    const double hy = 1e-6;
    auto gfun = [&] { return g_now(); };
    auto tshift = [&](double d) { shift_tp(d, 0.0); };
    auto pshift = [&](double d) { shift_tp(0.0, d); };
    check("dG/dT", g[1], central(gfun, tshift, ht), scale);
    // Differencing the analytic dG/dT once loses far fewer digits than a second difference of G.
    // It relies on dG/dT being right, which the check before it covers.
    check("d2G/dT2", g[2],
          central([&] { return scaled([] { return gsq0(1, 2); }); }, tshift, ht), scale / t);
    check("dG/dP", g[3], central(gfun, pshift, hp), 1e-6 * scale);
    // Takes the dG/dP entry along T, so this mixed derivative also ties the pressure entry to the
    // temperature terms.
    check("d2G/dTdP", g[4],
          central([&] { return scaled([] { return gsq0(1, 4); }); }, tshift, ht), 1e-9 * scale);
    check("d2G/dP2", g[5],
          central([&] { return scaled([] { return gsq0(1, 4); }); }, pshift, hp), 1e-12 * scale);
    for (i64 k = 1; k <= n; ++k) {
      auto yshift = [&, k](double d) { shift_y(k, d); };
      const std::string at = " y" + std::to_string(k);
      check("dG/dy" + at, d1[static_cast<std::size_t>(3 * (k - 1))], central(gfun, yshift, hy), scale);
      check("d2G/dydT" + at, d1[static_cast<std::size_t>(3 * (k - 1) + 1)],
            central([&, k] { return scaled([k] { return gsq1(k, 1, 1); }); }, tshift, ht),
            scale / t);
      check("d2G/dydP" + at, d1[static_cast<std::size_t>(3 * (k - 1) + 2)],
            central([&, k] { return scaled([k] { return gsq1(k, 1, 1); }); }, pshift, hp),
            1e-6 * scale);
      for (i64 m = 1; m <= n; ++m) {
        // The matrix is symmetric and stored as one triangle, so a pair is checked once, by moving
        // y of k and watching dG/dy of m.
        if (m < k) continue;
        check("d2G/dydy" + at + " y" + std::to_string(m), d2[static_cast<std::size_t>(pair(k, m))],
              central([&, m] { return scaled([m] { return gsq1(m, 1, 1); }); }, yshift, hy),
              scale);
      }
    }
  }
};

// Functions with T, T ln T and P dependence.
const std::string kGa = "-8000+3*T-2*T*LN(T)+2E-6*P";
// The P**2 term gives d2G/dP2 something to find; kGa is linear in P.
const std::string kGb = "-5000+1*T-2.5*T*LN(T)+1E-6*P+1E-12*P**2";

i64 binary(GibbsTest& f) {
  const i64 rec = f.phase_rec("LIQ", {1.0}, "FE NI");
  f.param("G", "LIQ", {"FE"}, {}, {}, {kGa});
  f.param("G", "LIQ", {"NI"}, {}, {}, {kGb});
  // The three expressions are the coefficients of degree 0, 1 and 2.
  f.param("L", "LIQ", {"FE"}, {1}, {"NI"},
          {"-12000+4*T+3E-6*P", "2500-T", "-1500+0.5*T*LN(T)"});
  f.fractions(rec, {0.35, 0.65});
  return rec;
}

i64 wildcard(GibbsTest& f) {
  const i64 rec = f.phase_rec("BCC", {1.0, 3.0}, "FE NI ; CR CO");
  // The star covers both CR and CO, so this term depends on the sum of two fractions, while the NI
  // end members are given one by one.
  f.param("G", "BCC", {"FE", "*"}, {}, {}, {kGa});
  f.param("G", "BCC", {"NI", "CR"}, {}, {}, {kGb});
  f.param("G", "BCC", {"NI", "CO"}, {}, {}, {"-3000-T"});
  f.param("L", "BCC", {"FE", "*"}, {1}, {"NI"}, {"-9000+2*T", "1200"});
  f.param("L", "BCC", {"NI", "CR"}, {2}, {"CO"}, {"-4000"});
  f.fractions(rec, {0.3, 0.7, 0.55, 0.45});
  return rec;
}

i64 ternary_base(GibbsTest& f, const std::string& name) {
  const i64 rec = f.phase_rec(name, {1.0}, "FE NI CR");
  f.param("G", name, {"FE"}, {}, {}, {kGa});
  f.param("G", name, {"NI"}, {}, {}, {kGb});
  f.param("G", name, {"CR"}, {}, {}, {"-2000-4*T"});
  // Kohler and Toop extrapolations change the powers of the fraction difference, so degrees 1 and
  // 2 are needed here; a constant alone would not tell them apart from the plain sum.
  f.param("L", name, {"FE"}, {1}, {"NI"}, {"-12000+4*T", "2500-T", "-1800"});
  f.fractions(rec, {0.2, 0.3, 0.5});
  return rec;
}

i64 kohler(GibbsTest& f) {
  const i64 rec = ternary_base(f, "KOH");
  // The record hangs on the FE-NI interaction, so the parameter made in ternary_base has to exist
  // first.
  const i64 node = f.interaction_node(f.end_member_record(rec, {"FE"}), 1, "NI");
  f.list_record(node, -1, {}, {}, {f.constituent(rec, 1, "CR")});
  return rec;
}

i64 toop(GibbsTest& f) {
  const i64 rec = ternary_base(f, "TOOP");
  const i64 node = f.interaction_node(f.end_member_record(rec, {"FE"}), 1, "NI");
  // Same marker as in kohler, but CR goes into the first group instead of the third.
  f.list_record(node, -1, {f.constituent(rec, 1, "CR")}, {}, {});
  return rec;
}

i64 toop_both(GibbsTest& f) {
  const i64 rec = f.phase_rec("TOOPAB", {1.0}, "FE NI CR CO");
  f.param("G", "TOOPAB", {"FE"}, {}, {}, {kGa});
  f.param("L", "TOOPAB", {"FE"}, {1}, {"NI"}, {"-12000+4*T", "2500-T", "-1800"});
  const i64 node = f.interaction_node(f.end_member_record(rec, {"FE"}), 1, "NI");
  // CR stands in the first group and CO in both others, so the three groups are filled at once and
  // their contributions overlap.
  f.list_record(node, -1, {f.constituent(rec, 1, "CR")}, {f.constituent(rec, 1, "CO")},
                {f.constituent(rec, 1, "CO")});
  f.fractions(rec, {0.1, 0.3, 0.4, 0.2});  // CO CR FE NI
  return rec;
}

i64 rest_term(GibbsTest& f) {
  const i64 rec = f.phase_rec("REST", {1.0}, "FE NI CR");
  // The star as interaction partner stands for the rest of the sublattice, here NI and CR
  // together. The CR-FE parameter below acts on part of the same fractions.
  f.param("L", "REST", {"FE"}, {1}, {"*"}, {"-5000+T"});
  f.param("L", "REST", {"CR"}, {1}, {"FE"}, {"-2000", "700"});
  f.fractions(rec, {0.2, 0.3, 0.5});
  return rec;
}

i64 ternary(GibbsTest& f) {
  const i64 rec = ternary_base(f, "TER");
  // Three different expressions, so that a mix-up of the weights given to the constituents would
  // show in the derivatives.
  f.param("L", "TER", {"FE"}, {1, 1}, {"NI", "CR"}, {"-3000+T", "5000", "-7000-2*T"});
  return rec;
}

i64 reciprocal(GibbsTest& f) {
  const i64 rec = f.phase_rec("REC", {1.0, 1.0}, "FE NI ; CR CO");
  f.param("G", "REC", {"FE", "CR"}, {}, {}, {kGa});
  f.param("G", "REC", {"NI", "CR"}, {}, {}, {kGb});
  f.param("G", "REC", {"FE", "CO"}, {}, {}, {"-3000-T"});
  f.param("G", "REC", {"NI", "CO"}, {}, {}, {"-1000"});
  // The interaction acts on both sublattices at once, which couples fractions of different
  // sublattices in the second derivatives.
  f.param("L", "REC", {"FE", "CR"}, {1, 2}, {"NI", "CO"}, {"-6000+T", "3000", "-2000+0.5*T"});
  f.fractions(rec, {0.4, 0.6, 0.25, 0.75});
  return rec;
}

i64 power_series(GibbsTest& f) {
  const i64 rec = f.phase_rec("POW", {1.0}, "FE NI");
  f.param("L", "POW", {"FE"}, {1}, {"NI"}, {"-12000+4*T", "2500-T", "-1500"});
  const i64 node = f.interaction_node(f.end_member_record(rec, {"FE"}), 1, "NI");
  // The marker changes how the coefficients already stored on this interaction are read, so it is
  // added after the parameter.
  f.list_record(node, -20, {}, {}, {});
  f.fractions(rec, {0.35, 0.65});
  return rec;
}

i64 magnetic_phase(GibbsTest& f, const std::string& name, const std::string& tc) {
  const i64 rec = f.phase_rec(name, {1.0}, "FE NI");
  f.param("G", name, {"FE"}, {}, {}, {kGa});
  f.param("G", name, {"NI"}, {}, {}, {kGb});
  f.param("L", name, {"FE"}, {1}, {"NI"}, {"-12000+4*T", "2500-T"});
  // The argument tc decides the side of the transition. With 0.6 FE, the end members give 0.6 *
  // 1500 + 0.4 * 600 = 1140 K for 1500 and 480 K for 400; the interaction and pressure terms add
  // less than 100 K, so 1000 K lies clearly below one and above the other.
  f.param("TC", name, {"FE"}, {}, {}, {tc + "+2E-4*P"});
  f.param("TC", name, {"NI"}, {}, {}, {"600"});
  f.param("TC", name, {"FE"}, {1}, {"NI"}, {"300", "-200"});
  f.param("BMAGN", name, {"FE"}, {}, {}, {"2.2+1E-7*P"});
  f.param("BMAGN", name, {"NI"}, {}, {}, {"0.6"});
  f.param("BMAGN", name, {"FE"}, {1}, {"NI"}, {"-0.5", "0.3"});
  f.magnetic(rec, 0.28, -3.0);
  f.fractions(rec, {0.6, 0.4});
  return rec;
}

i64 ionic(GibbsTest& f) {
  ionic_species(f);
  const i64 rec = ionic_liquid(f, "IONFD", varying_ionic_parameters());
  // Two cations with the vacancy and a neutral: weighted like a ternary.
  f.param("L", "IONFD", {"CA+2", "VA"}, {1, 2}, {"NA+1", "SIO2"}, {"-3000+T", "2000", "1000"});
  // Two fractions for the cations, then three for the second sublattice, both sets summing to one.
  f.fractions(rec, {0.35, 0.65, 0.45, 0.35, 0.2});
  return rec;
}

i64 two_part(GibbsTest& f) {
  const TwoPart p = two_part_phase(f, true);
  two_part_fractions(f, p, {0.3, 0.7, 0.6, 0.4, 0.15, 0.85});
  // The record of the ordered part is the one calculated and shifted; the disordered part follows
  // through two_part_sync.
  return p.ordered;
}

void two_part_sync(GibbsTest& f, i64 rec) {
  // Without this step a shifted fraction would leave the disordered part at its old values, and
  // the differences would miss its share of dG/dy.
  gzdis1(rec, 1, 2, nullptr, f.w);
  EXPECT_EQ(fel1.code, 0);
}

// A binary with a compressible molar volume, Einstein and two-state terms
// and a ZrO2 addition, all parameters varying with the fractions (BMAGN
// linearly: the ZrO2 term leaves out its second fraction derivatives).
i64 volume_and_additions(GibbsTest& f) {
  const i64 rec = f.phase_rec("VOLADD", {1.0}, "FE NI");
  f.param("G", "VOLADD", {"FE"}, {}, {}, {kGa});
  f.param("G", "VOLADD", {"NI"}, {}, {}, {kGb});
  // At the 1e9 Pa of this case a volume of 7E-6 adds about 7000 J, against 0.7 J at the default
  // pressure, so the volume terms weigh enough to be tested.
  f.param("V0", "VOLADD", {"FE"}, {}, {}, {"7E-6"});
  f.param("V0", "VOLADD", {"NI"}, {}, {}, {"6.6E-6"});
  f.param("V0", "VOLADD", {"FE"}, {1}, {"NI"}, {"3E-7"});
  f.param("VA", "VOLADD", {"FE"}, {}, {}, {"3E-5*T"});
  f.param("VA", "VOLADD", {"NI"}, {}, {}, {"2E-5*T+1E-9*T**2"});
  f.param("VC", "VOLADD", {"FE"}, {}, {}, {"1E-6"});
  f.param("VC", "VOLADD", {"NI"}, {}, {}, {"1.2E-6"});
  f.param("VK", "VOLADD", {"FE"}, {}, {}, {"1E-11+1E-15*T"});
  f.param("VK", "VOLADD", {"NI"}, {}, {}, {"8E-12"});
  f.param("THETA", "VOLADD", {"FE"}, {}, {}, {"5.7+1E-4*T"});
  f.param("THETA", "VOLADD", {"NI"}, {}, {}, {"5.5"});
  f.param("THETA", "VOLADD", {"FE"}, {1}, {"NI"}, {"0.1"});
  f.param("GD", "VOLADD", {"FE"}, {}, {}, {"3000-T"});
  f.param("GD", "VOLADD", {"NI"}, {}, {}, {"5000"});
  f.param("GD", "VOLADD", {"FE"}, {1}, {"NI"}, {"1000"});
  f.param("BMAGN", "VOLADD", {"FE"}, {}, {}, {"0.1"});
  f.param("BMAGN", "VOLADD", {"NI"}, {}, {}, {"0.3"});
  i64 lad = 0;
  // Takes a two-word record from the workspace, ends its chain with a zero link and hangs it on
  // the phase as the sole addition.
  wtake(lad, 2, f.w);
  f.w[lad + addw::kNext] = 0;
  f.w[lad + addw::kType] = kZrO2Addition;
  f.w[rec + phw::kAdditions] = lad;
  f.fractions(rec, {0.4, 0.6});
  return rec;
}

// A binary with the quasi-harmonic equation of state, both thermal parts
// on; only VA varies with T, as the model takes it.
i64 quasi_harmonic(GibbsTest& f) {
  const i64 rec = f.phase_rec("QHEOS", {1.0}, "FE NI");
  f.param("G", "QHEOS", {"FE"}, {}, {}, {kGa});
  f.param("G", "QHEOS", {"NI"}, {}, {}, {kGb});
  f.param("V0", "QHEOS", {"FE"}, {}, {}, {"7E-6"});
  f.param("V0", "QHEOS", {"NI"}, {}, {}, {"6.6E-6"});
  f.param("V0", "QHEOS", {"FE"}, {1}, {"NI"}, {"3E-7"});
  f.param("VA", "QHEOS", {"FE"}, {}, {}, {"3E-5*T"});
  f.param("VA", "QHEOS", {"NI"}, {}, {}, {"2E-5*T+1E-9*T**2"});
  f.param("VC", "QHEOS", {"FE"}, {}, {}, {"4.5"});
  f.param("VC", "QHEOS", {"NI"}, {}, {}, {"5"});
  // VK and VC have quite different magnitudes here than in volume_and_additions (1.5E11 against
  // 1E-11), because this model reads them differently; values must not be copied between the two
  // builders.
  f.param("VK", "QHEOS", {"FE"}, {}, {}, {"1.5E11"});
  f.param("VK", "QHEOS", {"NI"}, {}, {}, {"1.8E11"});
  f.param("VK", "QHEOS", {"FE"}, {1}, {"NI"}, {"1E10"});
  f.param("TE", "QHEOS", {"FE"}, {}, {}, {"300"});
  f.param("TE", "QHEOS", {"NI"}, {}, {}, {"350"});
  f.param("GAMTE", "QHEOS", {"FE"}, {}, {}, {"1.8"});
  f.param("GAMTE", "QHEOS", {"NI"}, {}, {}, {"1.6"});
  f.param("Q", "QHEOS", {"FE"}, {}, {}, {"1.2"});
  f.param("Q", "QHEOS", {"NI"}, {}, {}, {"1.0"});
  f.param("A2", "QHEOS", {"FE"}, {}, {}, {"1E-4"});
  f.param("A2", "QHEOS", {"NI"}, {}, {}, {"2E-4"});
  f.param("GAMA2", "QHEOS", {"FE"}, {}, {}, {"1.5"});
  f.param("GAMA2", "QHEOS", {"NI"}, {}, {}, {"1.5"});
  f.fractions(rec, {0.3, 0.7});
  return rec;
}

TEST_F(GibbsDerivatives, MatchFiniteDifferences) {
  // The phases share one workspace, so the builders use distinct names; that is why the two
  // magnetic cases pass MAGLOW and MAGHIGH.
  const std::vector<Case> cases = {
      {"binary RK 0-2", binary},
      {"wildcard end members", wildcard},
      {"Kohler", kohler},
      {"Toop-Kohler", toop},
      {"Toop-Kohler groups A, B and C", toop_both},
      {"rest of a sublattice", rest_term},
      {"ternary", ternary},
      {"reciprocal", reciprocal},
      {"power series marker", power_series},
      {"magnetic below Tc", [](GibbsTest& f) { return magnetic_phase(f, "MAGLOW", "1500"); }},
      {"magnetic above Tc", [](GibbsTest& f) { return magnetic_phase(f, "MAGHIGH", "400"); }},
      {"ionic liquid", ionic},
      {"two-part phase with an interstitial", two_part, 900.0, two_part_sync},
      {"volume, Einstein, two-state and ZrO2 terms at 1 GPa", volume_and_additions, 1000.0,
       nullptr, 1.0e9},
      {"quasi-harmonic equation of state at 5 GPa", quasi_harmonic, 1000.0, nullptr, 5.0e9},
  };
  // A failed ASSERT in run returns from that run alone, and the loop goes on with the next case.
  for (const Case& c : cases) run(c);
}

}  // namespace
}  // namespace vn::testing
