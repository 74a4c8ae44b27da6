// A MAP set-up: the store file in a temporary place, the tracer probe on,
// the map state and helpers for systems without conditions.
#pragma once

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "zuvo/stepmap/stepmap_fixture.hpp"
#include "zuvo/stepmap/tracer_probe.hpp"

namespace vn::testing {

class MapTest : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_name_ = sstfil.current;
    file_ = std::filesystem::temp_directory_path() /
            ("vn_map_" + std::to_string(::getpid()) + ".ROVA3");
    copy_to_width(sstfil.current, file_.string());
    tracer_probe() = TracerProbe{};
    tracer_probe().on = true;
    fresh();
  }
  void TearDown() override {
    tracer_probe() = TracerProbe{};
    sstfil.current = saved_name_;
    std::filesystem::remove(file_);
    StepMapTest::TearDown();
  }

  // Reads the system into a fresh data model without any condition; the electron component
  // of the shared files is suspended and its potential fixed.
  void bare(const std::string& tdb, const std::string& elements) {
    EquilibriumTest::TearDown();
    EquilibriumTest::SetUp();
    load(shared_tdb(tdb), elements);
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    fresh();
  }

  // The condition record of "variable", 0 when there is none.
  i64 condition_of(const std::string& variable) {
    i64 pos = 1;
    i64 c = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(variable + " ", pos, c, no_index, indices, z, w);
    const double one = 1.0;
    return iqfcon(1, c, indices, &one, z, w);
  }

  // An axis on the condition of "variable" (set first with `value`).
  i64 axis_on(i64 slot, const std::string& variable, double value, double lo, double hi,
              double step) {
    condition(variable, value);
    return set_axis(slot, condition_of(variable), lo, hi, step, value, 1);
  }

  i64 list_count(i64 list) {
    i64 n = 0;
    for (i64 r = first_of_list(list); r > 0; r = z[r]) ++n;
    return n;
  }
  i64 first_of_list(i64 list) {
    const i64 head = z[z[r3h::kCurrent] + eqw::kStoreSlot];
    return head > 0 ? z[head + savedh::first(list) - 1] : 0;
  }

  Ws mapkod() { return Ws(map_.data()); }

  // The current equilibrium with its second stable phase held at zero
  // amount as the only start point of the axes set before, no store file;
  // a result store of n words.
  Ws only_start_point(i64 n = 20000) {
    istfil.in_use = 0;
    qaxnum(z, w);
    i64 fixed = 0;
    double amount = 0.0;
    qmbxph1(eq(), 1, fixed, amount, z, w);
    EXPECT_GT(fixed, 0);
    qsseql(3, 0, z, w);
    EXPECT_EQ(code(), 0) << message();
    return new_store(n);
  }

  std::array<i64, 10> map_{};
  std::string saved_name_;
  std::filesystem::path file_;
};

}  // namespace vn::testing
