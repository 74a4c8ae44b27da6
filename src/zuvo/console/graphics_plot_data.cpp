/*
 * Gathers measured points one at a time from the command line into the console state and writes
 * them grouped by dataset. graphics_plot appends each point at index nogb and empties the buffer
 * when it fills; close_graphics_data writes the remainder. The two are tied by igrout:
 * graphics_plot sets it to the graphics unit, and close_graphics_data writes and closes only when
 * it finds that value there.
 */
#include "zuvo/console/graphics_plot_data.hpp"

#include <algorithm>
#include <string>
#include <type_traits>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

namespace {

constexpr i64 kDatasets = 20;
constexpr std::size_t kSymbolWidth = 12;

// Reads one number of the point from the line (number-reader position);
// false when it is missing or unreadable, the error cleared.
template <typename T>
bool point_number(const std::string& line, i64& at, T& value) {
  if constexpr (std::is_same_v<T, i64>) {
    getint(line, at, value);
  } else {
    getrel(line, at, value);
  }
  if (!error_pending()) return true;
  reserr();
  return false;
}

}  // namespace

void write_graphics_data(i64 unit) {
  const Rova3ConsoleState& st = rova3_console_state();
  const i64 held = std::min<i64>(st.nogb, kGraphicsPoints);
  for (i64 d = 1; d <= kDatasets; ++d) {
    // The heading waits for the first matching point, so BLOCK and BLOCKEND come in pairs and an
    // empty dataset leaves no trace.
    bool any = false;
    for (i64 i = 0; i < held; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (st.igrap[k] != d) continue;
      if (!any) {
        unit_write_line(unit, concat({" DATASET ", fmt_i(d, 3), " Add type of data here"}));
        unit_write_line(unit, " BLOCK X=C1; Y=C2; GOC=C3,MAWS1");
        any = true;
      }
      unit_write_line(unit, concat({"     ", fmt_e(st.xgrap[k], 15, 7, 1), fmt_e(st.ygrap[k], 15, 7, 1),
                                    "  ", fixed_width(st.jgrap[k], kSymbolWidth)}));
    }
    if (any) unit_write_line(unit, " BLOCKEND");
  }
}

void close_graphics_data() {
  Rova3ConsoleState& st = rova3_console_state();
  if (st.igrout == kGraphicsUnit) {
    if (st.nogb > kGraphicsPoints) {
      unit_write_line(error_unit(), " Something wrong with graphics data");
    } else {
      write_graphics_data(st.igrout);
    }
    unit_close(st.igrout);
  }
  st.nogb = 0;
}

CommandEnd graphics_plot(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  if (c.mode != MonitorMode::compile) return CommandEnd::loop;
  // Set before the point is read, so close_graphics_data closes the unit even when this point is
  // left out.
  st.igrout = kGraphicsUnit;
  // A point without its dataset, x or y is left out.
  i64 at = pos + 1;
  i64 dataset = 0;
  double x = 0.0;
  double y = 0.0;
  // The reads share one position, so their order here is the order on the line.
  if (!point_number(st.line, at, dataset) || !point_number(st.line, at, x) ||
      !point_number(st.line, at, y)) {
    return CommandEnd::loop;
  }
  // Both 25 and -3 become dataset 20; 0 passes and is held but not written.
  if (dataset > kDatasets || dataset < 0) dataset = kDatasets;
  std::string symbol(kSymbolWidth, ' ');
  i64 q = at - 1;
  getext(st.line, q, 1, symbol, " ");
  // The symbol is optional: an error in reading it is dropped, and a blank becomes S1.
  reserr();
  if (trim_blanks(symbol).empty()) {
    symbol = "S1";
  } else if (symbol[0] >= '1' && symbol[0] <= '9') {
    // "7" gives "S7" and "123" gives "S12".
    symbol = concat({"S", symbol.substr(0, 2)});
  }
  const std::size_t k = static_cast<std::size_t>(st.nogb);
  st.igrap[k] = dataset;
  st.xgrap[k] = x;
  st.ygrap[k] = y;
  st.jgrap[k] = fixed_width(symbol, kSymbolWidth);
  ++st.nogb;
  // Emptying at the limit keeps nogb a valid index for the next point; later points of the same
  // dataset open a new block.
  if (st.nogb >= kGraphicsPoints) {
    unit_write_line(st.igrout, " $ Too much data, splitted in two datasets");
    write_graphics_data(st.igrout);
    st.nogb = 0;
  }
  return CommandEnd::loop;
}

}  // namespace vn
