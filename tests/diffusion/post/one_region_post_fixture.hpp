// The one-region run of the classic fixtures seen by the post-processor:
// the ideal binary ALPHA (A,B)1 with its region ALPHA#1 in the
// region-name table, a post workspace laid out by the post-processor's
// console, the output captured, and the equilibrium console running the
// lines it gets.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/post/post.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post_records.hpp"

namespace vn::testing {

class OneRegionPost : public OneRegionRun {
 protected:
  static constexpr i64 kOut = 3481;
  using Descriptor = std::array<i64, stvdesc::kWords + 1>;

  void SetUp() override {
    // The equilibria behind diffusivities and thermodynamic factors run
    // in the equilibrium console.
    qequic_runs_lines() = true;
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    saved_output_ = output_unit();
    capture_ = std::make_unique<UnitCapture>(kOut);
    set_output_unit(kOut);
    reset_post_processor_console();
    vokfil.store_file = fixed_width("NONE", 256);
    diri_.assign(40'000, 0);
    std::string line = fixed_width("TIMESTEP", 256);
    i64 next = 0;
    std::vector<i64> scratch(1000, 0);
    cvokps(line, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws(), next);
    ASSERT_EQ(fel1.code, 0) << message();
    pstcel.cell = 1;  // the run's cell, as after a store file was read
    regtbl = {};
    regtbl.cell = 1;
    add_region_name("ALPHA", 1);
    gspha("ALPHA", alpha_, rez());
    gsela("B", b_, rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  void TearDown() override {
    set_output_unit(saved_output_);
    capture_.reset();
    reset_post_processor_console();
    OneRegionRun::TearDown();
    qequic_runs_lines() = false;
  }

  Ws diri() { return Ws(diri_.data()); }
  std::string out() { return capture_->text(); }
  i64 condition(i64 word) { return diri()[diri()[psth::kCurveLabels] + word]; }

  i64 alpha_ = 0, b_ = 0;
  std::vector<i64> diri_;

 private:
  i64 saved_output_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

}  // namespace vn::testing
