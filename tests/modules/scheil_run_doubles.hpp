// The Scheil run tests look at what the stepping loop asks of the library:
// this program stands in front of the library's step equilibrium, its
// interrupt test, its value look-up, its result-store lines and its
// averaging of the run's states (the library's functions are
// interposable). Unarmed, each call is handed on to the library unchanged.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct ScheilRunDoubles {
  // One call of the step equilibrium: T and the total amount N at the
  // call, and its two switches.
  struct Calculation {
    double t = 0.0;
    double n = 0.0;
    bool global = false;
    bool check = false;
  };
  // Noted from the start of the stepping loop on (the loop's own set-up
  // included); cleared when the loop starts.
  std::vector<Calculation> calculations;
  bool in_loop = false;
  // When set and it returns true, the calculation fails (7856) instead of
  // running.
  std::function<bool(const Calculation&)> fail;

  // The interrupt test answers 1 on this call (counted from 1), and -1
  // before; 0 hands every call on.
  i64 abort_on_call = 0;
  i64 abort_calls = 0;

  // Scripted values: a name found here is answered with its value without
  // asking the library; one in `failing` fails with an error.
  std::map<std::string, double> values;
  std::vector<std::string> failing;
  std::vector<std::string> asked;
  bool script_values = false;

  // T of every point stored in the result store, and the number of blocks
  // begun.
  std::vector<double> stored_points;
  i64 blocks = 0;

  // The states of the run as the averaging receives them (the solid
  // accumulated): T, the moles of every component in the liquid and in
  // all entries together, and the phases present.
  struct State {
    double t = 0.0;
    std::vector<double> liquid;
    std::vector<double> total;
    std::vector<std::pair<i64, i64>> present;
    // Every entry with its moles and accumulated amount.
    struct Entry {
      i64 phase = 0;
      i64 set = 0;
      double accumulated = 0.0;
      std::vector<double> moles;
    };
    std::vector<Entry> entries;
  };
  std::vector<State> states;
  i64 liquid_phase = 0;

  void clear() { *this = ScheilRunDoubles{}; }
};

ScheilRunDoubles& scheil_run_doubles();

// The number of entries of workspace list `list` in the store file of the
// last Scheil run (the file named in sstfil), read through the save-file
// reader; a file that cannot be opened fails the calling test.
i64 scheil_store_entries(i64 list);

}  // namespace vn::testing
