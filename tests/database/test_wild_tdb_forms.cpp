// TDB forms that real databases write beyond the strict record syntax,
// each on the public file that shows it, read unmodified: parameters
// without temperature limits, a lower limit of 0, LN and EXP of an
// expression, real exponents and blanks around "*", and a "%" type code
// without its TYPE_DEFINITION. Every value is worked out here from the
// record's own text. Also: phases left out for an element that was not
// selected are named.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "get_data_fixture.hpp"

namespace vn::testing {
namespace {

class WildForms : public GetDataTest {
 protected:
  // The value of a parameter that is not a G parameter (held unscaled).
  double plain_value(const std::string& parameter, double t) {
    return value_of(parameter, t) / kGasConstant;
  }
};

// The retrieval gives no error line and no reading warning.
void expect_no_error_line(const std::string& out) {
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_FALSE(has(out, "Error")) << out;
  EXPECT_FALSE(has(out, "There were errors reading from database")) << out;
}

// "PARA G(LIQUID,AL) +GALLIQ; N": no limits at all, and no degree.
TEST_F(WildForms, ParameterWithoutLimits) {
  const std::string out = retrieve(shared_tdb("alcrni_pyc.tdb"), "AL CR NI");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  const double t = 1000.0;  // GALLIQ's third range, 933.47 to 2900 K
  const double galliq = -795.996 + 177.430178 * t - 31.748192 * t * std::log(t);
  EXPECT_NEAR(value_of("G(LIQUID,AL;0)", t), galliq, 1e-7 * std::abs(galliq));
  // "Para G(BCC_A2,AL) +GALBCC; N" likewise.
  const double galbcc = -1195.378 + 183.871153 * t - 31.748192 * t * std::log(t) - 1230.524e25 * std::pow(t, -9);
  EXPECT_NEAR(value_of("G(BCC_A2,AL;0)", t), galbcc, 1e-7 * std::abs(galbcc));
}

// Limits left out or written empty take the defaults, and the function is
// the one written; a TEMP_LIM record sets the defaults.
TEST_F(WildForms, LimitsLeftOutOrEmpty) {
  const std::string head =
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 0 0 !\n"
      " TYPE_DEFINITION % SEQ * !\n PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :CU: !\n";
  struct Case {
    const char* record;
    double value;  // at 1000 K
  };
  const Case cases[] = {
      {" PARAMETER G(LIQUID,CU;0) +1000+T; N !\n", 2000.0},
      {" PARAMETER G(LIQUID,CU;0) -1000; N !\n", -1000.0},
      {" PARAMETER G(LIQUID,CU;0) -1000 ; 6000 N !\n", -1000.0},
      {" PARAMETER G(LIQUID,CU;0) ,, +3*T; ,, N !\n", 3000.0},
      {" PARAMETER G(LIQUID,CU;0) 298.15 +5*T; N !\n", 5000.0},
      {" PARAMETER G(LIQUID,CU;0) 0 +7*T; 6000 N !\n", 7000.0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    rez507.initialised = kFalse;
    gsini(kWords, w);
    const std::string out = retrieve(file(numbered("l", ++k) + ".tdb", head + c.record), "CU");
    ASSERT_EQ(code(), 0) << message();
    expect_clean_retrieval(out);
    EXPECT_NEAR(value_of("G(LIQUID,CU;0)", 1000.0), c.value, 1e-9);
  }
  // Two ranges, the second without its upper limit: it ends at the
  // default, 6000 K.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string out = retrieve(
      file("ranges.tdb", head + " PARAMETER G(LIQUID,CU;0) 298.15 +T; 700 Y +2*T; N !\n"), "CU");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  EXPECT_NEAR(value_of("G(LIQUID,CU;0)", 500.0), 500.0, 1e-9);
  EXPECT_NEAR(value_of("G(LIQUID,CU;0)", 5000.0), 10000.0, 1e-9);
  const i64 fw = std::abs(looked_up("G(LIQUID,CU;0)"));
  ASSERT_GT(fw, 0);
  const i64 range = w[fw];
  ASSERT_LT(w[range], 0);
  EXPECT_EQ(w[range + 5], 600000);  // the upper limit of range 2, in 0.01 K
}

// "PARAMETER BMAGN(BCC_A2,CR;0) 0.0 -0.008; 6000.0 N": a range from 0 K.
TEST_F(WildForms, LowerLimitOfZero) {
  const std::string out = retrieve(shared_tdb("cr_fe_ni_shallow_bcc_pyc.tdb"), "CR FE NI");
  ASSERT_EQ(code(), 0) << message();
  // The file refers to a function ZERO that it never defines: that is
  // reported, and it is the only thing reported.
  EXPECT_TRUE(has(out, "ZERO UNDEFINED SYMBOL")) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_FALSE(has(out, "Error")) << out;
  EXPECT_NEAR(plain_value("BMAGN(BCC_A2,CR;0)", 1000.0), -0.008, 1e-12);
  EXPECT_NEAR(plain_value("TC(BCC_A2,CR;0)", 1000.0), -311.5, 1e-9);
  EXPECT_NEAR(plain_value("BMAGN(BCC_A2,CR,FE;0)", 1000.0), -0.85, 1e-12);
}

// GHSERMG of cumg_parameters_pyc.tdb writes the Einstein terms as
// T*LN(EXP(theta*T**(-1)) - 1.0); HCP_A3's G of Mg is GHCPMG = GHSERMG.
TEST_F(WildForms, LogarithmOfAnExpression) {
  const std::string out = retrieve(shared_tdb("cumg_parameters_pyc.tdb"), "CU MG");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  auto einstein = [](double t, double theta) { return t * std::log(std::exp(theta / t) - 1.0); };
  {
    const double t = 100.0;  // 36.71926 to 143.18844 K
    const double g = -1.53643054262276E-5 * t * t * t + 0.00810454205399037 * t * t -
                     0.124294531845816 * t * std::log(t) + 3.2404446864 * einstein(t, 95.82831) +
                     21.6535319868 * einstein(t, 247.8675) + 0.385723396310737 * t - 10653.6226154894;
    EXPECT_NEAR(value_of("G(HCP_A3,MG;0)", t), g, 1e-8 * std::abs(g));
  }
  {
    const double t = 500.0;  // 143.18844 to 922.205302616508 K
    const double g = -0.0050954035 * t * t + 1.765785080115 * t * std::log(t) +
                     3.2404446864 * einstein(t, 95.82831) + 21.6535319868 * einstein(t, 247.8675) -
                     8.0518972866125 * t - 10563.4100984519;
    EXPECT_NEAR(value_of("G(HCP_A3,MG;0)", t), g, 1e-8 * std::abs(g));
  }
}

// GHSERFE of gibbs_phase_rule_pyc.tdb: blanks around "*", T**(2.0) and
// T**(-9.0), LOG for the natural logarithm. BCC_A2's G of Fe is GHSERFE.
TEST_F(WildForms, RealExponentsAndBlanksAroundProducts) {
  const std::string out = retrieve(shared_tdb("gibbs_phase_rule_pyc.tdb"), "C FE VA");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  {
    const double t = 1000.0;
    const double g = 1225.7 - 0.00439752 * t * t - 23.5143 * t * std::log(t) + 77358.5 / t -
                     5.89269E-08 * t * t * t + 124.134 * t;
    EXPECT_NEAR(value_of("G(BCC_A2,FE:VA;0)", t), g, 1e-8 * std::abs(g));
  }
  {
    const double t = 2000.0;
    const double g = -25383.581 + 2.2960305E+31 * std::pow(t, -9) - 46.0 * t * std::log(t) + 299.31255 * t;
    EXPECT_NEAR(value_of("G(BCC_A2,FE:VA;0)", t), g, 1e-8 * std::abs(g));
  }
}

// A "%" that no TYPE_DEFINITION defines keeps its warning; the file's
// parameters are read as for "TYPE_DEFINITION % SEQ *".
TEST_F(WildForms, PercentWithoutTypeDefinition) {
  const std::string out = retrieve(shared_tdb("al_parameter_pyc.tdb"), "AL");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out, "WARNING: IN TDBEPH, ILLEGAL TYPE-DEFINITION \"%\"  AT PHASE FCC_A1\n")) << out;
  expect_no_error_line(out);
  fractions("FCC_A1", {{{"AL", 1.0}}});
  EXPECT_NEAR(gibbs("FCC_A1", 300.0), 5000.0, 1e-9);

  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string femns = retrieve(shared_tdb("femns_pyc.tdb"), "FE MN S VA /-");
  ASSERT_EQ(code(), 0) << message();
  expect_no_error_line(femns);
  EXPECT_FALSE(has(femns, " UNDEFINED SYMBOL")) << femns;
  const i64 fw = std::abs(looked_up("G(IONIC_LIQ,S;0)"));
  reserr();
  ASSERT_GT(fw, 0);
  EXPECT_NE(w[fw], 0);
}

// The long-line notice on a real file: every line it shows is record text
// that passes column 80 before its "!"; "$" comments, whole lines or after
// the "!", get none.
TEST_F(WildForms, LongLineNoticeOnlyForRecordText) {
  const std::string out = retrieve(shared_tdb("cuo_pyc.tdb"), "CU O VA /-");
  ASSERT_EQ(code(), 0) << message();
  const std::string notice = "Line longer than 80 character in database, starting with\n";
  std::size_t notices = 0;
  for (std::size_t at = out.find(notice); at != std::string::npos; at = out.find(notice, at + 1)) {
    ++notices;
    const std::size_t from = at + notice.size();
    const std::string line = out.substr(from, out.find('\n', from) - from);
    SCOPED_TRACE(line);
    const std::size_t first = line.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(line[first], '$');
    const std::size_t bang = line.find('!');
    const std::string record = line.substr(0, bang == std::string::npos ? line.size() : bang + 1);
    EXPECT_GT(record.find_last_not_of(' ') + 1, 80u);
  }
  EXPECT_GT(notices, 0u) << out;
  EXPECT_FALSE(has(out, "L.Schramm")) << out;
}

// A phase whose only constituent on a sublattice is VA, with VA not
// selected, is left out with a line that names it and the element; several
// such phases get one line with their number and all the elements.
TEST_F(WildForms, PhasesLeftOutForAnElementAreNamed) {
  const std::string path = file("needs_va.tdb",
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 0 0 !\n ELEMENT NI FCC_A1 58.69 0 0 !\n"
      " ELEMENT C GRAPHITE 12.011 0 0 !\n"
      " TYPE_DEFINITION % SEQ * !\n"
      " PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :CU,NI: !\n"
      " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :CU,NI:VA: !\n"
      " PHASE BCC_A2 % 2 1 3 !\n CONSTITUENT BCC_A2 :CU,NI:VA,C: !\n"
      " PHASE GRAPHITE % 1 1 !\n CONSTITUENT GRAPHITE :C: !\n"
      " PARAMETER G(LIQUID,CU;0) 298.15 +1; 6000 N !\n");
  const std::string out = retrieve(path, "CU NI");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  EXPECT_TRUE(has(out, " 2 phases left out: elements VA C not selected\n")) << out;
  EXPECT_EQ(count_of(out, "left out"), 1u) << out;
  // A phase with no selected constituent at all is not part of the system
  // asked for and is passed over in silence.
  EXPECT_FALSE(has(out, "GRAPHITE")) << out;
  EXPECT_GT(phase_index("LIQUID"), 0);

  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string with_va = retrieve(path, "CU NI VA");
  EXPECT_FALSE(has(with_va, "left out")) << with_va;
  EXPECT_GT(phase_index("FCC_A1"), 0);

  // C selected: BCC_A2 takes it on its second sublattice, FCC_A1 alone is
  // left out and named.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string with_c = retrieve(path, "CU NI C");
  EXPECT_TRUE(has(with_c, " Phase FCC_A1 left out: element VA not selected\n")) << with_c;
  EXPECT_EQ(count_of(with_c, "left out"), 1u) << with_c;
  EXPECT_GT(phase_index("BCC_A2"), 0);

  // With the vacancy alone selected, no phase holds a selected element:
  // nothing the user asked for is left out, so nothing is named.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string va_only = retrieve(path, "VA");
  EXPECT_FALSE(has(va_only, "left out")) << va_only;
}

}  // namespace
}  // namespace vn::testing
