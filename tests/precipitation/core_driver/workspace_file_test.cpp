// The result file named by the host and the precipitation workspace read
// back from one: a file that is missing, unreadable, newer or whose record
// addresses lead outside the workspace leaves the live workspace as it
// was, and the error for the caller.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/core_driver/driver_fixture.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

class WorkspaceFile : public DriverSetup {
 protected:
  // Writes `image` as the precipitation workspace (list 3, or the list
  // given) of a new result file.
  void write_file(const std::string& name, std::vector<i64> image, i64 list = tkwfil.workspace_list) {
    fsinit(tkwfil.unit, name, tkwfil.type_code);
    ASSERT_EQ(fel1.code, 0);
    fsopen(tkwfil.unit, name, tkwfil.type_code);
    fsaddw(tkwfil.unit, list, Ws(image.data(), kPrecipitationWords));
    unit_close(tkwfil.unit);
    ASSERT_EQ(fel1.code, 0);
  }
  std::string read(const std::string& name) {
    UnitCapture out(output_unit());
    tpread(name, 0, rova3, rez, w, 0);
    return out.text();
  }
};

TEST_F(WorkspaceFile, NamingTheResultFile) {
  struct Case {
    std::string given;
    std::string named;  // the current result file afterwards
  };
  // "NONE" changes only the extension; a name of a file that does not
  // exist is still made the current one, with no error left, and with the
  // extension of the file that was looked for.
  for (const Case& c : {Case{"NONE", "EARLIER.NUV"}, Case{"RUN", "RUN.NUV"}, Case{"sub/RUN.X", "sub/RUN.X"},
                        Case{"sub.d/RUN", "sub.d/RUN.NUV"}}) {
    tkwio.result_file = fixed_width("EARLIER.NUV", 256);
    tkwio.extension = fixed_width("XYZ", 8);
    tpsave(c.given, 0, rova3, rez, w);
    EXPECT_EQ(fel1.code, 0) << c.given;
    EXPECT_EQ(tkwio.extension, fixed_width("NUV", 8)) << c.given;
    EXPECT_EQ(trim_blanks(tkwio.result_file), c.named) << c.given;
  }
}

TEST_F(WorkspaceFile, FileOfTheSameLayoutIsTakenOverAndLoaded) {
  std::vector<i64> image = words_;
  condition_of(root, Ws(image.data(), kPrecipitationWords))[pcond::kTemperature] = 773.0;
  write_file("RESULT.NUV", image);
  // The name without an extension finds RESULT.NUV of the working folder.
  EXPECT_EQ(read("RESULT"), "");
  EXPECT_EQ(words_, image);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "RESULT.NUV");
  EXPECT_TRUE(driver_doubles().logged("tkload"));
}

TEST_F(WorkspaceFile, BadFilesLeaveTheWorkspaceAsItWas) {
  struct Case {
    std::string what;
    i64 word;   // the word of the image changed (0: no file, -1: no list 3)
    i64 value;
    std::string message;
  };
  const i64 cond = RootView(w, root)[proot::kCondition];
  const Case cases[] = {
      {"missing", 0, 0, " No such file\n"},
      {"newer layout", kLayoutVersionWord, 2, " Wrong version of workspace on file\n"},
      {"root outside", kRootWord, kPrecipitationWords - 5, " Error in reading workspace from file\n"},
      {"no condition record", root + proot::kCondition - 1, 0, " Error in reading workspace from file\n"},
      {"newest time record outside", cond + pcond::kNewestTime - 1, kPrecipitationWords,
       " Error in reading workspace from file\n"},
      {"newest state negative", cond + pcond::kNewestState - 1, -3, " Error in reading workspace from file\n"},
      // Only the ROVA-3 list: a run stopped before its first save.
      {"no precipitation workspace", -1, 0, " Error in reading workspace from file\n"},
  };
  const std::vector<i64> live = words_;
  for (const Case& c : cases) {
    driver_doubles().reset();
    const std::string name = "BAD" + std::to_string(c.word) + ".NUV";
    if (c.word > 0) {
      std::vector<i64> image = live;
      image[static_cast<std::size_t>(c.word - 1)] = c.value;
      write_file(name, image);
    } else if (c.word < 0) {
      write_file(name, live, 1);
    }
    EXPECT_EQ(read(name), c.message) << c.what;
    EXPECT_TRUE(words_ == live) << c.what;
    EXPECT_FALSE(driver_doubles().logged("tkload")) << c.what;
    // The message is the error too, for a caller to report.
    EXPECT_EQ(fel1.code, 1640) << c.what;
    EXPECT_EQ(trim_blanks(fel2.message), trim_blanks(c.message.substr(1, c.message.size() - 2))) << c.what;
    reserr();
  }
  // A file that is there but holds nothing or no result file is said to be
  // that, not missing.
  std::ofstream("EMPTY.NUV");
  std::ofstream("GARBAGE.NUV") << std::string(10000, 'x');
  for (const auto& [name, said] : {std::pair{"EMPTY.NUV", "Empty file, no result file"},
                                   std::pair{"GARBAGE.NUV", "Not a result file"}}) {
    const std::string out = read(name);
    EXPECT_NE(out.find(said), std::string::npos) << name << ": " << out;
    EXPECT_EQ(out.find("No such file"), std::string::npos) << name;
    EXPECT_TRUE(words_ == live) << name;
    EXPECT_EQ(fel1.code, 1640) << name;
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
