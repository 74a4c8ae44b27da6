// The phase options of ADVANCED_OPTIONS: major constituents and new
// composition sets of a phase in the REZ workspace (with the ROVA-3 side
// brought up to date), the Gibbs energy addition of a phase set of the
// current equilibrium and its listing, and the phase set that STEP and MAP
// treat as present.
#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/console/console_answers.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/listed_phase_names.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameLength = 24;
constexpr std::size_t kAnswerLength = 80;
constexpr i64 kNoSuchSymbol = 1600;
constexpr i64 kIllegalSet = 1110;
// An addition whose value is the number itself.
constexpr i64 kConstantAddition = -1;

Rova3ConsoleState& state() { return rova3_console_state(); }

// The phase named by the answer to the question: its index and record, or
// false with the look-up's error.
bool ask_phase(std::string_view prompt, i64& pos, Ws g, i64& phase, i64& rec) {
  std::string name(kNameLength, ' ');
  gparcd(prompt, state().line, pos, 1, name, " ", filhlp);
  if (error_pending()) return false;
  ixnamp(to_upper(without_line_end(name)), rezh::kPhaseTable, phase, rec, g);
  return !error_pending();
}

// An error reported at once and cleared.
void report_and_clear() {
  i64 code = 0;
  sg1err(code);
  reserr();
}

// True when nothing but blanks follows the position on the line.
bool line_exhausted(const std::string& line, i64 pos) {
  const std::size_t from = static_cast<std::size_t>(std::max<i64>(pos, 0));
  return from >= line.size() || line.find_first_not_of(' ', from) == std::string::npos;
}

// The majors of the phase's newest set: its number is not asked while the
// line holds answers; at the end of the line it is announced and the
// questions prompt.
void majors_of_new_set(i64& pos, i64 rec, i64 set, Ws g) {
  std::string& line = state().line;
  if (line_exhausted(line, pos)) {
    std::fill(line.begin(), line.end(), ' ');
    line[1] = ',';
    pos = 0;
    console_message(list_directed({"Give for composition set ", set}));
  }
  i64 p = pos < 1 ? -1 : -pos;
  gsetmj(line, p, rec, g);
  pos = p < 0 ? -p : p;
  reserr();
}

// The majors of set 1 after new sets: "1" is the next answer on the line.
void majors_of_first_set(i64& pos, i64 rec, Ws g) {
  std::string& line = state().line;
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, " You must set major constituents in the first \"composition set\" also");
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(line.size())));
  const std::string rest = line.substr(from);
  line = fixed_width(concat({"  1 ", rest}), line.size());
  pos = 0;
  gsetmj(line, pos, rec, g);
  if (error_pending()) report_and_clear();
}

// The ROVA-3 side after new or fewer composition sets: the new REZ stamp
// taken over; with several equilibria the workspace starts again with
// equilibrium 1, otherwise the current one gets records for the new sets.
CommandEnd update_rova3(Rova3Call& c) {
  Rova3ConsoleState& st = state();
  i64 flag = 0;
  st.kgsama = kgsame(flag, c.rez);
  st.kept_components = 0;
  const i64 equilibria = chain(c.rova3, c.rova3[r3h::kEquilibria]).count();
  if (equilibria <= 1) {
    const i64 eq = iqpreq(c.rova3);
    if (eq == 0) return CommandEnd::check;
    qnewpb(eq, c.rova3, c.rez);
    return CommandEnd::check;
  }
  qinit(c.rova3[2], c.rova3);
  if (error_pending()) return CommandEnd::check;
  qcinit(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  if (c.experiment()) return CommandEnd::loop;
  return complete_reinitiation(c, 0) ? CommandEnd::loop : CommandEnd::check;
}

}  // namespace

CommandEnd major_constituents_option(Rova3Call& c, i64& pos) {
  i64 phase = 0;
  i64 rec = 0;
  if (!ask_phase("Phase name: ", pos, c.rez, phase, rec)) return CommandEnd::check;
  gsetmj(state().line, pos, rec, c.rez);
  reserr();
  return CommandEnd::loop;
}

CommandEnd new_composition_set_option(Rova3Call& c, i64& pos) {
  i64 phase = 0;
  i64 rec = 0;
  if (!ask_phase("Phase with miscibility gap: ", pos, c.rez, phase, rec)) return CommandEnd::check;
  i64 wanted = 0;
  gparid("New highest set number ", state().line, pos, wanted, c.rez[rec + phw::kSets] + 1, filhlp);
  if (error_pending()) return CommandEnd::check;
  wanted = std::max<i64>(wanted, 1);
  bool failed = false;
  while (!failed && c.rez[rec + phw::kSets] != wanted) {
    if (c.rez[rec + phw::kSets] > wanted) {
      delcs(phase, c.rez);
    } else {
      i64 set = c.rez[rec + phw::kSets] + 1;
      newcs(phase, set, c.rez);
      if (!error_pending()) majors_of_new_set(pos, rec, c.rez[rec + phw::kSets], c.rez);
    }
    if (error_pending()) {
      report_and_clear();
      failed = true;
    }
  }
  if (!failed) majors_of_first_set(pos, rec, c.rez);
  return update_rova3(c);
}

CommandEnd phase_addition_option(Rova3Call& c, i64& pos) {
  std::string& line = state().line;
  std::string name(kAnswerLength, ' ');
  if (!ask_or_none("Phase with addition: ", line, pos, 1, name)) return CommandEnd::check;
  i64 phase = 0;
  i64 set = 0;
  qpname(without_line_end(name), phase, set, c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  i64 loc = 0;
  qffind(loc, phase, set, c.rova3);
  if (error_pending()) return CommandEnd::check;
  std::string answer(kAnswerLength, ' ');
  if (!ask_or_none("Addition to G per mol formula unit: ", line, pos, 1, answer)) {
    return CommandEnd::check;
  }
  const std::string text = to_upper(without_line_end(answer));
  i64 code = 0;
  double value = 0.0;
  if (!text.starts_with("NONE")) {
    i64 at = 1;
    getrel(text, at, value);
    if (!error_pending()) {
      code = kConstantAddition;
    } else {
      reserr();
      value = 0.0;
      code = iqcons(text, c.rova3);
      if (code <= 0) {
        st2err(kNoSuchSymbol, "QBQUIM", "NO SUCH CONST/VAR DEFINED");
        return CommandEnd::check;
      }
    }
  }
  qsphad(loc, code, value, c.rova3);
  return CommandEnd::check;
}

CommandEnd list_phase_addition_option(Rova3Call& c) {
  qphadw(output_unit(), c.rova3, c.rez);
  return CommandEnd::check;
}

// The set after "#" must be a digit 1 to 9: STEP and MAP index the phase
// records with it.
CommandEnd present_phase_option(Rova3Call& c, i64& pos) {
  std::string def = "NONE";
  if (qbpp.present_phase > 0) {
    std::string name(kNameLength, ' ');
    gsphb(name, qbpp.present_phase, c.rez);
    if (error_pending()) {
      reserr();
    } else {
      def = concat(
          {trim_blanks(name), "#", std::string(1, static_cast<char>('0' + qbpp.present_set))});
    }
  }
  std::string answer(kNameLength, ' ');
  gparcd("Phase name", state().line, pos, 1, answer, def, filhlp);
  if (error_pending()) return CommandEnd::check;
  std::string name = without_line_end(answer);
  i64 set = 0;
  const std::size_t hash = name.find('#');
  if (hash != std::string::npos) {
    const char digit = hash + 1 < name.size() ? name[hash + 1] : ' ';
    if (digit < '1' || digit > '9') {
      st2err(kIllegalSet, "QBQUIM", "ILLEGAL COMPOSITION SET NUMBER");
      return CommandEnd::check;
    }
    set = digit - '0';
    name.resize(hash);
  }
  qbpp.present_set = set;
  i64 phase = 0;
  listed_phase(name, phase, c.rez);
  if (error_pending() || phase <= 0) {
    reserr();
    console_message(list_directed({"No phase set present"}));
    qbpp.present_phase = 0;
    return CommandEnd::loop;
  }
  qbpp.present_phase = phase;
  if (set >= 1) {
    console_message(list_directed({"Composition set ", set}));
  } else {
    qbpp.present_set = 1;
  }
  return CommandEnd::loop;
}

}  // namespace vn
