// SELECT_EQUILIBRIUM and CREATE_NEW_EQUILIBRIUM: moving between the
// equilibrium records of the ROVA-3 workspace and adding new ones, with the
// label that every new equilibrium gets and the comment text that the
// experiment compiler collected for the equilibrium current before.
#include <string>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/comment_attachment.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kLabelCharacters = 4;
constexpr std::string_view kNewLabel = "A1  ";

// ED_EXP: the number and label of the equilibrium just selected.
void show_label(i64 number, Ws rova3) {
  const std::string label = equilibrium_label(rova3[r3h::kCurrent], rova3);
  console_message(list_directed({"Equilibrium number ", number, ", label ", label}));
}

}  // namespace

CommandEnd select_equilibrium(Rova3Call& c, i64& pos) {
  if (error_pending()) return CommandEnd::check;
  Rova3ConsoleState& st = rova3_console_state();
  std::string answer(st.line.size(), ' ');
  gparcd("Number ", st.line, pos, 1, answer, "NEXT", filhlp);
  if (error_pending()) return CommandEnd::check;
  i64 at = 1;
  i64 kind = 0;
  i64 number = 0;
  qfilas(answer, at, kind, number);
  if (error_pending()) return CommandEnd::check;
  if (kind >= 1) {
    qfnoeq(kind, number, c.rova3);
    if (error_pending()) return CommandEnd::check;
  }
  qseleq(number, c.rova3);
  if (error_pending()) return CommandEnd::check;
  if (c.mode == MonitorMode::edit) {
    show_label(number, c.rova3);
    return CommandEnd::loop;
  }
  // The Gibbs energy system takes over the selected equilibrium's
  // potentials and constitutions; what goes wrong here is reported at the
  // top of the loop.
  qtpini(iqpreq(c.rova3), c.rova3, c.rez);
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, c.rova3, c.rez);
  qbzchk(c.rova3, c.rez);
  return CommandEnd::loop;
}

CommandEnd create_new_equilibrium(Rova3Call& c, i64& pos) {
  if (error_pending()) return CommandEnd::check;
  Rova3ConsoleState& st = rova3_console_state();
  attach_comment_buffer(c.rova3);
  const i64 current = c.rova3[r3h::kCurrent];
  const i64 proposed = current == 0 ? 1 : c.rova3[current + eqw::kNumber] + 1;
  st.kdd = 2;
  i64 number = 0;
  gparid("Equilibrium number ", st.line, pos, number, proposed, filhlp);
  if (error_pending()) return CommandEnd::check;
  i64 initiation = 0;
  gparid("Initiation code ", st.line, pos, initiation, st.kdd, filhlp);
  if (error_pending()) return CommandEnd::check;
  qneweq(initiation, number, c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  const i64 word = equilibrium_label_word(iqpreq(c.rova3), c.rova3);
  if (word != 0) storc(kLabelCharacters, c.rova3.at(word), kNewLabel);
  return CommandEnd::loop;
}

}  // namespace vn
