// SAVE_REZ_WORKSPACE and READ_REZ_WORKSPACE: the default name and
// extension, the confirmation question, and files that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

class RezWorkspaceCommands : public RezConsoleTest {
 protected:
  void SetUp() override {
    RezConsoleTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("vn_rez_ws_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_name_ = rez_monitor_memory().savfil;
    rez_monitor_memory().savfil = std::string(512, ' ');
  }
  void TearDown() override {
    rez_monitor_memory().savfil = saved_name_;
    std::filesystem::remove_all(dir_);
    RezConsoleTest::TearDown();
  }
  std::string typed_console(const std::string& lines) {
    const std::size_t before = output().size();
    EXPECT_EQ(monitor(lines + "BACK\n"), 0);
    return output().substr(before);
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  void reinitiate() {
    rez507.initialised = kFalse;
    gsini(w[2], w);
    ASSERT_EQ(code(), 0) << message();
  }
  // Writes word k (1-based, after the word count) of a saved file.
  void patch_word(const std::string& file, i64 k, i64 value) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(4 + 8 * k));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
  }
  std::filesystem::path dir_;
  std::string saved_name_;
};

TEST_F(RezWorkspaceCommands, SaveAddsTheExtensionAndReadAsksOnlyOverOwnData) {
  line("ENTER_ELEMENT CU NI", true);
  line("ENTER_PHASE LIQUID L 1 CU NI ; N N", true);
  line("SAVE_REZ_WORKSPACE " + path("ws"), true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(std::filesystem::exists(path("ws.DUZ5")));
  // The next SAVE offers the completed name.
  const std::string again = typed_console("SAVE_REZ_WORKSPACE\n\n");
  EXPECT_NE(again.find("WORKSPACE FILE /" + path("ws.DUZ5") + "/"), std::string::npos) << again;

  // Declining the question changes nothing.
  line("ENTER_ELEMENT FE", true);
  const i64 stamp = w[rezh::kStamp];
  const std::string declined = typed_console("READ_REZ_WORKSPACE " + path("ws") + "\nN\n");
  EXPECT_NE(declined.find("DESTROYING CURRENT WORKSPACE? "), std::string::npos) << declined;
  EXPECT_TRUE(has_element("FE"));
  EXPECT_EQ(w[rezh::kStamp], stamp);

  // A workspace with only the built-in elements is read without a question.
  reinitiate();
  const i64 before = w[rezh::kStamp];
  const std::string read = typed_console("READ_REZ_WORKSPACE " + path("ws") + "\n");
  EXPECT_EQ(read.find("DESTROYING"), std::string::npos) << read;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has_element("NI"));
  EXPECT_FALSE(has_element("FE"));
  EXPECT_EQ(w[rezh::kStamp], before + 1);
  EXPECT_EQ(w[rezh::kChangeFlag], 1);
  // "NONE" ends the command silently.
  EXPECT_EQ(line("READ_REZ_WORKSPACE NONE", true).find("ERROR"), std::string::npos);
  EXPECT_EQ(code(), 0);
}

// A file of another layout version is refused before anything is taken
// over; the console stays in the REZ module.
TEST_F(RezWorkspaceCommands, OtherVersionIsRefusedAndTheWorkspaceKept) {
  line("ENTER_ELEMENT CU", true);
  line("SAVE_REZ_WORKSPACE " + path("old"), true);
  ASSERT_EQ(code(), 0) << message();
  patch_word(path("old.DUZ5"), rezh::kVersion, 51);
  line("SAVE_REZ_WORKSPACE " + path("kept"), true);
  line("ENTER_ELEMENT FE", true);
  const std::string name = rez_monitor_memory().savfil;
  const std::string out = typed_console("READ_REZ_WORKSPACE " + path("old") + "\nY\n");
  EXPECT_NE(out.find(" WORKSPACE VERSION NOT THE SAME AS THE PROGRAM     52     51"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" ERROR "), std::string::npos) << out;
  EXPECT_TRUE(has_element("FE"));
  EXPECT_EQ(w[rezh::kVersion], 52);
  EXPECT_EQ(rez_monitor_memory().savfil, name);
}

TEST_F(RezWorkspaceCommands, FileOfFourByteWordsIsRefused) {
  line("ENTER_ELEMENT CU", true);
  {
    std::ofstream f(path("small.DUZ5"), std::ios::binary);
    // A word count of 100 followed by 100 words of four bytes.
    std::int32_t words[103] = {};
    words[0] = 404;
    words[1] = 100;
    words[102] = 404;
    f.write(reinterpret_cast<const char*>(words), sizeof words);
  }
  const std::string out = line("READ_REZ_WORKSPACE " + path("small") + " Y", true);
  EXPECT_NE(out.find("WRONG WORDSIZE IN INPUT FILE"), std::string::npos) << out;
  EXPECT_TRUE(has_element("CU"));
}

}  // namespace
}  // namespace vn::testing
