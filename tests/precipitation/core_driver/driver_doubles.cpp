/*
 * Answers the driver's stage calls from one shared DriverDoubles object: a test sets values there,
 * runs the driver, then reads the log and the recorded lists. Stages with empty bodies leave the
 * workspaces as they are, and the failure settings make others raise an error through st2err. The
 * object outlives a test, so it has to be reset between runs, or old log entries and the balance
 * count carry over into the next one.
 */
#include "precipitation/core_driver/driver_doubles.hpp"

#include <cstdint>
#include <string>

#include "precipitation/precipitation.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn::testing {

DriverDoubles& driver_doubles() {
  static DriverDoubles d;
  return d;
}

bool DriverDoubles::logged(const std::string& entry) const {
  for (const std::string& e : log) {
    if (e == entry) return true;
  }
  return false;
}

long DriverDoubles::position(const std::string& prefix) const {
  for (std::size_t i = 0; i < log.size(); ++i) {
    // rfind limited to position 0 matches only at the start of an entry, so "warning TTT" finds a
    // longer warning, while logged() needs the whole entry.
    if (log[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace vn::testing

using vn::testing::driver_doubles;

// The host's message events (1000 information, 1001 warning).
extern "C" void cfpmsg(const std::int64_t* code, const char* text, std::int64_t length) {
  // The length bounds the copy, so the text needs no terminating null.
  const std::string t(text, static_cast<std::size_t>(length));
  driver_doubles().log.push_back((*code == 1001 ? "warning " : "information ") + t);
}

namespace vn {

void inisim(i64, Ws, Ws, Ws, Ws) {}
void reinisim(i64& flag, i64, Ws, Ws, Ws, Ws w) {
  auto& d = driver_doubles();
  const i64 root = w[kRootWord];
  d.log.emplace_back("reinisim");
  // One entry per call, so the list shows the order in which the driver visited its temperatures.
  d.equilibrium_temperatures.push_back(condition_of(root, w)[pcond::kTemperature]);
  flag = d.equilibrium_flag;
}
void inicomp(Ws) {}
void setidis2(i64, Ws, Ws, Ws, Ws) {
  // There is no status argument; the failure shows only in the error record.
  if (driver_doubles().distributions_fail) st2err(2115, "SETIDIS2", "EMPTY HISTOGRAM");
}
void nucl(i64, i64, Ws, Ws, Ws, Ws) {}
void nucl1(i64, i64, Ws, Ws, Ws, Ws) {}
i64 iprscr0(i64, i64, Ws, Ws, Ws) { return driver_doubles().cannot_nucleate; }
void prtscrn(i64, i64, i64, Ws, Ws, Ws) {}
void prnodrf(i64, i64, Ws, Ws, Ws) { driver_doubles().log.emplace_back("prnodrf"); }
void nucbgrow(i64, i64, i64& failed, Ws, Ws, Ws, Ws) {
  // The failure is reported twice, by the flag and by error 3411. The same setting makes growrate,
  // which has no flag, raise 2118.
  failed = driver_doubles().growth_fails;
  if (failed != 0) st2err(3411, "GROWRATE", "FAILED");
}
void disbin(i64, i64, i64, Ws) {}
void jqgetdt(i64, i64, double& dt, i64& phase, i64& set, i64& limit, double, Ws) {
  // The default of 1e99 s exceeds any end time used, leaving the driver to cut the step to the
  // time remaining.
  dt = driver_doubles().step;
  phase = 0;
  set = 1;
  limit = 0;
}
// Only dt is written; the two unnamed references keep the caller's values.
void jqgdtn0(i64, i64, double& dt, i64&, i64&, Ws) { dt = driver_doubles().first_step; }
void updatr(i64, i64, double, Ws, i64, Ws) {}
void kzgetdjt(i64, i64, double, double& dn, Ws) { dn = 0.0; }
void updatpn(i64, i64, double, Ws) {}
void setrmin(i64, i64, Ws, Ws, Ws, Ws) {}
void nucgrid(i64, i64, Ws, Ws, Ws, Ws) {}
void growrate(i64, i64, double, Ws, Ws, Ws, Ws) {
  if (driver_doubles().growth_fails != 0) st2err(2118, "GROWRATE", "NO GROWTH RATE");
}
void updgrain(i64, i64, double, Ws) {}
void delbin(i64, i64, Ws) {}
void jqrebin(i64, i64, Ws) {}
void massblt2(i64& stop, i64, i64 first_state, double& factor, Ws, Ws, Ws, Ws w) {
  auto& d = driver_doubles();
  const TimeView tr(w, StateView(w, first_state)[pstate::kTimeRecord]);
  // Recorded ahead of the callback, so a change that on_balance makes to the time record does not
  // alter this entry.
  d.balanced_steps.push_back(tr[ptime::kStep]);
  // k counts from 0 while the callback sees the raised count: the first call passes 1 and uses
  // factors[0]. With factors {0.5}, the second call has k = 1 and gets 0.0.
  const std::size_t k = static_cast<std::size_t>(d.balances++);
  if (d.on_balance) d.on_balance(d.balances);
  factor = k < d.factors.size() ? d.factors[k] : 0.0;
  stop = d.balance_flag;
}
void tksave(i64 kind, i64, i64&, Ws, Ws, Ws) { driver_doubles().log.push_back("save " + std::to_string(kind)); }
// The end save is a final save (kind 1) that keeps the newest record.
void tksave_end(i64, i64&, Ws, Ws, Ws) { driver_doubles().log.push_back("save 1"); }
void tkfini() {
  driver_doubles().log.emplace_back("tkfini");
  // The name is copied at the call, since the driver changes tkwio.result_file from one
  // temperature or rate to the next.
  driver_doubles().started_files.emplace_back(trim_blanks(tkwio.result_file));
}
void tkaddw(i64 kind, Ws, Ws, Ws) { driver_doubles().log.push_back("tkaddw " + std::to_string(kind)); }
void tkload(Ws, Ws, Ws) { driver_doubles().log.emplace_back("tkload"); }
void tkfilebreak(i64&, i64, i64 series, Ws, Ws, Ws) {
  driver_doubles().log.push_back("tkfilebreak " + std::to_string(series));
}

}  // namespace vn
