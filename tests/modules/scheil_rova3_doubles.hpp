// The Scheil tests look at the ROVA-3 command lines and iterations that the
// Scheil routines start: this program stands in front of the library's
// qthiss and qmjbsv1 (the library's functions are interposable), and the
// one qequic recorder of the program (command_entry_recorders.cpp) also
// notes its lines here. Unless a test arms a script, each call is noted
// and handed on to the library.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct ScheilDoubles {
  // The qequic lines since the last clear, from their first non-blank
  // character to their last.
  std::vector<std::string> lines;
  // When set, called with each qequic line instead of the library; the
  // library runs the line as well when it returns true.
  std::function<bool(const std::string&)> on_line;
  // When set, called after each of the library's qthiss with its outputs;
  // a test may change them or set an error.
  std::function<void(i64& add, i64& remove)> after_iteration;
  i64 iterations = 0;
  // The global minimiser's calls by mode (the test, 30, and the full
  // minimisation, 0); when set, called after the library's test with its
  // list of missing phases.
  i64 global_tests = 0;
  i64 global_minimisations = 0;
  std::function<void(i64* newphl)> after_global_test;
  // The events handed to a graphical host (code, text from its first
  // non-blank character, trailing blanks cut); exceptions come first as
  // code -1 entries.
  std::vector<std::pair<i64, std::string>> host_events;
  void clear() { *this = ScheilDoubles{}; }
};

ScheilDoubles& scheil_doubles();

}  // namespace vn::testing
