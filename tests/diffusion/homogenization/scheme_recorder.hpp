// A recorder in front of the interpolation scheme's branch entries, the
// ROVA-3 command line and the species and phase names: branches live in a
// small table, every call is logged, and an error can be injected.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct RecordedBranch {
  i64 number = 0;
  std::vector<i64> ints;      // t/p conditions and constants, discretization, resolution
  std::vector<double> reals;  // T and P values and ranges
  std::vector<i64> axes, status;
  std::vector<double> amount, x_min, x_max;
  std::vector<std::string> texts;
  bool unreadable = false;  // its properties cannot be queried
  bool texts_unreadable = false;
};

struct SchemeRecorder {
  std::vector<RecordedBranch> branches;
  std::vector<std::string> log;
  i64 next_number = 1;
  // An engine error raised by the command line holding this text.
  std::string failing_command;
  // An engine error raised when this function text is registered.
  std::string failing_function;
  i64 phase_addition_error = 0;
  i64 init_branch_error = 0;
  // Equilibrium calculations (qequil and the "COMP-EQ" line) that fail,
  // counted from 1 over both.
  std::vector<i64> failing_equilibria;
  i64 equilibria = 0;
  // State-variable values that qgval answers (others are 0), and the
  // element indices that gsela knows (others are an error).
  std::map<std::string, double> values;
  std::map<std::string, i64> elements;
  // Phase names that gsphb answers (others "PH" + index), and the one
  // phase structure that gsphs and getnosl answer for every phase: site
  // ratios and constituent species per sublattice; the zero-volume species
  // and the molar volume.
  std::map<i64, std::string> phase_names;
  std::vector<double> sites;
  std::vector<std::vector<i64>> constituents;
  std::vector<i64> zero_volume;
  double molar_volume = 0.0;
  // When set, the state, element, phase-structure and volume queries and
  // the ROVA-3 set-up calls below qstart reach the engine instead (the
  // tests that read a real system).
  bool use_engine = false;
  void equilibrium(const std::string& what);
  RecordedBranch* find(i64 number);
};

extern SchemeRecorder scheme_recorder;

}  // namespace vn::testing
