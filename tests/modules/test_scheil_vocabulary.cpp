// The result vocabulary of a Scheil run on Pb-Sn: the symbols entered at
// the end of a run (every line checked against the table of definitions),
// the accumulating fractions evaluated over computed steps against the
// phase amounts, the reset, and the translation of typed names into the
// symbols and back into texts, labels and the parts a host reports.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "modules/modules.hpp"
#include "modules/scheil/scheil.hpp"
#include "support/support.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/global/new_phase_list.hpp"

namespace vn {
namespace testing {
namespace {
// The lines handed to ENTER_SYMBOL while `recording` is set.
bool recording = false;
std::vector<std::string> entered;
}  // namespace
}  // namespace testing

// Stands in front of the library's ENTER_SYMBOL: records the line and hands
// it on.
void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  using Fn = void (*)(std::string&, i64&, i64, Ws, Ws);
  static const Fn library = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&qbensy), &info);
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, info.dli_sname));
  }();
  if (testing::recording) testing::entered.emplace_back(trim_blanks(line));
  library(line, pos, mode, w, g);
}

namespace testing {
namespace {

// The phase code and short phase code of set 1, written by hand.
std::string pcode(i64 phase) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d01", static_cast<int>(phase));
  return text;
}
std::string scode(i64 phase) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d1", static_cast<int>(phase));
  return text;
}

class ScheilVocabulary : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(shared_tdb("pbsn.tdb"), "PB SN");
    // The electron component of the shared file suspended, its potential
    // fixed.
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    conditions(500, 101325, 1);
    condition("X(SN)", 0.3);
    liquid_ = phase_index("LIQUID");
    fcc_ = phase_index("FCC_A1");
    bct_ = phase_index("BCT_A5");
    scheil_gas::set_gas_phase_index(-1);
    entered.clear();
  }
  void TearDown() override {
    recording = false;
    entered.clear();
    EquilibriumTest::TearDown();
  }

  void define(const std::vector<i64>& phases, bool omit = false) {
    recording = true;
    scheil_define_symbols(liquid_, phases, std::vector<i64>(phases.size(), 1), {"PB", "SN"},
                          -1000.0, -5.0, 600.0, 150.0, {0.7, 0.3}, omit, z, w);
    recording = false;
  }

  double symbol_value(const std::string& name) {
    const i64 s = iqcons(name, z);
    EXPECT_GT(s, 0) << name;
    return s > 0 ? loadr(s + syw::kValue, z) : 0.0;
  }

  std::string translate(const std::string& typed, std::string& text, std::string& line) {
    std::string name = typed;
    line.assign(20, '.');
    i64 pos = 4;
    text.assign(128, 'x');
    scheil_translate_plot_variables(name, line, pos, text, z, w);
    text = std::string(trim_blanks(text));
    return name;
  }

  i64 liquid_ = 0, fcc_ = 0, bct_ = 0;
};

TEST_F(ScheilVocabulary, CodesInsideTheNames) {
  std::string c;
  build_scheil_phase_code_string(5, 1, c);
  EXPECT_EQ(c, "00501");
  EXPECT_EQ(scheil_short_phase_code(5, 1), "0051");
  EXPECT_EQ(scheil_short_phase_code(123, 12), "12312");
  build_scheil_element_code_string(3, c);
  EXPECT_EQ(c, "03");
  build_scheil_element_code_string(12, c);
  EXPECT_EQ(c, "12");
}

TEST_F(ScheilVocabulary, RunWithoutGasEntersTheDefinitions) {
  define({liquid_, fcc_, bct_});
  ASSERT_EQ(code(), 0) << message();
  const std::string l = pcode(liquid_), f = pcode(fcc_), b = pcode(bct_);
  const std::string sl = scode(liquid_), sf = scode(fcc_), sb = scode(bct_);
  std::vector<std::string> want = {
      " CONST HM0=-1000", " CONST HW0=-5", " CONST TM0=600", " CONST B0=150",
      " CONST N0PB=0.7", " CONST N0SN=0.3",
      " FUNC BCP=;!", " FUNC BT=;!",
      " VAR NL=NP(LIQUID);!", " FUNC FNL=NP(LIQUID);!", " FUNC BL=(BP(LIQUID))/B0;!",
      " FUNC NG=0.0;!", " FUNC BG=0.0;!",
      " FUNC DS" + sl + "=1;!", " FUNC DS" + sf + "=1;!", " FUNC DS" + sb + "=1;!",
      " VAR NHR=0;!"};
  for (const std::string& p : {l, f, b}) {
    if (p != l) {
      want.push_back(" VAR NS" + p + "=1E-30;!");
      want.push_back(" VAR BS" + p + "=1E-30;!");
    }
    for (const char* q : {"DS", "ELR", "ELC", "THC", "THR", "THD", "NVA"}) {
      want.push_back(" VAR " + std::string(q) + p + "=2;!");
    }
  }
  want.push_back(" TAB NSTAB=NS" + f + ",NS" + b + ";!");
  want.push_back(" TAB BSTAB=BS" + f + ",BS" + b + ";!");
  for (const char* q : {"DS", "ELR", "ELC", "THC", "THR", "THD", "NVA"}) {
    const std::string s(q);
    want.push_back(" TAB " + s + "TAB=" + s + l + "," + s + f + "," + s + b + ";!");
  }
  const std::vector<std::string> rest = {
      " VAR NHR=NHR+NL*(HM-HM(LIQUID));!",
      " VAR NS=1E-30;!",
      " VAR NS" + f + "=NS" + f + "+NP(FCC_A1);!",
      " VAR NS" + b + "=NS" + b + "+NP(BCT_A5);!",
      " VAR NS=NS+NP(FCC_A1)+NP(BCT_A5);!",
      " VAR BS=1E-30;!",
      " VAR BS" + f + "=BS" + f + "+BP(FCC_A1)/B0;!",
      " VAR BS" + b + "=BS" + b + "+BP(BCT_A5)/B0;!",
      " FUNCTION NHV=6;!", " VAR NVA=6;!", " VAR THC=1E-30;!", " VAR ELR=1E-30;!",
      " VAR BS=BS+(BP(FCC_A1)+BP(BCT_A5))/B0;!", " VAR BHR=NHR/B0;!", " FUNC BHV=6;!",
      " VAR THR=1;!", " VAR THD=1;!", " VAR ELC=1;!", " VAR DS=1E-6;!", " VAR CP=;!",
      " TAB LATH=NHV,NHR;!", " TAB BLATH=BHV,BHR;!", " VAR MMG=1e-12;!", " VAR DHV=1e-12;!",
      " VAR DGV=1e-12;!", " VAR XGAS01=1E-30;!", " VAR XGAS02=1E-30;!",
      " TAB XGASTAB=XGAS01,XGAS02;!",
      " VAR N" + sf + "01=0;!", " VAR N" + sf + "02=0;!",
      " VAR N" + sb + "01=0;!", " VAR N" + sb + "02=0;!",
      " VAR N" + sl + "01=N(LIQUID,PB)/N0PB;!", " VAR N" + sl + "02=N(LIQUID,SN)/N0SN;!",
      " VAR N" + sf + "01=N" + sf + "01+N(FCC_A1,PB)/N0PB;!",
      " VAR N" + sf + "02=N" + sf + "02+N(FCC_A1,SN)/N0SN;!",
      " VAR N" + sb + "01=N" + sb + "01+N(BCT_A5,PB)/N0PB;!",
      " VAR N" + sb + "02=N" + sb + "02+N(BCT_A5,SN)/N0SN;!",
      " TAB NNPB=N" + sl + "01,N" + sf + "01,N" + sb + "01;!",
      " TAB NNSN=N" + sl + "02,N" + sf + "02,N" + sb + "02;!",
      " TAB NN" + sl + "=N" + sl + "01,N" + sl + "02;!",
      " TAB NN" + sf + "=N" + sf + "01,N" + sf + "02;!",
      " TAB NN" + sb + "=N" + sb + "01,N" + sb + "02;!"};
  want.insert(want.end(), rest.begin(), rest.end());
  ASSERT_EQ(entered.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(entered[k], want[k]) << k;
  EXPECT_EQ(symbol_value("HM0"), -1000.0);
  EXPECT_EQ(symbol_value("N0SN"), 0.3);
  EXPECT_LT(iqcons("NNPB", z), 0);  // a table
}

TEST_F(ScheilVocabulary, WithoutSolidRecordsEmptySumsAndTablesAreLeftOut) {
  define({liquid_}, true);
  ASSERT_EQ(code(), 0) << message();
  for (const std::string& line : entered) {
    EXPECT_EQ(line.find("NSTAB"), std::string::npos) << line;
    EXPECT_EQ(line.find("BSTAB"), std::string::npos) << line;
    EXPECT_EQ(line.find("NS=NS+"), std::string::npos) << line;
    EXPECT_EQ(line.find("BS=BS+"), std::string::npos) << line;
  }
  // The run went on to its end.
  EXPECT_EQ(entered.back(), " TAB XGASTAB=XGAS01,XGAS02;!");
  EXPECT_GT(iqcons("NS", z), 0);
}

TEST_F(ScheilVocabulary, FractionsAccumulateOncePerEvaluatedStep) {
  define({liquid_, fcc_, bct_});
  ASSERT_EQ(code(), 0) << message();
  scheil_zero_var(z, w);
  EXPECT_EQ(symbol_value("NS"), 0.0);
  EXPECT_EQ(symbol_value("NS" + pcode(fcc_)), 0.0);
  const i64 ns = iqcons("NS", z);
  const i64 ns_fcc = iqcons("NS" + pcode(fcc_), z);
  ASSERT_GT(ns, 0);
  double solids = 0.0;
  double fcc = 0.0;
  for (const double t : {520.0, 480.0, 440.0, 400.0}) {
    condition("T", t);
    NewPhaseList new_phases;
    qmjbsv1(0, 0, new_phases.words(), z, w);
    ASSERT_EQ(code(), 0) << t << ": " << message();
    const double np_fcc = value("NP(FCC_A1)");
    const double np_bct = value("NP(BCT_A5)");
    solids += np_fcc + np_bct;
    fcc += np_fcc;
    qeval(ns_fcc, z, w);
    qeval(ns, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(symbol_value("NS"), solids, 1e-12) << t;
    EXPECT_NEAR(symbol_value("NS" + pcode(fcc_)), fcc, 1e-12) << t;
  }
  EXPECT_GT(solids, 1.0);
  scheil_zero_var(z, w);
  EXPECT_EQ(symbol_value("NS"), 0.0);
  EXPECT_EQ(symbol_value("BS" + pcode(bct_)), 0.0);
  EXPECT_EQ(symbol_value("N" + scode(fcc_) + "02"), 0.0);
}

TEST_F(ScheilVocabulary, TypedNamesBecomeSymbolsWithTheirTexts) {
  struct Case {
    std::string typed, name, text;
    bool table;
  } cases[] = {
      {"T", "TEMPERATURE_CELSIUS", "TEMPERATURE_CELSIUS", false},
      {"ns", "NS", "Mole fraction of solid", false},
      {"BH", "BLATH", "Heat and latent heat [J/g]", true},
      {"NH", "LATH", "Heat and latent heat [J/mol]", true},
      {"VM", "NVA", "Molar volume [m3/mol]", false},
      {"MMG", "MMG", "Molar mass of gas [g/mol]", false},
      {"X(LIQUID,SN)", "X(LIQUID,SN)", "", false},
      {"GM", "GM", "", false},
      {"ns(fcc_a1)", "NS" + pcode(fcc_), "Mole fraction of FCC_A1", false},
      {"DS(BCT_A5)", "DS" + pcode(bct_), "Density of BCT_A5 [g/cm3]", false},
      {"BS(*)", "BSTAB", "Mass fraction of phase(s)", true},
      {"NN(LIQUID,*)", "NN" + scode(liquid_), "Distribution in LIQUID", true},
      {"NN(*,SN)", "NNSN", "Distribution of SN", true},
      {"NN(LIQUID,SN)", "N" + scode(liquid_) + "02", "Distribution of SN in LIQUID", false},
      {"THCD", "THC", "Thermal conductivity of System [W/(mK)]", false},
      {"THCD(*)", "THCTAB", "Thermal conductivity [W/(mK)]", true},
      {"THCD(FCC_A1)", "THC" + pcode(fcc_), "Thermal conductivity of FCC_A1 [W/(mK)]", false},
      {"ELRS(*)", "ELRTAB", "Electric resistivity [Ohmm]", true},
      {"XGAS(*)", "XGASTAB", "Composition of gas (mole fraction)", true},
      {"XGAS(PB)", "XGAS01", "Composition of PB in gas (mole fraction)", false},
  };
  for (const Case& c : cases) {
    std::string text, line;
    EXPECT_EQ(translate(c.typed, text, line), c.name) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(line, c.table ? "...." + std::string(" *") + std::string(14, '.') : std::string(20, '.'))
        << c.typed;
    EXPECT_EQ(code(), 0) << c.typed << ": " << message();
  }
  // A phase that does not exist leaves its error.
  std::string text, line;
  translate("NS(NOSUCH)", text, line);
  EXPECT_NE(code(), 0);
  reserr();
  // A one-character table column stays as it is.
  std::string column = "x";
  i64 pos = 0;
  scheil_translate_table_variables(column, line, pos, text, z, w);
  EXPECT_EQ(column, "x");
  column = "nl";
  scheil_translate_table_variables(column, line, pos, text, z, w);
  EXPECT_EQ(column, "NL");
}

TEST_F(ScheilVocabulary, SymbolNamesBackToTextsLabelsAndHostParts) {
  const auto decode = [&](const std::string& name) {
    std::string text(30, ' ');
    decode_scheil_variable_to_string(name, text, z, w);
    return std::string(trim_blanks(text));
  };
  EXPECT_EQ(decode("NS" + pcode(fcc_)), "NS(FCC_A1)");
  EXPECT_EQ(decode("THC" + pcode(bct_)), "THCD(BCT_A5)");
  EXPECT_EQ(decode("N" + scode(liquid_) + "02"), "NN(LIQUID,SN)");
  EXPECT_EQ(decode("XGAS01"), "XGAS(PB)");
  EXPECT_EQ(decode("CP"), "CP");
  EXPECT_EQ(code(), 0) << message();

  const auto label = [&](const std::string& name) {
    std::string text(40, ' ');
    scheil_get_label(name, text, z, w);
    return std::string(trim_blanks(text));
  };
  EXPECT_EQ(label("BS" + pcode(fcc_)), "FCC_A1");
  EXPECT_EQ(label("NVA" + pcode(bct_)), "BCT_A5");
  EXPECT_EQ(label("NHR"), "NHR");
  EXPECT_EQ(label("NL"), "NL");
  EXPECT_EQ(label("CP"), "CP");
  EXPECT_EQ(label("N" + scode(fcc_) + "01"), "FCC_A1,PB");
  EXPECT_EQ(code(), 0) << message();

  struct Case {
    std::string name, variable;
    i64 kind;
    std::string phase, component;
  } cases[] = {{"NS", "NS", 0, "", ""},
               {"NHR", "NHR", 0, "", ""},
               {"NS" + pcode(fcc_), "NS", 1, "FCC_A1", ""},
               {"ELC" + pcode(bct_), "ELCD", 1, "BCT_A5", ""},
               {"N" + scode(liquid_) + "02", "NN", 3, "LIQUID", "SN"},
               {"GMX", "GMX", 9, "", ""}};
  for (const Case& c : cases) {
    std::string variable(12, 'x'), phase(12, 'x'), component(12, 'x');
    i64 kind = 9, set = 0;
    scheil_write_state_variable_info(c.name, kind, variable, phase, set, component, z, w);
    EXPECT_EQ(variable.substr(0, variable.find('\0')), c.variable) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(trim_blanks(phase.substr(phase.find_first_not_of('\0'))), c.phase) << c.name;
    EXPECT_EQ(trim_blanks(component.substr(component.find_first_not_of('\0'))), c.component) << c.name;
    EXPECT_EQ(phase.size(), 12u);
    EXPECT_EQ(set, c.kind == 1 || c.kind == 3 ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace testing
}  // namespace vn
