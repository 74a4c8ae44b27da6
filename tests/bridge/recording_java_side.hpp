// A Java side that records every call made to it and answers with values
// that a test chooses. The test program defines the engine's api_java_
// routines itself, so the library's calls reach these instead.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct RecordingJavaSide {
  // One line per call: the method name and its arguments.
  std::vector<std::string> calls;
  // Answers: getters' value, six-value results, phase names by index, the
  // total length of a listing, the bytes of the serialised state.
  double value = 0.0;
  std::map<std::string, double> value_of;  // by method, over value
  std::array<double, 6> six{};
  std::map<i64, std::string> names;
  i64 list_total = 0;
  i64 state_bytes = 0;
  // Arguments kept whole: GSPYF lists, PUTTP pairs with the temperature
  // that the own REZ held at the call, listing slices, database texts,
  // copied byte counts.
  std::vector<std::vector<double>> lists;
  std::vector<std::array<double, 3>> tp;
  std::vector<std::pair<i64, i64>> slices;
  std::vector<std::string> texts;
  std::vector<i64> copied;

  void reset() { *this = RecordingJavaSide(); }
  bool called(std::string_view prefix) const {
    for (const std::string& c : calls) {
      if (c.starts_with(prefix)) return true;
    }
    return false;
  }
};

RecordingJavaSide& java_side();

}  // namespace vn::testing
