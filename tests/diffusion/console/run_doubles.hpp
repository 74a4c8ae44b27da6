// The two models that SIMULATE_REACTION runs, replaced in this program by
// doubles (the library's functions are interposable) that note each call
// with the settings the run sees and, unless a test holds them, hand it on
// to the library's routine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct ModelCall {
  std::string model;        // "CLASSIC" (dmnsr) or "HOMOGENIZATION" (mrxwsinit)
  double implicity = 0.0;   // main-record word 75
  i64 check_interface = 0;  // main-record word 63
  i64 selection = 0;        // header word 33
  i64 limited = 0;          // settings root word 17
};

struct RunDoubles {
  std::vector<ModelCall> calls;
  bool hold_classic = false;         // dmnsr notes the call and runs nothing
  bool hold_homogenization = false;  // mrxwsinit likewise
  // What a held homogenization run does to the diffusion workspace before
  // it returns, and the error it returns with.
  std::function<void(Ws)> homogenization_effect;
  i64 homogenization_error = 0;
  void clear() { *this = RunDoubles{}; }
  std::vector<std::string> models() const;
};

RunDoubles& run_doubles();

}  // namespace vn::testing
