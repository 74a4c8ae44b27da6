// A double in front of ROVA-3's value look-up, conditions, phase statuses
// and equilibrium selection: while armed, qgval answers from a table (0 for
// a name not in it, or from the answer function) and the others only
// log; unarmed, ROVA-3 answers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vn::testing {

struct Rova3Values {
  bool armed = false;
  std::map<std::string, double> values;
  // When not empty: the table of the n-th equilibrium of the scheme
  // recorder (the last one for later equilibria), instead of `values`.
  std::vector<std::map<std::string, double>> rounds;
  std::vector<std::string> log;
  // While armed: the last value set for each condition, and when given,
  // the answer to every value look-up (instead of the tables), which may
  // read those conditions. Armed, the ROVA-3 command lines are logged here
  // too, in order with the conditions and statuses.
  std::map<std::string, double> conditions;
  std::function<double(const std::string& name)> answer;
};
extern Rova3Values rova3_values;

}  // namespace vn::testing
