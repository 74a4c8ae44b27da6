// SAVE_WORKSPACES and READ_WORKSPACES on the Fe-C-VA console: a new file
// written without a question and read back, the overwrite check, a file of
// a newer workspace version refused, and a cut-short file that leaves every
// live workspace as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zuvo/console_fixture.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

class SaveFile : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    cwd_ = fs::current_path();
    saved_istfil_ = istfil;
    saved_sstfil_ = sstfil;
    qsinit(static_cast<i64>(store_.size()), Ws(store_.data()));
  }
  void TearDown() override {
    // The file questions move the working folder to the file's folder.
    fs::current_path(cwd_);
    istfil = saved_istfil_;
    sstfil = saved_sstfil_;
    Console::TearDown();
  }
  std::vector<i64> words(Ws ws) const { return std::vector<i64>(ws.at(1), ws.at(1) + ws[2]); }
  std::string bytes(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // First entry of a list of the file, or empty when the list has none.
  std::vector<i64> entry(const fs::path& file, i64 list, i64 capacity) {
    fsopen(istfil[2], file.string(), istfil[3]);
    EXPECT_EQ(code(), 0) << message();
    std::vector<i64> copy;
    i64 used = 0;
    if (!read_first_entry_copy(istfil[2], list, capacity, copy, used)) copy.clear();
    unit_close(istfil[2]);
    EXPECT_EQ(code(), 0) << message();
    return copy;
  }

  fs::path cwd_;
  IstfilBlock saved_istfil_;
  SstfilBlock saved_sstfil_;
};

TEST_F(SaveFile, ANewFileIsWrittenUnaskedAndReadBackAsTheDefault) {
  console("BACK\n");
  qneweq(2, 2, z, w);
  // Results of another session in the store must not survive the save.
  const std::vector<i64> fresh(store_.begin(), store_.begin() + 8);
  store_[7 - 1] = -2;  // the kind of the results held
  const fs::path file = dir_ / "t";
  EXPECT_EQ(console("SAVE_WORKSPACES " + file.string() + "\nBACK\n"), 0);
  EXPECT_EQ(out_, "ZUVO: ZUVO: ") << out_;
  ASSERT_TRUE(fs::exists(dir_ / "t.ROVA3"));
  EXPECT_EQ(rova3_console_state().inifil, 2);
  EXPECT_EQ(std::vector<i64>(store_.begin(), store_.begin() + 8), fresh);
  const std::vector<i64> list1 = entry(dir_ / "t.ROVA3", 1, z[2]);
  ASSERT_GT(list1.size(), 9u);
  EXPECT_EQ(list1[3 - 1], 332);
  EXPECT_EQ(list1[9 - 1], 0);
  EXPECT_FALSE(entry(dir_ / "t.ROVA3", 2, w[2]).empty());
  EXPECT_TRUE(entry(dir_ / "t.ROVA3", 3, 1000).empty());

  // A name with an extension keeps it.
  console("SAVE_WORKSPACES " + (dir_ / "u.sav").string() + "\nBACK\n");
  EXPECT_TRUE(fs::exists(dir_ / "u.sav"));
  EXPECT_FALSE(fs::exists(dir_ / "u.sav.ROVA3"));

  // Read back by its default after a save of t again.
  console("SAVE_WORKSPACES " + file.string() + "\nY\nBACK\n");
  qneweq(2, 3, z, w);
  ASSERT_EQ(equilibria(), (std::vector<i64>{1, 2, 3}));
  const i64 before = rova3_console_state().kgsama;
  store_[7 - 1] = -2;
  EXPECT_EQ(console("READ_WORKSPACES\n\nBACK\n"), 0);
  EXPECT_EQ(code(), 0) << message() << out_;
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  // The list-3-less file leaves an empty result store.
  EXPECT_EQ(std::vector<i64>(store_.begin(), store_.begin() + 8), fresh);
  EXPECT_EQ(rova3_console_state().kgsama, before);
  EXPECT_EQ(trim_blanks(sstfil.default_name), (dir_ / "t.ROVA3").string());
}

TEST_F(SaveFile, AnExistingFileIsKeptUnlessTheOverwriteIsConfirmed) {
  console("BACK\n");
  const fs::path file = dir_ / "keep.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  const std::string before = bytes(file);
  qneweq(2, 2, z, w);
  console("SAVE_WORKSPACES " + file.string() + "\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Overwrite current file content ")) << out_;
  EXPECT_TRUE(has(out_, "/N/:   *** Nothing saved ***\n")) << out_;
  EXPECT_EQ(bytes(file), before);

  // A file of another kind is replaced unasked.
  const fs::path other = dir_ / "other.ROVA3";
  std::ofstream(other) << "not a save file\n";
  console("SAVE_WORKSPACES " + other.string() + "\nBACK\n");
  EXPECT_FALSE(has(out_, "Overwrite")) << out_;
  EXPECT_EQ(entry(other, 1, z[2]).empty(), false);
}

TEST_F(SaveFile, AFileOfANewerWorkspaceVersionIsRefusedAndTheModuleStartsAfresh) {
  console("BACK\n");
  qneweq(2, 2, z, w);
  z[r3h::kConsoleMark] = 340;
  const fs::path file = dir_ / "new.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  z[r3h::kConsoleMark] = 332;
  console("READ_WORKSPACES " + file.string() + "\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "Wrong version of zuvo workspace on file. Was   33 is   34 size was: "))
      << out_;
  EXPECT_TRUE(has(out_, " Reading from: " + file.string())) << out_;
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(z[r3h::kConsoleMark], 332);
}

TEST_F(SaveFile, ACutShortFileLeavesEveryLiveWorkspaceAsItWas) {
  console("BACK\n");
  const fs::path file = dir_ / "cut.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  // The last record of the file (inside list 2) is cut off.
  fs::resize_file(file, fs::file_size(file) - 512 * 8);
  qneweq(2, 2, z, w);
  store_[100] = 4321;
  const std::vector<i64> rova3 = words(z);
  const std::vector<i64> rez = words(w);
  const std::vector<i64> store = store_;
  line("READ_WORKSPACES " + file.string());
  EXPECT_TRUE(code() == 1640 || code() == 1644) << code() << message();
  reserr();
  EXPECT_EQ(words(z), rova3);
  EXPECT_EQ(words(w), rez);
  EXPECT_EQ(store_, store);
}

}  // namespace
}  // namespace vn::testing
