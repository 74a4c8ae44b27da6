// The table double of ROVA-3's values, conditions and statuses.
#include "diffusion/homogenization/rova3_value_double.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "diffusion/homogenization/scheme_recorder.hpp"
#include "support/support.hpp"

namespace vn {
namespace testing {
// Puts four routines in front of ROVA-3's own and picks one of three paths at each call. The armed
// flag is tested first and wins: the call is then answered or logged from rova3_values. Otherwise
// scheme_recorder decides, either passing the call on to the library or keeping it in the
// recorder's own tables and log.
Rova3Values rova3_values;
}  // namespace testing

using testing::rova3_values;
using testing::scheme_recorder;

namespace {
// RTLD_NEXT searches the objects loaded after this one, so it finds the library's routine and not
// the definition here. The cast is unchecked: F must match the signature in the mangled name.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// Unarmed, the four answer as the scheme recorder's stand-ins (qgval from
// its values, the others only logged) unless the recorder hands its
// queries to the engine.
void qgval(std::string_view name, double& value, Ws w, Ws g) {
  if (!rova3_values.armed && !scheme_recorder.use_engine) {
    const auto it = scheme_recorder.values.find(std::string(name));
    value = it == scheme_recorder.values.end() ? 0.0 : it->second;
    return;
  }
  if (!rova3_values.armed) {
    // Static, so the symbol is looked up at the first forwarded call only.
    static const auto f = real<void (*)(std::string_view, double&, Ws, Ws)>(
        "_ZN2vn5qgvalESt17basic_string_viewIcSt11char_traitsIcEERdNS_2WsES5_");
    return f(name, value, w, g);
  }
  // The answer function comes before the tables and sees the conditions dscond has stored so far.
  if (rova3_values.answer) {
    value = rova3_values.answer(std::string(name));
    return;
  }
  const auto& rounds = rova3_values.rounds;
  // Equilibria count from 1, and 0 is read as 1. With two rounds, the fifth equilibrium takes
  // min(5, 2) - 1 = 1, the last table.
  const std::size_t n = static_cast<std::size_t>(std::max<i64>(testing::scheme_recorder.equilibria, 1));
  const auto& table = rounds.empty() ? rova3_values.values : rounds[std::min(n, rounds.size()) - 1];
  const auto it = table.find(std::string(name));
  value = it == table.end() ? 0.0 : it->second;
}

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  if (!rova3_values.armed && !scheme_recorder.use_engine) {
    scheme_recorder.log.push_back("dscond " + text + "=" + std::to_string(value));
    return;
  }
  if (!rova3_values.armed) {
    static const auto f = real<void (*)(const std::string&, double, Ws, Ws)>(
        "_ZN2vn6dscondERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEdNS_2WsES8_");
    return f(text, value, rova3, rez);
  }
  rova3_values.log.push_back(concat({"dscond ", text, " ", std::to_string(value)}));
  // Keeps the latest value for each text, while the log keeps each call in order.
  rova3_values.conditions[text] = value;
}

void dsetst(i64 phase, i64 set, i64 status, Ws rova3, Ws store, Ws rez) {
  if (!rova3_values.armed && !scheme_recorder.use_engine) {
    scheme_recorder.log.push_back("dsetst " + std::to_string(phase) + " " + std::to_string(set) +
                                  " " + std::to_string(status));
    return;
  }
  if (!rova3_values.armed) {
    static const auto f = real<void (*)(i64, i64, i64, Ws, Ws, Ws)>("_ZN2vn6dsetstElllNS_2WsES0_S0_");
    return f(phase, set, status, rova3, store, rez);
  }
  // Only the log changes: an armed status never reaches the engine.
  rova3_values.log.push_back(concat({"dsetst ", std::to_string(phase), " ", std::to_string(set), " ",
                                     std::to_string(status)}));
}

void qseleq(i64 number, Ws w) {
  if (!rova3_values.armed && !scheme_recorder.use_engine) {
    scheme_recorder.log.push_back("qseleq " + std::to_string(number));
    return;
  }
  if (!rova3_values.armed) {
    static const auto f = real<void (*)(i64, Ws)>("_ZN2vn6qseleqElNS_2WsE");
    return f(number, w);
  }
  // Shares the log with dscond and dsetst, so a test can check the order of calls across the
  // three.
  rova3_values.log.push_back(concat({"qseleq ", std::to_string(number)}));
}

}  // namespace vn
