// A REZ workspace for the console's tests: command lines handed to the
// one-line entries, the console monitor fed from memory, the output kept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {

class RezConsoleTest : public PhaseTest {
 protected:
  static constexpr i64 kTypedInput = 55;

  // Runs a line through gscmnd (or gscmnd2) and returns the call's output.
  std::string line(std::string text, bool whole = false) {
    const std::size_t before = output().size();
    i64 pos = 0;
    if (whole) {
      gscmnd2(text, pos, w, Ws());
    } else {
      gscmnd(text, pos, w, Ws());
    }
    return output().substr(before);
  }
  // Runs the console monitor on the typed lines; the module number it
  // returns.
  i64 monitor(const std::string& typed, std::vector<std::string> modules = {"SYS", "TDB", "REZ"}) {
    for (std::string& m : modules) m = fixed_width(m, 40);
    UnitInput input(kTypedInput, typed);
    const i64 saved = sgteio.input();
    sgteio.input() = kTypedInput;
    i64 module = 99;
    gsmon(module, static_cast<i64>(modules.size()), modules.data(), w, Ws());
    sgteio.input() = saved;
    return module;
  }
  // Answers questions asked outside a monitor from the typed lines.
  template <class F>
  void typed(const std::string& lines, F&& run) {
    UnitInput input(kTypedInput, lines);
    const i64 saved = sgteio.input();
    sgteio.input() = kTypedInput;
    run();
    sgteio.input() = saved;
  }
  i64 count_of(const std::string& text, const std::string& piece) {
    i64 n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
  i64 element_count() { return w[rezh::kElementCount]; }
  bool has_element(std::string_view name) {
    KeepPendingError kept;
    i64 index = 0;
    gsela(name, index, w);
    const bool found = !error_pending();
    reserr();
    return found;
  }
};

}  // namespace vn::testing
