// A program's view of the programming interface: its own REZ and ROVA-3
// arrays, a private installation folder whose database directory names
// public TDB files, the engine started on them, and the interface's output
// and error units pointed at a capture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "support/support.hpp"

namespace vn::testing {

// Base for tests that call the kz routines directly. SetUp starts the engine on fresh arrays and a
// private folder, and TearDown puts the global state back. GoogleTest builds a new object for each
// test, so arrays, capture and read mark start afresh, while the engine's global blocks outlive
// the object and have to be reset by hand.
class InterfaceTest : public ::testing::Test {
 protected:
  static constexpr i64 kRezWords = 1'000'000;
  static constexpr i64 kRova3Words = 1'000'000;
  static constexpr i64 kOut = 66;

  void SetUp() override {
    // Kept before kzini3 is given another folder, so that TearDown can restore it for later tests
    // in the process.
    saved_folder_ = dbdir.text;
    static int serial = 0;
    // The process id separates test programs running at once, the serial number the tests within
    // one program.
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_kz_data_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    // directory_text is virtual; called from SetUp rather than a constructor, it reaches a derived
    // class's override.
    write("vn_initd.tdb", directory_text());
    forget_databases();
    // Both arrays get their full size here, so the pointers handed out by rez() and rova3() stay
    // valid through the test.
    rez_.assign(static_cast<std::size_t>(kRezWords), 0);
    rova3_.assign(static_cast<std::size_t>(kRova3Words), 0);
    reserr();
    kzini3(folder_.string(), folder_.string(), kRezWords, kRova3Words, rez(), rova3());
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    capture_ = std::make_unique<UnitCapture>(kOut);
    // Both units share one capture, so errors and output appear in the order written.
    kzsio("OUTPUT", kOut);
    kzsio("ERROR", kOut);
  }

  void TearDown() override {
    capture_.reset();
    sioini();
    for (i64 unit = 50; unit <= 60; ++unit) unit_close(unit);
    dbdir.text = saved_folder_;
    forget_databases();
    reserr();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The directory file: two public databases.
  virtual std::string directory_text() const {
    return "CUNI " + shared("cuni_nims.tdb") + " Cu-Ni !\nALZN " + shared("alzn_mey.tdb") +
           " Al-Zn !\n";
  }

  static std::string shared(const std::string& name) {
    return std::string(VN_SHARED_TDB_DIR) + "/" + name;
  }

  static void forget_databases() {
    tdb002 = Tdb002Block{};
    tdb001 = Tdb001Block{};
    tdbbo1.count = 0;
    tdbbo1.default_index = 0;
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = folder_ / name;
    std::ofstream(p) << text;
    return p.string();
  }

  // Opens a database, selects the elements and reads the system.
  void read_system(const std::string& database, const std::vector<std::string>& elements) {
    kzopdb(database, rez(), rova3());
    for (const std::string& e : elements) kzdefel(e, rez(), rova3());
    kzgdat(rez(), rova3());
    // Output is pointed at the capture again after the read, before the test goes on.
    kzsio("OUTPUT", kOut);
    // A failed assertion returns from read_system only; the calling test continues unless it
    // checks HasFatalFailure.
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.name) << ": " << trim_blanks(fel2.message);
  }

  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }

  i64 code() const { return fel1.code; }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  std::string message() const { return std::string(trim_blanks(fel2.message)); }
  bool written() const { return fel3.written == 1; }

  // Output written since the last call.
  std::string fresh() {
    const std::string all = capture_->text();
    // The min keeps substr from throwing if the capture is shorter than the mark. With 120
    // characters already read and 150 now present, the last 30 are returned.
    std::string out = all.substr(std::min(mark_, all.size()));
    mark_ = all.size();
    return out;
  }

  std::string phase_name(i64 index) {
    std::string name(26, ' ');
    kzgpn(index, name, rez(), rova3());
    return std::string(trim_blanks(name));
  }

  std::filesystem::path folder_;
  std::vector<i64> rez_;
  std::vector<i64> rova3_;

 private:
  std::string saved_folder_;
  std::unique_ptr<UnitCapture> capture_;
  std::size_t mark_ = 0;
};

}  // namespace vn::testing
