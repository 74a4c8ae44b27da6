// The frame of the interface start-value searches on the ternary FCC | BCC
// cell: finding the interface, the stored values, the scratch equilibrium,
// the announcement and report lines, and cancellation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/interface_equilibria_fixture.hpp"
#include "diffusion/interface/interface_start_search.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "support/process_services.hpp"

namespace vn::testing {
namespace {

// Checks the steps of the search one at a time: each test fills an InterfaceSearch from the
// fixture's workspace with search(), has locate_interface add the regions and phases, and calls
// the later steps directly. The steps pass their results on in that one object, so locating comes
// first, and count_stored must run before stored_conditions or report can use the stored
// potentials. Results are read from workspace words, from the lines recorded in qequic_lines() and
// from the text captured on unit kOut. Lines sent to the equilibrium program are carried out only
// while qequic_runs_lines() is true.
constexpr i64 kOut = 77;

class InterfaceStartSearch : public InterfaceCell {
 protected:
  const char* database() const override { return kIdealTernary; }
  std::string elements() const override { return "A B C VA"; }
  bool ternary() const override { return true; }
  void SetUp() override {
    InterfaceCell::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  void TearDown() override {
    // The capture goes before the saved output block comes back, the reverse of SetUp. The
    // cancellation flag is reset here because it would otherwise outlast the test that set it.
    capture_.reset();
    sgteio = saved_;
    reset_cancellation();
    InterfaceCell::TearDown();
  }
  // The search at the inner interface (link 2), components A, B, C and
  // the vacancy: one value to determine.
  InterfaceSearch search() {
    // Only the inputs are set; h, the regions and the matrix phases stay unset until
    // locate_interface runs. With nc = 4 the number of values to find is 4 - 3 = 1.
    InterfaceSearch s;
    s.iw = iw();
    s.rez = w;
    s.p3 = p3();
    s.ws2 = ws2();
    s.lts = lts_;
    s.cell = cell_;
    s.link = links_[1];
    s.nc = 4;
    return s;
  }
  // A potential entry of the interface at position h of cell `cell`.
  void potential(i64 h, i64 cell, const char* element, double value, i64 left, i64 right) {
    // The order differs from this helper's own: add_potential_start takes the cell before the
    // position h.
    add_potential_start(iw(), start_values_of(iw(), lts_), value, el(element), cell, h, 0, left,
                        right);
  }
  std::string out() { return capture_->text(); }

  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(InterfaceStartSearch, LocatesTheRegionsAndTheirMatrixPhases) {
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s)) << message();
  EXPECT_EQ(s.h, 2);
  EXPECT_EQ(s.rl, left_);
  EXPECT_EQ(s.rr, right_);
  EXPECT_EQ(s.pl, phase_index("FCC_A1"));
  EXPECT_EQ(s.pr, phase_index("BCC_A2"));
  EXPECT_EQ(s.e1(), 1002);
  EXPECT_EQ(s.e2(), 100002);

  struct Case {
    const char* what;
    const char* message;
  };
  // Each case spoils one thing, and both are put back at the end of the pass, so the second case
  // fails for its own reason only. reserr() clears the 1234 left by the case before.
  for (const Case& k : {Case{"no region", "NO REGIONS"}, Case{"no matrix phase", "NO PHASES"}}) {
    reserr();
    const bool region = std::string(k.what) == "no region";
    if (region) iw()[links_[1] + linkrec::kRegion] = 0; else iw()[bcc_ + phrec::kType] = phrec::kSecondMatrix;
    InterfaceSearch t = search();
    EXPECT_FALSE(locate_interface(t)) << k.what;
    EXPECT_EQ(code(), 1234) << k.what;
    EXPECT_EQ(std::string(trim_blanks(message())), k.message);
    iw()[links_[1] + linkrec::kRegion] = right_;
    iw()[bcc_ + phrec::kType] = phrec::kMatrix;
  }
}

TEST_F(InterfaceStartSearch, StoredEntriesOfTheInterfaceCount) {
  const i64 fcc = phase_index("FCC_A1"), bcc = phase_index("BCC_A2");
  // Entries of other interfaces, phases, or undetermined do not count.
  potential(3, 1, "A", -1000.0, fcc, bcc);
  // Each of the four entries misses in one respect: the one above in position, this one in cell,
  // the next in the order of the phases, the last in its value.
  potential(2, 2, "A", -1000.0, fcc, bcc);
  potential(2, 1, "A", -1000.0, bcc, fcc);
  potential(2, 1, "A", kMissingReal, fcc, bcc);
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s));
  EXPECT_TRUE(count_stored(s));
  EXPECT_EQ(s.nfree, 1);
  EXPECT_TRUE(s.stored.empty());
  // One determined entry covers NC - 3: nothing to do, no line sent.
  potential(2, 1, "B", -2000.0, fcc, bcc);
  // The four ignored entries are still stored at this second count, so a size of 1 shows that they
  // are passed over again and that only B is taken.
  EXPECT_FALSE(count_stored(s));
  EXPECT_EQ(s.stored.size(), 1U);
  EXPECT_TRUE(qequic_lines().empty());

  // The stored value becomes a condition and leaves the element list.
  i64 icarr[3] = {el("A"), el("B"), el("C")};
  // Goes in as the number of elements and comes back as the number left; the remaining ones close
  // up in their old order, so A, B, C becomes A, C.
  i64 m = 3;
  qseleq(1002, p3());
  stored_conditions(s, icarr, m);
  EXPECT_EQ(code(), 0) << message();
  ASSERT_EQ(m, 2);
  EXPECT_EQ(icarr[0], el("A"));
  EXPECT_EQ(icarr[1], el("C"));
  EXPECT_DOUBLE_EQ(condition(1002, "MUR(B)"), -2000.0);
}

TEST_F(InterfaceStartSearch, TheScratchEquilibriumIsMadeOnceWithTheReferenceStates) {
  const i64 r = take(refrec::kWords);
  iw()[dws::kReferenceStates] = r;
  iw()[r + refrec::kSpecies] = sp("A");
  iw()[r + refrec::kPhase] = phase_index("FCC_A1");
  storr1(iw()[r + refrec::kTemperature], kMissingReal);
  storr1(iw()[r + refrec::kPressure], kMissingReal);
  const i64 r2 = take(refrec::kWords);
  // Links the second record behind the first. Together they cover both forms of each field: a
  // missing temperature or pressure is written as *, and phase 0 as SER.
  iw()[r + refrec::kNext] = r2;
  iw()[r2 + refrec::kSpecies] = sp("B");
  iw()[r2 + refrec::kPhase] = 0;
  storr1(iw()[r2 + refrec::kTemperature], 298.15);
  storr1(iw()[r2 + refrec::kPressure], 100000.0);
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s));
  // The lines must really run here, or equilibrium 100002 would not exist for the second call to
  // find.
  qequic_runs_lines() = true;
  select_scratch(s);
  qequic_runs_lines() = false;
  EXPECT_EQ(code(), 0) << message();
  ASSERT_EQ(qequic_lines().size(), 3U);
  EXPECT_EQ(qequic_lines()[0], "CREATE_NEW_EQUILIBRIUM 100002 1; !");
  EXPECT_EQ(qequic_lines()[1], "SET-REFERENCE-STATE A FCC_A1 * * ; !");
  EXPECT_EQ(qequic_lines()[2], "SET-REFERENCE-STATE B SER 298.15 100000 ; !");
  // It exists now: reused without lines.
  qequic_lines().clear();
  // Moves away from the scratch equilibrium, so the second call starts with another one selected.
  qseleq(1002, p3());
  select_scratch(s);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(qequic_lines().empty());
}

TEST_F(InterfaceStartSearch, BasicSetUpFixesBothPhasesAndSetsPAndT) {
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s));
  qseleq(1002, p3());
  qequic_runs_lines() = true;
  EXPECT_TRUE(basic_setup(s)) << message();
  qequic_runs_lines() = false;
  // P and T are the only conditions left; the two fixed phases are not counted among them.
  EXPECT_EQ(conditions(1002).size(), 2U);
  EXPECT_DOUBLE_EQ(condition(1002, "T"), 1000.0);
  EXPECT_DOUBLE_EQ(condition(1002, "P"), 1e5);
  EXPECT_EQ(lines_with("set-condition *=none;!"), 1);
  EXPECT_EQ(lines_with("FIX"), 2);
}

TEST_F(InterfaceStartSearch, AnnouncementAndAlignedReport) {
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s));
  announce(s);
  // B reaches the report through s.stored, which count_stored fills, while C comes from the
  // arrays; the stored value is printed first.
  potential(2, 1, "B", -2000.0, s.pl, s.pr);
  count_stored(s);
  const i64 icarr[1] = {el("C")};
  const double rmuval[1] = {-40000.5};
  report(s, icarr, rmuval, 1);
  const std::string text = out();
  EXPECT_NE(text.find(" GENERATING STARTING VALUES FOR CELL #  1 INTERFACE #  2\n"
                      " DETERMINING INITIAL EQUILIBRIUM VALUES\n"),
            std::string::npos)
      << text;
  // One-character names: the values begin two columns after ")".
  EXPECT_NE(text.find("DETERMINED POTENTIALS   MUR(B)  -2000  MUR(C)  -40000.5"), std::string::npos) << text;
}

TEST_F(InterfaceStartSearch, CancellationMarksTheMainRecordAndTheRegions) {
  InterfaceSearch s = search();
  ASSERT_TRUE(locate_interface(s));
  // Both marks start at 1 so that their clearing can be seen. The first call, with no cancellation
  // under way, must return false and leave the main record at 0.
  iw()[left_ + regrec::kMadeBySimulation] = 1;
  iw()[right_ + regrec::kMadeBySimulation] = 1;
  EXPECT_FALSE(cancelled(s, "DCHIPT"));
  EXPECT_EQ(iw()[main_ + mainrec::kSearchCancelled], 0);
  set_cancellation_in_progress(true);
  EXPECT_TRUE(cancelled(s, "DCHIPT"));
  EXPECT_EQ(iw()[main_ + mainrec::kSearchCancelled], 1);
  EXPECT_EQ(iw()[left_ + regrec::kMadeBySimulation], 0);
  EXPECT_EQ(iw()[right_ + regrec::kMadeBySimulation], 0);
}

}  // namespace
}  // namespace vn::testing
