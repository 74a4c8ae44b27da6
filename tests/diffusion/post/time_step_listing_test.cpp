// LIST_TIMESTEPS over a store file: the lines of the listing, marked
// entries, the closing line, and the workspace it leaves.
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "diffusion/post/stored_steps_fixture.hpp"

namespace vn::testing {
namespace {

// Builds store files with several workspace entries, lists them through dlstts and compares the
// printed text and the workspace left behind. The live workspace starts with time steps other than
// the file's, so a test can tell whether it was replaced: after a complete read it holds the last
// entry, after a failed one its old words. The closing line depends on that last entry, on its
// time steps and its quiet flag.
class TimeStepListing : public StoredStepsTest {
 protected:
  // Integration-step numbers and model of a workspace's time steps.
  static void describe(std::vector<i64>& words, const std::vector<std::pair<i64, bool>>& steps) {
    const Ws w(words.data());
    // Follows the chain without testing for its end, so there must be no more pairs than time
    // steps in the workspace.
    i64 ts = w[dws::kFirstTimeStep];
    for (const auto& [number, homogenization] : steps) {
      w[ts + tsrec::kNumber] = number;
      w[ts + tsrec::kHomogenization] = homogenization ? 1 : 0;
      ts = w[ts + tsrec::kNext];
    }
  }
  // Entries {1, 2 s}, {4 s} marked as not in use, {8 s}.
  void three_entries(bool quiet_last) {
    std::vector<i64> first = workspace({1, 2});
    describe(first, {{3, false}, {5, true}});
    std::vector<i64> last = workspace({8});
    // Workspace words count from 1 and the vector from 0, so both the look-up of the main record
    // and the flag's own word need a - 1.
    if (quiet_last) last[static_cast<std::size_t>(last[dws::kMainRecord - 1] + mainrec::kQuiet - 1)] = 1;
    store({first, workspace({4}), last});
    const std::string file(trim_blanks(vokfil.store_file));
    fsopen(kUnit, file, kStoreFileType);
    std::vector<i64> second;
    i64 used = 0;
    i64 entry = 0;
    // Entries are reached in file order: the first has to be read before the next one, whose
    // position in entry then tells fswrit which entry to write back.
    ASSERT_TRUE(read_first_entry_copy(kUnit, 3, kWords, second, used, &entry));
    ASSERT_TRUE(read_next_entry_copy(kUnit, 3, kWords, second, used, &entry));
    fswrit(kUnit, 3, entry, 1, Ws(second.data()));
    unit_close(kUnit);
    ASSERT_FALSE(error_pending()) << fel2.message;
  }
};

TEST_F(TimeStepListing, EntriesStepsAndTheClosingLine) {
  three_entries(false);
  live({0});
  dlstts(iw());
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::string rule(44, '-');
  const std::string text = out();
  const std::size_t banner = text.find(" ** I N T E G R A T I O NT I M E   S T E P S **\n");
  ASSERT_NE(banner, std::string::npos) << text;
  // The marked entry is left out but keeps its number, so the headings go from 1 to 3, while the
  // time steps are numbered on without a gap.
  EXPECT_EQ(text.substr(text.find('\n', banner) + 1),
            "    1 " + rule + "\n"
            "       1    3       1.00000000     Classic model\n"
            "       2    5       2.00000000     Homogenization model\n"
            "    3 " + rule + "\n"
            "       3    0       8.00000000     Classic model\n"
            "\n TIMESTEP AT     8.00000000     SELECTED \n\n");
  EXPECT_EQ(time_of(iw()[main() + mainrec::kCurrentTimeStep]), 8.0);
  i64 count = 0;
  std::vector<double> times(8, 0.0);
  dlstt2(count, times.data(), iw());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<double>(times.begin(), times.begin() + 3), (std::vector<double>{1, 2, 8}));
}

TEST_F(TimeStepListing, TheQuietFlagOfTheLastCopyDropsTheClosingLine) {
  three_entries(true);
  live({0});
  dlstts(iw());
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_FALSE(has(out(), "SELECTED")) << out();
}

TEST_F(TimeStepListing, ACopyWithoutTimeStepsHasNoClosingLine) {
  store({workspace({})});
  live({0});
  dlstts(iw());
  ASSERT_FALSE(error_pending()) << fel2.message;
  // The live step at 0 s is gone, so the empty copy did replace the workspace.
  EXPECT_EQ(iw()[dws::kFirstTimeStep], 0);
  EXPECT_FALSE(has(out(), "SELECTED")) << out();
}

TEST_F(TimeStepListing, ATruncatedStoreFileLeavesTheWorkspace) {
  standard_store();
  const std::filesystem::path file(std::string(trim_blanks(vokfil.store_file)));
  // Cutting off the last quarter makes the reading fail part way; the three live steps must then
  // survive word for word.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) * 3 / 4);
  live({0, 2, 4}, 3);
  const std::vector<i64> before = live_;
  dlstts(iw());
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(live_, before);
  EXPECT_FALSE(has(out(), "SELECTED")) << out();
}

}  // namespace
}  // namespace vn::testing
