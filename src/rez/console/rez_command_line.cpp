#include "rez/console/rez_command_line.hpp"

#include "rez/console/phase_additions.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "rez/console/quasichemical_options.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GSCMND";

// The next word of the line after pos (blanks and commas separate words);
// pos ends on the word's last character.
std::string next_word(std::string_view line, i64& pos) {
  std::size_t p = static_cast<std::size_t>(std::max<i64>(pos, 0));
  while (p < line.size() && (line[p] == ' ' || line[p] == ',')) ++p;
  const std::size_t start = p;
  while (p < line.size() && line[p] != ' ' && line[p] != ',') ++p;
  pos = static_cast<i64>(p);
  return to_upper(line.substr(start, p - start));
}

bool abbreviates(std::string_view word, std::string_view name) {
  if (word.empty()) return false;
  bool exact = false;
  std::string w(word);
  std::replace(w.begin(), w.end(), '-', '_');
  return labbr(w, name, exact);
}

// A ";" followed by anything but blanks and "!" starts a second command.
bool chains(std::string_view text) {
  const std::size_t semi = text.find(';');
  if (semi == std::string_view::npos) return false;
  const std::size_t more = text.find_first_not_of(" ;:!", semi);
  return more != std::string_view::npos;
}

double next_real_or(std::string_view line, i64& pos, double fallback) {
  i64 p = pos;
  const std::string word = next_word(line, p);
  if (word.empty()) return fallback;
  double value = 0.0;
  i64 q = 0;
  getrel(word, q, value);
  if (error_pending()) return fallback;
  pos = p;
  return value;
}

// Replaces an older addition of the same type and links the new record at
// the head of the phase's chain.
void link_addition(i64 rec, i64 lad, Ws w) {
  const i64 type = w[lad + 1];
  i64 at = rec + phw::kAdditions;
  for (i64 steps = 0; w[at] > 0 && steps < 1000; ++steps) {
    const i64 add = w[at];
    if (w[add + 1] == type) {
      w[at] = w[add];
      break;
    }
    at = add;
  }
  w[lad] = w[rec + phw::kAdditions];
  w[rec + phw::kAdditions] = lad;
}

void magnetic(std::string_view line, i64& pos, i64 rec, std::string_view name, Ws w) {
  const bool bcc = name.find("BCC") != std::string_view::npos;
  const double aff = next_real_or(line, pos, bcc ? -1.0 : -3.0);
  const double p = next_real_or(line, pos, bcc ? 0.4 : 0.28);
  i64 lad = 0;
  gscmgn(lad, p, aff, w);
  if (error_pending() || lad <= 0) return;
  link_addition(rec, lad, w);
}

}  // namespace

void gscmnd_database_line(std::string& line, i64& pos, Ws rez, Ws /*diffusion*/, i64 length) {
  const std::size_t used = static_cast<std::size_t>(std::clamp<i64>(length, 0, static_cast<i64>(line.size())));
  const std::string_view text = std::string_view(line).substr(0, used);
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(used)));
  if (chains(text.substr(from))) {
    st2err(1000, kRoutine, "COMMAND CHAINING NOT ALLOWED");
    return;
  }
  i64 p = pos;
  const std::string command = next_word(text, p);
  if (!abbreviates(command, "AMEND_PHASE_DESCRIPTION")) {
    st2err(1000, kRoutine, concat({"ILLEGAL COMMAND IN DATABASE TEXT ", command}));
    return;
  }
  const std::string phase = next_word(text, p);
  i64 index = 0;
  gzpha(phase, index, rez);
  i64 rec = 0;
  if (!error_pending()) ixind(index, rezh::kPhaseTable, rec, rez);
  if (error_pending() || rec <= 0) {
    reserr();
    st2err(1000, kRoutine, concat({"NO SUCH PHASE ", phase}));
    return;
  }
  const std::string option = next_word(text, p);
  if (abbreviates(option, "MAGNETIC_ORDERING")) {
    magnetic(text, p, rec, phase, rez);
  } else if (abbreviates(option, "MAJOR_CONSTITUENT")) {
    // The answers end at the line's ";".
    std::string answers(text.substr(0, std::min(used, text.find(';'))));
    gsetmj(answers, p, rec, rez);
  } else if (abbreviates(option, "GLASS_TRANSITION")) {
    amend_glass_transition(rec, index, rez);
  } else if (abbreviates(option, "ZRO2_TRANSITION")) {
    amend_zro2_transition(rec, index, rez);
  } else if (abbreviates(option, "DISORDERED_PART")) {
    std::string answers(text);
    gzdis2(answers, p, rec, rez);
  } else if (!amend_quasichemical(option, text, p, rec, rez)) {
    st2err(1000, kRoutine, concat({"ILLEGAL COMMAND IN DATABASE TEXT ", option}));
    return;
  }
  pos = p;
}

}  // namespace vn
