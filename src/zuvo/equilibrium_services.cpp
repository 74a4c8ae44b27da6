/*
 * Keeps one process-wide set of equilibrium numbers, which qcreeq fills, qseleq checks and
 * qforget_equilibria empties; the number selected is not remembered.
 */
#include "zuvo/equilibrium_services.hpp"

#include <algorithm>
#include <set>

#include "rez/rez.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
std::set<i64>& equilibria() {
  static std::set<i64> numbers;
  return numbers;
}
}  // namespace

void qseleq(i64 number, Ws /*rova3*/) {
  if (equilibria().count(number) == 0) st2err(1000, "QSELEQ", "NO SUCH EQUILIBRIUM");
}

void qcreeq(i64 number) { equilibria().insert(number); }

void qforget_equilibria() { equilibria().clear(); }

i64 iqfri(Ws /*rova3*/) { return 0; }

void qgval(std::string_view /*variable*/, double& value, Ws /*rova3*/, Ws /*rez*/) { value = 0.0; }

void qphasw(std::string& text, i64& pos, i64 phase, i64 set, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, phase, rez);
  const std::string piece = std::string(trim_blanks(name)) + "#" + std::to_string(set);
  // pos counts from 0 and is clamped into text. The name overwrites what stands there and text
  // never grows: "LIQUID#1" with 5 characters left is cut to "LIQUI".
  const std::size_t at = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(text.size())));
  text.replace(at, std::min(piece.size(), text.size() - at), piece.substr(0, text.size() - at));
  pos = static_cast<i64>(at + std::min(piece.size(), text.size() - at));
}

}  // namespace vn
