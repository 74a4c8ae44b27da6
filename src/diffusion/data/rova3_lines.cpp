#include "diffusion/data/rova3_lines.hpp"

#include "numerics/solver_status.hpp"
#include "support/error_state.hpp"
#include "support/reused_text.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {
constexpr std::size_t kNameField = 40;
}  // namespace

bool run_rova3_line(std::string_view text, Ws p3, Ws ws2, Ws rez) {
  // The text is handed on whole and without blank padding: the entry cuts
  // its commands at ";" and copies each into its own blank-padded command
  // buffer, and a blank rest or the end of the text both give it the "!"
  // that ends the line, so blanks behind the text would change nothing but
  // the time spent passing over them.
  // The text is copied into storage kept from one line to the next: the
  // engine sends its lines by the thousand, and the entry only reads it.
  ReusedText buffer(0);
  std::string& line = buffer.text();
  line.assign(text);
  i64 pos = 0;
  vokdbg.failure_code = 0;
  qequic(line, pos, p3, ws2, rez, static_cast<i64>(line.size()));
  return !error_pending() && vokdbg.failure_code == 0;
}

bool one_command_item(std::string_view text, std::string_view routine) {
  if (text.find(';') == std::string_view::npos && text.find('!') == std::string_view::npos &&
      (text.empty() || text.front() != '@')) {
    return true;
  }
  st2err(1235, routine, concat({"ILLEGAL CHARACTER IN NAME: ", text}));
  return false;
}

std::string rova3_phase_text(i64 iph, i64 ics, Ws p3, Ws rez) {
  std::string field(kNameField, ' ');
  i64 pos = 1;
  qphasw(iph, ics, field, pos, p3, rez);
  if (error_pending()) return {};
  return std::string(trim_blanks(field));
}

std::string rez_element_name(i64 iel, Ws rez) { return remembered_element_name(iel, rez); }

std::string twelve_digit_text(double value) {
  std::string field(40, ' ');
  i64 pos = 1;
  wrinum(field, pos, 12, 0, value);
  return std::string(trim_blanks(std::string_view(field).substr(0, static_cast<std::size_t>(pos - 1))));
}

}  // namespace vn
