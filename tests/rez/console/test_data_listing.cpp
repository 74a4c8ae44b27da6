// LIST_DATA and the walk behind it: the readable listing with its options,
// the records of a TDB database file and of a set-up file, and the walk's
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/console/rez_console_fixture.hpp"
#include "rez/gibbs/partitioned_phases.hpp"

namespace vn::testing {
namespace {

class DataListing : public RezConsoleTest {
 protected:
  void SetUp() override {
    RezConsoleTest::SetUp();
    line("ENTER_ELEMENT AL FE", true);
    line("ENTER_PHASE BCC_A2 B 2 1 3 AL FE ; VA ; N N", true);
    line("ENTER_PHASE B2_BCC B 3 0.5 0.5 3 AL FE ; AL FE ; VA ; N N", true);
    line("ENTER_PHASE HCP_A3 , 2 1 0.5 AL FE ; VA ; N N", true);
    line("ENTER_PHASE LIQUID L 1 AL FE ; N N", true);
    line("AMEND_PHASE_DESCRIPTION B2_BCC DIS_PART BCC_A2", true);
    line("AMEND_PHASE_DESCRIPTION BCC_A2 MAGNETIC -1 0.4", true);
    line("AMEND_PHASE_DESCRIPTION HCP_A3 MAGNETIC -3 0.28", true);
    line("ENTER_PARAMETER G(BCC_A2,FE:VA;0) 298.15 -1000-2*T; 6000 N", true);
    line("ENTER_PARAMETER G(BCC_A2,AL,FE:VA;0) 298.15 -500; 6000 N", true);
    line("ENTER_PARAMETER G(LIQUID,AL;0) 298.15 100; 6000 N", true);
    line("ENTER_PARAMETER G(LIQUID,FE;0) 298.15 200; 6000 N", true);
    line("ENTER_PARAMETER G(LIQUID,AL,FE;0) 298.15 -3000; 6000 N", true);
    ASSERT_EQ(code(), 0) << message();
  }
  std::string listed(const std::string& options) {
    return line("LIST_DATA SCREEN " + options, true);
  }
  std::string walked(i64& mode) {
    const std::size_t before = output().size();
    gsppst(6, mode, w);
    return output().substr(before);
  }
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
      out.push_back(text.substr(at, nl - at));
    }
    return out;
  }
  static i64 line_index(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].rfind(start, 0) == 0) return static_cast<i64>(k);
    }
    return -1;
  }
  // Makes the G parameter of degree 0 of the end member (first constituent
  // array of the phase) an unassessed placeholder.
  void unassess_first_end_member(std::string_view phase) {
    const i64 em = w[rec_of(phase) + phw::kEndMembers];
    const i64 prop = w[em + emw::kProperties];
    ASSERT_GT(prop, 0);
    w[prop + prw::kFunctions] = -1;
    setb(15, w.at(prop + prw::kStatus));
  }
};

TEST_F(DataListing, DatabaseFileRecords) {
  const std::string out = listed("N");
  ASSERT_EQ(code(), 0) << message();
  const std::vector<std::string> lines = lines_of(out);
  const i64 head = line_index(lines, " TYPE_DEFINITION % SEQ *!");
  ASSERT_GE(head, 0) << out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)], " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !");
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 2)], " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !");
  EXPECT_NE(out.find("$ Database file written "), std::string::npos);
  EXPECT_NE(out.find("FUNCTION UN_ASS"), std::string::npos) << out;

  // One order/disorder record, in the section of the phase written later,
  // whose PHASE record carries its code.
  EXPECT_EQ(count_of(out, "AMEND_PHASE_DESCRIPTION"), 1) << out;
  i64 pair_line = -1;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find("AMEND_PHASE_DESCRIPTION") != std::string::npos) pair_line = static_cast<i64>(k);
  }
  ASSERT_GE(pair_line, 0) << out;
  const std::string& td = lines[static_cast<std::size_t>(pair_line)];
  EXPECT_NE(td.find(" REZ AMEND_PHASE_DESCRIPTION B2_BCC DIS_PART BCC_A2 ,,,!"),
            std::string::npos)
      << td;
  const std::string code_text = td.substr(std::string(" TYPE_DEFINITION ").size(), 1);
  const i64 b2 = line_index(lines, " PHASE B2_BCC");
  const i64 a2 = line_index(lines, " PHASE BCC_A2");
  ASSERT_GE(b2, 0) << out;
  ASSERT_GE(a2, 0) << out;
  const i64 later = std::max(a2, b2);
  EXPECT_GT(pair_line, std::min(a2, b2));
  EXPECT_LT(pair_line, later);
  const std::string& phase = lines[static_cast<std::size_t>(later)];
  EXPECT_NE(phase.substr(phase.find('%')).find(code_text), std::string::npos) << phase;
  EXPECT_NE(out.find(" PHASE B2_BCC:B %  3 0.5   0.5   3 !"), std::string::npos) << out;

  // Magnetic additions with their own fractions; codes from "&" upwards.
  EXPECT_NE(out.find(" REZ A_P_D BCC_A2 MAGNETIC  -1.0    4.00000E-01 !"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" MAGNETIC  -3.0    2.80000E-01 !"), std::string::npos) << out;
  EXPECT_NE(out.find(" TYPE_DEFINITION & "), std::string::npos) << out;
  EXPECT_NE(out.find(" TYPE_DEFINITION ' "), std::string::npos) << out;

  EXPECT_NE(out.find(" PHASE LIQUID:L %  1  1.0  !"), std::string::npos) << out;
  EXPECT_NE(out.find("CONSTITUENT LIQUID:L :AL,FE :  !"), std::string::npos) << out;
  EXPECT_NE(out.find("PARAMETER G(LIQUID,AL,FE;0)             298.15 -3000;"), std::string::npos) << out;
  EXPECT_NE(out.find("PARAMETER G(BCC_A2,FE:VA;0)"), std::string::npos) << out;
  EXPECT_NE(out.find("N REF0 !"), std::string::npos) << out;
  // End members without a parameter get a zero G.
  EXPECT_NE(out.find("PARA G(BCC_A2,AL:VA;0) 298.15 +0; 6000 N!"), std::string::npos) << out;
  // The references block closes the file, also when it is empty.
  const i64 refs = line_index(lines, " LIST_OF_REFERENCES");
  ASSERT_GE(refs, 0) << out;
  EXPECT_EQ(lines[static_cast<std::size_t>(refs + 1)], " NUMBER  SOURCE");
  EXPECT_EQ(lines[static_cast<std::size_t>(refs + 2)], " ! ");
}

// A one-sublattice phase keeps its site number; a magnetic addition keeps
// its short-range fraction whatever its factor.
TEST_F(DataListing, DatabaseFileKeepsSitesAndMagneticFraction) {
  enter("DOUBLE", "", {2.0});
  constituents("DOUBLE", "AL FE ; N N");
  line("AMEND_PHASE_DESCRIPTION DOUBLE MAGNETIC -1 0.28", true);
  ASSERT_EQ(code(), 0) << message();
  i64 mode = 1013;
  const std::string out = walked(mode);
  EXPECT_EQ(mode, 3);
  EXPECT_NE(out.find(" PHASE DOUBLE %(  1  2.0  !"), std::string::npos) << out;
  EXPECT_NE(out.find("DOUBLE MAGNETIC  -1.0    2.80000E-01 !"), std::string::npos) << out;
}

TEST_F(DataListing, SetupFileCommands) {
  const std::string out = listed("P");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.find("@@ Setup file written "), std::string::npos);
  EXPECT_NE(out.find("@@ Database:"), std::string::npos);
  EXPECT_NE(out.find("\n go gibbs\n"), std::string::npos);
  EXPECT_NE(out.find("ent-el"), std::string::npos);
  EXPECT_NE(out.find(" ent-phase LIQUID L,  1   \n"), std::string::npos) << out;
  EXPECT_NE(out.find(" amend_phase BCC_A2 magnetic  -1.0    4.00000E-01"), std::string::npos) << out;
  EXPECT_NE(out.find(" amend_phase_description B2_BCC DISORD_PAR BCC_A2"), std::string::npos) << out;
  EXPECT_NE(out.find("ent-param G(LIQUID,AL,FE;0)"), std::string::npos) << out;
  const std::size_t phases = out.find("ent-phase");
  EXPECT_EQ(out.find('%', phases), std::string::npos) << out;
  EXPECT_EQ(out.find('#', phases), std::string::npos) << out;
  EXPECT_NE(out.find(" go ruride\n@@ move \"set-fix\" lines here\n create work\n set-interactive\n"),
            std::string::npos)
      << out;
  // With references the references block takes the place of the closing
  // commands.
  const std::string referenced = listed("PR");
  EXPECT_NE(referenced.find("\n LIST_OF_REFERENCES\n NUMBER  SOURCE\n ! \n"), std::string::npos) << referenced;
  EXPECT_EQ(referenced.find(" go ruride"), std::string::npos) << referenced;
}

TEST_F(DataListing, ReadableListing) {
  line("CHANGE_STATUS PHASE HCP_A3 = SUSPENDED", true);
  setb(2, w.at(rec_of("BCC_A2") + phw::kBits));
  setb(2, w.at(rec_of("HCP_A3") + phw::kBits));
  const std::string out = listed(" ");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.find("\n ALL DATA IN SI UNITS\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" FUNCTIONS VALID FOR   298.15<T< 6000.00 K UNLESS OTHER LIMITS STATED\n"),
            std::string::npos)
      << out;
  // Hidden: BCC_A2 stays as the disordered part of B2_BCC, HCP_A3 goes.
  EXPECT_NE(out.find("$ THIS PHASE IS THE DISORDERED PART OF B2_BCC"), std::string::npos) << out;
  EXPECT_EQ(out.find(" HCP_A3"), std::string::npos) << out;
  EXPECT_NE(out.find("L(LIQUID,AL,FE;0) = -3000"), std::string::npos) << out;
  EXPECT_NE(out.find("EXCESS MODEL IS "), std::string::npos) << out;
}

TEST_F(DataListing, SelectionsOfTheListing) {
  unassess_first_end_member("LIQUID");
  const std::string unassessed = listed("U");
  EXPECT_NE(unassessed.find("G(LIQUID,AL;0)"), std::string::npos) << unassessed;
  EXPECT_NE(unassessed.find("  ***UNASSESSED***"), std::string::npos) << unassessed;
  EXPECT_EQ(unassessed.find("G(LIQUID,FE;0)"), std::string::npos) << unassessed;
  EXPECT_EQ(unassessed.find("L(LIQUID,AL,FE;0)"), std::string::npos) << unassessed;
  // The unassessed end member in a database file.
  const std::string database = listed("N");
  EXPECT_NE(database.find("G(LIQUID,AL;0) 298.15 UN_ASS; 300 N "), std::string::npos) << database;
  // An unassessed interaction appears with U alone.
  const i64 ir = w[w[rec_of("BCC_A2") + phw::kEndMembers] + emw::kInteractions];
  ASSERT_GT(ir, 0);
  const i64 prop = w[ir + irw::kProperties];
  w[prop + prw::kFunctions] = -1;
  setb(15, w.at(prop + prw::kStatus));
  EXPECT_NE(listed("U").find("L(BCC_A2,AL,FE:VA;0)  ***UNASSESSED***"), std::string::npos);
  EXPECT_EQ(listed(" ").find("L(BCC_A2,AL,FE:VA;0)"), std::string::npos);
  EXPECT_EQ(listed("N").find("G(BCC_A2,AL,FE:VA;0)"), std::string::npos);

  // E without VA confines to FE and the vacancy; C asks for FE somewhere.
  const std::string confined = line("LIST_DATA SCREEN E FE", true);
  EXPECT_NE(confined.find("G(BCC_A2,FE:VA;0)"), std::string::npos) << confined;
  EXPECT_EQ(confined.find("L(LIQUID,AL,FE;0)"), std::string::npos) << confined;
  const std::string containing = line("LIST_DATA SCREEN C FE", true);
  EXPECT_NE(containing.find("L(LIQUID,AL,FE;0)"), std::string::npos) << containing;
  EXPECT_EQ(containing.find("G(LIQUID,AL;0)"), std::string::npos) << containing;
  // The selection does not reach database-style texts, and it ends with
  // the command.
  const std::string texts = line("LIST_DATA SCREEN DE FE", true);
  EXPECT_NE(texts.find("G(LIQUID,AL,FE;0)"), std::string::npos) << texts;
  EXPECT_EQ(selpar.word1, 0);
  const std::string mixed = line("LIST_DATA SCREEN CE FE", true);
  EXPECT_NE(mixed.find("Cannot mix options I, C and E"), std::string::npos) << mixed;
}

TEST_F(DataListing, OnePhaseAndConstitution) {
  i64 mode = -index_of("LIQUID");
  const std::string one = walked(mode);
  EXPECT_EQ(mode, 3);
  EXPECT_NE(one.find(" LIQUID"), std::string::npos) << one;
  EXPECT_EQ(one.find("BCC_A2"), std::string::npos) << one;
  EXPECT_NE(one.find("G(LIQUID,AL;0)"), std::string::npos) << one;
  const std::string phase = line("LIST_PHASE_DATA LIQ", true);
  EXPECT_NE(phase.find("L(LIQUID,AL,FE;0)"), std::string::npos) << phase;
  const std::string constitution = line("LIST_CONSTITUTION", true);
  EXPECT_NE(constitution.find("     AL                      "), std::string::npos) << constitution;
  EXPECT_EQ(constitution.find("G(LIQUID"), std::string::npos) << constitution;
}

TEST_F(DataListing, SublatticeWithoutConstituentsEndsThePhase) {
  enter("EMPTY", "", {1.0, 2.0});
  i64 mode = -index_of("EMPTY");
  const std::string out = walked(mode);
  EXPECT_NE(out.find(" EMPTY"), std::string::npos) << out;
  EXPECT_NE(out.find(" 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("CONSTITUENTS"), std::string::npos) << out;
}

// An interaction tree that does not end (a damaged workspace) and a
// mobility name without its separator are refused, not followed.
TEST_F(DataListing, RefusesEndlessTreesAndNamesWithoutSeparator) {
  const i64 em = w[rec_of("BCC_A2") + phw::kEndMembers];
  i64 ir = 0;
  for (i64 e = em; e > 0 && ir == 0; e = w[e + emw::kNext]) ir = w[e + emw::kInteractions];
  ASSERT_GT(ir, 0);
  w[ir + irw::kNextLevel] = ir;
  i64 mode = 3;
  walked(mode);
  EXPECT_EQ(code(), 1000);
  EXPECT_NE(message().find("DEEPER THAN 10"), std::string::npos) << message();
  reserr();
  w[ir + irw::kNextLevel] = 0;

  mode = 3;
  const std::size_t before = output().size();
  gsppsx(6, mode, w, "&", "MQ", "MF", "WA");
  EXPECT_EQ(code(), 1000);
  EXPECT_NE(message().find("NO SEPARATOR"), std::string::npos) << output().substr(before);
  reserr();
}

TEST_F(DataListing, MobilityPseudoPhases) {
  line("ENTER_PHASE FCC_A1&FE , 1 1 AL FE ; N N", true);
  line("ENTER_PARAMETER G(FCC_A1&FE,FE;0) 298.15 -7; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  i64 mode = -index_of("FCC_A1&FE");
  const std::size_t before = output().size();
  gsppsx(6, mode, w, "&", "MQ", "MF", "WA");
  const std::string out = output().substr(before);
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_NE(out.find(" FCC_A1:  MOBILITY OF FE"), std::string::npos) << out;
  EXPECT_NE(out.find("G(FCC_A1,FE;0)"), std::string::npos) << out;
}

// Ternary extrapolations and binary excess series are comments: in the
// listing, in database-style records and in the set-up file; the note on
// the default model comes with the next binary, not with the binary's own
// coefficients.
TEST_F(DataListing, ExtrapolationsAndExcessSeriesAreComments) {
  line("ENTER_ELEMENT CR", true);
  line("ENTER_PHASE TERN L 1 AL CR FE ; N N", true);
  for (const char* binary : {"AL,CR", "AL,FE", "CR,FE"}) {
    line(concat({"ENTER_PARAMETER L(TERN,", binary, ";0) 298.15 -1000; 6000 N"}), true);
  }
  line("AMEND_PHASE_DESCRIPTION TERN TERNARY_EXTRAPOLAT TOOP-KOHLER AL CR FE", true);
  line("AMEND_PHASE_DESCRIPTION TERN EXCESS_MODEL MIX AL CR L", true);
  ASSERT_EQ(code(), 0) << message();
  const i64 tern = index_of("TERN");
  // FE is the Toop constituent: AL-CR is extrapolated after Kohler, AL-FE
  // and CR-FE after Toop with FE.
  struct Case {
    i64 mode;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {-tern,
       {"$ Binary excess model Legendre with AL as independent", "$ Ternary extrapolation for TERN using KOHLER AL CR FE",
        "$ Ternary extrapolation for TERN using TOOP-KOHLER AL CR FE",
        "$ Ternary extrapolation for TERN using TOOP-KOHLER CR AL FE", "$ Using default excess model"}},
      {1013,
       {"$ Binary excess model Legendre with AL as independent", "$ AMEND_PHASE TERN TERN-EXT KOHLER AL CR FE",
        "$ AMEND_PHASE TERN TERN-EXT TOOP-KOHLER AL CR FE", "$ AMEND_PHASE TERN TERN-EXT TOOP-KOHLER CR AL FE",
        "$ Using default excess model"}},
      {2013,
       {"$ Binary excess model Legendre with AL as independent", "@@ AMEND_PHASE TERN TERN-EXT KOHLER AL CR FE",
        "@@ AMEND_PHASE TERN TERN-EXT TOOP-KOHLER AL CR FE", "@@ AMEND_PHASE TERN TERN-EXT TOOP-KOHLER CR AL FE",
        "@@ Using default excess model"}},
  };
  for (const Case& c : cases) {
    i64 mode = c.mode;
    const std::string out = walked(mode);
    ASSERT_EQ(code(), 0) << message();
    const std::vector<std::string> lines = lines_of(out);
    for (const std::string& expected : c.lines) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << c.mode << ": " << expected << "\n" << out;
    }
    const std::size_t own = out.find("(TERN,AL,CR;0)");
    const std::size_t note = out.find(c.lines.back());
    const std::size_t next = out.find("(TERN,AL,FE;0)");
    EXPECT_LT(own, note) << out;
    EXPECT_LT(note, next) << out;
  }
}

// An ionic liquid names the arrays of a neutral by the neutral alone, and
// the set-up file enters it without sublattices or sites.
TEST_F(DataListing, IonicLiquidNeutralsAndSetupEntry) {
  line("ENTER_ELEMENT O /-", true);
  line("ENTER_SPECIES FE+2 FE1/+2 O-2 O1/-2 FEO FE1O1", true);
  line("ENTER_PHASE IONLIQ Y FE+2 ; O-2 VA FEO ; N N", true);
  ASSERT_EQ(code(), 0) << message();
  line("ENTER_PARAMETER G(IONLIQ,FE+2:O-2;0) 298.15 -1000; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  line("ENTER_PARAMETER G(IONLIQ,FEO;0) 298.15 -700; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  line("ENTER_PARAMETER G(IONLIQ,FE+2:O-2,FEO;0) 298.15 -50; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid = index_of("IONLIQ");
  for (const i64 start : {-liquid, i64{1013}, i64{2013}}) {
    i64 mode = start;
    const std::string out = walked(mode);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NE(out.find("G(IONLIQ,FEO;0)"), std::string::npos) << start << "\n" << out;
    EXPECT_NE(out.find("(IONLIQ,FE+2:O-2,FEO;0)"), std::string::npos) << start << "\n" << out;
    EXPECT_EQ(out.find(":FEO;"), std::string::npos) << start << "\n" << out;
    if (start == 2013) {
      EXPECT_NE(out.find("\n ent-phase IONLIQ Y,   \n"), std::string::npos) << out;
    } else if (start == 1013) {
      EXPECT_NE(out.find(" PHASE IONLIQ:Y % "), std::string::npos) << out;
    }
  }
}

// The walk of the parameters tidies the workspace: leading records without
// a function and emptied interaction records are released, phases whose
// walk met no parameter become ideal (one sublattice) or dilute (aqueous).
TEST_F(DataListing, ParameterWalkTidiesTheWorkspace) {
  enter("BARE", "", {1.0});
  constituents("BARE", "AL FE ; N N");
  enter("AQ", "", {1.0});
  constituents("AQ", "AL FE ; N N");
  enter("AQ2", "", {1.0, 1.0});
  constituents("AQ2", "AL ; AL FE ; N N");
  line("ENTER_PARAMETER TC(LIQUID,FE;0) 298.15 10; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  setb(13, w.at(rec_of("AQ") + phw::kBits));
  setb(13, w.at(rec_of("AQ2") + phw::kBits));
  for (const char* phase : {"BARE", "AQ", "AQ2"}) clrb(1, w.at(rec_of(phase) + phw::kBits));
  auto bit = [&](std::string_view phase, i64 b) { return testb(b, w.at(rec_of(phase) + phw::kBits)); };

  // LIQUID: the G of AL and the AL-FE interaction lose their functions, the
  // TC of FE behind an assessed G too.
  const i64 liquid = rec_of("LIQUID");
  const i64 em_al = w[liquid + phw::kEndMembers];
  const i64 em_fe = w[em_al + emw::kNext];
  const i64 g_al = w[em_al + emw::kProperties];
  const i64 ir = w[em_al + emw::kInteractions];
  ASSERT_GT(g_al, 0);
  ASSERT_GT(ir, 0);
  w[g_al + prw::kFunctions] = 0;
  w[w[ir + irw::kProperties] + prw::kFunctions] = 0;
  const i64 g_fe = w[em_fe + emw::kProperties];
  const i64 tc_fe = w[g_fe + prw::kNext];
  ASSERT_GT(tc_fe, 0);
  w[tc_fe + prw::kFunctions] = 0;

  // Without parameters (mode 2) nothing changes.
  i64 mode = 2;
  walked(mode);
  EXPECT_FALSE(bit("BARE", 1));
  EXPECT_EQ(w[em_al + emw::kProperties], g_al);

  mode = 3;
  const std::string out = walked(mode);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.find("G(LIQUID,AL;0) = 0.0"), std::string::npos) << out;
  EXPECT_EQ(w[em_al + emw::kProperties], 0);
  EXPECT_EQ(w[em_al + emw::kInteractions], 0);
  EXPECT_EQ(w[g_fe + prw::kNext], tc_fe);
  EXPECT_TRUE(bit("BARE", 1));
  EXPECT_TRUE(bit("AQ", 15));
  EXPECT_FALSE(bit("AQ", 1));
  EXPECT_FALSE(bit("AQ2", 15));
  EXPECT_FALSE(bit("HCP_A3", 1));
  EXPECT_FALSE(bit("LIQUID", 1));
  // The workspace stays sound: the released records are taken again.
  line("ENTER_PARAMETER G(LIQUID,AL,FE;1) 298.15 -20; 6000 N", true);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(line("LIST_PHASE_DATA LIQUID", true).find("L(LIQUID,AL,FE;1) = -20"), std::string::npos);
}

// The short-range-order line, and the references a listing collects and
// counts.
TEST_F(DataListing, ShortRangeOrderAndCollectedReferences) {
  std::string answer = "8";
  i64 pos = 0;
  gzsroa(answer, pos, rec_of("LIQUID"), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(listed(" ").find("\n$ Short Range Order contribution with  8 bonds\n"), std::string::npos);

  const i64 liquid = rec_of("LIQUID");
  const i64 em_al = w[liquid + phw::kEndMembers];
  const i64 em_fe = w[em_al + emw::kNext];
  w[w[em_al + emw::kProperties] + prw::kStatus] = 12;
  w[w[em_fe + emw::kProperties] + prw::kStatus] = 7;
  setb(1, w.at(w[em_fe + emw::kProperties] + prw::kStatus));
  w[w[w[em_al + emw::kInteractions] + irw::kProperties] + prw::kStatus] = 7;
  sgtacc.assessed = 0;
  const std::string out = listed("R");
  EXPECT_NE(out.find("REFERENCE:   12"), std::string::npos) << out;
  EXPECT_NE(out.find("NO REFERENCE FOR THIS PARAMETER"), std::string::npos) << out;
  EXPECT_EQ(std::vector<i64>(gsppst_references.numbers, gsppst_references.numbers + gsppst_references.count),
            (std::vector<i64>{12, 7}));
  EXPECT_EQ(sgtacc.assessed, 1);
  listed("U");
  EXPECT_EQ(sgtacc.assessed, 1);
}

// While the Java side takes part it writes the database file: the engine's
// own walk writes nothing (without a Java side the call fails).
TEST_F(DataListing, JavaSideWritesTheDatabaseFile) {
  set_zuvo_run_mode(2);
  std::string out;
  typed("\n", [&] { out = listed("N"); });
  set_zuvo_run_mode(1);
  // Handed to the Java side: without one, error 404.
  EXPECT_EQ(code(), 404) << message();
  reserr();
  EXPECT_EQ(out.find("TYPE_DEFINITION % SEQ"), std::string::npos) << out;
  EXPECT_EQ(out.find("$ Database file written"), std::string::npos) << out;
  EXPECT_EQ(selpar.word1, 0);
}

// The references block: the number right behind "REF", the text from
// column 11, "&" starting a line of margin 10.
TEST_F(DataListing, ReferencesBlockLayout) {
  for (const auto& [number, text] : {std::pair<i64, std::string>{123456, "B. Second, 2001"},
                                     std::pair<i64, std::string>{7, "A. First, J. Phase Equil. 1 (1990)&pp. 1-10"}}) {
    const i64 length = static_cast<i64>(text.size());
    i64 rec = 0;
    wtake(rec, (length + 8) / 8 + 3, w);
    ASSERT_EQ(code(), 0) << message();
    w[rec + 1] = length;
    w[rec + 2] = number;
    storc(length, w.at(rec + 3), text);
    w[rec] = w[rezh::kReferenceChain];
    w[rezh::kReferenceChain] = rec;
  }
  i64 mode = 1013;
  const std::string out = walked(mode);
  EXPECT_NE(out.find("\n LIST_OF_REFERENCES\n NUMBER  SOURCE\n"
                     " REF7     A. First, J. Phase Equil. 1 (1990)\n"
                     "           pp. 1-10\n"
                     " REF123456B. Second, 2001\n"
                     " ! \n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// ENTER_PARAMETER with an interaction written out of the data model's
// order stores it sorted with its function and degree as written, as the
// database reader does; the database file writes it in the stored order.
TEST_F(DataListing, InteractionWrittenOutOfOrderIsStoredSortedAsWritten) {
  line("ENTER_PARAMETER G(LIQUID,FE,AL;1) 298.15 +700-T; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = listed("N");
  ASSERT_EQ(code(), 0) << message();
  const std::size_t at = out.find("G(LIQUID,AL,FE;1)");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string record = out.substr(at, out.find('!', at) - at);
  EXPECT_NE(record.find(" +700 -T ;"), std::string::npos) << record;
  EXPECT_EQ(out.find("G(LIQUID,FE,AL;1)"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn::testing
