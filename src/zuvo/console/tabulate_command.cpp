/*
 * Looks up a table by name, picks the output unit and writes the table there, stopping at the
 * first error before the writing starts.
 */
#include "zuvo/console/tabulate_command.hpp"

#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {
constexpr std::size_t kNameLength = 8;
constexpr i64 kEndsAtCommaOrBlank = 1;
}  // namespace

void qbtble(std::string& line, i64& pos, Ws w, Ws g, Ws store) {
  std::string name(kNameLength, ' ');
  gparcd("Name: ", line, pos, kEndsAtCommaOrBlank, name, "NONE", filhlp);
  if (error_pending()) return;
  capson(name);
  const i64 table = iqcons(trim_blanks(name), w);
  // Negative results are the tables; zero and positive ones both end in error 1600.
  if (table >= 0) {
    st2err(1600, "QBTBLE", "NO SUCH TABLE ENTERED");
    return;
  }
  std::string file(kFileNameWidth, ' ');
  gparsd("Output file: ", line, pos, 1, file, "SCREEN", "", 0, filhlp);
  if (error_pending()) return;
  i64 unit = output_unit();
  // Case is ignored for this comparison only: "screen" also selects the output unit, while a file
  // name is opened as typed.
  const bool screen = to_upper(trim_blanks(file)) == "SCREEN";
  if (!screen) {
    unit = next_file_unit();
    mlopen(unit, trim_blanks(file), "", 0, 0, 0);
    if (error_pending()) return;
  }
  qwtabw(unit, table, w, g, store);
  // No error test comes first, so an opened file is closed even when qwtabw fails.
  unit_flush(unit);
  if (!screen) unit_close(unit);
}

}  // namespace vn
