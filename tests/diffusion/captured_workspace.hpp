// A bare diffusion workspace of a given size (header words laid out by
// winit, nothing else), with the output and error units sent to one
// capture so that a test reads what a routine wrote. Each test program
// names its own unit number.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {

template <i64 Unit, i64 Words>
class CapturedDiffusionWorkspace : public ::testing::Test {
 protected:
  static constexpr i64 kWords = Words;
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(Unit);
    set_error_unit(Unit);
    capture_ = std::make_unique<UnitCapture>(Unit);
    reserr();
    start(Words);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
  }
  // A fresh workspace of `words` words in place of the one in use.
  void start(i64 words) {
    words_.assign(static_cast<std::size_t>(words) + 1, 0);
    iw = Ws(words_.data(), words);
    winit(words, dws::kHeaderWords, iw);
  }

  Ws iw;
  std::vector<i64> words_;
  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

}  // namespace vn::testing
