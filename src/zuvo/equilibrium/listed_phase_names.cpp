/*
 * Finds the phase for a typed name, first by the ordinary look-up and then, if that fails with
 * 1115, by cutting off the last underscore part and comparing the name with what the phase's sets
 * are listed as. The first error is kept aside meanwhile and raised again when no set matches.
 */
#include "zuvo/equilibrium/listed_phase_names.hpp"

#include <string>

#include "rez/data/data.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

// The error of a phase name that names no phase.
constexpr i64 kNoSuchPhaseName = 1115;

}  // namespace

void listed_phase(std::string_view name, i64& phase, Ws g) {
  if (name.find('&') != std::string_view::npos) {
    gspha(name, phase, g);
    return;
  }
  remembered_dgspha(name, phase, g);
  if (fel1.code != kNoSuchPhaseName) return;
  const std::string_view text = trim_blanks(name);
  const std::size_t label = text.rfind('_');
  // Without a part before the underscore there is no base name to try, and error 1115 is still
  // pending for the caller.
  if (label == std::string_view::npos || label == 0) return;
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(72, ' ');
  sg3err(code, routine, message);
  reserr();
  i64 base = 0;
  dgspha(text.substr(0, label), base, g);
  if (!error_pending() && (gstsph(phase_bit::kBccOrderLabel, base, g) ||
                           gstsph(phase_bit::kFccOrderLabel, base, g))) {
    // The name one of its sets is listed with now, less the set number.
    const std::string typed = to_upper(text);
    // Everything from '#' on is dropped before comparing, so a set shown as BCC_4SL_B2#2 matches
    // bcc_4sl_b2. The whole name must agree, even where the look-up accepted a shortened base.
    for (i64 set = 1; set <= nocs(base, g) && !error_pending(); ++set) {
      std::string shown(26, ' ');
      gsphbo(shown, base, set, g);
      const std::string_view listed = trim_blanks(shown);
      if (listed.substr(0, listed.find('#')) == typed) {
        phase = base;
        return;
      }
    }
  }
  reserr();
  st2err(code, trim_blanks(routine), trim_blanks(message));
}

}  // namespace vn
