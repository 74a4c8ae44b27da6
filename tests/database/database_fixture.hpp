// A private database folder for each test (its name holds "data"), the
// database module's state set back to "nothing read yet", and the console
// output captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/bridge.hpp"
#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "support/support.hpp"

namespace vn::testing {

inline std::string shared_tdb(const std::string& name) {
  return std::string(VN_SHARED_TDB_DIR) + "/" + name;
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_units_ = sgteio;
    saved_folder_ = dbdir.text;
    reserr();
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_test_data_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    set_database_directory(folder_.string());
    forget_databases();
    capture_ = std::make_unique<UnitCapture>(kOut);
    set_output_unit(kOut);
    set_error_unit(kOut);
    sgteio.list() = 50;
  }
  void TearDown() override {
    capture_.reset();
    set_preferred_run_mode(1);
    for (i64 unit = 50; unit <= 60; ++unit) unit_close(unit);
    sgteio = saved_units_;
    dbdir.text = saved_folder_;
    forget_databases();
    reserr();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  static void forget_databases() {
    tdb002 = Tdb002Block{};
    tdb001 = Tdb001Block{};
    tdbbo1.count = 0;
    tdbbo1.default_index = 0;
    tdbscn.banner_written = false;
  }

  // Writes a file into the database folder and returns its path.
  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = folder_ / name;
    std::ofstream(p) << text;
    return p.string();
  }

  // Opens a database through sgtbeg; returns the mode it leaves.
  i64 open(i64 mode, const std::string& choice = "", bool append = false) {
    text_ = fixed_width(choice, 256);
    pos_ = 0;
    i64 m = mode;
    sgtbeg(text_, pos_, Ws(), m, append);
    return m;
  }

  // Output written since the last call.
  std::string fresh() {
    const std::string all = capture_->text();
    std::string out = all.substr(std::min(mark_, all.size()));
    mark_ = all.size();
    return out;
  }

  i64 code() const { return fel1.code; }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  std::string message() const { return std::string(trim_blanks(fel2.message)); }

  // Element, species and phase names of the tables, trimmed.
  static std::vector<std::string> names(TdbNameTable& table, i64 count) {
    std::vector<std::string> out;
    for (i64 k = 1; k <= count; ++k) out.emplace_back(trim_blanks(table[k]));
    return out;
  }

  static constexpr i64 kOut = 66;
  std::filesystem::path folder_;
  std::string text_;
  i64 pos_ = 0;

 private:
  SgteioBlock saved_units_;
  std::string saved_folder_;
  std::unique_ptr<UnitCapture> capture_;
  std::size_t mark_ = 0;
};

}  // namespace vn::testing
