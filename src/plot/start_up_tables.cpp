/*
 * Resets the shared tables and buffers of the plotting code, discarding whatever an earlier run
 * left in them.
 */
#include "plot/start_up_tables.hpp"

#include <algorithm>

#include "plot/colour_tables.hpp"
#include "plot/output_buffer.hpp"
#include "plot/stroke_font_store.hpp"

namespace vn {

CharBlock<10> chrbk1;

void inicxy() {
  inirgb();
  constexpr char kControls[10] = {13, 10, 12, 9, 0, 8, 27, 26, 29, 31};
  std::copy(std::begin(kControls), std::end(kControls), chrbk1.c.begin());
  // With output unit 0, gdregi ends a plot without waiting for RETURN.
  gbbufr.output_unit = 0;
  gbbufr.terminal_output_unit = 0;
  gbbufr.terminal_input_unit = 0;
  std::fill(gbbufc.c.begin(), gbbufc.c.begin() + kBufferSize, ' ');
  std::fill(gbbufc.c.begin() + kBufferSize, gbbufc.c.end(), '\0');
  reset_stroke_font_store();
}

}  // namespace vn
