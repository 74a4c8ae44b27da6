// SET_CONDITION BOUNDARY at the diffusion monitor: which boundary is
// offered, the records left for the engines, the slots per matrix phase
// and component, closed boundaries for DIFFUSION NONE phases and failed
// set-ups, and the mixed condition of zero flux and activity.
#include <fstream>
#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/console/boundary_conditions.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "rez/console/rez_monitor.hpp"

namespace vn::testing {
namespace {

// The ideal binary with three more phases: GAMMA without diffusion,
// P = (A)(B,VA) whose only free element A sits alone on its sublattice,
// and Q whose constituent AB is no element.
std::string boundary_tdb() {
  return std::string(kIdealBinaryTdb) +
         " SPECIES AB A1B1 !\n"
         " PHASE GAMMA % 1 1 !\n CONSTITUENT GAMMA :A,B : !\n"
         " PARAMETER G(GAMMA,A;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(GAMMA,B;0) 298.15 0; 6000 N !\n"
         " DIFFUSION NONE GAMMA !\n"
         " PHASE P % 2 1 1 !\n CONSTITUENT P :A : B,VA : !\n"
         " PARAMETER G(P,A:B;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(P,A:VA;0) 298.15 0; 6000 N !\n"
         " PARAMETER MQ(P&A,A:B;0) 298.15 -1E5; 6000 N !\n"
         " PHASE Q % 1 1 !\n CONSTITUENT Q :A,AB : !\n"
         " PARAMETER G(Q,A;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(Q,AB;0) 298.15 0; 6000 N !\n"
         " PARAMETER MQ(Q&A,A;0) 298.15 -1E5; 6000 N !\n"
         " PHASE SIX % 6 1 1 1 1 1 1 !\n CONSTITUENT SIX :A : A : A : A : A : B,VA : !\n"
         " PARAMETER G(SIX,A:A:A:A:A:B;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(SIX,A:A:A:A:A:VA;0) 298.15 0; 6000 N !\n"
         " PARAMETER MQ(SIX&A,A:A:A:A:A:B;0) 298.15 -1E5; 6000 N !\n";
}

class BoundaryConditions : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string file = (folder_ / "boundary.tdb").string();
    std::ofstream(file) << boundary_tdb();
    read_system(file, "A B");
  }
  // The cell boundary record of cell 1 (lower, upper).
  static i64 boundary(i64 which) {
    const Ws w = iw();
    for (i64 e = w[dws::kGlobalList]; e > 0; e = w[e + 1]) {
      if (w[e + glist::kKey] == 1) return w[w[e + glist::kBoundaries] + which];
    }
    return 0;
  }
  static i64 slot(i64 record, IntWord<ConditionRecord> array, i64 j) {
    return iw()[iw()[record + array] + j];
  }
  static std::string text(i64 record, i64 j) {
    std::string t(48, ' ');
    loadc(48, iw().at(iw()[record + condrec::kTexts] + 6 * (j - 1) + 1), t);
    return t;
  }
  static i64 element(const char* name) {
    i64 e = 0;
    gsela(name, e, rez());
    return e;
  }
  // A workspace without time steps, cells and conditions (the old
  // records stay unread).
  void forget_cells() {
    iw()[dws::kFirstTimeStep] = 0;
    iw()[dws::kGlobalList] = 0;
    iw()[dws::kRegionNames] = 0;
    word(mainrec::kCurrentTimeStep) = 0;
  }
  void region_of_phase(const std::string& phase) {
    commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
              "ENTER_PHASE_IN_REGION ACTIVE R MATRIX " + phase});
  }
  // The same with B the dependent element of the phase's composition, so
  // that the phase has its element records.
  void region_with_composition(const std::string& phase, const std::string& a_fraction) {
    region_of_phase(phase);
    commands({"ENTER_COMPOSITIONS R " + phase + " B MOLE_FRACTION A LINEAR " + a_fraction + " " +
              a_fraction});
  }
};

TEST_F(BoundaryConditions, LowerIsOfferedFirstAndClosedSystemRemovesTheRecord) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  UnitCapture out(output_unit());
  ASSERT_EQ(command("SET_CONDITION BOUNDARY , FIX_FLUX_VALUE 0 1E-5; * N"), 0) << message();
  const i64 lower = boundary(glist::kLower);
  ASSERT_GT(lower, 0);
  EXPECT_EQ(iw()[lower + condrec::kType], 1);
  // One slot: the independent element B of the matrix phase.
  EXPECT_EQ(slot(lower, condrec::kElements, 1), element("B"));
  EXPECT_GT(slot(lower, condrec::kFunctions, 1), 0);
  EXPECT_NE(out.text().find(" FLUX OF ALPHA,B\n"), std::string::npos) << out.text();
  ASSERT_EQ(command("SET_CONDITION BOUNDARY , UFR_FLUX"), 0) << message();
  const i64 upper = boundary(glist::kUpper);
  ASSERT_GT(upper, 0);
  EXPECT_EQ(iw()[upper + condrec::kType], 8);
  EXPECT_NE(out.text().find(" currently disabled"), std::string::npos);
  ASSERT_EQ(command("SET_CONDITION BOUNDARY LOWER CLOSED_SYSTEM"), 0) << message();
  EXPECT_EQ(boundary(glist::kLower), 0);
  EXPECT_EQ(boundary(glist::kUpper), upper);
}

TEST_F(BoundaryConditions, StateVariablesFillOneSlotPerComponentOfEachMatrixPhase) {
  std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 2";
  i64 pos = 0;
  gscmnd2(line, pos, rez(), iw());
  ASSERT_EQ(fel1.code, 0) << message();
  region_of_phase("ALPHA#1");
  commands({"ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA#2"});
  const std::string long_text(60, 'X');
  ASSERT_EQ(command("SET_CONDITION BOUNDARY LOWER STATE_VARIABLE_VALUE , " + long_text), 0)
      << message();
  const i64 lower = boundary(glist::kLower);
  ASSERT_GT(lower, 0);
  EXPECT_EQ(iw()[lower + condrec::kType], 2);
  // Two matrix phases of the components A and B; the texts above the
  // components stay blank.
  EXPECT_EQ(iw()[lower + condrec::kCount], 4);
  EXPECT_EQ(trim_blanks(text(lower, 1)), "N=1");
  EXPECT_EQ(text(lower, 2), std::string(48, 'X'));
  EXPECT_EQ(text(lower, 3), std::string(48, ' '));
  EXPECT_EQ(text(lower, 4), std::string(48, ' '));
}

TEST_F(BoundaryConditions, ClosedBoundariesWithoutAQuestion) {
  struct Case {
    const char* phase;
    const char* answers;
    const char* written;
  };
  const Case cases[] = {
      {"GAMMA", "", "DIFFUSION NONE PHASE, ASSUMING A CLOSED SYSTEM"},
      {"ALPHA", "MIXED_ZERO_FLUX_AND_ACTIVITY SIDEWAYS", "ASSUMING A CLOSED SYSTEM"},
      {"ALPHA", "FIX_FLUX_VALUE 0 1E-5; * N", "ASSUMING A CLOSED SYSTEM"},  // no element records
  };
  for (const Case& c : cases) {
    forget_cells();
    region_of_phase(c.phase);
    UnitCapture errors(error_unit());
    EXPECT_EQ(command(std::string("SET_CONDITION BOUNDARY LOWER ") + c.answers), 0)
        << c.phase << " " << c.answers << ": " << message();
    EXPECT_EQ(boundary(glist::kLower), 0) << c.answers;
    EXPECT_NE(errors.text().find(c.written), std::string::npos) << errors.text();
    reserr();
  }
}

TEST_F(BoundaryConditions, MixedConditionsAskOnlyWhereAnElementIsFree) {
  // In ALPHA the element A is free: its kind is asked.
  region_with_composition("ALPHA", "0.8");
  ASSERT_EQ(command("SET_CONDITION BOUNDARY LOWER MIXED_ZERO_FLUX_AND_ACTIVITY ZERO_FLUX"), 0)
      << message();
  i64 r = boundary(glist::kLower);
  ASSERT_GT(r, 0);
  EXPECT_EQ(slot(r, condrec::kElements, 1), element("A"));
  EXPECT_EQ(loadr(iw()[r + condrec::kValues] + 1, iw()), 1.5);
  EXPECT_GT(slot(r, condrec::kFunctions, 1), 0);
  EXPECT_EQ(slot(r, condrec::kActivityFunctions, 1), 0);
  EXPECT_EQ(slot(r, condrec::kElements, 2), kMissingInt);
  // In P the only element left sits alone on its sublattice: ACTIVITY
  // without a question, then the activity function.
  forget_cells();
  region_with_composition("P", "0.6");
  UnitCapture out(output_unit());
  ASSERT_EQ(command("SET_CONDITION BOUNDARY LOWER MIXED_ZERO_FLUX_AND_ACTIVITY 0 0.5; * N"), 0)
      << message();
  r = boundary(glist::kLower);
  ASSERT_GT(r, 0);
  EXPECT_EQ(slot(r, condrec::kElements, 1), element("A"));
  EXPECT_EQ(loadr(iw()[r + condrec::kValues] + 1, iw()), 2.5);
  EXPECT_GT(slot(r, condrec::kActivityFunctions, 1), 0);
  EXPECT_EQ(out.text().find("TYPE OF CONDITION"), std::string::npos) << out.text();
}

// A phase of more sublattices than the site-fraction structure of the
// diffusion data holds (five) is refused with its error when it is
// entered into a region.
TEST_F(BoundaryConditions, APhaseOfSixSublatticesIsRefusedAtEntry) {
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11"});
  EXPECT_EQ(command("ENTER_PHASE_IN_REGION ACTIVE R MATRIX SIX"), 1000);
  EXPECT_EQ(message(), "PHASE TOO LARGE FOR STRUCTURE BUFFER");
  reserr();
}

TEST_F(BoundaryConditions, MixedConditionsNeedElementsAsConstituents) {
  region_of_phase("Q");
  UnitCapture out(output_unit());
  EXPECT_EQ(command("SET_CONDITION BOUNDARY LOWER MIXED_ZERO_FLUX_AND_ACTIVITY"), 4711);
  EXPECT_EQ(message(), "ERROR SETTING BOUNDARY CONDITIONS");
  EXPECT_EQ(trim_blanks(fel2.name), "DMSCND");
  EXPECT_NE(out.text().find(" ONLY POSSIBLE WHEN SPECIES ARE ELEMENTS IN PHASE"),
            std::string::npos);
  reserr();
  for (const auto& [name, elements_only] : {std::pair{"P", true}, {"Q", false}, {"ALPHA", true}}) {
    i64 phase = 0;
    dgspha(name, phase, rez());
    EXPECT_EQ(dcdeas(phase, rez()), elements_only) << name;
  }
}

TEST_F(BoundaryConditions, RefusedAnswersAndCells) {
  EXPECT_EQ(command("SET_CONDITION BOUNDARY LOWER"), 1821);
  EXPECT_EQ(message(), "NO REGIONS DEFINED");
  reserr();
  region_of_phase("ALPHA");
  EXPECT_EQ(command("SET_CONDITION BOUNDARY MIDDLE"), 1820);
  EXPECT_EQ(message(), "NO SUCH BOUNDARY");
  reserr();
  EXPECT_EQ(command("SET_CONDITION BOUNDARY LOWER SOMETHING"), 1822);
  EXPECT_EQ(message(), "NO SUCH CONDITION");
  reserr();
}

}  // namespace
}  // namespace vn::testing
