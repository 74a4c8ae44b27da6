// A REZ workspace with phases (from the Gibbs energy fixture), the console
// output captured, and the run-mode words, the loaded-database state and
// the recording Java side reset for each test and restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "database/database.hpp"
#include "recording_java_side.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {

class BridgeTest : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    saved_java_ = java_wrapper;
    saved_database_ = tdb002.current;
    saved_compatible_ = tdbbo1.compatible;
    saved_skip_ = omittest.skip;
    java_side().reset();
  }
  void TearDown() override {
    java_wrapper = saved_java_;
    tdb002.current = saved_database_;
    tdbbo1.compatible = saved_compatible_;
    omittest.skip = saved_skip_;
    java_side().reset();
    GibbsTest::TearDown();
  }

  // The preferred system, with a database loaded whose data the Java side
  // can serve (or not).
  void prefer(i64 preferred, bool compatible = true) {
    java_wrapper.preferred_system = preferred;
    tdb002.current = 1;
    tdbbo1.compatible = logical_word(compatible);
  }

  // A one-sublattice phase of FE alone whose G is g J/mol at every T.
  i64 pure_phase(const std::string& name, double g) {
    const i64 rec = phase_rec(name, {1.0}, "FE");
    param("G", name, {"FE"}, {}, {}, {std::to_string(g)});
    return w[rec + phw::kIndex];
  }

  static std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

 private:
  JavaWrapperBlock saved_java_;
  i64 saved_database_ = 0;
  i64 saved_compatible_ = 0;
  i64 saved_skip_ = 0;
};

}  // namespace vn::testing
