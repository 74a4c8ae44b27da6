// The common flow of the getters that compare the two Gibbs energy
// systems: the comparison record of a getter and the flows of a one-value
// phase getter and of a REZ-wide getter under their routing codes.
#pragma once

#include <memory>
#include <string_view>

#include "rez/data/result_comparison.hpp"
#include "support/run_modes.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/types.hpp"

namespace vn {

// A record with the tag, one real compared (d1) or six (da1).
inline ComparisonRecord& getter_record(std::unique_ptr<ComparisonRecord>& slot,
                                       std::string_view tag, int slot_used, i64 count) {
  ComparisonRecord& r = comparison_record(slot);
  copy_to_width(r.tag, tag);
  r.counts.fill(0);
  r.counts[static_cast<std::size_t>(slot_used - 1)] = count;
  return r;
}

// The common flow of a one-value phase getter. java and own store into
// their argument; tag builds the comparison tag (only under code 14).
// Returns the routing code; under code 14 the record holds both values.
template <class Java, class Own, class Tag>
i64 phase_getter(i64 phase, Ws w, double& value, std::unique_ptr<ComparisonRecord>& slot,
                 Java java, Own own, Tag tag) {
  const i64 code = get_phase_getter_run_mode(phase, w);
  if (code == kRouteOwn) {
    own(value);
    return code;
  }
  java(value);
  if (code == kRouteJava) return code;
  ComparisonRecord& r = getter_record(slot, tag(), cmp_slot::kD1, 1);
  r.current.d1 = value;
  save_intermediate(r);
  own(value);
  if (error_pending()) return code;
  r.current.d1 = value;
  compare_results(r);
  return code;
}

// REZ-wide getters returning a value (R*T, R): under code 14 the own value
// is compared only when it is not negative.
template <class Java, class Own>
inline double rez_getter(Ws w, std::unique_ptr<ComparisonRecord>& slot, std::string_view tag,
                  bool java_serves, Java java, Own own) {
  const i64 code = get_run_mode();
  if (code == kRouteOwn) return own(w);
  double value = 0.0;
  if (code == kRouteJava) {
    if (!java_serves) return own(w);
    java(value);
    return value;
  }
  java(value);
  ComparisonRecord& r = getter_record(slot, tag, cmp_slot::kD1, 1);
  r.current.d1 = value;
  save_intermediate(r);
  value = own(w);
  if (error_pending() || value < 0.0) return value;
  r.current.d1 = value;
  compare_results(r);
  return value;
}

}  // namespace vn
