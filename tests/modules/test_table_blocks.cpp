// Table blocks of experiment files read by the table reader: the head, the
// rows with their value forms, the sequence of equilibrium numbers, the
// ends of a block and the errors of the head and the rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/modules.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

class TableBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    char pattern[] = "/tmp/vn-table-blocks-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    unit_close(kUnit);
    reserr();
    fs::remove_all(dir_);
  }

  // Reads the head (TABLE_HEAD command `command`) and then every line the
  // block delivers; the file holds the lines after the TABLE_HEAD line.
  std::vector<std::string> read(const std::string& command, const std::string& file_text) {
    const fs::path file = dir_ / "table.POP";
    std::ofstream(file) << file_text;
    unit_close(kUnit);
    EXPECT_TRUE(unit_open(kUnit, file.string(), UnitAccess::read));
    UnitCapture out(output_unit());
    std::vector<i64> units = {kUnit, 0};
    std::string line = fixed_width(command, 512);
    counter_ = 0;
    on_ = false;
    std::vector<std::string> lines;
    qstabh(Ws(units.data()), line, counter_, on_);
    for (int guard = 0; on_ && fel1.code == 0 && guard < 100; ++guard) {
      qstabx(Ws(units.data()), line, counter_, on_);
      if (fel1.code == 0) lines.emplace_back(trim_blanks(line));
    }
    out_ = out.text();
    return lines;
  }
  std::string message() const { return std::string(trim_blanks(fel2.message)); }

  static constexpr i64 kUnit = 61;
  fs::path dir_;
  i64 counter_ = 0;
  bool on_ = false;
  std::string out_;
};

TEST_F(TableBlocks, EveryRowRepeatsTheHeadWithItsValues) {
  const auto lines = read("TABLE_HEAD 7",
                          "set-condition ignored\n"
                          "CREATE_NEW_EQUILIBRIUM @@,1\n"
                          "$ a comment in the head\n"
                          "SET_CONDITION T=@1 X(C)=@2\n"
                          "COMMENT @3 AT @1\n"
                          "TABLE_VALUES\n"
                          "$ T X text\n"
                          "1000 0.01 'A B'\n"
                          "\n"
                          "1100 '0.02' @Q\n"
                          "1200 \" \"\n"
                          "TABLE_END\n");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "CREATE_NEW_EQUILIBRIUM 0007,1", "SET_CONDITION T=1000 X(C)=0.01",
                       "COMMENT A B AT 1000",
                       "CREATE_NEW_EQUILIBRIUM 0008,1", "SET_CONDITION T=1100 X(C)=0.02",
                       "COMMENT Q AT 1100",
                       // Double quotes repeat the row before.
                       "CREATE_NEW_EQUILIBRIUM 0009,1", "SET_CONDITION T=1200 X(C)=0.02",
                       "COMMENT Q AT 1200", ""}));
  EXPECT_FALSE(on_);
  EXPECT_TRUE(out_.find("LINE") != std::string::npos && out_.find("IGNORED") != std::string::npos)
      << out_;
  // Every raw line of the file is counted.
  EXPECT_EQ(counter_, 12);

  // A row naming the next command ends the block and is delivered; the
  // sequence goes on.
  const auto more = read("TABLE_HEAD", "CREATE_NEW_EQUILIBRIUM @@\nTABLE_VALUES\n1\nSAVE\n");
  EXPECT_EQ(more, (std::vector<std::string>{"CREATE_NEW_EQUILIBRIUM 0010", "SAVE"}));
}

TEST_F(TableBlocks, ErrorsOfTheHeadAndTheRows) {
  struct Case {
    const char* text;
    i64 code;
    const char* routine;
    const char* message;
  };
  for (const Case& c : {
           Case{"CREATE_NEW_EQUILIBRIUM 1\nCREATE_NEW 2\nTABLE_VALUES\n", 7778, "QSTABH",
                "SECOND EQUIL BEFORE TABLE VALUES"},
           Case{"CREATE_NEW_EQUILIBRIUM @1\nTABLE_VALUES\n1 2\n3\n", 4, "PARSBS",
                "NOT THE SAME NUMBER OF COLUMNS"},
           Case{"CREATE_NEW_EQUILIBRIUM @X\nTABLE_VALUES\n1\n", 7777, "PARSBS",
                "TABLE REFERENCE NOT FOLLOWED BY NUMBER"},
           Case{"CREATE_NEW_EQUILIBRIUM @16\nTABLE_VALUES\n1\n", 7777, "PARSBS",
                "NO SUCH TABLE COLUMN"},
           Case{"CREATE_NEW_EQUILIBRIUM 1\nTABLE_VALUES\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n",
                3, "PARSBS", "TOO MANY COLUMNS"},
           Case{"CREATE_NEW_EQUILIBRIUM 1\n", 1, "RAWINL", "END OF FILE"},
       }) {
    read("TABLE_HEAD 1", c.text);
    EXPECT_EQ(fel1.code, c.code) << c.text;
    EXPECT_EQ(trim_blanks(fel2.name), c.routine) << c.text;
    EXPECT_EQ(message(), c.message) << c.text;
    EXPECT_FALSE(on_) << c.text;
    reserr();
  }
  // More than 80 head lines end the reading with an error.
  std::string head = "CREATE_NEW_EQUILIBRIUM 1\n";
  for (int k = 0; k < 80; ++k) head += "SET_CONDITION T=1\n";
  read("TABLE_HEAD", head + "TABLE_VALUES\n1\n");
  EXPECT_EQ(message(), "TOO MANY LINES AFTER A NEW_EQUIL");
}

}  // namespace
}  // namespace vn::testing
