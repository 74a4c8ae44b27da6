// The equilibrium console driven in-process over the Fe-C-VA system of
// ZuvoTest: typed lines for the console (qbquim), handed-in lines (qequic,
// qequics), compiled experiment files (qcompm) and the ED_EXP editor
// (qeditm), with what each wrote to the screen and the listing unit.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo_fixture.hpp"

namespace vn::testing {

inline const char* const kModules[] = {"SYS", "TDB", "REZ", "ROVA3", "DIRI"};

class Console : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    saved_allbl2_ = allbl2;
    allbl2.default_input = 5;
    allbl2.default_output = 6;
    allbl2.default_error = 6;
    sioini();
    nglog.unit = -1;
    vnmacro.level = 0;
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    // Every test starts as after a new system.
    rova3_console_state().kgsama = -1;
    for (const char* m : kModules) names_.push_back(fixed_width(m, 40));
    store_.assign(1000, 0);
    fe_c_va();
    char pattern[] = "/tmp/vn-rova3-console-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    allbl2 = saved_allbl2_;
    sioini();
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    ZuvoTest::TearDown();
  }

  // The console on typed lines: returns the next module number.
  i64 console(const std::string& typed) {
    UnitCapture out(6);
    UnitInput in(5, typed);
    i64 next = 99;
    qbquim(next, static_cast<i64>(names_.size()), names_.data(), z, Ws(store_.data()), w, Ws(),
           Ws());
    out_ = out.text();
    return next;
  }
  // qequic on a handed-in line: returns the position after the call.
  i64 line(const std::string& text, bool again = false) {
    UnitCapture out(6);
    UnitInput in(5, "");
    std::string l = text;
    i64 pos = 0;
    if (again) {
      qequics(l, pos, z, Ws(store_.data()), w);
    } else {
      qequic(l, pos, z, Ws(store_.data()), w);
    }
    out_ = out.text();
    return pos;
  }
  // An experiment file compiled (listing on unit 60) or the ED_EXP editor
  // on typed lines.
  void compile(const std::string& file_text) {
    const std::filesystem::path file = dir_ / "exp.POP";
    std::ofstream(file) << file_text;
    ASSERT_TRUE(unit_open(61, file.string(), UnitAccess::read));
    UnitCapture out(6);
    UnitCapture listing(60);
    std::vector<i64> units = {61, 60, 0};
    qcompm(Ws(units.data()), z, Ws(store_.data()), w);
    unit_close(61);
    out_ = out.text();
    listing_ = listing.text();
  }
  void edit(const std::string& typed) {
    UnitCapture out(6);
    UnitInput in(5, typed);
    std::vector<i64> units = {0, 0, 0};
    qeditm(Ws(units.data()), z, Ws(store_.data()), w);
    out_ = out.text();
  }

  std::vector<i64> equilibria() {
    std::vector<i64> numbers;
    for (const i64 r : records(r3h::kEquilibria)) numbers.push_back(z[r + eqw::kNumber]);
    return numbers;
  }
  // Component numbers of the current equilibrium.
  std::vector<i64> components() {
    std::vector<i64> out;
    for (const i64 r : records(eq() + eqw::kComponents)) {
      if (z[r + cmw::kElement] > 0) out.push_back(z[r + cmw::kElement]);
    }
    return out;
  }
  bool keep_sets_bit() { return testb(14, z.at(r3h::kOptions)); }

  std::vector<std::string> names_;
  std::vector<i64> store_;
  std::string out_;
  std::string listing_;
  std::filesystem::path dir_;
  Allbl2Block saved_allbl2_;
};


}  // namespace vn::testing
