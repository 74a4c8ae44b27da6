#include "zuvo/console/calculation_kind.hpp"

#include "support/record_chain.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// A condition code that fixes a composition-like quantity: codes of 10 and
// above except those ending in 1 up to 140 (the amounts N and B of a
// component, which only scale the system).
bool composition_code(i64 c) { return c >= 10 && (c % 10 != 1 || c > 140); }

}  // namespace

i64 ip3iso(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  const i64 list = eq > 0 ? w[eq + eqw::kAxes] : 0;
  if (eq <= 0 || list <= 0) {
    qispax.count = 0;
    return 0;
  }
  const i64 table = w[list + axl::kTable];
  const i64 slots = std::min<i64>(w[list + axl::kSlots], axl::kMaxAxes);
  i64 axes = 0;
  i64 records[axl::kMaxAxes] = {};
  for (i64 s = 1; table > 0 && s <= slots; ++s) {
    const i64 a = w[table + s];
    if (a > 0 && w[a + axw::kCondition] != 0) records[axes++] = a;
  }
  qispax.count = axes;
  if (axes == 1) {
    const i64 kind = w[list + axl::kDiagramKind];
    return kind == 2 || kind == -100 || kind == -101 ? kind : -1;
  }
  if (axes != 2) return 0;
  i64 fixed = 0;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == 1 && composition_code(w[c + cnw::kCode])) ++fixed;
  }
  i64 on_axes = 0;
  for (i64 i = 0; i < axes; ++i) {
    if (composition_code(w[records[i] + axw::kCode])) ++on_axes;
  }
  return on_axes < fixed ? 1 : 0;
}

}  // namespace vn
