// The parameter pass, the phase step and the database commands on small
// databases written for each case: function passes, phase names and
// references, permuted parameters, interaction order, type definitions,
// conditions, appends, and the refusals of text that would reach other
// commands.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "get_data_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

const std::string kCuNi =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT CU FCC_A1 63.546 5004.1 33.15 !\n"
    " ELEMENT NI FCC_A1 58.69 4787 29.796 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :CU,NI: !\n";

class Retrieval : public GetDataTest {
 protected:
  bool symbol_defined(const std::string& name) {
    std::string n = name;
    i64 index = 0;
    i64 rec = 0;
    gzvrfd(n, rezh::kSymbolTable, index, rec, w);
    if (code() != 0) {
      reserr();
      return false;
    }
    return !testb(6, w.at(rec + 2));
  }
  bool symbol_known(const std::string& name) {
    std::string n = name;
    i64 index = 0;
    i64 rec = 0;
    gzvrfd(n, rezh::kSymbolTable, index, rec, w);
    const bool known = code() == 0;
    reserr();
    return known;
  }
  double liquid_g(const std::string& path, const std::string& elements,
                  const std::map<std::string, double>& x, double t) {
    rez507.initialised = kFalse;
    gsini(kWords, w);
    retrieve(path, elements);
    EXPECT_EQ(code(), 0) << message();
    fractions("LIQUID", {x});
    return gibbs("LIQUID", t);
  }
};

TEST_F(Retrieval, FunctionsAreDefinedInAsManyPassesAsTheyNeed) {
  // GC is used only by GB, GB only by GA: each one pass later.
  const std::string path = file("f.tdb", kCuNi +
      " FUNCTION GC 298.15 +1*T; 6000 N !\n"
      " FUNCTION GB 298.15 +10*T+GC#; 6000 N !\n"
      " FUNCTION GA 298.15 +100*T+GB#; 6000 N !\n"
      " FUNCTION GUNUSED 298.15 +1; 6000 N !\n"
      " PARAMETER G(LIQUID,CU;0) 298.15 +GA#; 6000 N !\n"
      " PARAMETER G(LIQUID,NI;0) 298.15 +GMISSING#; 6000 N !\n");
  const std::string out = retrieve(path, "CU NI");
  EXPECT_EQ(code(), 0) << message();
  for (const char* name : {"GA", "GB", "GC"}) EXPECT_TRUE(symbol_defined(name)) << name;
  EXPECT_FALSE(symbol_known("GUNUSED"));
  EXPECT_NEAR(value_of("G(LIQUID,CU;0)", 1000.0), 111000.0, 1e-6);
  EXPECT_TRUE(has(out, "GMISSING UNDEFINED SYMBOL\n")) << out;
  EXPECT_TRUE(has(out, " *** WARNING: There were errors reading from database!\n")) << out;
  EXPECT_TRUE(has(out, " *** WARNING: Results may be wrong *** \n")) << out;
  EXPECT_TRUE(has(out, " -OK-")) << out;
}

TEST_F(Retrieval, PhaseNamesAndReferences) {
  const std::string path = file("r.tdb", kCuNi +
      " PHASE FCC_A1 % 1 1 !\n CONSTITUENT FCC_A1 :CU,NI: !\n"
      " PHASE FCC_B2 % 1 1 !\n CONSTITUENT FCC_B2 :CU,NI: !\n"
      " LIST_OF_REFERENCES\n NUMBER SOURCE\n  KEYA 'First'\n  KEYB 'Second' !\n"
      " PARAMETER G(LIQUID,CU;0) 298.15 +1; 6000 N REF:12 !\n"
      " PARAMETER G(LIQUID,NI;0) 298.15 +2; 6000 N 12 !\n"
      " PARAMETER G(FCC_A1,CU;0) 298.15 +3; 6000 N KEYB !\n"
      " PARAMETER G(FCC_A1,NI;0) 298.15 +4; 6000 N NOKEY !\n"
      " PARAMETER G(FCC,CU,NI;0) 298.15 +5; 6000 N !\n");
  const std::string out = retrieve(path, "CU NI");
  EXPECT_EQ(code(), 0) << message();
  // LIQUID names the database phase LIQUID:L.
  auto reference = [&](const std::string& p) {
    const i64 fw = std::abs(looked_up(p));
    return fw > 0 ? w[fw - 1] & 0x7fff : -1;
  };
  EXPECT_EQ(reference("G(LIQUID,CU;0)"), 12);
  EXPECT_EQ(reference("G(LIQUID,NI;0)"), 12);
  EXPECT_EQ(reference("G(FCC_A1,CU;0)"), 2);
  EXPECT_EQ(reference("G(FCC_A1,NI;0)"), 0);
  EXPECT_TRUE(has(out, "Reference NOKEY missing close to line ")) << out;
  EXPECT_TRUE(has(out, "WARNING: Phase name in parameter ambiguous: FCC\n")) << out;
  for (const char* p : {"G(FCC_A1,CU,NI;0)", "G(FCC_B2,CU,NI;0)"}) {
    const i64 fw = std::abs(looked_up(p));
    EXPECT_TRUE(fw == 0 || w[fw] == 0) << p;
    reserr();
  }
}

// Every element symbol (one capital or two different ones, keyword
// abbreviations such as EL, PH and TO among them) owns the species of its
// name, and the phase built on it reaches REZ with its parameter.
TEST_F(Retrieval, EveryElementSymbolKeepsItsPhase) {
  std::vector<std::string> symbols;
  for (char a = 'A'; a <= 'Z'; ++a) {
    symbols.emplace_back(1, a);
    for (char b = 'A'; b <= 'Z'; ++b) {
      if (b != a && !(a == 'V' && b == 'A')) symbols.push_back({a, b});  // VA: the vacancy
    }
  }
  constexpr std::size_t kBatch = 78;  // REZ holds 80 elements besides VA and /-
  for (std::size_t from = 0; from < symbols.size(); from += kBatch) {
    const std::vector<std::string> batch(
        symbols.begin() + static_cast<std::ptrdiff_t>(from),
        symbols.begin() + static_cast<std::ptrdiff_t>(std::min(from + kBatch, symbols.size())));
    std::string text = " ELEMENT VA VACUUM 0 0 0 !\n TYPE_DEFINITION % SEQ * !\n";
    std::string list;
    for (const std::string& e : batch) {
      text += " ELEMENT " + e + " FCC_A1 10 0 0 !\n";
      list += e + " ";
    }
    for (std::size_t k = 0; k < batch.size(); ++k) {
      std::string p = "P";
      p += std::to_string(k + 1);
      text += " PHASE " + p + " % 1 1 !\n CONSTITUENT " + p + " :" + batch[k] + ": !\n"
              " PARAMETER G(" + p + "," + batch[k] + ";0) 298.15 " + std::to_string(-10.0 * double(k + 1)) +
              "; 6000 N !\n";
    }
    rez507.initialised = kFalse;
    gsini(kWords, w);
    const std::string out = retrieve(file("symbols.tdb", text), list);
    ASSERT_EQ(code(), 0) << message() << out;
    expect_clean_retrieval(out);
    for (std::size_t k = 0; k < batch.size(); ++k) {
      const std::string& e = batch[k];
      SCOPED_TRACE(e);
      i64 species = 0;
      gsspa(e, species, w);
      ASSERT_EQ(code(), 0) << message();
      i64 n = 0;
      i64 elements[kMaxSpeciesElements] = {};
      double factors[kMaxSpeciesElements] = {};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(species, n, elements, factors, atoms, charge, w);
      ASSERT_EQ(n, 1);
      std::string element(2, ' ');
      gselb(element, elements[0], w);
      EXPECT_EQ(trim_blanks(element), e);
      EXPECT_EQ(factors[0], 1.0);
      std::string p = "P";
      p += std::to_string(k + 1);
      EXPECT_NEAR(value_of("G(" + p + "," + e + ";0)", 1000.0), -10.0 * double(k + 1), 1e-9);
    }
    // No element besides those of the file was made up on the way.
    i64 count = 0;
    i64 e = 0;
    for (ffel(e, w); e != kMissingInt; fnel(e, w)) count += e > 0 ? 1 : 0;
    EXPECT_EQ(count, static_cast<i64>(batch.size()));
  }
}

TEST_F(Retrieval, FOptionCopiesAParameterToEveryArrangement) {
  const std::string path = file("p.tdb", kCuNi +
      " PHASE ORD:F % 4 .25 .25 .25 .25 !\n"
      " CONSTITUENT ORD:F :CU,NI:CU,NI:CU,NI:CU,NI: !\n"
      " PARAMETER G(ORD,NI:CU:CU:CU;0) 298.15 +1000; 6000 N !\n");
  retrieve(path, "CU NI");
  EXPECT_EQ(code(), 0) << message();
  for (const char* p : {"G(ORD,NI:CU:CU:CU;0)", "G(ORD,CU:NI:CU:CU;0)", "G(ORD,CU:CU:NI:CU;0)",
                        "G(ORD,CU:CU:CU:NI;0)"}) {
    EXPECT_NEAR(value_of(p, 500.0), 1000.0, 1e-9) << p;
  }
}

// An interaction written out of the order of the data model is stored
// with its constituents sorted (the first becoming the end member's) and
// its function and degree as written: the convention of the public
// databases. G(LIQUID,NI,CU;1) = -1000 + T adds (y_CU - y_NI)(-1000 + T),
// as G(LIQUID,CU,NI;1) with the same function does.
TEST_F(Retrieval, InteractionsWrittenOutOfOrderKeepTheirFunctionAndDegree) {
  const double t = 1200.0;
  const std::map<std::string, double> x = {{"CU", 0.3}, {"NI", 0.7}};
  const std::string head = kCuNi + " PARAMETER G(LIQUID,CU;0) 298.15 +0; 6000 N !\n"
                                   " PARAMETER G(LIQUID,NI;0) 298.15 +0; 6000 N !\n";
  const double g_in_order = liquid_g(
      file("a.tdb", head + " PARAMETER G(LIQUID,CU,NI;0) 298.15 -5000; 6000 N !\n"
                           " PARAMETER G(LIQUID,CU,NI;1) 298.15 -1000+T; 6000 N !\n"),
      "CU NI", x, t);
  const double g_reversed = liquid_g(
      file("b.tdb", head + " PARAMETER G(LIQUID,NI,CU;0) 298.15 -5000; 6000 N !\n"
                           " PARAMETER G(LIQUID,NI,CU;1) 298.15 -1000+T; 6000 N !\n"),
      "CU NI", x, t);
  const double ideal = kGasConstant * t * (0.3 * std::log(0.3) + 0.7 * std::log(0.7));
  const double expected = ideal + 0.3 * 0.7 * (-5000 + (-1000 + t) * (0.3 - 0.7));
  EXPECT_NEAR(g_in_order, expected, 1e-8 * std::abs(expected));
  EXPECT_NEAR(g_reversed, expected, 1e-8 * std::abs(expected));

  // A ternary interaction G(LIQUID,FE,CU,NI;v): degree v belongs to the
  // constituent of place v in the sorted order CU, FE, NI, whatever place
  // it was written in, so that written as CU,NI,FE it is the same
  // parameter; each term is y_CU y_FE y_NI (y_v + (1 - y_CU - y_FE - y_NI)/3).
  const std::string ternary =
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 0 0 !\n"
      " ELEMENT NI FCC_A1 58.69 0 0 !\n ELEMENT FE BCC_A2 55.847 0 0 !\n"
      " TYPE_DEFINITION % SEQ * !\n PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :CU,NI,FE: !\n"
      " PARAMETER G(LIQUID,CU;0) 298.15 +0; 6000 N !\n PARAMETER G(LIQUID,NI;0) 298.15 +0; 6000 N !\n"
      " PARAMETER G(LIQUID,FE;0) 298.15 +0; 6000 N !\n";
  const std::map<std::string, double> y = {{"CU", 0.2}, {"NI", 0.3}, {"FE", 0.5}};
  const double g1 = liquid_g(file("t1.tdb", ternary +
      " PARAMETER G(LIQUID,CU,NI,FE;0) 298.15 +1000; 6000 N !\n"
      " PARAMETER G(LIQUID,CU,NI,FE;1) 298.15 +2000; 6000 N !\n"
      " PARAMETER G(LIQUID,CU,NI,FE;2) 298.15 +3000; 6000 N !\n"), "CU NI FE", y, t);
  const double g2 = liquid_g(file("t2.tdb", ternary +
      " PARAMETER G(LIQUID,FE,CU,NI;0) 298.15 +1000; 6000 N !\n"
      " PARAMETER G(LIQUID,FE,CU,NI;1) 298.15 +2000; 6000 N !\n"
      " PARAMETER G(LIQUID,FE,CU,NI;2) 298.15 +3000; 6000 N !\n"), "CU NI FE", y, t);
  const double ideal3 = kGasConstant * t * (0.2 * std::log(0.2) + 0.3 * std::log(0.3) + 0.5 * std::log(0.5));
  const double expected3 = ideal3 + 0.2 * 0.3 * 0.5 * (1000 * 0.2 + 2000 * 0.5 + 3000 * 0.3);
  EXPECT_NEAR(g1, expected3, 1e-8 * std::abs(expected3));
  EXPECT_NEAR(g2, expected3, 1e-8 * std::abs(expected3));
}

// A second file of another type definition is read from its own first
// pass, although the first file's last pass defined functions.
TEST_F(Retrieval, EveryFileOfATypeDefinitionGetsItsFirstPass) {
  file("second.tdb", " PARAMETER G(LIQUID,NI;0) 298.15 +7*T; 6000 N !\n");
  const std::string path = file("first.tdb",
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 0 0 !\n ELEMENT NI FCC_A1 58.69 0 0 !\n"
      " TYPE_DEFINITION % SEQ * !\n TYPE_DEFINITION P SEQ " + (folder_ / "second.tdb").string() + " !\n"
      " PHASE LIQUID:L %P 1 1 !\n CONSTITUENT LIQUID:L :CU,NI: !\n"
      " FUNCTION GA 298.15 +3*T; 6000 N !\n"
      " PARAMETER G(LIQUID,CU;0) 298.15 +GA#; 6000 N !\n");
  retrieve(path, "CU NI");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(value_of("G(LIQUID,CU;0)", 1000.0), 3000.0, 1e-9);
  EXPECT_NEAR(value_of("G(LIQUID,NI;0)", 1000.0), 7000.0, 1e-9);
}

TEST_F(Retrieval, TypeDefinitionsOfThePhaseStep) {
  const std::string path = file("td.tdb",
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT FE BCC_A2 55.847 0 0 !\n ELEMENT NI FCC_A1 58.69 0 0 !\n"
      " ELEMENT /- ELECTRON_GAS 0 0 0 !\n SPECIES NI+2 NI1/+2 !\n"
      " TYPE_DEFINITION % SEQ * !\n"
      " TYPE_DEFINITION & REZ AMEND_PHASE_DESCRIPTION @ MAGNETIC -1.0 0.4 !\n"
      " TYPE_DEFINITION R ROVA3 SET_ALL_START_VALUES @ !\n"
      " PHASE BCC_A2 %&RZ 1 1 !\n CONSTITUENT BCC_A2 :FE,NI: !\n"
      " PHASE IONIQ:Y % 2 1 1 !\n CONSTITUENT IONIQ:Y :NI+2: VA,FE: !\n"
      " PARAMETER G(BCC_A2,FE;0) 298.15 +1; 6000 N !\n");
  qequic_lines().clear();
  const std::string out = retrieve(path, "FE");
  EXPECT_EQ(code(), 0) << message();
  // The REZ action ran on BCC_A2: its magnetic record with AFF -1.
  const i64 bcc = phase_record("BCC_A2");
  ASSERT_GT(bcc, 0);
  const i64 add = w[bcc + phw::kAdditions];
  ASSERT_GT(add, 0);
  EXPECT_EQ(w[add + 1], kMagneticAddition);
  EXPECT_DOUBLE_EQ(loadr(add + 6, w), -1.0);
  // The ROVA-3 line was handed over as it stands.
  ASSERT_EQ(qequic_lines().size(), 1u);
  EXPECT_EQ(qequic_lines()[0], "SET_ALL_START_VALUES @");
  // A code that no TYPE_DEFINITION defines.
  EXPECT_TRUE(has(out, "WARNING: IN TDBEPH, ILLEGAL TYPE-DEFINITION \"Z\"  AT PHASE BCC_A2\n")) << out;
  // The ionic liquid without a selected cation: one sublattice of type L,
  // its neutral constituent only; the database record is restored.
  const i64 ionic = phase_record("IONIQ");
  ASSERT_GT(ionic, 0);
  const i64 sub = w[ionic + phw::kSublattices];
  EXPECT_EQ(w[sub], 1);
  EXPECT_EQ(w[sub + 1], 1);
  EXPECT_EQ(trim_blanks(loadc(24, w.at(w[w[sub + 3] + 1]))), "FE");
  const i64 k = ncompf("IONIQ:Y", tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  ASSERT_GT(k, 0);
  EXPECT_EQ(tdbwrk[tdbpk1.phase(k) + tdbphase::kSublattices], 2);
}

TEST_F(Retrieval, ConditionsBindOrBeforeAnd) {
  const std::string path = file("c.tdb",
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT FE BCC_A2 0 0 0 !\n ELEMENT NI FCC_A1 0 0 0 !\n"
      " ELEMENT C GRAPHITE 0 0 0 !\n");
  open(-1, "USER " + path);
  ASSERT_EQ(code(), 0) << message();
  struct Case {
    std::vector<const char*> selected;
    const char* condition;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{"FE", "C"}, "FE OR NI AND C) THEN", true},
      {{"NI", "C"}, "FE OR NI AND C) THEN", true},
      {{"FE", "NI"}, "FE OR NI AND C) THEN", false},
      {{"C"}, "FE OR NI AND C) THEN", false},
      {{"FE", "C"}, "FE AND C) THEN", true},
      {{"FE"}, "FE AND C) THEN", false},
      {{"FE"}, "FE THEN", true},
      {{"FE"}, "FE AND (NI OR (C))) THEN", false},
      {{"FE"}, "FE AND NI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    for (i64 e = 1; e <= tdbiii.elements; ++e) tdbpk2.element(e) = 0;
    for (const char* name : c.selected) {
      const i64 e = ncompf(name, tdbnm1.data(), tdbiii.elements, kTdbElementWidth);
      ASSERT_GT(e, 0);
      tdbpk2.element(e) = 1;
    }
    logevl.kind = 2;
    i64 pos = 0;
    EXPECT_EQ(tdbtlb(c.condition, pos, w), c.expected);
  }
}

TEST_F(Retrieval, DatabaseTextReachesOnlyThePhaseAmendments) {
  retrieve(file("l.tdb", kCuNi), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  struct Case {
    const char* line;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"A_P_D LIQUID MAGNETIC -3.0 0.28", true},
      {"AMEND_PHASE_DESCRIPTION LIQUID MAJOR_CONSTITUENT 1 CU ::;", true},
      {"A_P_D LIQUID MAGNETIC -3.0 0.28; SAVE_WORKSPACES x", false},
      {"SAVE_WORKSPACES x", false},
      {"SAVE_REZ_WORKSPACE x", false},
      {"ENTER_ELEMENT XX", false},
      {"@touch x", false},
      {"A_P_D LIQUID COMPOSITION_SETS 2", true},
      {"A_P_D NOSUCH MAGNETIC -3.0 0.28", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    i64 pos = 0;
    gscmnd_database_line(line, pos, w, Ws(), static_cast<i64>(line.size()));
    EXPECT_EQ(code() == 0, c.accepted) << message();
    reserr();
  }
}

TEST_F(Retrieval, FailuresSetTheErrorState) {
  // A failing delayed command ends the retrieval with an error.
  retrieve(file("after.tdb", kCuNi + " TYPE_DEFINITION A AFTER SAVE_WORKSPACES x !\n"
                                     " PHASE FCC_A1 %A 1 1 !\n CONSTITUENT FCC_A1 :CU,NI: !\n"),
           "CU NI");
  EXPECT_EQ(code(), 1000);
  EXPECT_TRUE(message().starts_with("TYPE-DEF AFTER FAILED")) << message();
  reserr();

  // An appended database's phase-step error stays set after the phases
  // it rejects are shown again.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  retrieve(file("base.tdb", kCuNi), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const std::string app = file("app.tdb", kCuNi + " TYPE_DEFINITION A AFTER SAVE_WORKSPACES x !\n"
                                                  " PHASE FCC_A1 %A 1 1 !\n CONSTITUENT FCC_A1 :CU,NI: !\n"
                                                  " PHASE BCC_A2 % 1 1 !\n CONSTITUENT BCC_A2 :CU,NI: !\n");
  command("APPEND_DATABASE USER " + app);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(std::string(trim_blanks(tdb001.prompt)), "TDB_APP:");
  EXPECT_EQ(tdb002.prompt_length, 8);
  const std::string out = command("DEFINE_ELEMENTS CU NI; REJECT PHASE BCC_A2; GET_DATA", "USER");
  EXPECT_EQ(code(), 1000) << out;
  reserr();
  EXPECT_GT(phase_index("LIQUID"), 0);  // the data read first stay

  // A numbered random-file entry that is not a function.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  retrieve(file("plain.tdb", kCuNi), "CU NI");
  std::ofstream(folder_ / "numbered.dat") << fixed_width("", 80) << "\n"
                                          << fixed_width("G not a function !", 80) << "\n";
  std::string refers = " 298.15 +R2T#; 6000 N";
  gzysmb(refers, 0, w);
  tdbsdi(" -1 " + (folder_ / "numbered.dat").string(), 0, 2, 0, 1, 2, tdbh::kRandomFileHead,
         tdbh::kRandomFileCount, tdbwrk.ws());
  i64 missing = 0;
  tdbcrd(-1, w, missing);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "ILLEGAL RANDOM CODE");
  EXPECT_TRUE(has(fresh(), " ILLEGAL RANDOM CODE")) << message();
  reserr();
}

TEST_F(Retrieval, SpeciesFetchRefusesTextThatWouldChainCommands) {
  retrieve(file("s.tdb", kCuNi), "CU NI");
  for (const std::vector<std::string>& names :
       std::vector<std::vector<std::string>>{{"CU;SAVE x"}, {"CU!"}, {"@ls"}}) {
    tdbgsp(names, "USER", 1, w, Ws());
    EXPECT_EQ(code(), 1000) << names[0];
    EXPECT_EQ(routine(), "TDBGSP");
    reserr();
  }
  std::vector<std::string> many(70, "NI");
  tdbgsp(many, "USER", 1, w, Ws());
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "TRYING TO RETRIVE TOO MANY SPECIES");
  EXPECT_TRUE(has(fresh(), " TDBGSP,TRYING TO RETRIVE TOO MANY SPECIES")) << message();
  reserr();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Retrieval, AutomaticAppendReadsTheSameSystemTwice) {
  write("vn_initd.tdb", "CUNI " + shared_tdb("cuni_nims.tdb") + " Cu-Ni !\n");
  open(-1, "CUNI");
  ASSERT_EQ(code(), 0) << message();
  fresh();
  const std::string out =
      command("SET_AUTO_APPEND_DATABASE CUNI; DEFINE_ELEMENTS CU NI; GET_DATA", "CUNI");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(out, " PHASES ......."), 2u) << out;
  EXPECT_EQ(count_of(out, "\n Automatic append from CUNI     for same system\n"), 1u) << out;
  EXPECT_EQ(count_of(out, " --"), 1u) << out;
  EXPECT_EQ(count_of(out, " -OK-"), 1u) << out;
  std::string name(24, ' ');
  gstdbg(name, w);
  EXPECT_EQ(trim_blanks(name), "CUNI and CUNI");
  tdbmon_memory().autapp = fixed_width("NONE", 8);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Retrieval, ParametersMissingFromTheRandomFile) {
  std::ofstream(folder_ / "rand.dat") << fixed_width("", 80) << "\n" << fixed_width("", 80) << "\n";
  const std::string path = file("rnd.tdb", kCuNi + " TYPE_DEFINITION R RND0 " +
                                                (folder_ / "rand.dat").string() + " !\n");
  const std::string out = retrieve(path, "CU NI");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out, "Missing parameter: G(LIQUID,CU)\n")) << out;
  EXPECT_TRUE(has(out, "UNARY G0 PARAMETERS ARE MISSING\n")) << out;
  EXPECT_TRUE(has(out, "LIQUID G0 PARAMETERS ARE MISSING\n")) << out;
  EXPECT_FALSE(has(out, "GAS G0 PARAMETERS ARE MISSING")) << out;
  // Without a random file nothing is reported missing.
  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string plain = retrieve(file("norand.tdb", kCuNi), "CU NI");
  EXPECT_FALSE(has(plain, "Missing parameter: ")) << plain;
  EXPECT_FALSE(has(plain, "PARAMETERS ARE MISSING")) << plain;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The phases an appended database rejects are hidden in REZ only while its
// data are entered: tdbhph hides and shows them again; a name with a colon
// hides the REZ phase named by the part before it.
TEST_F(Retrieval, RejectedPhasesOfAnAppendAreHiddenAndShownAgain) {
  retrieve(file("base.tdb", kCuNi + " PHASE FCC_A1 % 1 1 !\n CONSTITUENT FCC_A1 :CU,NI: !\n"), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid = phase_record("LIQUID");
  const i64 fcc = phase_record("FCC_A1");
  command("APPEND_DATABASE USER " +
          file("app.tdb", kCuNi + " PHASE FCC_A1 % 1 1 !\n CONSTITUENT FCC_A1 :CU,NI: !\n") +
          "; DEFINE_ELEMENTS CU NI; REJECT PHASE LIQUID");
  ASSERT_EQ(code(), 0) << message();
  tdbhph(1, w);
  EXPECT_TRUE(testb(2, w.at(liquid + phw::kBits)));
  EXPECT_FALSE(testb(2, w.at(fcc + phw::kBits)));
  tdbhph(0, w);
  EXPECT_FALSE(testb(2, w.at(liquid + phw::kBits)));
  // GET_DATA of the appended database leaves them shown and REZ kept.
  const std::string out = command("GET_DATA");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out, "REINITIATING REZ")) << out;
  EXPECT_FALSE(testb(2, w.at(liquid + phw::kBits)));
  EXPECT_EQ(phase_record("LIQUID"), liquid);
}

}  // namespace
}  // namespace vn::testing
