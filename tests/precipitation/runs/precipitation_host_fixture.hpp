// A host session of the precipitation module: the module made afresh
// around each test and its pending error read as a host reads it; and the
// console host in a folder of its own beside it, for what a test computes
// at the vn prompt.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "api/host_session_fixture.hpp"
#include "api/vn_ft.h"
#include "common/console_host_fixture.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

class PrecipitationHost : public HostSession {
 protected:
  static std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }
  static void fresh_module() {
    tkapid.workspace_initiated() = 0;
    tkapid.structures_initiated() = 0;
    tkapid.workspace()[kRootWord] = 0;
    tkrerr();
    clmessc();
    setabort(0);
    reserr();
  }
  static std::string module_message() {
    std::string buffer(80, ' ');
    std::int64_t code = -1;
    ::ftcerr(buffer.data(), &code, len(buffer));
    return std::string(trim_blanks(buffer.substr(0, buffer.find('\0'))));
  }
};

// The console host with a private folder of its own.
class ConsoleRunner : public ConsoleHost {
 public:
  void start() { SetUp(); }
  void finish() { TearDown(); }
  RunResult run(const std::string& input) { return vn(input); }
  const std::filesystem::path& folder() const { return dir_; }

 private:
  void TestBody() override {}
};

}  // namespace vn::testing
