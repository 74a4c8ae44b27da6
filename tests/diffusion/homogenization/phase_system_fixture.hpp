// A REZ system read from a small database, its ROVA-3 workspace, and a
// homogenization skeleton whose system record holds element records of the
// chosen elements and one phase record (composition set 1) per named phase.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {

class HomPhaseSystem : public GetDataTest {
 protected:
  static constexpr i64 kDiffusionWords = 20'000;
  static constexpr i64 kRova3Words = 200'000;

  // database: the TDB text; elements: what GET_DATA selects (VA included);
  // run_elements and phases: the system record's elements and pairs.
  void set_up(const char* database, const std::string& elements,
              const std::vector<std::string>& run_elements, const std::vector<std::string>& phases) {
    scheme_recorder.use_engine = true;
    const std::string out = retrieve(file("sys.tdb", database), elements);
    ASSERT_EQ(code(), 0) << message() << out;
    qinit(kRova3Words, p3());
    qcinit(p3(), w);
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
    iw_.assign(kDiffusionWords + 1, 0);
    winit(kDiffusionWords, dws::kHeaderWords, iw());
    s = mrxini(true, iw());
    const RecordView<HomSystemRecord> system(iw(), s.system);
    i64* link = &system[hsys::kFirstElement];
    for (const std::string& name : run_elements) {
      const RecordView<HomElementRecord> e(iw(), take(helem::kWords));
      i64 index = 0;
      gsela(name, index, w);
      e[helem::kRezIndex] = index;
      e.set_text(helem::kName, fixed_width(name, 24));
      *link = e.address();
      link = &e[helem::kNext];
    }
    link = &system[hsys::kFirstPhase];
    for (const std::string& name : phases) {
      const RecordView<HomPhaseRecord> p(iw(), take(hphase::kWords));
      p[hphase::kRezPhase] = phase_index(name);
      p[hphase::kSet] = 1;
      *link = p.address();
      link = &p[hphase::kNext];
    }
    system[hsys::kElements] = static_cast<i64>(run_elements.size());
    system[hsys::kPairs] = static_cast<i64>(phases.size());
    fresh();
  }
  void TearDown() override {
    scheme_recorder.use_engine = false;
    GetDataTest::TearDown();
  }
  Ws iw() { return Ws(iw_.data(), kDiffusionWords); }
  Ws p3() { return Ws(p3_.data()); }
  Ws scratch() { return Ws(scratch2_.data()); }
  i64 take(i64 n) {
    i64 at = 0;
    dtake(at, n, iw());
    return at;
  }

  HomSkeleton s;
  std::vector<i64> iw_;
  std::vector<i64> p3_ = std::vector<i64>(kRova3Words + 1, 0);
  std::vector<i64> scratch2_ = std::vector<i64>(200, 0);
};

}  // namespace vn::testing
