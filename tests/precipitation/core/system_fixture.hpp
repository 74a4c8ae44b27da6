// A set-up on a small thermodynamic system: A, B and the zero-volume C in
// FCC_A1 and BCC_A2 (the boundary fixture's database, read unmodified),
// with a precipitation workspace whose element records are A, B and C in
// that order, C flagged zero-volume from the diffusion data. The ROVA-3
// line double keeps the command lines the routines hand over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/boundary_fixture.hpp"
#include "precipitation/precipitation.hpp"

namespace vn::testing {

class PrecipitationSystem : public BoundaryFixture {
 protected:
  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    tkrerr();
    iniwst(pw);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    tkrerr();
    BoundaryFixture::TearDown();
  }

  // A set-up of precipitates with the given classes on the elements A, B,
  // C; matrix FCC_A1, precipitates BCC_A2 and GRAPH in turn.
  void allocate(const std::vector<i64>& classes) {
    const std::vector<i64> sizes(classes.size(), 1);
    alldat2(root, static_cast<i64>(classes.size()), classes.data(), sizes.data(), 3, pw);
    ASSERT_EQ(code(), 0) << message();
    i64 k = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
      PrecipitationElementView(pw, e)[pelem::kElement] = el(std::string(1, "ABC"[k++]));
    }
    setzer(root, w, pw);
    const TimeView start(pw, RootView(pw, root)[proot::kStartTime]);
    start[ptime::kMatrixPhase] = phase_index("FCC_A1");
    start[ptime::kMatrixSet] = 1;
    const char* phases[] = {"BCC_A2", "GRAPH"};
    k = 0;
    for (const i64 p : chain<PrecipitateRecord>(pw, RootView(pw, root)[proot::kFirstPrecipitate])) {
      PrecipitateView(pw, p)[pprec::kPhase] = phase_index(phases[k++ % 2]);
      PrecipitateView(pw, p)[pprec::kSet] = 1;
    }
    qequic_lines().clear();
  }
  PrecipitationConditionView cond() const { return condition_of(root, pw); }
  i64 element(i64 k) const {
    i64 i = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement])) {
      if (++i == k) return e;
    }
    return 0;
  }
  std::vector<std::string> lines() const { return qequic_lines(); }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

}  // namespace vn::testing
