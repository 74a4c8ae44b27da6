// LIST_MOBILITY_DATA at the diffusion monitor and the kinetic parameters
// written as database text: block titles, the data of phases without
// diffusion and of dilute records, the reference list, headless
// listings, and database text that reads back to the same mobilities.
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/mobility_data_listing.hpp"
#include "diffusion/console/mobility_parameter_text.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"

namespace vn::testing {
namespace {

// The system without its kinetic parameters; the tests add them.
constexpr const char* kSystemTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT AL   FCC_A1        26.98 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.01 0.0 0.0 !\n"
    " ELEMENT CR   BCC_A2        52.00 0.0 0.0 !\n"
    " ELEMENT FE   BCC_A2        55.85 0.0 0.0 !\n"
    " ELEMENT NI   FCC_A1        58.69 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :CR,FE,NI : VA : !\n"
    " PARAMETER G(FCC_A1,CR:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:VA;0) 298.15 0; 6000 N !\n"
    " PHASE B2 % 2 1 1 !\n CONSTITUENT B2 :AL,FE : VA : !\n"
    " PARAMETER G(B2,AL:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(B2,FE:VA;0) 298.15 0; 6000 N !\n"
    " PHASE DIL % 2 1 1 !\n CONSTITUENT DIL :FE : C,VA : !\n"
    " PARAMETER G(DIL,FE:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(DIL,FE:VA;0) 298.15 0; 6000 N !\n"
    " PHASE GRAPH % 1 1 !\n CONSTITUENT GRAPH :C : !\n"
    " PARAMETER G(GRAPH,C;0) 298.15 0; 6000 N !\n"
    " DIFFUSION NONE GRAPH !\n"
    " DIFFUSION MAGNETIC B2 ALPHA=0.3 !\n"
    " DIFFUSION DILUTE DIL : FE : VA : !\n";

// Kinetic data appended to kSystemTdb. Only the NI end member cites a reference, the 1 after its
// N, so a listing meets both cited and uncited parameters. DIL has data for the solute C and for
// its solvent FE, which the listing treats differently.
constexpr const char* kKineticTdb =
    " LIST_OF_REFERENCES\n NUMBER  SOURCE\n REF1 'A. Author, nickel in fcc' !\n"
    " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -2.8E5-70*T; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 -2.7E5; 6000 N 1 !\n"
    " PARAMETER MQ(FCC_A1&NI,FE,NI:VA;0) 298.15 -1E4; 6000 N !\n"
    " PARAMETER MQ(B2&AL,AL:VA;0) 298.15 -2E5; 6000 N !\n"
    " PARAMETER DQ(DIL&C,FE:VA;0) 298.15 -1.5E5; 6000 N !\n"
    " PARAMETER DQ(DIL&FE,FE:VA;0) 298.15 -2.5E5; 6000 N !\n";

// Fixture that starts each test with the system and its kinetic data loaded. Tests that need other
// data call read again with a different text.
class MobilityListing : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    read(std::string(kSystemTdb) + kKineticTdb);
  }
  // Each text goes to a file of its own name.
  void read(const std::string& text) {
    // The counter is raised before use, so the first text goes to kinetic1.tdb and a second read
    // in the same test to kinetic2.tdb.
    const std::string file = (folder_ / concat({"kinetic", std::to_string(++files_), ".tdb"})).string();
    std::ofstream(file) << text;
    read_system(file, "AL C CR FE NI VA");
  }
  int files_ = 0;
  // Gives 0 for an unknown phase and clears the error in every case, so a failed look-up does not
  // disturb the calls that follow. The result must be saved before reserr, since it depends on the
  // pending error.
  static i64 phase(const char* name) {
    i64 index = 0;
    gspha(name, index, rez());
    const i64 found = error_pending() ? 0 : index;
    reserr();
    return found;
  }
  // What LIST_MOBILITY_DATA writes to the screen for its answers.
  std::string listing(const std::string& answers) {
    // The capture has to be in place before the command runs, or the listing would miss the
    // returned text.
    UnitCapture out(output_unit());
    EXPECT_EQ(command("LIST_MOBILITY_DATA SCREEN " + answers), 0) << message();
    return out.text();
  }
  // The mobility of species in FCC_A1 at T and the site fractions y.
  static double mobility(const char* species, const std::array<double, 4>& y, double t) {
    const double tp[2] = {t, 1e5};
    native_puttp(tp, rez());
    i64 set = 1;
    // y follows the constituent order CR, FE, NI, then VA, which fills its sublattice and is
    // therefore 1 in the tests.
    native_gspyf(phase("FCC_A1"), set, y.data(), rez());
    i64 s = 0;
    gsspa(species, s, rez());
    double m = 0.0;
    dmcalc(phase("FCC_A1"), set, s, 0, m, rez(), p3());
    EXPECT_EQ(fel1.code, 0) << message();
    return m;
  }
};

TEST_F(MobilityListing, BlocksCarryTheirTitlesParametersAndReferences) {
  // R asks for the references as well, and * takes in all phases.
  const std::string text = listing("R *");
  // The titles carry the species, so the parameter lines drop it: MQ(FCC_A1&FE,FE:VA;0) is listed
  // as MQ(FCC_A1,FE:VA;0).
  for (const char* expected :
       {" THE MOBILITY IS CALCULATED AS: EXP( RKSUM( MF )/RT + RKSUM( MQ )/RT )/RT\n",
        " WHERE RKSUM IS A REDLICH-KISTER SUMMATION\n", " FCC_A1:  MOBILITY OF FE",
        "MQ(FCC_A1,FE:VA;0)", " FCC_A1:  MOBILITY OF NI", "MQ(FCC_A1,FE,NI:VA;0)",
        " B2:  MOBILITY OF AL#1    MAGNETIC  ALPHA = 0.3\n", " GRAPH: DIFFUSION  NONE\n",
        " DIL:     DILUTE DIFFUSIVITY OF C", "DQ(DIL,FE:VA;0)",
        " NO REFERENCE FOR THIS PARAMETER", " REFERENCE NUMBER:     1",
        " REFERENCE LIST\n", "     NUMBER    SOURCE\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The solvent of the dilute record has no block.
  EXPECT_EQ(text.find("DIFFUSIVITY OF FE"), std::string::npos) << text;
  // The one reference is listed once, with its source.
  const std::size_t list = text.find(" REFERENCE LIST");
  ASSERT_NE(list, std::string::npos);
  // The search starts at the list heading, so the source must appear in the list itself and not
  // merely somewhere before it.
  const std::size_t source = text.find("'A. Author, nickel in fcc'", list);
  ASSERT_NE(source, std::string::npos) << text;
  const std::size_t start = text.rfind('\n', source) + 1;
  const std::string number = text.substr(start, source - start);
  // The text between the line start and the quoted source is the number column. Stripped of blanks
  // on both sides it must be exactly 1.
  EXPECT_EQ(trim_blanks(number.substr(number.find_first_not_of(' '))), "1") << text;
  EXPECT_EQ(dref.count, 1);
  EXPECT_EQ(dref.numbers[0], 1);
}

TEST_F(MobilityListing, OnePhaseAndPhasesWithoutKineticData) {
  // FCC is an abbreviation that must resolve to FCC_A1. Without the R answer no reference text may
  // appear.
  const std::string fcc = listing("$ FCC");
  EXPECT_NE(fcc.find(" FCC_A1:  MOBILITY OF FE"), std::string::npos) << fcc;
  EXPECT_EQ(fcc.find("B2"), std::string::npos) << fcc;
  EXPECT_EQ(fcc.find("REFERENCE"), std::string::npos) << fcc;
  EXPECT_NE(fcc.find("-280000-70*T"), std::string::npos) << fcc;
  const std::string none = listing("$ GRAPH");
  EXPECT_NE(none.find(" GRAPH: DIFFUSION  NONE"), std::string::npos) << none;
  EXPECT_EQ(none.find("MOBILITY OF"), std::string::npos) << none;
  // An unknown phase ends the command with the look-up's error.
  UnitCapture out(output_unit());
  // The capture above keeps the output of the failing command off the screen, and reserr then
  // clears the error it leaves.
  EXPECT_NE(command("LIST_MOBILITY_DATA SCREEN $ NOSUCH"), 0);
  reserr();
}

TEST_F(MobilityListing, WithoutHeadingsOnlyTheFullNames) {
  // CR has no mobility in the loaded data, so this entry creates a pseudo-phase that holds this
  // one parameter.
  ASSERT_EQ(command("ENTER_MOBILITY_DATA MQ(FCC_A1&CR,CR:VA;0) 298.15 -2.9E5; 6000 N"), 0)
      << message();
  const i64 pseudo = phase("FCC_A1&CR");
  ASSERT_GT(pseudo, 0);
  const i64 record = find_mobility_record("FCC_A1", rez());
  UnitCapture out(output_unit());
  bool references = false;
  // A negative mode picks out one pseudo-phase by its index and asks for names alone. The call
  // turns mode into 3, and the name gains the sublattice number: FCC_A1&CR is listed as
  // FCC_A1&CR#1.
  i64 mode = -pseudo;
  dsppsx(1, output_unit(), references, mode, record, "&", "MQ", "MF", rez());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(mode, 3);
  const std::string text = out.text();
  EXPECT_NE(text.find("MQ(FCC_A1&CR#1,CR:VA;0)"), std::string::npos) << text;
  EXPECT_EQ(text.find("MOBILITY OF"), std::string::npos) << text;
  EXPECT_EQ(text.find("290000"), std::string::npos) << text;
  EXPECT_EQ(text.find("FCC_A1&FE"), std::string::npos) << text;
}

TEST_F(MobilityListing, DatabaseTextReadsBackToTheSameMobilities) {
  // FE and NI are both present, so the FE-NI interaction counts too, with the weight 0.5 * 0.3 =
  // 0.15 in the mobility of NI. A pure composition would not notice if that parameter were lost.
  const std::array<double, 4> y = {0.2, 0.5, 0.3, 1.0};
  const double t = 1300.0;
  // Both values are taken before the written text is read back, since the same calls after that
  // measure the reloaded data.
  const double fe = mobility("FE", y, t);
  const double ni = mobility("NI", y, t);
  std::string text;
  {
    UnitCapture out(output_unit());
    bool references = false;
    // Mode 1001 with record 0 writes every kinetic parameter as database text. The call hands back
    // mode 1 and sets references.
    i64 mode = 1001;
    dsppsx(1, output_unit(), references, mode, 0, "&", "MQ", "MF", rez());
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(references);
    text = out.text();
  }
  const std::size_t first = text.find(" TYPE_DEFINITION % SEQ *!\n");
  EXPECT_EQ(first, text.find_first_not_of('\n')) << text;
  EXPECT_NE(text.find(" DEFINE_SYSTEM_DEFAULT SPECIE 2 !\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" DEFAULT_COMMAND DEF_SYS_ELEMENT VA !\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" PARAMETER MQ(FCC_A1&FE#1,FE:VA;0)"), std::string::npos) << text;
  // The NI end member keeps its reference number 1, while parameters that cite none are written
  // with 0.
  EXPECT_NE(text.find(" REF: 1 !"), std::string::npos) << text;
  EXPECT_NE(text.find(" REF: 0 !"), std::string::npos) << text;
  EXPECT_NE(text.find(" PARAMETER DQ(DIL&C#2,FE:VA;0)"), std::string::npos) << text;
  // The original kKineticTdb is left out here, so the mobilities below can come only from the text
  // just written.
  read(std::string(kSystemTdb) + text);
  ASSERT_GT(phase("FCC_A1&FE#1"), 0);
  EXPECT_NEAR(mobility("FE", y, t) / fe, 1.0, 1e-12);
  EXPECT_NEAR(mobility("NI", y, t) / ni, 1.0, 1e-12);
}

// Ordered-part data: the "@" pseudo-phase is listed with OQ, its
// disordered contribution and the order functions of the record.
TEST_F(MobilityListing, OrderedPartsListTheirDisorderedContribution) {
  // Read without kKineticTdb, so the OQ parameter entered next is the only kinetic data B2 has.
  read(std::string(kSystemTdb) + " DIFFUSION ORDERED B2 !\n");
  ASSERT_EQ(command("ENTER_MOBILITY_DATA OQ(B2&AL,AL:VA;0) 298.15 -1E4; 6000 N"), 0) << message();
  // The record of an old-style ordered phase that carries order functions
  // and names its disordered part.
  const i64 record = find_mobility_record("B2", rez());
  ASSERT_GT(record, 0);
  i64 ordering = 0;
  // Takes a block of five words, offsets 0 to 4. The last one is set below to the index of the
  // disordered phase, whose name the listing must print.
  dtake(ordering, 5, rez());
  ASSERT_GT(ordering, 0);
  rez()[record + mobrec::kOrdering] = ordering;
  rez()[record + mobrec::kOrderKind] = 1;
  rez()[ordering + 4] = phase("FCC_A1");
  const std::string text = listing("$ B2");
  for (const char* expected : {" B2:  MOBILITY OF AL", "OQ(B2,AL:VA;0) = -10000",
                               " THIS PHASE HAS A DISORDERED CONTRIBUTION FROM FCC_A1",
                               "Q_ORDER_FUNCTION = 0", "F_ORDER_FUNCTION = 0"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

// The walk releases a parameter record whose functions are all gone.
TEST_F(MobilityListing, AnEmptyParameterRecordIsReleased) {
  const i64 pseudo = phase("B2&AL");
  ASSERT_GT(pseudo, 0);
  i64 rec = 0;
  // From the pseudo-phase index the links run to its phase record, then to its end member, then to
  // the parameter record. Each link is checked before it is followed, because 0 means there is
  // nothing there.
  ASSERT_TRUE(rez_table_record(pseudo, rezh::kPhaseTable, rec, rez()));
  const i64 em = rez()[rec + phw::kEndMembers];
  ASSERT_GT(em, 0);
  const i64 p = rez()[em + emw::kProperties];
  ASSERT_GT(p, 0);
  // Cuts the functions off and leaves the parameter record linked, which is the state the listing
  // has to clear up.
  rez()[p + prw::kFunctions] = 0;
  const std::string text = listing("$ B2");
  EXPECT_NE(text.find(" B2:  MOBILITY OF AL"), std::string::npos) << text;
  EXPECT_EQ(text.find("MQ(B2"), std::string::npos) << text;
  // The listing itself has unlinked the record from the end member, while the title of the block
  // was still printed.
  EXPECT_EQ(rez()[em + emw::kProperties], 0);
}

TEST_F(MobilityListing, ReferencesBeyondTheTableReplaceTheLastSlot) {
  // dref is shared state that earlier listings may have filled, so the count starts again from
  // zero.
  dref.count = 0;
  // Runs two past the capacity. If the table held 10, 11 and then 12 would overwrite the last
  // slot, so slot 8 would keep 9 and slot 9 would end with 12.
  for (i64 n = 1; n <= kMaxMobilityReferences + 2; ++n) note_mobility_reference(n);
  // A number already in the table must change nothing. Taken as new, 5 would replace the last
  // slot.
  note_mobility_reference(5);
  EXPECT_EQ(dref.count, kMaxMobilityReferences);
  EXPECT_EQ(dref.numbers[kMaxMobilityReferences - 2], kMaxMobilityReferences - 1);
  EXPECT_EQ(dref.numbers[kMaxMobilityReferences - 1], kMaxMobilityReferences + 2);
}

// AMEND_MOBILITY_DATA edits the stored function: a new number of ranges
// reads the whole function afresh.
TEST_F(MobilityListing, AmendingReplacesTheFunction) {
  const std::array<double, 4> y = {0.0, 1.0, 0.0, 1.0};
  const double t = 1200.0;
  {
    UnitCapture out(output_unit());
    // The answers are the parameter name, Y to change it, the new function, and EXIT to leave the
    // monitor. The old function must be shown on the way.
    console("AMEND_MOBILITY_DATA MQ(FCC_A1&FE,FE:VA;0)\nY\n298.15 -2.5E5; 6000 N\nEXIT\n");
    EXPECT_NE(out.text().find("-280000-70*T"), std::string::npos) << out.text();
  }
  EXPECT_EQ(fel1.code, 0) << message();
  reserr();
  // Worked out by hand for pure FE: at 1200 K the exponent is -25.06 with the new function, where
  // the old one gave -36.48.
  const double rt = 8.31451 * t;
  EXPECT_NEAR(mobility("FE", y, t) / (std::exp(-2.5e5 / rt) / rt), 1.0, 1e-10);
}

}  // namespace
}  // namespace vn::testing
