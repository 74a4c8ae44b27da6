// The phase engine and its front: values against closed forms, the
// calculation key, the quick accessors, and the errors by code, routine and
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class PhaseCalculation : public GibbsTest {
 protected:
  // Binary liquid (FE,NI): no end-member parameters, L0 = -10000 J,
  // L1 = 2000 J.
  i64 liquid(const std::vector<double>& y = {0.7, 0.3}) {
    const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
    param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-10000", "2000"});
    fractions(rec, y);
    return rec;
  }
  std::string error_name() const { return std::string(trim_blanks(fel2.name)); }
};

TEST_F(PhaseCalculation, BinaryLiquidGivesTheClosedForms) {
  liquid();
  const i64 iph = index_of("LIQ");
  const i64 fe = species_index("FE");
  const i64 ni = species_index("NI");
  double g = 0.0;
  native_gmc(iph, 1, g, w);
  ASSERT_EQ(code(), 0) << message();
  const double rt = kR * 1000.0;
  const double ya = 0.7;
  const double yb = 0.3;
  const double excess = ya * yb * (-10000.0 + 2000.0 * (ya - yb));
  EXPECT_NEAR(g, rt * (ya * std::log(ya) + yb * std::log(yb)) + excess, 1e-8);
  EXPECT_NEAR(g, -7011.04, 0.005);

  const i64 a[2] = {1, fe};
  double dg = 0.0;
  native_dgmc(iph, 1, a, dg, w);
  EXPECT_NEAR(dg, 3008.93, 0.005);
  const i64 ab[4] = {1, fe, 1, ni};
  double d2g = 0.0;
  native_d2gmc(iph, 1, ab, d2g, w);
  EXPECT_NEAR(d2g, -8400.0, 1e-8);

  double s = 0.0;
  double h = 0.0;
  native_smc(iph, 1, s, w);
  native_hmc(iph, 1, h, w);
  EXPECT_NEAR(h, g + 1000.0 * s, 1e-8);
  EXPECT_NEAR(s, -kR * (ya * std::log(ya) + yb * std::log(yb)), 1e-10);
}

TEST_F(PhaseCalculation, IdealEntropyAndSiteNumbers) {
  const i64 rec = phase_rec("A1", {1.0}, "FE NI");
  fractions(rec, {0.5, 0.5});
  clrb(1, w.at(rec + phw::kBits));
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), -0.693147, 1e-6);
  EXPECT_NEAR(gsq0(1, 2), -0.693147 / 1000.0, 1e-9);
  EXPECT_NEAR(gsq1(1, 1, 1), 0.306853, 1e-6);
  EXPECT_NEAR(gsq1(1, 1, 2), 0.306853 / 1000.0, 1e-9);
  EXPECT_DOUBLE_EQ(gsq2(pair(1, 1), 1), 2.0);
  EXPECT_DOUBLE_EQ(gsq2(pair(1, 2), 1), 0.0);

  // Sites 3 and 1: terms of the first sublattice weighted by 3, the site
  // numbers as fractions for the disordered part.
  const i64 two = phase_rec("B2", {3.0, 1.0}, "FE NI ; CR CO");
  fractions(two, {0.5, 0.5, 0.25, 0.75});
  ASSERT_TRUE(calculate(two));
  EXPECT_NEAR(gsq0(1, 1),
              3.0 * std::log(0.5) + 0.25 * std::log(0.25) + 0.75 * std::log(0.75), 1e-12);
  EXPECT_DOUBLE_EQ(loadr1(gzdis.site_ratio[1]), 0.75);
  EXPECT_DOUBLE_EQ(loadr1(gzdis.site_ratio[2]), 0.25);
  EXPECT_EQ(gzdis.first_sublattice_constituents, 2);
  EXPECT_EQ(gsq5.count, 4);
  EXPECT_EQ(gsq5.sublattices, 2);
  EXPECT_EQ(gsq5.end(1), 2);
  EXPECT_EQ(gsq5.end(2), 4);

  // A fraction 0 and one above 1 both count as 1E-30.
  for (const double y : {0.0, 1.2}) {
    fractions(rec, {y, 1.0});
    ASSERT_TRUE(calculate(rec));
    EXPECT_NEAR(gsq1(1, 1, 1), 1.0 + std::log(1e-30), 1e-9) << y;
    EXPECT_NEAR(gsq2(pair(1, 1), 1), 1e30, 1e16) << y;
  }
}

TEST_F(PhaseCalculation, ThermalConductivityIsCombinedHarmonically) {
  const i64 rec = phase_rec("TH", {1.0}, "FE NI");
  param("THCD", "TH", {"FE"}, {}, {}, {"2"});
  param("THCD", "TH", {"NI"}, {}, {}, {"4"});
  fractions(rec, {0.5, 0.5});
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(10, 1), 1.0 / (0.5 / 2.0 + 0.5 / 4.0), 1e-12);
  EXPECT_NEAR(gsq0(10, 1), 2.6667, 5e-5);
}

TEST_F(PhaseCalculation, SuspendedConstituentLeavesItsTermsOut) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI CR");
  param("G", "LIQ", {"CR"}, {}, {}, {"-5000"});
  param("L", "LIQ", {"FE"}, {1}, {"CR"}, {"-7000"});
  param("L", "LIQ", {"FE"}, {1}, {"NI"}, {"-3000"});
  fractions(rec, {0.0, 0.6, 0.4});  // list order CR, FE, NI
  i64 index = 0;
  i64 cr = 0;
  ixnamx(fixed_width("CR", 24), rezh::kSpeciesTable, index, cr, w);
  setb(2, w.at(cr + 6));
  ASSERT_TRUE(calculate(rec));
  EXPECT_EQ(gsq5.count, 2);
  EXPECT_NEAR(kR * 1000.0 * gsq0(1, 1),
              kR * 1000.0 * (0.6 * std::log(0.6) + 0.4 * std::log(0.4)) - 3000.0 * 0.24, 1e-8);
}

TEST_F(PhaseCalculation, KeyAvoidsAndForcesRecalculation) {
  const i64 rec = liquid();
  const i64 ni = species_index("NI");
  double val[4] = {};
  const i64 none[4] = {0, 0, 0, 0};
  ASSERT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  const double g = val[0];
  // Marking the results shows whether the next request calculates.
  gsq0(1, 1) = 99.0;
  ASSERT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_EQ(val[0], 99.0);
  // A fraction set through the data model clears the key.
  const std::vector<double> y = {0.7, 0.3};
  gzpyf(rec, 1, y.data(), w);
  ASSERT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_DOUBLE_EQ(val[0], g);
  // So does any change counted in header word 25.
  gsq0(1, 1) = 99.0;
  gsfc(w);
  ASSERT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_DOUBLE_EQ(val[0], g);
  // And the invalidation after a new system: the diffusion side's cached
  // look-up and constitution go with the phase key.
  gsq0(1, 1) = 99.0;
  dpst.phase_key = 7;
  dcgsph.phase_key = 9;
  deldpst();
  EXPECT_EQ(dpst.phase_key, 0);
  EXPECT_EQ(dcgsph.phase_key, 0);
  ASSERT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_DOUBLE_EQ(val[0], g);

  // A values-only calculation does not answer a derivative request.
  i64 ics = 0;
  gzqall1(rec, ics, w);
  EXPECT_EQ(ics, 1);
  EXPECT_EQ(gsqc.content, 1);
  for (i64 k = 1; k <= 2; ++k) gsq1(k, 1, 1) = 99.0;
  const i64 b[2] = {1, ni};
  ASSERT_TRUE(gztrbo(rec, 1, b, val, 1, w));
  EXPECT_NEAR(val[0], (1.0 + std::log(0.3)) + (0.7 * (-10000.0 + 2000.0 * 0.4) - 0.21 * 2000.0) / (kR * 1000.0),
              1e-12);
  EXPECT_EQ(gsqc.content, 3);

  // Nor does one without second derivatives answer a second-derivative one.
  gzqallgy(rec, ics, w);
  EXPECT_EQ(gsqc.content, 2);
  gsq2(iqind(1, 2), 1) = 99.0;
  const i64 fe = species_index("FE");
  const i64 ab[4] = {1, fe, 1, ni};
  ASSERT_TRUE(gztrbo(rec, 1, ab, val, 3, w));
  EXPECT_NEAR(val[0], -8400.0 / (kR * 1000.0), 1e-12);

  // ICS 0 becomes 1 in the caller's variable.
  ics = 0;
  gzqall(rec, ics, w);
  EXPECT_EQ(ics, 1);
  EXPECT_EQ(gsqc.phase, index_of("LIQ"));
  EXPECT_EQ(gsqc.composition_set, 1);
  EXPECT_TRUE(phase_bit(rec, 18));
}

// The derivative arrays are cleared only where the calculations before
// left words: a phase of five constituents with magnetic slots, a binary
// liquid of slot 1 only, and a values-only pass of an ideal phase in
// between must each leave the arrays clean for the next. Every derivative
// is checked against differences of the values, which are formed afresh
// in each calculation.
TEST_F(PhaseCalculation, DerivativesOfPhasesCalculatedInTurn) {
  const i64 liq = liquid({0.35, 0.65});
  const i64 mag = phase_rec("MAG", {1.0, 3.0}, "CR FE NI ; FE NI");
  param("G", "MAG", {"FE", "FE"}, {}, {}, {"-2000"});
  param("G", "MAG", {"CR", "NI"}, {}, {}, {"1500"});
  param("L", "MAG", {"FE", "FE"}, {1}, {"NI"}, {"-8000", "3000"});
  param("L", "MAG", {"CR", "FE"}, {2}, {"NI"}, {"-5000"});
  param("TC", "MAG", {"FE", "FE"}, {}, {}, {"1043"});
  param("TC", "MAG", {"NI", "NI"}, {}, {}, {"633"});
  param("TC", "MAG", {"FE", "FE"}, {1}, {"NI"}, {"500"});
  param("BMAGN", "MAG", {"FE", "FE"}, {}, {}, {"2.22"});
  param("BMAGN", "MAG", {"NI", "NI"}, {}, {}, {"0.6"});
  magnetic(mag, 0.28, -3.0);
  const std::vector<double> ymag = {0.2, 0.5, 0.3, 0.6, 0.4};
  const std::vector<double> yliq = {0.35, 0.65};

  // Value of slot s at fractions y (with the ones of y changed by dy).
  auto value = [&](i64 rec, std::vector<double> y, std::size_t i, double di, std::size_t j,
                   double dj, i64 s) {
    y[i] += di;
    y[j] += dj;
    fractions(rec, y);
    EXPECT_TRUE(calculate(rec));
    return gsq0(s, 1);
  };
  auto check = [&](i64 rec, const std::vector<double>& y, const char* label) {
    fractions(rec, y);
    ASSERT_TRUE(calculate(rec)) << label;
    const std::size_t n = y.size();
    ASSERT_EQ(gsq5.count, static_cast<i64>(n)) << label;
    std::vector<double> d1;
    std::vector<double> d2;
    for (std::size_t k = 0; k < n; ++k) {
      for (i64 s = 1; s <= 3; ++s) d1.push_back(gsq1(static_cast<i64>(k) + 1, s, 1));
    }
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i <= j; ++i) {
        d2.push_back(gsq2(pair(static_cast<i64>(i) + 1, static_cast<i64>(j) + 1), 1));
      }
    }
    const double h = 1e-4;
    for (std::size_t k = 0; k < n; ++k) {
      for (i64 s = 1; s <= 3; ++s) {
        const double fd =
            (value(rec, y, k, h, k, 0.0, s) - value(rec, y, k, -h, k, 0.0, s)) / (2 * h);
        EXPECT_NEAR(d1[k * 3 + static_cast<std::size_t>(s) - 1], fd, 1e-5 * (1.0 + std::fabs(fd)))
            << label << " constituent " << k + 1 << " slot " << s;
      }
    }
    std::size_t b = 0;
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i <= j; ++i, ++b) {
        double fd = 0.0;
        if (i == j) {
          fd = (value(rec, y, i, h, i, 0.0, 1) - 2.0 * value(rec, y, i, 0.0, i, 0.0, 1) +
                value(rec, y, i, -h, i, 0.0, 1)) / (h * h);
        } else {
          fd = (value(rec, y, i, h, j, h, 1) - value(rec, y, i, h, j, -h, 1) -
                value(rec, y, i, -h, j, h, 1) + value(rec, y, i, -h, j, -h, 1)) / (4 * h * h);
        }
        EXPECT_NEAR(d2[b], fd, 1e-4 * (1.0 + std::fabs(fd)))
            << label << " pair " << i + 1 << "," << j + 1;
      }
    }
  };
  check(mag, ymag, "first MAG");
  check(liq, yliq, "LIQ after MAG");
  check(mag, ymag, "MAG after LIQ");
  check(liq, yliq, "LIQ again");
  // A values-only pass of an ideal phase writes its diagonal, blocks 1-5,
  // without clearing: blocks 2, 4 and 5 are pairs of MAG.
  const i64 gas = phase_rec("GAS", {1.0, 1.0}, "CR FE NI ; CO FE");
  setb(1, w.at(gas + phw::kBits));
  fractions(gas, {0.2, 0.3, 0.5, 0.6, 0.4});
  i64 ics = 1;
  gzqall1(gas, ics, w);
  ASSERT_EQ(code(), 0) << message();
  check(mag, ymag, "MAG after a values-only ideal phase");
}

TEST_F(PhaseCalculation, TurboBitsDecideWhoMayCalculate) {
  const i64 rec = liquid();
  const i64 iph = index_of("LIQ");
  double val[4] = {};
  const i64 none[4] = {0, 0, 0, 0};
  setb(20, w.at(rec + phw::kBits));
  EXPECT_FALSE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_NE(output().find(" *** WARNING *** No turbo for phase LIQ"), std::string::npos);
  double g[3];
  double d2g[3];
  dgzm(iph, 1, g, d2g, w);
  EXPECT_EQ(code(), 1333);
  EXPECT_EQ(error_name(), "DGZM");
  EXPECT_EQ(message(), "NO TURBO FOR THIS PHASE");
  reserr();

  // Bit 19: dgzm refuses; the front clears it and calculates.
  clrb(20, w.at(rec + phw::kBits));
  setb(19, w.at(rec + phw::kBits));
  dgzm(iph, 1, g, d2g, w);
  EXPECT_EQ(code(), 1333);
  reserr();
  EXPECT_TRUE(gztrbo(rec, 1, none, val, 0, w));
  EXPECT_FALSE(phase_bit(rec, 19));
  EXPECT_TRUE(phase_bit(rec, 18));
  // Once calculated, bit 20 no longer matters.
  setb(20, w.at(rec + phw::kBits));
  dgzm(iph, 1, g, d2g, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(g[0], val[0]);
  EXPECT_DOUBLE_EQ(g[1], gsq1(1, 1, 1));
  EXPECT_DOUBLE_EQ(d2g[iqind(1, 2) - 1], -8400.0 / (kR * 1000.0));
}

TEST_F(PhaseCalculation, QuickAccessorsAndIdealPhases) {
  liquid();
  const i64 iph = index_of("LIQ");
  const i64 fe = species_index("FE");
  const i64 ni = species_index("NI");
  double v = 0.0;
  gsq0r(iph, 1, 1, v, w);  // d/dT of slot 1
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v, (0.7 * std::log(0.7) + 0.3 * std::log(0.3)) / 1000.0, 1e-15);
  const i64 a[4] = {1, fe, 1, ni};
  gsq1r(iph, 1, a, 0, v, w);
  EXPECT_NEAR(v, 3008.93 / (kR * 1000.0), 1e-6);
  gsq2r(iph, 1, a, v, w);
  EXPECT_NEAR(v, -8400.0 / (kR * 1000.0), 1e-12);
  const i64 missing[4] = {2, fe, 1, ni};
  gsq1r(iph, 1, missing, 0, v, w);
  EXPECT_EQ(code(), 1141);
  EXPECT_EQ(error_name(), "GSQXR");
  EXPECT_EQ(message(), "NO QUICK CALCULATION");
  reserr();

  // An ideal phase keeps only the diagonal.
  const i64 gas = phase_rec("GAS", {1.0}, "FE NI CR");
  setb(1, w.at(gas + phw::kBits));
  param("G", "GAS", {"FE"}, {}, {}, {"-1000"});
  fractions(gas, {0.2, 0.3, 0.5});  // CR, FE, NI
  const i64 gph = index_of("GAS");
  const i64 cr = species_index("CR");
  const i64 pairs[2][4] = {{1, fe, 1, cr}, {1, cr, 1, cr}};
  double val[4] = {};
  ASSERT_TRUE(gztrbo(gas, 1, pairs[0], val, 3, w));
  EXPECT_EQ(val[0], 0.0);
  ASSERT_TRUE(gztrbo(gas, 1, pairs[1], val, 3, w));
  EXPECT_DOUBLE_EQ(val[0], 1.0 / 0.2);
  double g[4];
  double d2g[6];
  dgzm(gph, 1, g, d2g, w);
  ASSERT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(d2g[iqind(1, 1) - 1], 5.0);
  EXPECT_DOUBLE_EQ(d2g[iqind(1, 3) - 1], 0.0);
  EXPECT_NEAR(g[1], 1.0 + std::log(0.2), 1e-12);
  EXPECT_NEAR(g[2], 1.0 + std::log(0.3) - 1000.0 / (kR * 1000.0), 1e-12);
  double vals[31];
  gsaprp(gph, 1, vals, w);
  EXPECT_DOUBLE_EQ(vals[0], gsq0(1, 1));

  // The ionic-liquid reader calculates the phase rather than stamping a key
  // over another phase's results (GAS now comes before LIQ).
  const i64 liq = index_of("LIQ");
  calc_ionic_liquid_p_q_derivatives(liq, 1, a, 1, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(gsqc.phase, liq);
  EXPECT_NEAR(gsq0(1, 1) * kR * 1000.0, -7011.04, 0.005);
}

// Enters n species FE1..FEn (formula FE with n atoms) named S<k>.
void many_species(GibbsTest& f, i64 n, std::string& names) {
  for (i64 k = 1; k <= n; ++k) {
    std::string name = "S";
    name += std::to_string(k);
    f.species_of(name, {"FE"}, {static_cast<double>(k)});
    names += name;
    names += ' ';
  }
}

TEST_F(PhaseCalculation, TooManyConstituents) {
  std::string names;
  many_species(*this, 201, names);
  const i64 rec = phase_rec("BIG", {1.0}, names);
  clrb(1, w.at(rec + phw::kBits));
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1142);
  EXPECT_EQ(error_name(), "GZQALL");
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
  EXPECT_EQ(gsqc.phase, 0);
  reserr();
  // An ideal phase takes them.
  setb(1, w.at(rec + phw::kBits));
  std::vector<double> y(201, 1.0 / 201.0);
  fractions(rec, y);
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), std::log(1.0 / 201.0), 1e-12);
}

TEST_F(PhaseCalculation, IdealPhaseOfFiveThousandConstituents) {
  // A gas whose one sublattice is extended by hand to n constituents of one
  // species (the numbering looks only at the chain).
  const i64 rec = phase_rec("GAS", {1.0}, "FE");
  const i64 sub = w[rec + phw::kSublattices];
  const i64 first = w[sub + 3];
  auto extend_to = [&](i64 n) {
    i64 last = first;
    while (w[last] > 0) last = w[last];
    i64 count = 1;
    for (i64 c = w[first]; c > 0; c = w[c]) ++count;
    for (; count < n; ++count) {
      i64 con = 0;
      wtake(con, 5, w);
      ASSERT_EQ(code(), 0);
      w[con + conw::kSpecies] = w[first + conw::kSpecies];
      storr(con + 4, w, 1.0 / 5000.0);
      w[last] = con;
      last = con;
    }
  };
  storr(first + 4, w, 1.0 / 5000.0);
  extend_to(5000);
  ASSERT_TRUE(calculate(rec));
  EXPECT_EQ(gsq5.count, 5000);
  EXPECT_NEAR(gsq0(1, 1), std::log(1.0 / 5000.0), 1e-9);
  EXPECT_DOUBLE_EQ(gsq2(5000, 1), 5000.0);
  extend_to(5001);
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1145);
  EXPECT_EQ(error_name(), "GSQSEQ");
  EXPECT_EQ(message(), "TOO MANY CONSTITIENTS");
  for (i64 c = first; c > 0; c = w[c]) ASSERT_EQ(w[c + 2], 0);
}

TEST_F(PhaseCalculation, ErrorsOfTheEngine) {
  const i64 rec = liquid();
  const i64 other = phase_rec("OTHER", {1.0}, "FE NI");
  struct Case {
    std::string what;
    std::function<void()> spoil;
    i64 code;
    std::string routine;
    std::string message;
  };
  const i64 em = end_member_record(rec, {"FE"});
  const i64 node = interaction_node(em, 1, "NI");
  const i64 lrec = w[node + irw::kProperties];
  const std::vector<Case> cases = {
      {"excess model 2", [&] { w[rec + phw::kExcessModel] = 2; }, 1144, "GZQALL", "NOT WITH TURBO"},
      {"ideal with excess", [&] { setb(1, w.at(rec + phw::kBits)); }, 1145, "GZQALL",
       "IDEAL PHASE WITH EXCESS TERMS"},
      {"interaction type 32", [&] { w[lrec + prw::kType] = 32; }, 1147, "GSQCL",
       "ILLEGAL PROPERTY TYPE"},
      {"aqueous", [&] { setb(13, w.at(rec + phw::kBits)); }, 1149, "GZQALL",
       "No aqueous model in GZQALL"},
      {"partitioned without cross record", [&] { setb(23, w.at(rec + phw::kBits)); }, 1144,
       "GZQALL", "NOT WITH TURBO"},
      {"ordered tetrahedron of two configurations",
       [&] {
         setb(28, w.at(rec + phw::kBits));
         setb(27, w.at(rec + phw::kBits));
       },
       1783, "GZCVM9", "CVM ERROR 2"},
      {"partitioned of one sublattice",
       [&] {
         w[rec + phw::kDisorderLink] = cross_record(rec, rec_of("OTHER"));
         setb(23, w.at(rec + phw::kBits));
       },
       1181, "GZDIS3", "INCONSISTENT NUMBER OF SUBLATTICES"},
      {"equation of state with a negative bulk modulus",
       [&] {
         param("V0", "LIQ", {"FE"}, {}, {}, {"1E-5"});
         param("VC", "LIQ", {"FE"}, {}, {}, {"4"});
         param("VK", "LIQ", {"FE"}, {}, {}, {"-1E11"});
       },
       1198, "GZVOLQ", "NO EQUATION OF STATE FOR THESE PARAMETERS"},
      {"unknown addition",
       [&] {
         i64 lad = 0;
         wtake(lad, 4, w);
         w[lad + addw::kType] = 7;
         w[rec + phw::kAdditions] = lad;
       },
       1144, "GZQALL", "NOT WITH TURBO"},
  };
  for (const Case& c : cases) {
    const std::vector<i64> saved(w.at(rec), w.at(rec) + 13);
    const i64 saved_type = w[lrec + prw::kType];
    c.spoil();
    i64 ics = 1;
    gzqall(rec, ics, w);
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(error_name(), c.routine) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    EXPECT_EQ(gsqc.phase, 0) << c.what;
    reserr();
    std::copy(saved.begin(), saved.end(), w.at(rec));
    w[lrec + prw::kType] = saved_type;
  }
  // An end-member parameter of an illegal type.
  param("G", "OTHER", {"FE"}, {}, {}, {"-1000"});
  const i64 grec = w[end_member_record(other, {"FE"}) + emw::kProperties];
  for (const i64 type : {0, 32}) {
    w[grec + prw::kType] = type;
    i64 ics = 1;
    gzqall(other, ics, w);
    EXPECT_EQ(code(), 1146) << type;
    EXPECT_EQ(error_name(), "GSQCG");
    EXPECT_EQ(message(), "ILLEGAL PROPERTY TYPE");
    reserr();
  }
  // Types this engine leaves out are passed over.
  w[grec + prw::kType] = 19;
  ASSERT_TRUE(calculate(other));
  EXPECT_EQ(gsq0(19, 1), 0.0);
}

TEST_F(PhaseCalculation, InteractionDepth) {
  for (const char* e : {"MN", "AL"}) element(e);
  const i64 rec = phase_rec("DEEP", {1.0}, "FE NI CR CO MN AL");
  fractions(rec, {0.1, 0.1, 0.2, 0.2, 0.2, 0.2});  // AL CO CR FE MN NI
  // Four levels are accepted, a degree-0 parameter three levels deep too.
  param("L", "DEEP", {"FE"}, {1, 1, 1, 1}, {"NI", "CR", "CO", "MN"}, {"-1000"});
  param("L", "DEEP", {"FE"}, {1, 1, 1}, {"NI", "CR", "MN"}, {"500"});
  ASSERT_TRUE(calculate(rec));
  const double ent = 2 * 0.1 * std::log(0.1) + 4 * 0.2 * std::log(0.2);
  const double y5 = 0.2 * 0.2 * 0.2 * 0.1 * 0.2;  // FE NI CR CO MN
  const double y4 = 0.2 * 0.2 * 0.2 * 0.2;        // FE NI CR MN
  EXPECT_NEAR(gsq0(1, 1), ent + (-1000.0 * y5 + 500.0 * y4) / (kR * 1000.0), 1e-12);
  // A degree-1 parameter there is refused.
  // Stored under the lowest species: CR, then FE, MN, NI.
  const i64 node = node_path(end_member_record(rec, {"CR"}), {"FE", "MN", "NI"});
  ASSERT_GT(node, 0);
  i64 prec = 0;
  wtake(prec, 6, w);
  w[prec + prw::kType] = 1;
  w[prec + prw::kDegree] = 1;
  w[prec + prw::kFunctions] = compile("1;");
  w[prec + prw::kFunctions + 1] = compile("2;");
  w[node + irw::kProperties] = prec;
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1148);
  EXPECT_EQ(error_name(), "GSQCL");
  EXPECT_EQ(message(), "ILLEGAL COMPOSITION DEPENDENCY");
  reserr();
  // A fifth level is too deep.
  const i64 five = phase_rec("PENTA", {1.0}, "FE NI CR CO MN AL");
  param("L", "PENTA", {"FE"}, {1, 1, 1, 1, 1}, {"NI", "CR", "CO", "MN", "AL"}, {"-1000"});
  gzqall(five, ics, w);
  EXPECT_EQ(code(), 1143);
  EXPECT_EQ(error_name(), "GZQALL");
  EXPECT_EQ(message(), "TOO HIGH INTERACTION");
}

TEST_F(PhaseCalculation, StackLevelsOutsideOneToFour) {
  struct Case {
    void (*op)(i64);
    i64 level;
    i64 code;
    std::string routine;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{gsqpsh, 0, 1150, "PUSH", "STACK UNDERFLOW"},
                                         {gsqpsh, 5, 1151, "PUSH", "STACK OVERFLOW"},
                                         {gsqpop, 0, 1150, "POP", "STACK UNDERFLOW"},
                                         {gsqpop, 5, 1151, "POP", "STACK OVERFLOW"}}) {
    c.op(c.level);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(error_name(), c.routine);
    EXPECT_EQ(message(), c.message);
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
