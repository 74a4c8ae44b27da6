#include "plot/regis_driver.hpp"

#include <cmath>
#include <string>

#include "plot/output_buffer.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// The colour last received; initialise sets it to 1.
i64 memclr = 1;

// Writing-intensity index of colours 0 to 7.
constexpr char kIntensity[8] = {'7', '0', '2', '3', '1', '6', '4', '5'};

// A value in three columns, right-aligned; "***" when it needs more.
std::string three_columns(i64 v) {
  std::string text = std::to_string(v);
  if (text.size() > 3) return "***";
  return std::string(3 - text.size(), ' ') + text;
}

// "P[" or "V[" with the point in screen units, appended to the buffer.
void point_command(char command, double x, double y) {
  const i64 ix = static_cast<i64>(std::trunc(33.3 * x + 0.5));
  const i64 iy = static_cast<i64>(std::trunc(31.9 * y + 0.5));
  gbinsr(command);
  gbinsr('[');
  gbistr(three_columns(ix));
  gbinsr(',');
  gbistr(three_columns(iy));
  gbinsr(']');
}

void put(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) gbinsr(*p);
}

}  // namespace

void gdregi(i64 operation, double* a1, double* a2) {
  switch (operation) {
    case 1:
      memclr = 1;
      gbzint('\0', ";", a1, a2);
      gbinsr('\x1b');
      put("P1pS(A[0,479][799,0])S(I14)W(I0)");
      gbempt();
      a2[0] = 0.0;
      return;
    case 2:
      gbnwbf();
      put("S(E)");
      gbempt();
      return;
    case 3: point_command('P', a1[0], a2[0]); return;
    case 4:
      point_command('V', a1[0], a2[0]);
      gbempt();
      return;
    case 5: gbempt(); return;
    case 6: {
      put("S(C0)");
      gbempt();
      // The plot stays on the screen until the user presses RETURN; the
      // end of the input ends the wait as well.
      if (gbbufr.output_unit != 0) {
        std::string line;
        unit_read_line(gbbufr.terminal_input_unit, line);
      }
      gdwait(2000);
      gbzfn("\x1b\\");
      return;
    }
    case 7: {
      const double c[8] = {999.0, 24.0, 15.0, 33.3, 31.9, 7.0, 1.0, 1.0};
      for (int k = 0; k < 8; ++k) a1[k] = c[k];
      return;
    }
    case 8: {
      if (std::round(a2[0]) == 1.0) {
        a1[0] = static_cast<double>(memclr);
        return;
      }
      const i64 c = static_cast<i64>(std::round(a1[0]));
      a2[1] = static_cast<double>(memclr);
      memclr = c;
      if (c < 0 || c > 7) return;
      put("W(I");
      gbinsr(kIntensity[c]);
      gbinsr(')');
      gbempt();
      return;
    }
    default: return;
  }
}

}  // namespace vn
