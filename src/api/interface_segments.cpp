#include "api/interface_segments.hpp"

#include <string>

#include "api/interface_state.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// The number of the last equilibrium record, 0 without a current one.
i64 last_equilibrium(Ws rova3) {
  if (rova3[r3h::kCurrent] == 0) return 0;
  i64 last = rova3[rova3[r3h::kCurrent] + eqw::kNumber];
  for (const i64 e : chain(rova3, rova3[r3h::kEquilibria])) last = rova3[e + eqw::kNumber];
  return last;
}

std::string segment_name(std::string_view name) {
  return std::string(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), kKzSegmentNameWidth))));
}

}  // namespace

void qnseg(std::string_view name, i64 mode, Ws rez, Ws rova3) {
  const std::string wanted = segment_name(name);
  const i64 last = last_equilibrium(rova3);
  for (i64 k = 1; k <= last && k <= kKzEquilibria; ++k) {
    if (trim_blanks(ie()[static_cast<std::size_t>(k - 1)]) == wanted) {
      st2err(1100, "KZNSEG", "EQUILIBRUIM ALREADY CREATED");
      return;
    }
  }
  if (last >= kKzEquilibria) {
    st2err(1101, "KZNSEG", "TOO MANY SEGMENTS");
    return;
  }
  std::string& slot = ie()[static_cast<std::size_t>(last)];
  slot = wanted;
  slot.resize(static_cast<std::size_t>(kKzSegmentNameWidth), ' ');
  qneweq(mode, last + 1, rova3, rez);
}

void kznseg(std::string_view name, Ws rez, Ws rova3) { qnseg(name, 2, rez, rova3); }

void kzsseg(std::string_view name, Ws /*rez*/, Ws rova3) {
  const std::string wanted = segment_name(name);
  for (i64 k = 1; k <= kKzEquilibria; ++k) {
    if (trim_blanks(ie()[static_cast<std::size_t>(k - 1)]) == wanted) {
      qseleq(k, rova3);
      return;
    }
  }
  st2err(7010, "KZSSEG", "Illegal segment id");
}

}  // namespace vn
