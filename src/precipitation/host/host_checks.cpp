/*
 * Checks what a host hands to the setters and turns names into record addresses. A check that
 * refuses its input records a numbered error through tkserr and returns false or 0; result() later
 * reads that error and clears it. The record look-ups and the growth-model check start from
 * root(), which ready() refreshes, so ready() has to succeed before them. The look-ups first
 * resolve the name to a phase index and composition set, then walk a record chain no further than
 * the count stored for the set-up.
 */
#include "precipitation/host/host_checks.hpp"

#include <algorithm>
#include <cmath>

#include "precipitation/core/growth_rates.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/host/host.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn::precipitation_host {

Ws workspace() { return tkapid.workspace(); }
Ws rova3() { return p3pwrk(); }
Ws rez() {
  // The REZ words lie inside the p3pwrk workspace, from kRezFirstWord on. With no such workspace
  // the result is an empty Ws, not an offset from nothing.
  const Ws main = p3pwrk();
  return main ? Ws(main.at(kRezFirstWord)) : Ws();
}
Ws scratch() { return vokstp(); }

bool ready() {
  if (tkapid.workspace_initiated() != 1) {
    tkserr("TK WORKSPACE NOT INITIATED", 1);
    return false;
  }
  // ftinit sets both flags; until a set-up is allocated there is no root
  // record to work on, which counts as the data structures missing.
  const i64 head = workspace()[kRootWord];
  // The flag alone does not suffice: ftinit sets it while the root word is still 0.
  if (tkapid.structures_initiated() != 1 || head <= 0) {
    tkserr("DATASTRUCTURES NOT INITIATED", 2);
    return false;
  }
  // Written only on success, so a refused call leaves the former root address in place.
  tkapid.root() = head;
  return true;
}

i64 root() { return tkapid.root(); }

// The code is fetched before reserr clears the error state. A second call straight after therefore
// returns 0.
i64 result() {
  i64 code = 0;
  if (!tkcer2(code)) return 0;
  reserr();
  return code;
}

i64 zero_result() {
  result();
  return 0;
}

// The cut at the NUL comes first, so that blanks standing before it become trailing ones and are
// dropped too.
std::string_view until_nul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Blanks are not merged: "FE C  CR" with n = 4 gives "FE", "C", "" and "CR". With too few names
// the last slot takes what is left: "FE C" with n = 3 gives "FE", "" and "C".
std::vector<std::string> split_names(std::string_view text, i64 n, std::size_t width) {
  text = until_nul(text);
  if (text.size() > kListWidth) text = text.substr(0, kListWidth);
  std::vector<std::string> names;
  std::size_t pos = 0;
  for (i64 i = 1; i <= n; ++i) {
    std::string_view name;
    if (i == n) {
      name = pos < text.size() ? text.substr(pos) : std::string_view();
    } else {
      const std::size_t blank = text.find(' ', pos);
      if (blank == std::string_view::npos) {
        // A missing blank: an empty name, the position kept.
        name = {};
      } else {
        name = text.substr(pos, blank - pos);
        pos = blank + 1;
      }
    }
    names.emplace_back(name.substr(0, std::min(name.size(), width)));
  }
  return names;
}

bool pasteable(std::string_view name) {
  // The "@" is refused only in front; further in it passes, as does an empty name.
  const bool bad = name.find_first_of(";!, ") != std::string_view::npos ||
                   (!name.empty() && name.front() == '@');
  if (bad) tkserr(concat({"ILLEGAL CHARACTER IN NAME: ", name}), 1235);
  return !bad;
}

void no_such_phase() { tkserr("NO SUCH PHASE INDEX IN LIST", 3); }

bool phase_named(std::string_view name, i64& iph, i64& ics) {
  // Must be read before the look-up. With an error already pending, a new one could not be told
  // from it, so only the index then decides; index 0 counts as found.
  const bool earlier = error_pending();
  get_phas_comp_ind(name, iph, ics, rez());
  return iph >= 0 && (earlier || !error_pending());
}

bool phase_given(std::string_view name, i64& iph, i64& ics) {
  if (phase_named(name, iph, ics)) return true;
  record_engine_error(concat({"NO PHASE NAMED ", to_upper(trim_blanks(name))}), kUnknownPhaseCode);
  return false;
}

// A pending error with a blank message is a mixed case: it keeps its own code but takes the text
// given here.
void record_engine_error(std::string_view message, i64 code) {
  const std::string_view pending = error_pending() ? trim_blanks(fel2.message) : std::string_view();
  if (pending.empty()) {
    tkserr(message, error_pending() ? fel1.code : code);
  } else {
    tkserr(pending, fel1.code);
  }
}

bool usable_value(double value, Usable kind, std::string_view setting) {
  // The finite test is needed beside the comparisons, since infinity would pass both of them. Zero
  // passes NotNegative and fails Positive.
  const bool usable = std::isfinite(value) && (kind == Usable::Finite || (kind == Usable::Positive ? value > 0.0 : value >= 0.0));
  if (!usable) {
    const std::string_view demand = kind == Usable::Positive  ? " MUST BE FINITE AND ABOVE ZERO"
                                    : kind == Usable::Finite  ? " MUST BE FINITE"
                                                              : " MUST BE FINITE AND NOT NEGATIVE";
    tkserr(concat({setting, demand}), kUnusableValueCode);
  }
  return usable;
}

bool usable_temperature(double t) {
  if (!usable_value(t, Usable::Positive, "TEMPERATURE")) return false;
  if (t <= kHighestTemperature) return true;
  tkserr("TEMPERATURE TOO HIGH", kUnusableValueCode);
  return false;
}

bool usable_end_time(double end) {
  // Tested ahead of usable_value, which would refuse zero with code 13 instead of 9.
  if (end == 0.0) {
    tkserr("END SIMULATION TIME EQUAL TO ZERO", 9);
    return false;
  }
  if (!usable_value(end, Usable::Positive, "END SIMULATION TIME")) return false;
  if (end <= kLongestEndTime) return true;
  tkserr("END SIMULATION TIME TOO LARGE", kUnusableValueCode);
  return false;
}

i64 find_precipitate(std::string_view phase) {
  const Ws w = workspace();
  i64 iph = 0;
  i64 ics = 0;
  if (!phase_named(phase, iph, ics)) {
    no_such_phase();
    return 0;
  }
  const i64 nprec = condition_of(root(), w)[pcond::kPrecipitates];
  // Each way of naming gets a full walk before the next is tried, so a match by an earlier one
  // wins even when a later one would fit a record nearer the head of the chain.
  for (const SetNamed by : kSetNamings) {
    i64 walked = 0;
    for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root())[proot::kFirstPrecipitate])) {
      // Bounds the walk by the stored count: with two precipitates, a third link is never
      // examined.
      if (++walked > nprec) break;
      if (is_named_phase(p, iph, ics, by, w)) return p;
    }
  }
  no_such_phase();
  return 0;
}

i64 find_precipitate_class(std::string_view phase, i64 class_number) {
  const Ws w = workspace();
  i64 iph = 0;
  i64 ics = 0;
  if (!phase_named(phase, iph, ics)) {
    no_such_phase();
    return 0;
  }
  const i64 nprec = condition_of(root(), w)[pcond::kPrecipitates];
  for (const SetNamed by : kSetNamings) {
    i64 walked = 0;
    for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root())[proot::kFirstPrecipitate])) {
      if (++walked > nprec) break;
      if (!is_named_phase(p, iph, ics, by, w)) continue;
      // Set to 0 for each precipitate, so that a class found for one cannot be taken for
      // another's. A matching name without the class does not end the search.
      i64 k = 0;
      getclpn(p, class_number, k, w);
      if (k > 0) return k;
    }
  }
  no_such_phase();
  return 0;
}

bool growth_models_serve_system() {
  const Ws w = workspace();
  // Two elements suit every growth model, so the chain is not walked. With three, a single class
  // at kBinary or below refuses the whole system.
  if (element_count(root(), w) == 2) return true;
  const i64 total = getnsize(root(), w);
  i64 walked = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root())[proot::kFirstClass])) {
    if (++walked > total) break;
    if (ClassView(w, k)[pclass::kGrowthModel] <= pgrowth::kBinary) {
      tkserr("THIS IS NOT A BINARY SYSTEM!", kNotBinaryCode);
      return false;
    }
  }
  return true;
}

i64 find_class(std::string_view phase, i64 class_number) {
  const Ws w = workspace();
  i64 iph = 0;
  i64 ics = 0;
  if (!phase_named(phase, iph, ics)) {
    no_such_phase();
    return 0;
  }
  const i64 total = getnsize(root(), w);
  for (const SetNamed by : kSetNamings) {
    i64 walked = 0;
    for (const i64 k : chain<ClassRecord>(w, RootView(w, root())[proot::kFirstClass])) {
      if (++walked > total) break;
      const ClassView c(w, k);
      // The name is compared through the precipitate record that the class points to, the number
      // with the class's own site-kind field.
      if (is_named_phase(c[pclass::kPrecipitate], iph, ics, by, w) && c[pclass::kSiteKind] == class_number) {
        return k;
      }
    }
  }
  no_such_phase();
  return 0;
}

}  // namespace vn::precipitation_host
