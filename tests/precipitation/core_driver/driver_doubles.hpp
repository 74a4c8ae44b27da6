// Stand-ins for the stages that the isothermal driver calls (equilibria,
// nucleation, growth, step control, mass balance, result files and the
// messages to the host): this program's definitions stand in front of the
// library's, so that each driver path can be taken on a bare set-up with
// scripted answers. What the stages were asked is logged in call order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct DriverDoubles {
  // "tkfini", "tkaddw <kind>", "save <kind>", "tkload", "reinisim",
  // "warning <text>", "information <text>", in call order.
  std::vector<std::string> log;
  // The result file name (tkwio) at each tkfini.
  std::vector<std::string> started_files;
  // The flag the matrix equilibria return, and the temperature (condition
  // word 12) at each of their calls.
  i64 equilibrium_flag = 0;
  std::vector<double> equilibrium_temperatures;
  // iprscr0: 1 when no class can nucleate.
  i64 cannot_nucleate = 0;
  // setidis2 leaves an error (the initial distributions cannot be set).
  bool distributions_fail = false;
  // nucbgrow's failure flag.
  i64 growth_fails = 0;
  // The first step (jqgdtn0) and every later one (jqgetdt), s.
  double first_step = 0.0;
  double step = 1e99;
  // The mass balance's factors in turn (0 accepts), then 0; its status
  // flag; the steps it was given (time-record word 14).
  std::vector<double> factors;
  i64 balance_flag = 0;
  std::vector<double> balanced_steps;
  i64 balances = 0;
  // Called with the number of each mass balance (from 1) before it answers.
  std::function<void(i64)> on_balance;

  void reset() { *this = DriverDoubles{}; }
  bool logged(const std::string& entry) const;
  // Position of the first entry that begins with `prefix` (-1: none).
  long position(const std::string& prefix) const;
};

DriverDoubles& driver_doubles();

}  // namespace vn::testing
