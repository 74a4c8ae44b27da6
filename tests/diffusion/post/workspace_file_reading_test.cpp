// READ_WORKSPACES' reading of a workspace file: the lists taken back, the
// ROVA-3 command lines that make ROVA-3 usable again (recorded by the
// line double), the reference states, the version check, a file that
// lacks a list and a stored name that would change its command line.
#include <unistd.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/boundary_fixture.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "plot/diffusion_store_file.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"

namespace vn::testing {
namespace {

class WorkspaceFileReading : public BoundaryFixture {
 protected:
  static constexpr i64 kUnit = 95;
  static constexpr i64 kOut = 3473;

  void SetUp() override {
    BoundaryFixture::SetUp();
    saved_io_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    char pattern[] = "/tmp/vn-dredaw-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    scratch_.assign(1000, 0);
    winit(1000, 50, scratch());
    iw()[dws::kVersion] = dws::kVersionValue;
    // B in FCC_A1 without temperature and pressure, A at 298.15 K, 1 bar.
    reference(sp("B"), phase_index("FCC_A1"), kMissingReal, kMissingReal);
    reference(sp("A"), phase_index("FCC_A1"), 298.15, 100000.0);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_io_;
    std::filesystem::remove_all(dir_);
    BoundaryFixture::TearDown();
  }
  Ws scratch() { return Ws(scratch_.data()); }
  void reference(i64 species, i64 phase, double t, double p) {
    const i64 r = take(refrec::kWords);
    iw()[r + refrec::kSpecies] = species;
    iw()[r + refrec::kPhase] = phase;
    storr(r + refrec::kTemperature, iw(), t);
    storr(r + refrec::kPressure, iw(), p);
    i64* link = &iw()[dws::kReferenceStates];
    while (*link > 0) link = &iw()[*link + refrec::kNext];
    *link = r;
  }
  // The file with the workspaces as they are now in the given lists.
  std::string save(std::initializer_list<i64> lists) {
    const std::string file = dir_ + "/set_up.VOK";
    fsinit(kUnit, file, kStoreFileType);
    fsopen(kUnit, file, kStoreFileType);
    for (i64 list : lists) {
      std::vector<i64> copy = list == 1 ? words(w) : list == 3 ? iw_ : list == 4 ? p3_ : scratch_;
      fsaddw(kUnit, list, Ws(copy.data()));
    }
    unit_close(kUnit);
    EXPECT_FALSE(error_pending()) << fel2.message;
    return file;
  }
  static std::vector<i64> words(Ws ws) { return std::vector<i64>(ws.at(1), ws.at(1) + ws[2]); }
  void read(const std::string& file, const std::string& answers = "") {
    name_ = fixed_width(file, 256);
    std::string line = fixed_width(answers, 80);
    i64 pos = 0;
    std::string buffer(256, ' ');
    qequic_lines().clear();
    dredaw(line, pos, kUnit, name_, buffer, iw(), p3(), scratch(), w);
  }
  std::string out() { return capture_->text(); }

  std::string name_;
  std::vector<i64> scratch_;
  std::string dir_;
  SgteioBlock saved_io_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(WorkspaceFileReading, Rova3IsSetUpByItsCommandLines) {
  const std::string file = save({1, 3, 4, 5});
  read(file);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::vector<std::string> expected = {
      "!", "DEFINE_COMP,,,,,,,,,,,,,,,,,,,,;!", "REINITIATE_MODULE;!", "SELECT-EQ 1;!",
      "SET-REFERENCE-STATE B FCC_A1 * * ;!", "SET-REFERENCE-STATE A FCC_A1 298.15 100000 ;!"};
  EXPECT_EQ(qequic_lines(), expected);
  EXPECT_EQ(iw()[dws::kVersion], dws::kVersionValue);
}

// The saved words come back word for word, and the words behind them,
// free space that a run after the save may have written, read 0 again.
TEST_F(WorkspaceFileReading, FreeWordsBehindTheSavedOnesAreCleared) {
  const std::vector<i64> diffusion = iw_;
  const std::string file = save({1, 3, 4, 5});
  const i64 size = iw()[freelist::kWorkspaceSize];
  for (const i64 k : {size - 1000, size - 5, size}) iw()[k] = 4242;
  read(file);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(iw_, diffusion);
}

TEST_F(WorkspaceFileReading, FileWithoutTheRova3ListChangesNoWorkspace) {
  const std::string file = save({1, 3, 5});
  const std::vector<i64> rez = words(w), diffusion = iw_, rova3 = p3_, scratch = scratch_;
  iw()[dws::kVersion] = 0;  // the live words differ from the file's
  const std::vector<i64> live = iw_;
  read(file);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(words(w), rez);
  EXPECT_EQ(iw_, live);
  EXPECT_EQ(p3_, rova3);
  EXPECT_EQ(scratch_, scratch);
  EXPECT_TRUE(qequic_lines().empty());
}

TEST_F(WorkspaceFileReading, OtherVersionAsksAndEndsWithAnEmptyWorkspace) {
  iw()[dws::kVersion] = 27;
  const std::string file = save({1, 3, 4, 5});
  read(file, "N");
  EXPECT_FALSE(error_pending());
  EXPECT_TRUE(has(out(), "WRONG VERSION OF WORKSPACE")) << out();
  EXPECT_TRUE(has(out(), "  WORKSPACE VERSION 27  VOLKEN VERSION 28"));
  EXPECT_EQ(trim_blanks(name_), "NONE");
  EXPECT_EQ(iw()[dws::kReferenceStates], 0);
  EXPECT_EQ(iw()[dws::kFirstTimeStep], 0);
  EXPECT_TRUE(qequic_lines().empty());
}

TEST_F(WorkspaceFileReading, StoredNameThatWouldChainACommandIsNotPasted) {
  i64 rec = 0;
  ixind(sp("B"), rezh::kSpeciesTable, rec, w);
  storc(24, w.at(rec), "B;EXIT");
  const std::string file = save({1, 3, 4, 5});
  read(file);
  EXPECT_TRUE(has(out(), "ILLEGAL NAME IN REFERENCE STATE")) << out();
  for (const std::string& l : qequic_lines()) EXPECT_FALSE(has(l, "EXIT")) << l;
  EXPECT_EQ(qequic_lines().back(), "SET-REFERENCE-STATE A FCC_A1 298.15 100000 ;!");
}

}  // namespace
}  // namespace vn::testing
