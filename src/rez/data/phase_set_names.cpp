/*
 * Builds a phase name with "#" and the set number, or "*" when the look-up fails, and leaves the
 * caller's error state as it was.
 */
#include "rez/data/phase_set_names.hpp"

#include <string>

#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

void qbphn1(i64 phase, i64 set, std::string& text, Ws w) {
  // Keep the caller's pending error aside while the name is looked up.
  const Fel1Block saved1 = fel1;
  const Fel2Block saved2 = fel2;
  const Fel3Block saved3 = fel3;
  // Cleared first, so that the test after gsphb tells of this look-up alone.
  reserr();
  std::string name(24, ' ');
  gsphb(name, phase, w);
  const bool failed = error_pending();
  reserr();
  fel1 = saved1;
  fel2 = saved2;
  fel3 = saved3;

  if (text.empty()) text.assign(26, ' ');
  if (failed) {
    copy_to_width(text, "*");
    return;
  }
  const std::string number =
      (set >= 0 && set <= 9) ? std::string(1, static_cast<char>('0' + set)) : std::to_string(set);
  copy_to_width(text, std::string(trim_blanks(name)) + "#" + number);
}

}  // namespace vn
