// A host session for the tests of the host interface's later families: the
// engine started through cfvni3 on a private folder that holds the database
// directory file, and a system read from a public TDB file as a host reads
// it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "api/api.hpp"
#include "api/vn_cf.h"
#include "common/test_helpers.hpp"
#include "database/database.hpp"
#include "support/support.hpp"

namespace vn::testing {

inline std::int64_t text_len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }
inline std::string shared_tdb(const std::string& name) {
  return std::string(VN_SHARED_TDB_DIR) + "/" + name;
}

class HostSession : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_host_session_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_ / "data");
    std::ofstream(folder_ / "data" / "vn_initd.tdb")
        << "CUNI " + shared_tdb("cuni_nims.tdb") + " Cu-Ni !\n";
    log_folder_ = std::make_unique<EnvOverride>("VNTESTPATH", folder_.string());
    forget_databases();
    reserr();
    i64 logging = kFalse;
    const std::string f = folder_.string();
    ASSERT_EQ(::cfvni3(f.data(), f.data(), &logging, text_len(f), text_len(f)), 0)
        << trim_blanks(fel2.message);
  }

  void TearDown() override {
    for (i64 unit = 50; unit <= 60; ++unit) unit_close(unit);
    unit_close(kLogUnit);
    sioini();
    forget_databases();
    reserr();
    log_folder_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  static void forget_databases() {
    tdb002 = Tdb002Block{};
    tdb001 = Tdb001Block{};
    tdbbo1.count = 0;
    tdbbo1.default_index = 0;
  }

  // Opens a user database file, selects the elements and reads the system.
  static void read_system(const std::string& file, const std::string& elements) {
    const std::string open = "USER " + file;
    ASSERT_EQ(::cfopda(open.data(), text_len(open)), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(::cfsele(elements.data(), text_len(elements)), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(::cfgdat(), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }

  static std::string routine() { return std::string(trim_blanks(fel2.name)); }
  static std::string message() { return std::string(trim_blanks(fel2.message)); }

  std::filesystem::path folder_;
  std::unique_ptr<EnvOverride> log_folder_;
};

}  // namespace vn::testing
