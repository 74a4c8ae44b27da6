// The diffusion monitor's tests look at the calls that reach its handlers:
// this program replaces the library's handlers (the library's functions
// are interposable) by doubles that note each call and then, unless a test
// says otherwise, hand it on to the library's own routine.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct HandlerCall {
  std::string routine;     // the handler's name, upper case
  std::string line;        // the command line from the position handed in (dselts, dentcs
                           // and the region, grid, phase and composition handlers)
  i64 pos = 0;             // that position; dprmp4's anchor word
  i64 points = 0;          // volken_check_grid's grid-point number; dentcs_scheil's
                           // profile points; dprmp4's region record
  double bound = 0.0;      // volken_check_grid's bound
  i64 no_questions = 0;    // voksmr's vokio as handed in
  i64 count = 0;           // nghelp's command count
};

struct MonitorDoubles {
  std::vector<HandlerCall> calls;
  bool forward = true;  // hand each call on to the library's routine
  void clear() {
    calls.clear();
    forward = true;
  }
  // The routine names of the calls, in order.
  std::vector<std::string> routines() const;
};

MonitorDoubles& monitor_doubles();

}  // namespace vn::testing
