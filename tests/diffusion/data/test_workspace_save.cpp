// Save and reclaim of the diffusion workspace: what each store-file state
// writes (read back entry by entry), which entry saves, the time steps kept,
// the quiet mode, the region-name list and the default store file in the
// process's private folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// Output and error text both go to this unit, so a single capture sees every message in the order
// it was written.
constexpr i64 kOut = 3462;
constexpr i64 kReadUnit = 93;

// Owns the zeroed words of one workspace. Ws numbers its words from 1, so word k lies at words[k -
// 1]. The vector must not be resized, because the views handed out point straight into it.
struct Space {
  explicit Space(i64 n, i64 header) : words(static_cast<std::size_t>(n), 0) {
    winit(n, header, ws());
  }
  Ws ws() { return Ws(words.data()); }
  std::vector<i64> words;
};

// Four small workspaces and a private folder for each test. A test chains time steps with steps(),
// calls dasvws or dsavws, then compares the store file, through entries(), and the remaining
// steps, through chain(), with what it expects.
class WorkspaceSave : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    char pattern[] = "/tmp/vn-dsave-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    iw = diffusion_.ws();
    rez = rez_.ws();
    p3 = p3_.ws();
    ws2 = ws2_.ws();
    rez[30] = 4711;  // words that mark each workspace in the file
    p3[30] = 4712;
    ws2[30] = 4713;
    dtake(m_, mainrec::kWords, iw);
    iw[dws::kMainRecord] = m_;
    // With 1 here a save writes the file; the tests of the switch put 0 and -1 in its place.
    iw[m_ + mainrec::kSaveWorkspace] = 1;
    name(dir_ + "/store");
    // The counter is global and may already have moved in an earlier test, so only its increase is
    // compared.
    saves_ = vokfil.saves;
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The name fills a field of 256 characters padded with blanks; an empty name therefore leaves
  // the field all blank, which selects the default store file.
  void name(const std::string& n) {
    storc(256, iw.at(m_ + mainrec::kStoreFileName), fixed_width(n, 256));
  }
  std::string stored_name() {
    return std::string(trim_blanks(loadc(256, iw.at(m_ + mainrec::kStoreFileName))));
  }
  // Time steps at the given times, chained from header word 10; each has a
  // cell with one region named R<k>. Main-record words 59 and 60 name the
  // last and the one before.
  std::vector<i64> steps(const std::vector<double>& times) {
    std::vector<i64> out;
    // Points at the word that must receive the next record: first the header word, then word 1 of
    // each step. It stays valid while records are taken because the vector behind the workspace
    // keeps its size. A second call overwrites the header word and so starts a new chain, dropping
    // the old steps from it.
    i64* link = &iw[dws::kFirstTimeStep];
    for (std::size_t k = 0; k < times.size(); ++k) {
      i64 ts = 0, cell = 0, rl = 0, region = 0;
      dtake(ts, tsrec::kWords, iw);
      dtake(cell, cellrec::kWords, iw);
      dtake(rl, linkrec::kWords, iw);
      dtake(region, regrec::kWords, iw);
      storr(ts + tsrec::kTime, iw, times[k]);
      iw[ts + tsrec::kFirstCell] = cell;
      iw[cell + cellrec::kNumber] = 1;
      iw[cell + cellrec::kFirstLink] = rl;
      iw[rl + linkrec::kRegion] = region;
      storc(24, iw.at(region + regrec::kName), fixed_width(numbered("R", k + 1), 24));
      *link = ts;
      link = &iw[ts + 1];
      out.push_back(ts);
    }
    // Needs at least one time, since back() of an empty vector is undefined. With a single step
    // the previous one is set to 0, meaning none.
    iw[m_ + mainrec::kCurrentTimeStep] = out.back();
    iw[m_ + mainrec::kPreviousTimeStep] = out.size() > 1 ? out[out.size() - 2] : 0;
    return out;
  }
  std::vector<i64> chain() {
    std::vector<i64> out;
    for (i64 t = iw[dws::kFirstTimeStep]; t > 0; t = iw[t + 1]) out.push_back(t);
    return out;
  }
  // The entries of a list, each as the words in use.
  std::vector<std::vector<i64>> entries(const std::string& file, i64 list) {
    std::vector<std::vector<i64>> out;
    fsopen(kReadUnit, file, kStoreFileType);
    EXPECT_FALSE(error_pending()) << fel2.message;
    std::vector<i64> copy;
    i64 used = 0;
    for (bool ok = read_first_entry_copy(kReadUnit, list, 100'000, copy, used); ok;
         ok = read_next_entry_copy(kReadUnit, list, 100'000, copy, used)) {
      // The buffer can be longer than the entry, so only its first `used` words are kept.
      out.emplace_back(copy.begin(), copy.begin() + used);
    }
    // The loop ends when a read returns false; any error state left by then is cleared, including
    // one from before the call. A test must therefore check error_pending() before it reads
    // entries.
    reserr();
    unit_close(kReadUnit);
    return out;
  }
  static std::vector<i64> in_use(Space& s) {
    // Word 1 holds the first free word, so the words in use end just before it: with 51 there,
    // words 1 to 50 are returned.
    return std::vector<i64>(s.words.begin(), s.words.begin() + s.ws()[1] - 1);
  }
  // An entry read back equals the saved words in use, but for word 2 (the
  // size of the workspace it was read into).
  static void same_words(const std::vector<i64>& entry, std::vector<i64> saved) {
    // The entry may be longer than the saved words; only the common leading part is compared. Both
    // sides are copies, so clearing word 2 does not touch the workspace.
    ASSERT_GE(entry.size(), saved.size());
    std::vector<i64> head(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(saved.size()));
    head[1] = saved[1] = 0;
    EXPECT_EQ(head, saved);
  }
  std::string out() { return capture_->text(); }

  Space diffusion_{20'000, dws::kHeaderWords};
  Space rez_{3'000, 50};
  Space p3_{2'000, 50};
  Space ws2_{1'000, 10};
  Ws iw, rez, p3, ws2;
  i64 m_ = 0;
  i64 saves_ = 0;
  std::string dir_;
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(WorkspaceSave, FullSaveWritesEveryWorkspaceThenOnlyTheDiffusionOne) {
  const std::vector<i64> ts = steps({0.0, 1.0, 2.0});
  // Copied before the call, so that list 4 is compared with the words as they stood when the save
  // began.
  const std::vector<i64> p3_words = in_use(p3_);
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  // One save counts once, although it writes an entry to four lists.
  EXPECT_EQ(vokfil.saves, saves_ + 1);
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
  const std::string file = dir_ + "/store.VOK";
  // The extension .VOK belongs to the file only; the recorded name stays as it was given.
  EXPECT_EQ(stored_name(), dir_ + "/store");
  ASSERT_TRUE(fs::exists(file));
  const auto l1 = entries(file, 1);
  const auto l3 = entries(file, 3);
  const auto l4 = entries(file, 4);
  const auto l5 = entries(file, 5);
  ASSERT_EQ(l1.size(), 1u);
  ASSERT_EQ(l3.size(), 1u);
  ASSERT_EQ(l4.size(), 1u);
  ASSERT_EQ(l5.size(), 1u);
  same_words(l1[0], in_use(rez_));
  same_words(l4[0], p3_words);
  same_words(l5[0], in_use(ws2_));
  // The diffusion workspace as it was before the reclaim: three steps.
  EXPECT_EQ(l3[0][ts[0] - 1], tsrec::kWords);
  // Kept: the previous and the current step.
  EXPECT_EQ(chain(), (std::vector<i64>{ts[1], ts[2]}));

  // State 2: the diffusion workspace only.
  iw[m_ + mainrec::kStoreFileState] = 2;
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(entries(file, 1).size(), 1u);
  const auto again = entries(file, 3);
  ASSERT_EQ(again.size(), 2u);
  // Only two steps were left, so this reclaim deletes nothing and the workspace still equals the
  // entry just written. After the first save that comparison would fail, as the reclaim followed
  // the writing.
  same_words(again[1], in_use(diffusion_));
  EXPECT_EQ(entries(file, 4).size(), 1u);
  EXPECT_EQ(entries(file, 5).size(), 1u);
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 2);
}

TEST_F(WorkspaceSave, MessagesOfASaveAndTheQuietMode) {
  // The values show both number forms in the messages: 0.5 is printed plainly, 1.5e9 with an
  // exponent.
  steps({0.0, 0.5, 1.5e9});
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(out(),
            " MUST SAVE WORKSPACE ON FILE\n"
            " WORKSPACE SAVED ON FILE\n"
            " RECLAIMING WORKSPACE \n"
            " DELETING TIME-RECORD FOR TIME    0.0000000    \n"
            "\n"
            " KEEPING TIME-RECORD FOR TIME   0.50000000    \n"
            " AND FOR TIME                   0.15000000E+10\n"
            " WORKSPACE RECLAIMED \n");
  // Quiet: only the empty line.
  const std::string before = out();
  iw[m_ + mainrec::kQuiet] = 1;
  // Three new steps give the reclaim one to delete again, so there is something for the quiet mode
  // to keep silent about.
  steps({3.0, 4.0, 5.0});
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(out().substr(before.size()), "\n");
}

TEST_F(WorkspaceSave, ZeroSwitchSavesOnlyThroughDasvwsAndBothReclaim) {
  iw[m_ + mainrec::kSaveWorkspace] = 0;
  const std::vector<i64> ts = steps({0.0, 1.0, 2.0});
  // With switch 0 this entry skips the file and leaves the state at 0, yet still reclaims; dasvws
  // below does save with the same switch.
  dsavws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_FALSE(fs::exists(dir_ + "/store.VOK"));
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 0);
  EXPECT_EQ(chain(), (std::vector<i64>{ts[1], ts[2]}));
  EXPECT_EQ(out().find("WORKSPACE SAVED"), std::string::npos);
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_TRUE(fs::exists(dir_ + "/store.VOK"));
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
  EXPECT_EQ(chain(), (std::vector<i64>{ts[1], ts[2]}));
  // A negative switch writes nothing even through dasvws.
  iw[m_ + mainrec::kSaveWorkspace] = -1;
  iw[m_ + mainrec::kStoreFileState] = 2;
  dasvws(iw, p3, ws2, rez);
  // The one entry is from the save above; a write in state 2 would have added a second.
  EXPECT_EQ(entries(dir_ + "/store.VOK", 3).size(), 1u);
}

TEST_F(WorkspaceSave, WithoutAPreviousStepTheCurrentOneStays) {
  const std::vector<i64> ts = steps({0.0, 1.0});
  iw[m_ + mainrec::kPreviousTimeStep] = 0;
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(chain(), (std::vector<i64>{ts[1]}));
  // The first word of a record holds its size, so an unchanged value shows that the current step
  // was not given back.
  EXPECT_EQ(iw[ts[1]], tsrec::kWords);
}

TEST_F(WorkspaceSave, RegionNameListIsBuiltOnceFromTheFirstStep) {
  steps({0.0, 1.0, 2.0});
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending());
  const i64 list = iw[dws::kRegionNames];
  ASSERT_GT(list, 0);
  EXPECT_EQ(iw[list + 1], 0);
  EXPECT_EQ(iw[list + 2], 1);
  // R1 is the region of the step at time 0, which the same call removes from the chain. The list
  // holds its own copy of the name, so it outlives that step.
  EXPECT_EQ(std::string(trim_blanks(loadc(24, iw.at(list + 3)))), "R1");
  steps({5.0, 6.0});
  dasvws(iw, p3, ws2, rez);
  // The second run finds the list already there: the header word still names the same record, and
  // its link word stays 0, so no second record was chained to it.
  EXPECT_EQ(iw[dws::kRegionNames], list);
  EXPECT_EQ(iw[list + 1], 0);
}

TEST_F(WorkspaceSave, BlankNameIsTheStoreFileInThePrivateFolderAndRecorded) {
  name("");
  steps({0.0, 1.0});
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::string file = stored_name();
  ASSERT_FALSE(private_temp_folder().empty());
  // Here the recorded name includes the extension, unlike a name given by the user.
  EXPECT_EQ(file, private_temp_folder() + "STRFIL.VOK");
  EXPECT_TRUE(inside_private_temp_folder(file));
  EXPECT_TRUE(fs::exists(file));
  // The next save goes to the same file.
  iw[m_ + mainrec::kStoreFileState] = 2;
  dasvws(iw, p3, ws2, rez);
  EXPECT_EQ(stored_name(), file);
  EXPECT_EQ(entries(file, 3).size(), 2u);
  // This file lies outside dir_, so TearDown would not remove it.
  fs::remove(file);
}

TEST_F(WorkspaceSave, FailedFullSaveDeletesNothingAndTheNextSaveIsFull) {
  const std::vector<i64> ts = steps({0.0, 1.0, 2.0});
  // The file exists, so the state says a full save is next; the name
  // cannot be opened.
  iw[m_ + mainrec::kStoreFileState] = 1;
  name(dir_ + "/no/such/folder/store");
  dasvws(iw, p3, ws2, rez);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
  // All three steps must survive, as the file holds no copy of them: the reclaim may run only
  // after a save that succeeded.
  EXPECT_EQ(chain(), ts);
  EXPECT_EQ(out().find("RECLAIMING"), std::string::npos);
  reserr();
  // A writable name: the full save.
  name(dir_ + "/store");
  // State 1 takes the store file as existing, so it is created empty first; each list then ends up
  // with exactly one entry.
  fsinit(kReadUnit, dir_ + "/store.VOK", kStoreFileType);
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  for (i64 list : {1, 3, 4, 5}) EXPECT_EQ(entries(dir_ + "/store.VOK", list).size(), 1u) << list;
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
}

TEST_F(WorkspaceSave, SaveFailingHalfWayIsFullAgainNextTime) {
  const std::vector<i64> ts = steps({0.0, 1.0, 2.0});
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::vector<i64> kept = chain();
  // The ROVA-3 workspace cannot be written: its free area lies beyond it.
  const i64 first_free = p3[1];
  // Word 2 is the size, 2000 here, so the first free word becomes 2010, past the end of the
  // workspace.
  p3[1] = p3[2] + 10;
  dasvws(iw, p3, ws2, rez);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
  EXPECT_EQ(chain(), kept);
  reserr();
  p3[1] = first_free;
  dasvws(iw, p3, ws2, rez);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::string file = dir_ + "/store.VOK";
  // Two entries are the first save and this one; the failed save in between added nothing to lists
  // 4 and 5. Finding a second entry in both also shows that this save was full, since state 2
  // would have written list 3 only.
  EXPECT_EQ(entries(file, 4).size(), 2u);
  EXPECT_EQ(entries(file, 5).size(), 2u);
  EXPECT_EQ(iw[m_ + mainrec::kStoreFileState], 1);
}

}  // namespace
}  // namespace vn::testing
