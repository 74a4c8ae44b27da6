// MAKE_POP_FILE: the equilibria of the current block, from the current one
// to the last, written back as an experiment file that the compiler reads
// again: a header of comment lines, the workspace comment, the components
// when they are not the elements, the symbols, every equilibrium's command
// lines and a closing SAVE.
#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/command_writers.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kCommentBuffer = 400;

void header(i64 unit) {
  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  sysdat(year, month, day);
  for (const std::string& line :
       {std::string(), std::string("$ *** OUTPUT FROM KALDUR-OPTIMIZER MODULE RURIDE ***"),
        concat({"$ Date ", fmt_i(year, 4), ".", fmt_i(month, 2), ".", fmt_i(day, 2)}),
        std::string("$ This output should be possible to use as input to the COMPILE command."),
        std::string("$ "), std::string("$ Note that the following problems remain:"),
        std::string("$ 1. Long lines not handeled gracefully "),
        std::string("$ 2. Tables for experiments not used "),
        std::string("$ 3. Some functions may have to be moved to an equilibria"), std::string()}) {
    unit_write_line(unit, line);
  }
}

// The workspace comment, one COMMENT line per piece ended by "!".
void workspace_comment(i64 unit, Ws w) {
  const i64 record = w[r3h::kWorkspaceComment];
  if (record == 0) return;
  const i64 count = std::clamp<i64>(w[record], 0, kCommentBuffer);
  const std::string text = loadc(count, w.at(record + txtw::kText));
  std::size_t from = 0;
  for (std::size_t bang = text.find('!'); bang != std::string::npos; bang = text.find('!', from)) {
    unit_write_line(unit, concat({" COMMENT ", std::string_view(text).substr(from, bang - from)}));
    from = bang + 1;
  }
}

// DEFINE_COMPONENTS when the components are not the elements in order.
void components(i64 unit, Ws w, Ws g) {
  std::string line = " DEFINE_COMPONENTS";
  i64 records = 0;
  i64 largest = 0;
  for (const i64 r : chain(w, w[r3h::kComponentDefinitions])) {
    ++records;
    if (w[r + cdw::kElement] <= 0) continue;
    const i64 species = w[r + cdw::kSpecies];
    largest = std::max(largest, species);
    std::string name(24, ' ');
    gsspb(name, species, g);
    if (error_pending()) return;
    line += concat({" ", trim_blanks(name)});
  }
  if (largest > records) unit_write_line(unit, line);
}

// Every equilibrium from the current one on; the number written.
i64 equilibria(i64 unit, Ws w, Ws g) {
  mapmod.equilibria_count = 0;
  for (;;) {
    const i64 eq = iqpreq(w);
    if (eq == 0) return mapmod.equilibria_count;
    qtpini(eq, w, g);
    i64 counter = 0;
    qequiw(unit, 0, counter, w, g);
    if (error_pending()) return mapmod.equilibria_count;
    i64 number = 0;
    qfnoeq(1, number, w);
    if (error_pending()) return mapmod.equilibria_count;
    mapmod.equilibria_count += 1;
    // The last equilibrium names itself as the next one.
    if (number == w[eq + eqw::kNumber]) return mapmod.equilibria_count;
    qseleq(number, w);
    if (error_pending()) return mapmod.equilibria_count;
    i64 count = 0;
    i64 apply = 0;
    qnewva(count, apply, 0.0, w, g);
    qseleq(number, w);
    if (error_pending()) {
      reserr();
      return mapmod.equilibria_count;
    }
  }
}

}  // namespace

CommandEnd make_pop_file(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string file(kFileNameWidth, ' ');
  gparsd("Output file", st.line, pos, 1, file, "SCREEN", "POP", 0, filhlp);
  if (error_pending()) return CommandEnd::check;
  i64 unit = output_unit();
  const bool screen = to_upper(trim_blanks(file)).starts_with("SCREEN");
  if (!screen) {
    unit = sgteio.list();
    mlopen(unit, trim_blanks(file), "POP", 0, 0, 0);
    if (error_pending()) return CommandEnd::check;
  }
  header(unit);
  workspace_comment(unit, c.rova3);
  components(unit, c.rova3, c.rez);
  if (!error_pending()) qcofuw(unit, c.rova3, c.rez);
  i64 written = 0;
  if (!error_pending()) written = equilibria(unit, c.rova3, c.rez);
  if (!error_pending()) {
    unit_write_line(unit, "");
    unit_write_line(unit, " SAVE ");
    unit_write_line(unit, "");
  }
  unit_flush(unit);
  if (!screen) unit_close(unit);
  if (error_pending()) return CommandEnd::check;
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, concat({" Written ", fmt_i(written, 5), " equilibrium descriptions."}));
  unit_write_line(out, "");
  return CommandEnd::check;
}

}  // namespace vn
