/*
 * Passes equilibrium requests to the engine's own body or to the Java side. The computing, status
 * and listing entries read the ZUVO run mode at each call, run one side only and do nothing in any
 * other mode. Conditions differ, as the own body takes them in every mode, and model properties
 * leave the choice to phase_getter.
 */
#include "zuvo/equilibrium/run_mode_entries.hpp"

#include <algorithm>
#include <memory>

#include "bridge/java_side.hpp"
#include "rez/data/getter_routing.hpp"
#include "support/error_state.hpp"
#include "support/run_modes.hpp"

namespace vn {

// The Java call gets no arguments, so result then keeps the value the caller gave it.
void qequil(i64 mode, i64& result, Ws zw, Ws w) {
  const i64 zuvo = get_zuvo_run_mode();
  if (zuvo == kZuvoOwn) native_qequil(mode, result, zw, w);
  else if (zuvo == kZuvoJava) api_java_qequil();
}

// In Java mode all four reference arguments stay as passed in.
void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  const i64 zuvo = get_zuvo_run_mode();
  if (zuvo == kZuvoOwn) native_qthiss(interval, counter, flag, add, remove, zw, w);
  else if (zuvo == kZuvoJava) api_java_qthiss();
}

void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w) {
  const i64 mode = get_zuvo_run_mode();
  if (mode == kZuvoOwn) native_qphsts(phase, set, status, amount, zw, w);
  else if (mode == kZuvoJava) api_java_qphsts();
}

void qwcstr(i64 option, i64 unit, Ws zw, Ws w) {
  const i64 mode = get_zuvo_run_mode();
  if (mode == kZuvoOwn) native_qwcstr(option, unit, zw, w);
  else if (mode == kZuvoJava) api_java_qwcstr();
}

void qwpsts(i64 option, i64 unit, Ws zw, Ws w) {
  const i64 mode = get_zuvo_run_mode();
  if (mode == kZuvoOwn) native_qwpsts(option, unit, zw, w);
  else if (mode == kZuvoJava) api_java_qwpsts();
}

void qwssts(i64 option, i64 unit, Ws zw, Ws w) {
  const i64 mode = get_zuvo_run_mode();
  if (mode == kZuvoOwn) native_qwssts(option, unit, zw, w);
  else if (mode == kZuvoJava) api_java_qwssts();
}

// pos counts from 1: pos 3 sends the text from index 2, and the cap at the line's length keeps
// substr from throwing.
void qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w) {
  if (get_zuvo_run_mode() == kZuvoJava) {
    const std::size_t from = pos < 1 ? 0 : std::min(line.size(), static_cast<std::size_t>(pos - 1));
    api_java_qbsetc(std::string_view(line).substr(from));
  }
  // Must follow the Java call, since it moves pos, where the Java text starts.
  native_qbsetc(line, pos, mode, zw, w);
}

void java_define_components(std::string_view text) {
  if (get_zuvo_run_mode() == kZuvoJava) {
    api_java_define_components(text);
    return;
  }
  st2err(4711, "JAVA_DEFINE_COMPONENTS", "INTERNAL ERROR");
}

void get_property_value(i64 phase, i64 set, std::string_view name, double& value, Ws w) {
  // Static, so one record serves all phases and property names across calls.
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, value, slot, [&](double& x) { api_java_gzaddp(phase, set, name, x); },
      [&](double& x) { native_get_property_value(name, x, w); }, [] { return "getPro"; });
}

}  // namespace vn
