// The per-phase options of the diffusion monitor: the grain-boundary and
// dislocation model of a phase in a region, heat-transfer parameters,
// enhancement factors and mobility estimates, which the mobility
// evaluation reads back, and the mark of a phase whose every element has
// an estimate.
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/data/mobility_adjustments.hpp"

namespace vn::testing {
namespace {

// TRI = (A,B,C) and MIX = (A,B,AB), where A sits in two constituents.
constexpr const char* kOptionsTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " SPECIES AB A1B1 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE TRI % 1 1 !\n CONSTITUENT TRI :A,B,C : !\n"
    " PARAMETER G(TRI,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(TRI,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(TRI,C;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(TRI&A,A;0) 298.15 -1E5; 6000 N !\n"
    " PHASE MIX % 1 1 !\n CONSTITUENT MIX :A,B,AB : !\n"
    " PARAMETER G(MIX,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(MIX,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(MIX,AB;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(MIX&A,A;0) 298.15 -1E5; 6000 N !\n";

// Adds a second database, holding the phases TRI and MIX, to the session, and readers that go
// straight to the workspace words. The tests can then check the stored records themselves and not
// only the messages of the commands.
class ModelOptions : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the session is used further.
    if (HasFatalFailure()) return;
    const std::string file = (folder_ / "options.tdb").string();
    std::ofstream(file) << kOptionsTdb;
    read_system(file, "A B C VA");
  }
  static i64 phase(const char* name) {
    i64 index = 0;
    dgspha(name, index, rez());
    return index;
  }
  static i64 element(const char* name) {
    i64 index = 0;
    gsela(name, index, rez());
    return index;
  }
  // Follows the links kept in word e + 1 until one is 0 or negative; an empty list, with head 0,
  // counts 0.
  static i64 count(i64 head) {
    i64 n = 0;
    for (i64 e = head; e > 0; e = iw()[e + 1]) ++n;
    return n;
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failed
  // lookup the caller goes on with whatever rec holds.
  static i64 ldd(const char* name) {
    i64 rec = 0;
    EXPECT_TRUE(dfddph(phase(name), rec, rez()));
    return rec;
  }
  // Reads the first phase of the first region in the current time step. It is the matrix phase
  // here because the test enters just one phase.
  i64 matrix_record() const { return iw()[region_of(current()) + regrec::kFirstPhase]; }
};

TEST_F(ModelOptions, GrainBoundaryModelParts) {
  commands({"ENTER_REGION R"});
  EXPECT_EQ(command("GB_MODEL R"), 1705);
  EXPECT_EQ(message(), "NO PHASE IN REGION");
  reserr();
  commands({"ENTER_PHASE_IN_REGION ACTIVE R MATRIX TRI"});
  // Both refusals leave code 1705, so only the message tells an empty region from a phase that is
  // not in it.
  EXPECT_EQ(command("GB_MODEL R MIX"), 1705);
  EXPECT_EQ(message(), "NO SUCH PHASE IN REGION");
  reserr();
  ASSERT_EQ(command("GB_MODEL R TRI Y 1E-9 1E-5*T; 0.4 Y 1E12; 2E-10 0.6"), 0) << message();
  i64 gb = iw()[matrix_record() + phrec::kGrainBoundary];
  ASSERT_GT(gb, 0);
  // Grain size and dislocation density are entered as functions ending in a semicolon, so their
  // words are only checked for being set; the plain numbers are compared by value.
  EXPECT_GT(iw()[gb + gbrec::kGrainSize], 0);
  EXPECT_EQ(loadr(gb + gbrec::kThickness, iw()), 1e-9);
  EXPECT_EQ(loadr(gb + gbrec::kBoundaryActivation, iw()), 0.4);
  EXPECT_GT(iw()[gb + gbrec::kDislocations], 0);
  EXPECT_EQ(loadr(gb + gbrec::kBurgers, iw()), 2e-10);
  EXPECT_EQ(loadr(gb + gbrec::kCoreActivation, iw()), 0.6);
  // Dislocations only: the grain-boundary words stay 0.
  ASSERT_EQ(command("GB_MODEL R TRI N Y 1E12; , ,"), 0) << message();
  // The link is read again, since the command may have put another record in place of the first.
  gb = iw()[matrix_record() + phrec::kGrainBoundary];
  ASSERT_GT(gb, 0);
  for (i64 k = 1; k <= 3; ++k) EXPECT_EQ(iw()[gb + k], 0) << k;
  // The two commas accept the defaults. They are 1e-10 and 0.5, not the 2e-10 and 0.6 entered just
  // before, so earlier answers do not carry over.
  EXPECT_EQ(loadr(gb + gbrec::kBurgers, iw()), 1e-10);
  EXPECT_EQ(loadr(gb + gbrec::kCoreActivation, iw()), 0.5);
  ASSERT_EQ(command("GB_MODEL R TRI N N"), 0) << message();
  EXPECT_EQ(iw()[matrix_record() + phrec::kGrainBoundary], 0);
}

TEST_F(ModelOptions, EntriesAreKeptOncePerPhaseAndElementWithTheLastValue) {
  commands({"ENTER_HEAT_TRANSFER_PARAMETER TRI A 2.5", "ENTER_HEAT_TRANSFER_PARAMETER TRI A 3.5",
            "ENTER_ENHANCEMENT_FACTOR TRI B 4", "ENTER_ENHANCEMENT_FACTOR TRI B 6",
            "ENTER_MOBILITY_ESTIMATE TRI C 1E-15*T;", "ENTER_MOBILITY_ESTIMATE TRI C 2E-15*T;"});
  const i64 heat = iw()[dws::kHeatTransfer];
  EXPECT_EQ(count(heat), 1);
  EXPECT_EQ(iw()[heat + heatrec::kPhase], phase("TRI"));
  EXPECT_EQ(iw()[heat + heatrec::kElement], element("A"));
  EXPECT_EQ(loadr(heat + heatrec::kHeat, iw()), 3.5);
  EXPECT_EQ(count(word(mainrec::kEnhancementFactors)), 1);
  EXPECT_EQ(count(word(mainrec::kMobilityEstimates)), 1);
  // The mobility evaluation reads them back.
  EXPECT_EQ(dgmefc(element("B"), phase("TRI"), iw()), 6.0);
  // A has no factor entered, and the evaluation then gives the neutral 1.
  EXPECT_EQ(dgmefc(element("A"), phase("TRI"), iw()), 1.0);
  i64 found = 0;
  const double tp[2] = {1000.0, 1e5};
  // At T = 1000 the last entry, 2E-15*T, gives 2e-12; the first one would have given 1e-12.
  EXPECT_NEAR(dgmest(element("C"), phase("TRI"), found, tp, iw()), 2e-12, 1e-24);
  EXPECT_NE(found, 0);
}

TEST_F(ModelOptions, ThePhaseIsMarkedOnceEveryElementHasAnEstimate) {
  const i64 tri = ldd("TRI");
  // A planted value that the completed mark, 1, differs from, so a mark set too early, after only
  // A and B, would show.
  rez()[tri + mobrec::kClass] = -5;
  commands({"ENTER_MOBILITY_ESTIMATE TRI A 1E-15;", "ENTER_MOBILITY_ESTIMATE TRI B 1E-15;"});
  EXPECT_EQ(rez()[tri + mobrec::kClass], -5);
  commands({"ENTER_MOBILITY_ESTIMATE TRI C 1E-15;"});
  EXPECT_EQ(rez()[tri + mobrec::kType], 0);
  EXPECT_EQ(rez()[tri + mobrec::kClass], 1);
  // In MIX the element A sits in two constituents.
  commands({"ENTER_MOBILITY_ESTIMATE MIX A 1E-15;", "ENTER_MOBILITY_ESTIMATE MIX B 1E-15;"});
  // Estimates for A and B suffice for the three constituents A, B and AB, because the mark goes by
  // elements. The type becomes 7 here, where TRI got 0.
  EXPECT_EQ(rez()[ldd("MIX") + mobrec::kType], 7);
}

TEST_F(ModelOptions, EstimatesAreListedInTheOrderOfEntry) {
  UnitCapture out(output_unit());
  commands({"LIST_MOBILITY_ESTIMATES"});
  EXPECT_NE(out.text().find("\nNO MOBILITY ESTIMATES ENTERED\n"), std::string::npos) << out.text();
  // B is entered before A, so a listing sorted by name or by database order would fail.
  commands({"ENTER_MOBILITY_ESTIMATE TRI B 2E-15*T;", "ENTER_MOBILITY_ESTIMATE TRI A 1E-15;"});
  // The capture keeps all text since its start; the mark limits the search to what the second
  // listing writes.
  const std::size_t mark = out.text().size();
  commands({"LIST_MOBILITY_ESTIMATES"});
  EXPECT_NE(out.text().substr(mark).find(
                "\n-----------------------\nMOBILITY ESTIMATES:\nM[TRI,B]=2E-15*T\nM[TRI,A]=1E-15\n"),
            std::string::npos)
      << out.text().substr(mark);
}

}  // namespace
}  // namespace vn::testing
