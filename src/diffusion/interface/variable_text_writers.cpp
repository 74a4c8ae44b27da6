#include "diffusion/interface/variable_text_writers.hpp"

#include <algorithm>
#include <string_view>

#include "diffusion/data/phase_lookup.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr i64 kComma = 3;
constexpr std::size_t kElementField = 2;

void write_variable(std::string_view prefix, i64 iph, i64 ics, i64 iel, std::string& text,
                    i64& pos, Ws p3, Ws rez, i64 len) {
  const i64 end = std::min<i64>(len, static_cast<i64>(text.size()));
  for (i64 c = std::max<i64>(pos, 1); c <= end; ++c) text[static_cast<std::size_t>(c - 1)] = ' ';
  // Everything is written inside the first len characters only.
  std::string buffer = text.substr(0, static_cast<std::size_t>(std::max<i64>(end, 0)));
  write_at_most(buffer, pos, prefix);
  // The amounts of the elements in a phase are those of the phase that
  // the equilibrium holds for it (the ordered phase of a disordered part).
  qphasw(equilibrium_phase(iph, rez), ics, buffer, pos, p3, rez);
  if (error_pending()) {
    text.replace(0, buffer.size(), buffer);
    return;
  }
  qdelmw(kComma, buffer, pos);
  std::string name(24, ' ');
  gselb(name, iel, rez);
  if (error_pending()) {
    text.replace(0, buffer.size(), buffer);
    return;
  }
  pos = lens(buffer) + 1;
  write_at_most(buffer, pos, trim_blanks(std::string_view(name).substr(0, kElementField)));
  write_at_most(buffer, pos, ")");
  text.replace(0, buffer.size(), buffer);
}

}  // namespace

void duwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws, Ws p3, Ws rez, i64 len) {
  write_variable("U(", iph, ics, iel, text, pos, p3, rez, len);
}
void dxpwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws, Ws p3, Ws rez, i64 len) {
  write_variable("X%(", iph, ics, iel, text, pos, p3, rez, len);
}
void dwpwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws, Ws p3, Ws rez, i64 len) {
  write_variable("W%(", iph, ics, iel, text, pos, p3, rez, len);
}
void dwwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws, Ws p3, Ws rez, i64 len) {
  write_variable("W(", iph, ics, iel, text, pos, p3, rez, len);
}
void dxwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws, Ws p3, Ws rez, i64 len) {
  write_variable("X(", iph, ics, iel, text, pos, p3, rez, len);
}

}  // namespace vn
