// GET_DATA on the public TDB files read unmodified: every phase and every
// parameter reaches the data model, and Gibbs energies of the retrieved
// system agree with values worked out here from the files' own functions
// and parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "get_data_fixture.hpp"

namespace vn::testing {
namespace {

struct SharedFile {
  const char* file;
  const char* elements;
  std::size_t parameters;
  std::vector<const char*> phases;
};

const std::vector<SharedFile>& shared_files() {
  static const std::vector<SharedFile> files = {
      {"cuni_nims.tdb", "CU NI", 14, {"LIQUID", "FCC_A1"}},
      {"pbsn.tdb", "PB SN", 10, {"LIQUID", "FCC_A1", "BCT_A5"}},
      {"alzn_mey.tdb", "AL ZN", 12, {"LIQUID", "FCC_A1", "HCP_A3"}},
      {"alfe.tdb", "AL FE", 33,
       {"LIQUID", "BCC_A2", "B2_BCC", "FCC_A1", "HCP_A3", "AL2FE", "AL13FE4", "AL5FE2", "AL5FE4"}},
      {"crtiv_ghosh.tdb", "CR TI V", 96,
       {"LIQUID", "BCC_A2", "HCP_A3", "LAVES_C14", "LAVES_C36", "LAVES_C15"}},
  };
  return files;
}

class SharedFiles : public GetDataTest {};

TEST_F(SharedFiles, EveryPhaseAndParameterReachesTheDataModel) {
  for (const SharedFile& f : shared_files()) {
    SCOPED_TRACE(f.file);
    rez507.initialised = kFalse;
    gsini(kWords, w);
    const std::string path = shared_tdb(f.file);
    const std::string out = retrieve(path, f.elements);
    EXPECT_EQ(code(), 0) << message();
    expect_clean_retrieval(out);
    EXPECT_FALSE(has(out, "REINITIATING REZ")) << out;  // never through a one-line entry
    for (const char* phase : f.phases) EXPECT_GT(phase_index(phase), 0) << phase;

    const std::vector<std::string> records = parameter_records(path);
    EXPECT_EQ(records.size(), f.parameters);
    std::size_t zero = 0;
    for (const std::string& record : records) {
      const i64 fw = std::abs(looked_up(record));
      EXPECT_EQ(code(), 0) << record << " " << message();
      reserr();
      ASSERT_GT(fw, 0) << record;
      if (w[fw] == 0) ++zero;
    }
    // Only the two "0.0" records of alfe.tdb hold no function.
    EXPECT_EQ(zero, std::string(f.file) == "alfe.tdb" ? 2u : 0u);
  }
}

// Cu-Ni liquid at 1600 K, x(Ni) = 0.6, from cuni_nims.tdb.
TEST_F(SharedFiles, LiquidOfCuNiAgreesWithTheFile) {
  retrieve(shared_tdb("cuni_nims.tdb"), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const double t = 1600.0;
  const double xcu = 0.4;
  const double xni = 0.6;
  const double lnt = std::log(t);
  const double ghsercu = -13542.33 + 183.804197 * t - 31.38 * t * lnt + 3.64643e29 * std::pow(t, -9);
  const double gcu = 13495.4 - 9.920463 * t - 3.64643e29 * std::pow(t, -9) + ghsercu;
  const double gni = 11235.527 + 108.457 * t - 22.096 * t * lnt - 0.0048407 * t * t -
                     3.82318e-21 * std::pow(t, 7);
  const double l0 = 12048.61 + 1.29093 * t;
  const double l1 = -1861.61 + 0.94201 * t;
  const double expected = xcu * gcu + xni * gni +
                          kGasConstant * t * (xcu * std::log(xcu) + xni * std::log(xni)) +
                          xcu * xni * (l0 + l1 * (xcu - xni));
  fractions("LIQUID", {{{"CU", xcu}, {"NI", xni}}});
  const double g = gibbs("LIQUID", t);
  EXPECT_NEAR(g, expected, 1e-8 * std::abs(expected));
}

// Cu-Ni fcc with its magnetic term below and above the Curie temperature.
TEST_F(SharedFiles, MagneticFccOfCuNiAgreesWithTheFile) {
  retrieve(shared_tdb("cuni_nims.tdb"), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const i64 rec = phase_record("FCC_A1");
  ASSERT_GT(rec, 0);
  // The amendment of the type definition: one magnetic record, AFF -3.
  const i64 add = w[rec + phw::kAdditions];
  ASSERT_GT(add, 0);
  EXPECT_EQ(w[add + 1], kMagneticAddition);
  EXPECT_EQ(w[add], 0);
  EXPECT_DOUBLE_EQ(loadr(add + 6, w), -3.0);
  for (const char* p : {"TC(FCC_A1,NI:VA;0)", "BMAGN(FCC_A1,NI:VA;0)", "TC(FCC_A1,CU,NI:VA;1)",
                        "BMAGN(FCC_A1,CU,NI:VA;1)"}) {
    EXPECT_NE(w[std::abs(looked_up(p))], 0) << p;
  }

  const double xcu = 0.2;
  const double xni = 0.8;
  const double p = 0.28;
  const double tc = xni * 633 + xcu * xni * (-935.5 - 594.9 * (xcu - xni));
  const double beta = xni * 0.52 + xcu * xni * (-0.7320 - 0.3170 * (xcu - xni));
  const double a = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  fractions("FCC_A1", {{{"CU", xcu}, {"NI", xni}}, {{"VA", 1.0}}});
  for (const double t : {400.0, 800.0}) {
    SCOPED_TRACE(t);
    const double lnt = std::log(t);
    const double ghsercu = -7770.458 + 130.485403 * t - 24.112392 * t * lnt - 0.00265684 * t * t +
                           1.29223e-07 * t * t * t + 52478 / t;
    const double ghserni = -5179.159 + 117.854 * t - 22.096 * t * lnt - 0.0048407 * t * t;
    const double l0 = 8047.72 + 3.42217 * t;
    const double l1 = -2041.30 + 0.99714 * t;
    const double tau = t / tc;
    const double g_tau =
        tau < 1.0 ? 1.0 - (79.0 / (140.0 * p * tau) +
                           474.0 / 497.0 * (1.0 / p - 1.0) *
                               (std::pow(tau, 3) / 6 + std::pow(tau, 9) / 135 + std::pow(tau, 15) / 600)) /
                              a
                  : -(std::pow(tau, -5) / 10 + std::pow(tau, -15) / 315 + std::pow(tau, -25) / 1500) / a;
    const double magnetic = kGasConstant * t * std::log(beta + 1.0) * g_tau;
    const double expected = xcu * ghsercu + xni * ghserni +
                            kGasConstant * t * (xcu * std::log(xcu) + xni * std::log(xni)) +
                            xcu * xni * (l0 + l1 * (xcu - xni)) + magnetic;
    EXPECT_NEAR(gibbs("FCC_A1", t), expected, 1e-8 * std::abs(expected));
  }
}

// Cr-Ti-V liquid at 2500 K (the last range of every function).
TEST_F(SharedFiles, TernaryLiquidOfCrTiVAgreesWithTheFile) {
  retrieve(shared_tdb("crtiv_ghosh.tdb"), "CR TI V");
  ASSERT_EQ(code(), 0) << message();
  const double t = 2500.0;
  const double lnt = std::log(t);
  const double x[3] = {0.2, 0.3, 0.5};  // Cr, Ti, V
  const double gcr = -16459.984 + 335.616316 * t - 50 * t * lnt;
  const double gti = -19887.066 + 298.7367 * t - 46.29 * t * lnt;
  const double ghserv = -41689.864 + 321.140783 * t - 47.43 * t * lnt + 6.44389e31 * std::pow(t, -9);
  const double gv = 22072.354 - 10.0848 * t - 6.44389e31 * std::pow(t, -9) + ghserv;
  auto rk = [](double a, double b, std::vector<double> l) {
    double sum = 0.0;
    for (std::size_t v = 0; v < l.size(); ++v) sum += l[v] * std::pow(a - b, static_cast<double>(v));
    return a * b * sum;
  };
  double ideal = 0.0;
  for (const double xi : x) ideal += xi * std::log(xi);
  const double expected = x[0] * gcr + x[1] * gti + x[2] * gv + kGasConstant * t * ideal +
                          rk(x[0], x[1], {-365.81, -3030.23, 1549.08}) +
                          rk(x[0], x[2], {-20224.86, -13469.90}) + rk(x[1], x[2], {368.55, 2838.63});
  fractions("LIQUID", {{{"CR", x[0]}, {"TI", x[1]}, {"V", x[2]}}});
  EXPECT_NEAR(gibbs("LIQUID", t), expected, 1e-8 * std::abs(expected));
}

// The ordered B2_BCC of alfe.tdb is linked to its disordered part BCC_A2.
TEST_F(SharedFiles, OrderedPhaseIsLinkedToItsDisorderedPart) {
  retrieve(shared_tdb("alfe.tdb"), "AL FE");
  ASSERT_EQ(code(), 0) << message();
  const i64 ordered = phase_record("B2_BCC");
  ASSERT_GT(ordered, 0);
  // BCC_A2 carries its own magnetic amendment (AFF -1).
  const i64 bcc = phase_record("BCC_A2");
  ASSERT_GT(bcc, 0);
  ASSERT_GT(w[bcc + phw::kAdditions], 0);
  EXPECT_DOUBLE_EQ(loadr(w[bcc + phw::kAdditions] + 6, w), -1.0);
  EXPECT_NE(w[ordered + phw::kDisorderLink], 0);
}

// B2_BCC of alfe.tdb at 1000 K: its disordered part BCC_A2 at the mean
// fractions plus the ordered part's energy, less that energy at the mean
// fractions. Worked out here from the file's functions and parameters.
TEST_F(SharedFiles, PartitionedB2AgreesWithTheFile) {
  retrieve(shared_tdb("alfe.tdb"), "AL FE");
  ASSERT_EQ(code(), 0) << message();
  const double t = 1000.0;
  const double lnt = std::log(t);
  const double ghseral = -11278.378 + 188.684153 * t - 31.748192 * t * lnt - 1.230524e28 * std::pow(t, -9);
  const double galbcc = 10083 - 4.813 * t + ghseral;
  const double ghserfe = 1225.7 + 124.134 * t - 23.5143 * t * lnt - 0.00439752 * t * t -
                         5.8927e-08 * t * t * t + 77359 / t;
  auto xlnx = [](double x) { return x * std::log(x); };
  // BCC_A2 (AL,FE)1(VA)3 with its magnetic term (AFF -1, p = 0.4).
  auto bcc_a2 = [&](double xal) {
    const double xfe = 1.0 - xal;
    const double tc = xfe * 1043 + xal * xfe * 504 * (xal - xfe);
    const double beta = xfe * 2.22;
    const double p = 0.4;
    const double a = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
    const double tau = t / tc;
    EXPECT_GT(tau, 1.0);
    const double g_tau =
        -(std::pow(tau, -5) / 10 + std::pow(tau, -15) / 315 + std::pow(tau, -25) / 1500) / a;
    return xal * galbcc + xfe * ghserfe + kGasConstant * t * (xlnx(xal) + xlnx(xfe)) +
           xal * xfe * (-122960 + 31.9888 * t + 2945.2 * (xal - xfe)) +
           kGasConstant * t * std::log(beta + 1.0) * g_tau;
  };
  // The ordered part (AL,FE)0.5(AL,FE)0.5(VA)3: AL:FE and FE:AL at
  // -14300.9572, the end members of one element at 0.
  auto ordered = [&](double y1, double y2) {
    return (y1 * (1 - y2) + (1 - y1) * y2) * -14300.9572 +
           kGasConstant * t * 0.5 * (xlnx(y1) + xlnx(1 - y1) + xlnx(y2) + xlnx(1 - y2));
  };
  struct Case {
    double y1;  // AL on the first sublattice
    double y2;  // AL on the second
  };
  for (const Case c : {Case{0.3, 0.3}, Case{0.1, 0.5}, Case{0.45, 0.15}}) {
    SCOPED_TRACE(c.y1);
    fractions("B2_BCC", {{{"AL", c.y1}, {"FE", 1 - c.y1}}, {{"AL", c.y2}, {"FE", 1 - c.y2}}, {{"VA", 1.0}}});
    const double x = 0.5 * (c.y1 + c.y2);
    const double expected = bcc_a2(x) + ordered(c.y1, c.y2) - ordered(x, x);
    EXPECT_NEAR(gibbs("B2_BCC", t), expected, 1e-8 * std::abs(expected));
  }
  // The value of the disordered state, as worked out by hand.
  EXPECT_NEAR(bcc_a2(0.3), -64516.308, 1e-3);
}

// Records written past column 80 (the "!" of G(FCC_A1,CR:VA;0) stands at
// column 85) are read whole: the record after it is not swallowed.
TEST_F(SharedFiles, RecordsPastColumn80OfCrFeNbAreReadWhole) {
  const std::string out = retrieve(shared_tdb("crfenb_jacob2016.tdb"), "CR FE NB");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  EXPECT_TRUE(has(out, "Line longer than 80 character in database, starting with")) << out;
  const double t = 1000.0;
  const double ghsercr = -8856.94 + 157.48 * t - 26.908 * t * std::log(t) + 0.00189435 * t * t -
                         1.47721e-06 * t * t * t + 139250 / t;
  EXPECT_NEAR(value_of("G(FCC_A1,CR:VA;0)", t), ghsercr + 7284 + 0.163 * t, 1e-6);
  for (const char* p : {"TC(FCC_A1,CR:VA;0)", "BMAGN(FCC_A1,CR:VA;0)"}) {
    const i64 fw = std::abs(looked_up(p));
    ASSERT_GT(fw, 0) << p;
    ASSERT_LT(fw, kWords) << p;
    EXPECT_NE(w[fw], 0) << p;
  }
}

// nbre_liu.tdb writes a coefficient as a product of numbers
// (+8.769*0.001*T**2) on a line of 81 characters.
TEST_F(SharedFiles, NumbersAsFactorsInNbRe) {
  const std::string out = retrieve(shared_tdb("nbre_liu.tdb"), "NB RE");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  for (const char* phase : {"BCC_RENB", "HCP_RENB", "LIQUID_RENB", "FCC_RENB", "SIGMARENB", "CHI_RENB"}) {
    EXPECT_GT(phase_index(phase), 0) << phase;
  }
  const double t = 1000.0;
  const double lnt = std::log(t);
  const double ghserre = -7695.279 + 128.421589 * t - 24.348 * t * lnt - 2.53505e-3 * t * t +
                         0.192818e-6 * t * t * t + 32915 / t;
  const double ghsernb = -8519.353 + 142.045475 * t - 26.4711 * t * lnt + 0.203475e-3 * t * t -
                         0.35012e-6 * t * t * t + 93399 / t;
  const double expected =
      -407760 + 0.692 * t + 8.769 * 0.001 * t * t + 10 * ghserre + 4 * ghsernb + 16 * ghsernb;
  EXPECT_NEAR(value_of("G(SIGMARENB,RE:NB:NB;0)", t), expected, 1e-8 * std::abs(expected));
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A Cu-O ionic two-sublattice liquid with a vacancy and two neutrals; the
// phase's type code "%" is declared a parameter-file code by TYPE_DEFINITION,
// which is what lets the parameter pass read this file's PARAMETER records.
constexpr const char* kIonicLiquid =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CU   FCC_A1        63.546 5004.1 33.15 !\n"
    " ELEMENT O    1/2_MOLE_O2(GAS) 15.999 4341.0 102.52 !\n"
    " SPECIES CU+2  CU1/+2 !\n"
    " SPECIES O-2   O1/-2 !\n"
    " SPECIES CUO   CU1O1 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE IONIC_LIQ:Y %  2 1 1 !\n"
    " CONSTITUENT IONIC_LIQ:Y :CU+2 : O-2,VA,CUO,O :  !\n"
    " PARAMETER G(IONIC_LIQ,CU+2:O-2;0)  298.15 -100000+10*T; 6000 N !\n"
    " PARAMETER G(IONIC_LIQ,CU+2:VA;0)  298.15 -1000; 6000 N !\n"
    " PARAMETER G(IONIC_LIQ,CUO;0)  298.15 -150000; 6000 N !\n"
    " PARAMETER G(IONIC_LIQ,O;0)  298.15 -500; 6000 N !\n";

class IonicLiquidRetrieval : public GetDataTest {};

TEST_F(IonicLiquidRetrieval, ParametersReachTheDataModel) {
  const std::string out = retrieve(file("ionic.tdb", kIonicLiquid), "CU O VA /-");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  EXPECT_FALSE(has(out, "ILLEGAL TYPE-DEFINITION")) << out;
  ASSERT_GT(phase_index("IONIC_LIQ"), 0);
  const double t = 1500.0;
  EXPECT_NEAR(value_of("G(IONIC_LIQ,CU+2:O-2;0)", t), -100000.0 + 10.0 * t, 1e-6);
  EXPECT_NEAR(value_of("G(IONIC_LIQ,CU+2:VA;0)", t), -1000.0, 1e-6);
  EXPECT_NEAR(value_of("G(IONIC_LIQ,CUO;0)", t), -150000.0, 1e-6);
  EXPECT_NEAR(value_of("G(IONIC_LIQ,O;0)", t), -500.0, 1e-6);
}

// G of the liquid: site numbers Q = 2 y(CU+2) and P = 2 y(O-2) + Q y(VA),
// ideal mixing on each sublattice weighted by its site number, the vacancy
// and neutral end members counted per Q sites.
TEST_F(IonicLiquidRetrieval, GibbsEnergyFollowsFromTheParameters) {
  retrieve(file("ionic.tdb", kIonicLiquid), "CU O VA /-");
  ASSERT_EQ(code(), 0) << message();
  const double t = 1500.0;
  const double o2 = 0.4;
  const double va = 0.3;
  const double cuo = 0.2;
  const double o = 0.1;
  fractions("IONIC_LIQ", {{{"CU+2", 1.0}}, {{"O-2", o2}, {"VA", va}, {"CUO", cuo}, {"O", o}}});
  const double q = 2.0;
  const double p = 2.0 * o2 + q * va;
  auto yln = [](double y) { return y * std::log(y); };
  const double expected = o2 * (-100000.0 + 10.0 * t) +
                          q * (va * -1000.0 + cuo * -150000.0 + o * -500.0) +
                          kGasConstant * t * (p * yln(1.0) + q * (yln(o2) + yln(va) + yln(cuo) + yln(o)));
  EXPECT_NEAR(gibbs("IONIC_LIQ", t), expected, 1e-8 * std::abs(expected));
}

// A phase line's type code names which files hold its parameters; with a
// code that no TYPE_DEFINITION declares the phase is entered with a warning
// and no PARAMETER record is read. ("%" alone is read as the database file
// itself, as real databases expect.)
TEST_F(IonicLiquidRetrieval, UndeclaredTypeCodeReadsNoParameters) {
  std::string text = kIonicLiquid;
  const std::string phase = " PHASE IONIC_LIQ:Y %  2 1 1 !\n";
  text.replace(text.find(phase), phase.size(), " PHASE IONIC_LIQ:Y Q  2 1 1 !\n");
  const std::string out = retrieve(file("undeclared.tdb", text), "CU O VA /-");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out, "WARNING: IN TDBEPH, ILLEGAL TYPE-DEFINITION \"Q\"  AT PHASE IONIC_LIQ\n"))
      << out;
  ASSERT_GT(phase_index("IONIC_LIQ"), 0);
  for (const char* parameter : {"G(IONIC_LIQ,CU+2:O-2;0)", "G(IONIC_LIQ,CUO;0)"}) {
    const i64 fw = std::abs(looked_up(parameter));
    reserr();
    EXPECT_TRUE(fw == 0 || w[fw] == 0) << parameter;
  }
}

// Without /- the cation is not selected: the liquid keeps only its neutrals,
// as one sublattice, with their parameters.
TEST_F(IonicLiquidRetrieval, WithoutCationsOnlyTheNeutralsRemain) {
  const std::string out = retrieve(file("ionic.tdb", kIonicLiquid), "CU O");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  const i64 rec = phase_record("IONIC_LIQ");
  ASSERT_GT(rec, 0);
  EXPECT_EQ(w[w[rec + phw::kSublattices]], 1);
  EXPECT_NEAR(value_of("G(IONIC_LIQ,CUO;0)", 1500.0), -150000.0, 1e-6);
  EXPECT_NEAR(value_of("G(IONIC_LIQ,O;0)", 1500.0), -500.0, 1e-6);
}

}  // namespace
}  // namespace vn::testing
