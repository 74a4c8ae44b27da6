// The start-value driver of the interface unknowns and the pruning of its
// stored values, on cells of FCC_A1 and BCC_A2 regions of a four-element
// system (five components with the vacancy: two values per interface).
// The schemes are stand-ins that return chosen values, so that what the
// driver asks, keeps and refuses shows directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/boundary_fixture.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/interface/start_scheme_double.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 77;
constexpr i64 kIn = 78;

// A, B, D substitutional, C interstitial (zero-volume) unless `plain`.
std::string five_elements(bool plain) {
  return std::string(" TYPE_DEFINITION % SEQ * !\n"
                     " ELEMENT VA VACUUM 0 0 0 !\n"
                     " ELEMENT A FCC_A1 10 0 0 !\n"
                     " ELEMENT B FCC_A1 20 0 0 !\n"
                     " ELEMENT C GRAPHITE 12 0 0 !\n"
                     " ELEMENT D FCC_A1 30 0 0 !\n") +
         (plain ? " ZEROVOLUME_SPECIES VA !\n" : " ZEROVOLUME_SPECIES C VA !\n") +
         " PHASE FCC_A1 % 2 1 1 !\n"
         " CONSTITUENT FCC_A1 :A,B,D : C,VA : !\n"
         " PHASE BCC_A2 % 2 1 3 !\n"
         " CONSTITUENT BCC_A2 :A,B,D : C,VA : !\n"
         " ENDOFFILE !\n";
}
const std::string kFive = five_elements(false);
const std::string kFivePlain = five_elements(true);

// One potential entry as the driver keeps it.
struct Entry {
  i64 cell, h;
  std::string element;
  i64 place;
  double value;
  bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "(" << e.cell << "," << e.h << " " << e.element << " #" << e.place << " " << e.value << ")";
}

class InterfaceStartValues : public BoundaryFixture {
 protected:
  const char* database() const override { return kFive.c_str(); }
  std::string elements() const override { return "A B C D VA"; }

  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(idnc(w), 5);  // A, B, C, D and VA: two values per interface
    lts_ = take(tsrec::kWords);
    iw()[dws::kFirstTimeStep] = lts_;
    iw()[main_ + mainrec::kCurrentTimeStep] = lts_;
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    scheme_stand_in() = [this](SchemeCall& c) { answer(c); };
    vokio.fall_back = kFalse;
  }
  void TearDown() override {
    scheme_stand_in() = nullptr;
    boundary_stand_in() = nullptr;
    input_.reset();
    capture_.reset();
    sgteio = saved_;
    vokio.fall_back = kFalse;
    reset_cancellation();
    set_interrupt_file("");
    detail::reset_command_prompt_state();
    BoundaryFixture::TearDown();
  }

  // A cell of regions with the given matrix phases, appended to the time
  // step; its links hold the positions 1 .. regions + 1.
  i64 cell(i64 number, const std::vector<std::string>& phases) {
    const i64 c = take(cellrec::kWords);
    iw()[c + cellrec::kNumber] = number;
    i64* next = &iw()[lts_ + tsrec::kFirstCell];
    while (*next > 0) next = &iw()[*next + 1];
    *next = c;
    iw()[lts_ + tsrec::kCells] += 1;
    next = &iw()[c + cellrec::kFirstLink];
    for (std::size_t k = 0; k <= phases.size(); ++k) {
      const i64 l = take(linkrec::kWords);
      if (k < phases.size()) {
        const i64 r = region();
        phase_record(r, phases[k], phrec::kMatrix, {0.3, 0.3, 0.4, 0.1, 0.9});
        iw()[l + linkrec::kRegion] = r;
      }
      *next = l;
      next = &iw()[l + 1];
    }
    renumber(c);
    return c;
  }
  void renumber(i64 c) {
    i64 h = 0;
    for (i64 l = iw()[c + cellrec::kFirstLink]; l > 0; l = iw()[l + 1]) iw()[l + linkrec::kBoundary] = ++h;
  }
  // The link at position h of cell c.
  i64 link(i64 c, i64 h) {
    for (i64 l = iw()[c + cellrec::kFirstLink]; l > 0; l = iw()[l + 1]) {
      if (iw()[l + linkrec::kBoundary] == h) return l;
    }
    return 0;
  }
  i64 matrix(i64 l) { return l > 0 && iw()[l + linkrec::kRegion] > 0 ? iw()[iw()[iw()[l + linkrec::kRegion] + regrec::kFirstPhase] + phrec::kPhase] : 0; }

  // What a stand-in scheme returns at (cell number, position).
  struct Answer {
    i64 status = 0;
    std::vector<std::pair<std::string, double>> values;
    i64 nc = 0;  // the old scheme's NC when not 0
  };
  void answer(SchemeCall& c) {
    const i64 number = iw()[c.cell + cellrec::kNumber], h = iw()[c.link + linkrec::kBoundary];
    calls_.push_back(std::string(c.old ? "old " : "new ") + std::to_string(number) + "/" + std::to_string(h));
    *c.pl = matrix(link(c.cell, h - 1));
    *c.pr = matrix(c.link);
    if (before_answer_) before_answer_();
    const auto& table = c.old ? old_ : new_;
    const auto it = table.find({number, h});
    if (it == table.end()) return;
    if (c.status != nullptr) *c.status = it->second.status;
    if (it->second.nc != 0) *c.nc = it->second.nc;
    *c.n = static_cast<i64>(it->second.values.size());
    for (std::size_t j = 0; j < it->second.values.size(); ++j) {
      c.icarr[j] = el(it->second.values[j].first);
      c.rmuval[j] = it->second.values[j].second;
    }
  }

  void run(i64 isch) {
    std::string cmd(80, ' ');
    dchpot(isch, lts_, cmd, 0, 0, 0, iw(), w, p3(), ws2(), 80);
  }
  void type(const std::string& text) {
    input_.reset();  // its unit is closed before the new text is attached
    input_ = std::make_unique<UnitInput>(kIn, text);
    sgteio.input() = kIn;
  }
  i64 start_record() { return iw()[lts_ + tsrec::kStartValues]; }
  std::vector<Entry> potentials() {
    std::vector<Entry> out;
    const i64 lsv = start_record();
    for (i64 e = lsv > 0 ? iw()[lsv + startrec::kPotentials] : 0; e > 0; e = iw()[e + 1]) {
      std::string name;
      dcmb2(name, iw()[e + 4], w);
      out.push_back({iw()[e + 5], iw()[e + 3], std::string(trim_blanks(name)), iw()[e + 6], loadr1(iw()[e + 2])});
    }
    return out;
  }
  // Interface entries: (cell number, position, left phase, right phase).
  std::vector<std::tuple<i64, i64, i64, i64>> interfaces() {
    std::vector<std::tuple<i64, i64, i64, i64>> out;
    const i64 lsv = start_record();
    for (i64 e = lsv > 0 ? iw()[lsv + startrec::kInterfaces] : 0; e > 0; e = iw()[e + 1]) {
      EXPECT_EQ(loadr1(iw()[e + 2]), 1.0);
      out.emplace_back(iw()[e + 4], iw()[e + 3], iw()[e + 5], iw()[e + 6]);
    }
    return out;
  }
  // A potential entry appended to the list by hand.
  i64 stored(i64 cell, i64 h, const char* element, i64 place, double value, i64 left, i64 right) {
    return add_potential_start(iw(), start_values_of(iw(), lts_), value, el(element), cell, h,
                               place, left, right);
  }
  i64 free_words() {
    i64 total = 0;
    for (i64 k = iw()[1]; k > 0 && k < kDiffusionWords; k = iw()[k]) total += iw()[k + 1];
    return total;
  }
  std::string out() { return capture_->text(); }

  i64 lts_ = 0;
  std::map<std::pair<i64, i64>, Answer> old_, new_;
  std::vector<std::string> calls_;
  std::function<void()> before_answer_;
  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
  std::unique_ptr<UnitInput> input_;
};

TEST_F(InterfaceStartValues, TheSchemeChosenAndTheResultKept) {
  struct Case {
    const char* what;
    i64 isch;
    i64 old_status;
    i64 old_nc;      // the old scheme's count of components (0: as it is)
    bool fall_back;  // COMMON vokio
    const char* typed;
    const char* calls;
    bool asked;
    double first;  // the first value stored, 0 for none
  };
  const Case cases[] = {
      {"new scheme only", 0, 0, 0, false, "", "new 1/2", false, 2.0},
      {"old scheme good", 1, 0, 0, false, "", "old 1/2", false, 1.0},
      {"old fails, ten components", 1, 1, 10, false, "", "old 1/2", false, 1.0},
      {"old fails, vokio", 1, 1, 0, true, "", "old 1/2 new 1/2", false, 2.0},
      {"old fails, timestep", 2, 1, 0, false, "", "old 1/2 new 1/2", false, 2.0},
      {"old fails, answer NO", 1, 1, 0, false, "NO\n", "old 1/2", true, 1.0},
      {"old fails, answer y", 1, 1, 0, false, "y\n", "old 1/2 new 1/2", true, 2.0},
      {"old fails, default", 1, 1, 0, false, "\n", "old 1/2 new 1/2", true, 2.0},
  };
  const i64 c = cell(1, {"FCC_A1", "BCC_A2"});
  (void)c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    iw()[lts_ + tsrec::kStartValues] = 0;
    calls_.clear();
    old_[{1, 2}] = {k.old_status, {{"A", 1.0}, {"D", 1.5}}, k.old_nc};
    new_[{1, 2}] = {0, {{"A", 2.0}, {"D", 2.5}}, 0};
    vokio.fall_back = k.fall_back ? kTrue : kFalse;
    type(k.typed);
    const std::string before = out();
    run(k.isch);
    EXPECT_EQ(code(), 0) << message();
    std::string joined;
    for (const std::string& s : calls_) joined += (joined.empty() ? "" : " ") + s;
    EXPECT_EQ(joined, k.calls);
    const std::string said = out().substr(before.size());
    EXPECT_EQ(said.find("USE NEW SCHEME") != std::string::npos, k.asked) << said;
    EXPECT_EQ(said.find(" UNABLE TO OBTAIN GOOD STARTING VALUE USING THE OLD SCHEME") != std::string::npos,
              k.old_status == 1)
        << said;
    const std::vector<Entry> e = potentials();
    ASSERT_EQ(e.size(), 2U);
    EXPECT_EQ(e[0], (Entry{1, 2, "A", 1, k.first}));
    EXPECT_EQ(e[1], (Entry{1, 2, "D", 2, k.first + 0.5}));
  }
}

TEST_F(InterfaceStartValues, InputEndingAtTheQuestionAbandonsTheCall) {
  cell(1, {"FCC_A1", "BCC_A2"});
  old_[{1, 2}] = {1, {{"A", 1.0}, {"D", 1.5}}, 0};
  new_[{1, 2}] = {0, {{"A", 2.0}, {"D", 2.5}}, 0};
  // The monitor's prompt reads the only line; the question finds none.
  type("DIC\n");
  std::string line(80, ' '), answer(8, ' ');
  i64 pos = 0;
  gparc_command_prompt("DIC> ", line, pos, 1, answer, " ", nohelp);
  ASSERT_EQ(code(), 0);
  run(1);
  EXPECT_EQ(code(), 1040);
  EXPECT_EQ(calls_, std::vector<std::string>{"old 1/2"});
  EXPECT_TRUE(potentials().empty());
  EXPECT_TRUE(interfaces().empty());
}

TEST_F(InterfaceStartValues, StoredGroupsFollowTheInterfacesFromCallToCall) {
  iw()[main_ + mainrec::kCoarsening] = 1;  // no cell-boundary values
  const i64 one = cell(1, {"FCC_A1", "BCC_A2"});
  cell(2, {"BCC_A2", "FCC_A1"});
  new_[{1, 2}] = {0, {{"A", -1.0}, {"D", -2.0}}, 0};
  new_[{2, 2}] = {0, {{"C", -3.0}, {"B", -4.0}}, 0};
  run(0);
  ASSERT_EQ(code(), 0) << message();
  const i64 fcc = phase_index("FCC_A1"), bcc = phase_index("BCC_A2");
  using I = std::tuple<i64, i64, i64, i64>;
  EXPECT_EQ(interfaces(), (std::vector<I>{{1, 2, fcc, bcc}, {2, 2, bcc, fcc}}));

  // A value marked undetermined is the only one refilled; the others stay.
  const i64 lsv = start_record();
  const i64 second = iw()[iw()[lsv + startrec::kPotentials] + 1];
  storr1(iw()[second + 2], kMissingReal);
  new_[{1, 2}] = {0, {{"D", -2.5}}, 0};
  new_[{2, 2}] = {};
  // A new BCC_A2 region at the right of cell 1: interface (1, 3) gets its
  // group between (1, 2) and (2, 2).
  const i64 last = link(one, 3);
  const i64 added = take(linkrec::kWords);
  const i64 r = region();
  phase_record(r, "BCC_A2", phrec::kMatrix, {0.3, 0.3, 0.4, 0.1, 0.9});
  iw()[last + linkrec::kRegion] = r;
  iw()[last + linkrec::kNext] = added;
  renumber(one);
  new_[{1, 3}] = {0, {{"A", -5.0}, {"B", -6.0}}, 0};
  calls_.clear();
  run(0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(calls_, (std::vector<std::string>{"new 1/2", "new 1/3", "new 2/2"}));
  EXPECT_EQ(potentials(), (std::vector<Entry>{{1, 2, "A", 1, -1.0},
                                              {1, 2, "D", 2, -2.5},
                                              {1, 3, "A", 1, -5.0},
                                              {1, 3, "B", 2, -6.0},
                                              {2, 2, "C", 1, -3.0},
                                              {2, 2, "B", 2, -4.0}}));
  // The interface list is made once, by the first call.
  EXPECT_EQ(interfaces().size(), 2U);

  // Values for an interface with a full group go behind it.
  new_[{1, 2}] = {0, {{"C", -7.0}, {"B", -8.0}}, 0};
  new_[{1, 3}] = {};
  run(0);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<Entry> e = potentials();
  ASSERT_EQ(e.size(), 8U);
  EXPECT_EQ(e[2], (Entry{1, 2, "C", 3, -7.0}));
  EXPECT_EQ(e[3], (Entry{1, 2, "B", 4, -8.0}));
  EXPECT_EQ(e[4], (Entry{1, 3, "A", 1, -5.0}));
}

TEST_F(InterfaceStartValues, PruningReleasesTheEntriesOfVanishedInterfaces) {
  const i64 one = cell(1, {"FCC_A1", "BCC_A2", "FCC_A1"});
  const i64 fcc = phase_index("FCC_A1"), bcc = phase_index("BCC_A2");
  const i64 lsv = take(startrec::kWords);
  iw()[lts_ + tsrec::kStartValues] = lsv;
  // Interface entries: (position, cell, left, right).
  const auto interface_entry = [&](i64 h, i64 c, i64 left, i64 right) {
    add_interface_start(iw(), lsv, 1.0, c, h, left, right);
  };
  interface_entry(2, 1, fcc, bcc);  // kept
  interface_entry(3, 1, bcc, fcc);  // kept
  interface_entry(3, 1, fcc, bcc);  // phases of another interface
  interface_entry(2, 2, fcc, bcc);  // no such cell
  interface_entry(4, 1, fcc, 0);    // the last link, no gas interface
  stored(1, 2, "A", 1, -1.0, fcc, bcc);  // kept
  stored(1, 3, "A", 1, -2.0, bcc, fcc);  // kept
  stored(1, 3, "A", 1, -3.0, bcc, bcc);
  stored(2, 2, "A", 1, -4.0, fcc, bcc);
  stored(1, 5, "A", 1, -5.0, fcc, bcc);
  dchsav(lts_, iw());
  const i64 kept = free_words();
  using I = std::tuple<i64, i64, i64, i64>;
  EXPECT_EQ(interfaces(), (std::vector<I>{{1, 2, fcc, bcc}, {1, 3, bcc, fcc}}));
  const std::vector<Entry> e = potentials();
  ASSERT_EQ(e.size(), 2U);
  EXPECT_EQ(e[0].value, -1.0);
  EXPECT_EQ(e[1].value, -2.0);

  // The BCC_A2 region removed: the driver's pruning releases the entries
  // of both interfaces it had; the new FCC_A1 | FCC_A1 interface is not
  // one of them.
  const i64 l2 = link(one, 2);
  iw()[link(one, 1) + 1] = iw()[l2 + 1];
  renumber(one);
  dchsav(lts_, iw());
  EXPECT_TRUE(interfaces().empty());
  EXPECT_TRUE(potentials().empty());
  EXPECT_EQ(free_words(), kept + 2 * startrec::kInterfaceWords + 2 * startrec::kPotentialWords);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(InterfaceStartValues, TheLastLinkOfAGasInterfaceKeepsItsEntry) {
  const i64 c = cell(1, {"FCC_A1"});
  const i64 fcc = phase_index("FCC_A1");
  const i64 sides = idgalb(1, iw());
  const i64 cond = take(condrec::kWords);
  iw()[cond + condrec::kType] = 9;
  iw()[sides + glist::kUpper] = cond;
  const i64 lsv = take(startrec::kWords);
  iw()[lts_ + tsrec::kStartValues] = lsv;
  const i64 e = add_interface_start(iw(), lsv, 0.0, 1, 2, fcc);
  dchsav(lts_, iw());
  EXPECT_EQ(iw()[lsv + startrec::kInterfaces], e);
  // Without the gas interface the last link matches nothing.
  iw()[cond + condrec::kType] = 1;
  dchsav(lts_, iw());
  EXPECT_EQ(iw()[lsv + startrec::kInterfaces], 0);
  (void)c;
}

TEST_F(InterfaceStartValues, CancellationStopsAtTheInterfaceSearched) {
  iw()[main_ + mainrec::kCoarsening] = 1;
  const i64 first = cell(1, {"FCC_A1", "BCC_A2"});
  const i64 second = cell(2, {"FCC_A1", "BCC_A2"});
  (void)first;
  new_[{1, 2}] = {0, {{"A", -1.0}, {"D", -2.0}}, 0};
  new_[{2, 2}] = {0, {{"A", -3.0}, {"D", -4.0}}, 0};
  const i64 left = iw()[link(second, 1) + linkrec::kRegion], right = iw()[link(second, 2) + linkrec::kRegion];
  iw()[left + regrec::kMadeBySimulation] = 1;
  iw()[right + regrec::kMadeBySimulation] = 1;
  const std::string name = (std::filesystem::temp_directory_path() / "s-interrupt-start-values").string();
  std::remove(name.c_str());
  set_interrupt_file(name);
  // The user drops the interrupt file while the second interface is
  // searched.
  before_answer_ = [&] {
    if (calls_.size() == 2) std::fclose(std::fopen(name.c_str(), "w"));
  };
  run(0);
  EXPECT_EQ(iw()[main_ + mainrec::kSearchCancelled], 1);
  EXPECT_EQ(iw()[left + regrec::kMadeBySimulation], 0);
  EXPECT_EQ(iw()[right + regrec::kMadeBySimulation], 0);
  EXPECT_FALSE(std::filesystem::exists(name));
  // The first interface's values stay; nothing else is stored.
  const std::vector<Entry> e = potentials();
  ASSERT_EQ(e.size(), 2U);
  EXPECT_EQ(e[0].cell, 1);
  EXPECT_TRUE(interfaces().empty());
}

TEST_F(InterfaceStartValues, BoundaryValuesFillTheirLists) {
  const i64 c1 = cell(1, {"FCC_A1", "BCC_A2"});
  std::vector<i64> asked;
  std::map<i64, std::vector<std::pair<std::string, double>>> found;
  boundary_stand_in() = [&](i64 side, i64& n, i64* icarr, double* rmuval) {
    asked.push_back(side);
    n = static_cast<i64>(found[side].size());
    for (i64 j = 0; j < n; ++j) {
      icarr[j] = el(found[side][static_cast<std::size_t>(j)].first);
      rmuval[j] = found[side][static_cast<std::size_t>(j)].second;
    }
  };
  // Entries of a boundary list: (value, element, word 4, word 5).
  using B = std::tuple<double, std::string, i64, i64>;
  const auto list = [&](i64 which) {
    std::vector<B> out;
    const i64 lsv = start_record();
    for (i64 e = lsv > 0 ? iw()[lsv + which] : 0; e > 0; e = iw()[e + 1]) {
      std::string name;
      dcmb2(name, iw()[e + 3], w);
      out.emplace_back(loadr1(iw()[e + 2]), std::string(trim_blanks(name)), iw()[e + 4],
                       which == startrec::kOuterBoundaries ? iw()[e + 5] : 0);
    }
    return out;
  };
  const auto entry = [&](i64 which, double value, const char* element, i64 side) {
    const i64 lsv = start_values_of(iw(), lts_);
    if (which == startrec::kOuterBoundaries)
      add_outer_boundary_start(iw(), lsv, value, el(element), side);
    else
      add_cell_boundary_start(iw(), lsv, value, el(element));
  };

  // One cell: no cell-end values are asked.
  run(0);
  EXPECT_TRUE(asked.empty());

  // Two cells: the undetermined entries are filled in list order and
  // numbered by their place; an empty list gets new entries.
  cell(2, {"FCC_A1", "BCC_A2"});
  found[-1] = {{"A", -1.0}, {"D", -2.0}};
  entry(startrec::kCellBoundaries, -9.0, "B", 0);
  entry(startrec::kCellBoundaries, kMissingReal, "B", 0);
  entry(startrec::kCellBoundaries, kMissingReal, "B", 0);
  run(0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(asked, std::vector<i64>{-1});
  EXPECT_EQ(list(startrec::kCellBoundaries), (std::vector<B>{{-9.0, "B", 0, 0}, {-1.0, "A", 2, 0}, {-2.0, "D", 3, 0}}));
  iw()[start_record() + startrec::kCellBoundaries] = 0;
  run(0);
  EXPECT_EQ(list(startrec::kCellBoundaries), (std::vector<B>{{-1.0, "A", 1, 0}, {-2.0, "D", 2, 0}}));
  // Too few undetermined entries for the values found: the fatal stop.
  iw()[start_record() + startrec::kCellBoundaries] = 0;
  entry(startrec::kCellBoundaries, kMissingReal, "B", 0);
  run(0);
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), "DCHPOT, LJC = 0");
  reserr();
  found[-1].clear();

  // Iterative activity conditions on both outer boundaries of cell 1,
  // no list yet: each side gets its own entries.
  const i64 sides = idgalb(1, iw());
  for (const i64 word : {glist::kLower, glist::kUpper}) {
    const i64 cond = take(condrec::kWords);
    iw()[cond + condrec::kType] = 7;
    iw()[cond + condrec::kCount] = 2;
    iw()[sides + word] = cond;
  }
  found[0] = {{"A", -3.0}};
  found[1] = {{"C", -4.0}, {"B", -5.0}};
  asked.clear();
  run(0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(asked, (std::vector<i64>{-1, 0, 1}));
  EXPECT_EQ(list(startrec::kOuterBoundaries),
            (std::vector<B>{{-3.0, "A", -1, 1}, {-4.0, "C", 1, 2}, {-5.0, "B", 1, 3}}));
  // A list made beforehand: each side fills its own undetermined entries.
  iw()[start_record() + startrec::kOuterBoundaries] = 0;
  entry(startrec::kOuterBoundaries, kMissingReal, "A", 1);
  entry(startrec::kOuterBoundaries, kMissingReal, "A", -1);
  entry(startrec::kOuterBoundaries, -8.0, "B", 1);
  entry(startrec::kOuterBoundaries, kMissingReal, "B", 1);
  run(0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(list(startrec::kOuterBoundaries),
            (std::vector<B>{{-4.0, "C", 1, 1}, {-3.0, "A", -1, 2}, {-8.0, "B", 1, 0}, {-5.0, "B", 1, 4}}));
  found[0] = {{"A", -3.0}, {"D", -6.0}};
  iw()[start_record() + startrec::kOuterBoundaries] = 0;
  entry(startrec::kOuterBoundaries, kMissingReal, "A", -1);
  run(0);
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), "DCHPOT, LAC = 0");
  (void)c1;
}

// Groups of the potential list must hold whole sets of values: NC - 3, or
// in paraequilibrium the number of interstitial elements. A list that
// does not is released and the error set.
class StartValueGroups : public InterfaceStartValues, public ::testing::WithParamInterface<bool> {
 protected:
  const char* database() const override { return GetParam() ? kFivePlain.c_str() : kFive.c_str(); }
};

TEST_P(StartValueGroups, AListWithABrokenGroupIsReleased) {
  const bool plain = GetParam();
  cell(1, {"FCC_A1", "BCC_A2"});
  const i64 fcc = phase_index("FCC_A1"), bcc = phase_index("BCC_A2");
  struct Case {
    bool paraequilibrium;
    i64 group;  // entries of the stored group
    bool good;
  };
  // Divisors: 2 without paraequilibrium; with it 1 (C) or, without an
  // interstitial, 0: no group can be whole.
  const std::vector<Case> cases = plain ? std::vector<Case>{{true, 1, false}, {true, 0, true}, {false, 2, true}}
                                        : std::vector<Case>{{false, 3, false}, {false, 2, true}, {true, 3, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.paraequilibrium) + " " + std::to_string(k.group));
    reserr();
    iw()[dws::kParaequilibrium] = k.paraequilibrium ? 1 : 0;
    iw()[lts_ + tsrec::kStartValues] = 0;
    for (i64 j = 1; j <= k.group; ++j) stored(1, 2, j % 2 == 1 ? "A" : "D", j, -1.0 * j, fcc, bcc);
    new_[{1, 2}] = {0, {{"C", -9.0}}, 0};
    const i64 before = free_words();
    run(0);
    if (k.good) {
      EXPECT_EQ(code(), 0) << message();
      EXPECT_EQ(potentials().size(), static_cast<std::size_t>(k.group + 1));
      continue;
    }
    EXPECT_EQ(code(), 1234);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DCHPOT");
    EXPECT_EQ(message(), "Wrong number of startvalue");
    EXPECT_TRUE(potentials().empty());
    EXPECT_EQ(free_words(), before + k.group * startrec::kPotentialWords);
  }
}

INSTANTIATE_TEST_SUITE_P(Interstitials, StartValueGroups, ::testing::Values(false, true));

// A substitutional ternary without the vacancy: FCC_A1 and BCC_A2 ideal,
// BCC_A2 above FCC_A1 by 1000 J/mol for A, below it by 1000 for B, equal
// for C. One value per interface.
constexpr const char* kSubstitutional =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C FCC_A1 30 0 0 !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B,C : !\n"
    " PHASE BCC_A2 % 1 1 !\n"
    " CONSTITUENT BCC_A2 :A,B,C : !\n"
    " PARAMETER G(BCC_A2,A;0) 298.15 +1000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&C,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&C,A;0) 298.15 -200000; 6000 N !\n"
    " ENDOFFILE !\n";

class RealSchemes : public BoundaryFixture {
 protected:
  const char* database() const override { return kSubstitutional; }
  std::string elements() const override { return "A B C"; }
  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    function("T", "1000+0*TIME;");
    function("P", "1E5+0*TIME;");
    lts_ = take(tsrec::kWords);
    iw()[dws::kFirstTimeStep] = lts_;
    iw()[main_ + mainrec::kCurrentTimeStep] = lts_;
    iw()[lts_ + tsrec::kCells] = 1;
    cell_ = take(cellrec::kWords);
    iw()[lts_ + tsrec::kFirstCell] = cell_;
    iw()[cell_ + cellrec::kNumber] = 1;
    storr1(iw()[cell_ + cellrec::kWeight], 1.0);
    left_ = region();
    right_ = region();
    for (const auto& [r, phase, y] : {std::tuple{left_, "FCC_A1", std::vector<double>{0.5, 0.3, 0.2}},
                                      std::tuple{right_, "BCC_A2", std::vector<double>{0.3, 0.5, 0.2}}}) {
      site_records(phase_record(r, phase, phrec::kMatrix, y), {"A", "B", "C"}, {1, 1, 1});
    }
    i64* next = &iw()[cell_ + cellrec::kFirstLink];
    for (i64 h = 1; h <= 3; ++h) {
      links_.push_back(take(linkrec::kWords));
      iw()[links_.back() + linkrec::kRegion] = h == 1 ? left_ : h == 2 ? right_ : 0;
      storr1(iw()[links_.back() + linkrec::kPosition], 1e-6 * static_cast<double>(h - 1));
      *next = links_.back();
      next = &iw()[links_.back() + 1];
    }
    qequic_runs_lines() = true;
    for (const i64 link : links_) {
      i64 number = 0;
      defint(link, cell_, number, iw(), p3(), ws2(), w);
    }
    dstrtv(iw(), p3(), ws2(), w);
    ASSERT_EQ(code(), 0) << message() << fresh();
    fresh();
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reset_cancellation();
    set_interrupt_file("");
    BoundaryFixture::TearDown();
  }
  void function(std::string_view name, std::string_view text) {
    const i64 f = add_function(iw(), name);
    const i64 r = take(rangerec::kWords);
    iw()[f + funcrec::kFirstRange] = r;
    iw()[r + rangerec::kKind] = 1;
    storr1(iw()[r + rangerec::kLow], 0.0);
    storr1(iw()[r + rangerec::kHigh], rangerec::kNoLimit);
    std::vector<std::string> names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, used = 0;
    putfun(text, pos, 3, names, addresses, iw()[r + rangerec::kTree], used, iw());
    ASSERT_EQ(code(), 0) << message();
  }
  void run(i64 isch) {
    std::string cmd(80, ' ');
    dchpot(isch, lts_, cmd, 0, 0, 0, iw(), w, p3(), ws2(), 80);
  }
  // The stored entries: (element, value).
  std::vector<std::pair<i64, double>> values() {
    std::vector<std::pair<i64, double>> out;
    const i64 lsv = iw()[lts_ + tsrec::kStartValues];
    for (i64 e = lsv > 0 ? iw()[lsv + startrec::kPotentials] : 0; e > 0; e = iw()[e + 1]) {
      EXPECT_EQ(iw()[e + 3], 2);
      EXPECT_EQ(iw()[e + 5], 1);
      EXPECT_EQ(iw()[e + 7], phase_index("FCC_A1"));
      EXPECT_EQ(iw()[e + 8], phase_index("BCC_A2"));
      out.emplace_back(iw()[e + 4], loadr1(iw()[e + 2]));
    }
    return out;
  }
  // Whether a two-phase equilibrium of the ideal phases exists with the
  // potential mu of element `name` (FCC_A1 reference): x_i(BCC) =
  // x_i(FCC) exp(-dG_i/RT), both sums 1, all fractions positive.
  static bool tie_line_exists(const std::string& name, double mu) {
    const double rt = 8.31451 * 1000.0;
    const std::map<std::string, double> dg = {{"A", 1000.0}, {"B", -1000.0}, {"C", 0.0}};
    const double xf = std::exp(mu / rt);
    if (!(xf > 0.0 && xf < 1.0)) return false;
    std::vector<double> e;
    for (const auto& [k, g] : dg) {
      if (k != name) e.push_back(std::exp(-g / rt));
    }
    const double ef = std::exp(-dg.at(name) / rt);
    // x1 + x2 = 1 - xf; x1 e1 + x2 e2 = 1 - xf ef.
    const double x1 = ((1 - xf * ef) - (1 - xf) * e[1]) / (e[0] - e[1]);
    const double x2 = (1 - xf) - x1;
    return x1 > 0 && x2 > 0;
  }

  i64 lts_ = 0, cell_ = 0, left_ = 0, right_ = 0;
  std::vector<i64> links_;
  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(RealSchemes, EitherSchemeStoresOneValueOfATieLine) {
  // A ternary fixes one potential at an interface: NC - 3 = 1 with the
  // vacancy counted among the components.
  ASSERT_EQ(idnc(w), 4);
  for (const i64 isch : {i64{1}, i64{0}}) {
    SCOPED_TRACE(isch);
    iw()[lts_ + tsrec::kStartValues] = 0;
    run(isch);
    ASSERT_EQ(code(), 0) << message();
    const auto v = values();
    ASSERT_EQ(v.size(), 1U);
    std::string name;
    dcmb2(name, v[0].first, w);
    EXPECT_TRUE(tie_line_exists(std::string(trim_blanks(name)), v[0].second)) << name << " " << v[0].second;
    EXPECT_NE(capture_->text().find(isch == 1 ? " Trying old scheme 4" : " Trying new scheme"), std::string::npos);
    // Nothing is left to determine: a second call asks no equilibrium.
    qequic_lines().clear();
    run(isch);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(values(), v);
    EXPECT_TRUE(qequic_lines().empty()) << qequic_lines().front();
  }
}

TEST_F(RealSchemes, TheInterruptFileCancelsTheSearch) {
  iw()[left_ + regrec::kMadeBySimulation] = 1;
  iw()[right_ + regrec::kMadeBySimulation] = 1;
  const std::string name = (std::filesystem::temp_directory_path() / "s-interrupt-real-schemes").string();
  std::fclose(std::fopen(name.c_str(), "w"));
  set_interrupt_file(name);
  run(0);
  EXPECT_EQ(iw()[main_ + mainrec::kSearchCancelled], 1);
  EXPECT_EQ(iw()[left_ + regrec::kMadeBySimulation], 0);
  EXPECT_EQ(iw()[right_ + regrec::kMadeBySimulation], 0);
  EXPECT_TRUE(values().empty());
  std::remove(name.c_str());
}

}  // namespace
}  // namespace vn::testing
