/*
 * Turns numbered plot operations into the byte streams of Tektronix-style terminals. The small
 * entries at the end pick a terminal kind and pass on to run_4010 or run_4100, which scale
 * centimetres to screen units and append escape strings and point addresses to the common output
 * buffer. Each family keeps its state in one static record, so its entries share what the last
 * call left there. Initialise comes first, since it opens the buffer and sets the scale; release
 * closes with the terminal's own end string.
 */
#include "plot/tektronix_drivers.hpp"

#include <cmath>
#include <string>

#include "plot/output_buffer.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr char kEsc = '\x1b';
// GS puts the terminal in vector mode, where the first address is a dark move and later ones draw;
// US returns it to text.
constexpr char kGs = '\x1d';
constexpr char kUs = '\x1f';
constexpr char kFf = '\x0c';

// The address bytes last sent: high-Y, low-Y, high-X; -1 before any.
i64 last_high_y = -1, last_low_y = -1, last_high_x = -1;

// Cuts toward zero. Callers add 0.5 first, so coordinates from zero up are rounded to the nearest
// unit: 2.0 cm at 47.6 units per cm gives 95.7 and is sent as 95.
i64 truncated(double v) { return static_cast<i64>(std::trunc(v)); }

void append(const std::string& text) {
  for (char c : text) gbinsr(c);
}

// ---------------------------------------------------------------- 4010

enum class Tek { t4010, vt, compis, tandberg, elite, facit };

// Shared by the six 4010 entries: units per centimetre, the position reached by the last move or
// draw, and the text that starts a page. Initialising another kind replaces the scale for them
// all.
struct Tek4010State {
  double xgupcm = 47.6, ygupcm = 47.6;
  i64 last_x = 0, last_y = 0;
  std::string strbgpl;
  // The end text the last initialise gave the buffer (US, or none yet).
  std::string end_text;
};
Tek4010State tek;

// Private mode 38 switches a VT terminal into Tektronix mode when set and back out when reset, so
// the pair must stay matched between initialise and release.
const std::string kStrin5 = "\x1b[?38h";
const std::string kStrfn5 = "\x1b[?38l";
// The literal is split because a hex escape takes in every hex digit that follows; written as one
// piece, the "1" would become part of the escape.
const std::string kStrin2 = "\x1b" "1";
const std::string kStrfn2 = "\x1b" "2";
const std::string kStrin3 =
    "\x1bQ\x1b[;67;l\x1b\\\x1b[;67;h\x1b\\\x1b[;66;l\x1f";
const std::string kStrfn3 = "\x1f\x1b\x0c\x18\x1bQ\x1b[;67;l\x1b\\\x1b[;66;l\x1b";

void open_buffer(double* a1, double* a2, const std::string& end_text) {
  gbzint('\0', end_text, a1, a2);
}

// Waits until the user ends a line on the terminal (the plot stays on the
// screen until then); the end of the input ends the wait as well.
void wait_for_return() {
  // Without an output unit there is no wait.
  if (gbbufr.output_unit == 0) return;
  std::string rwait;
  unit_read_line(gbbufr.terminal_input_unit, rwait);
}

void tek_initialise(Tek e, double* a1, double* a2) {
  tek.xgupcm = e == Tek::compis ? 46.76 : e == Tek::facit ? 30.915 : 47.6;
  tek.ygupcm = e == Tek::compis ? 46.76 : e == Tek::facit ? 31.8 : 47.6;
  const std::string us(1, kUs);
  switch (e) {
    case Tek::t4010:
      tek.end_text = us;
      open_buffer(a1, a2, us);
      break;
    case Tek::vt:
      tek.end_text = us;
      open_buffer(a1, a2, us);
      append(kStrin5);
      gbempt();
      break;
    case Tek::compis:
      tek.end_text = us;
      open_buffer(a1, a2, us);
      append(kStrin2);
      gbempt();
      break;
    // Tandberg and elite set no end text of their own: they open the buffer with the one an
    // earlier initialise left, which is empty if there was none.
    case Tek::tandberg:
      open_buffer(a1, a2, tek.end_text);
      append(kStrin3);
      gbempt();
      break;
    case Tek::elite:
      open_buffer(a1, a2, tek.end_text);
      gbempt();
      break;
    case Tek::facit:
      tek.end_text = us;
      open_buffer(a1, a2, us);
      if (tek.strbgpl.empty()) tek.strbgpl.assign(1, ' ');
      // The blank replaces the first byte for the first page after initialising; tek_new_page then
      // puts ESC there for the pages that follow.
      tek.strbgpl[0] = ' ';
      gbempt();
      break;
  }
}

void tek_new_page(Tek e) {
  if (e == Tek::facit) {
    gbnwbf();
    append(tek.strbgpl);
    gbempt();
    gdwait(2000);
    if (tek.strbgpl.empty()) tek.strbgpl.assign(1, kEsc);
    tek.strbgpl[0] = kEsc;
    return;
  }
  tek.strbgpl = {kEsc, kFf, ' ', '\r'};
  gbnwbf();
  append(tek.strbgpl);
  gbempt();
  gdwait(2000);
}

void tek_release(Tek e) {
  switch (e) {
    case Tek::t4010:
    case Tek::elite: gbzfn(""); return;
    case Tek::vt:
      // The buffer is emptied before the wait, so that the plot is complete on the screen while
      // the user looks at it; the end string goes out only afterwards.
      gbempt();
      wait_for_return();
      gbzfn(kStrfn5);
      return;
    case Tek::compis: gbzfn(kStrfn2); return;
    case Tek::tandberg:
      gbempt();
      wait_for_return();
      gdwait(2000);
      gbzfn(kStrfn3);
      return;
    case Tek::facit:
      gbzfn("");
      if (tek.strbgpl.empty()) tek.strbgpl.assign(1, kEsc);
      tek.strbgpl[0] = kEsc;
      return;
  }
}

// Fills eight elements of a1, which must have room for them. Elements 1 and 2 are the screen size
// in centimetres, 3 and 4 the units per centimetre: for the common values 21.492 * 47.6 is about
// 1023, the last x address.
void tek_characteristics(Tek e, double* a1) {
  const double common[8] = {0, 21.492, 16.114, 47.6, 47.6, 1, 130, 1};
  for (int k = 0; k < 8; ++k) a1[k] = common[k];
  switch (e) {
    case Tek::t4010: a1[0] = 4010.0; break;
    case Tek::vt: a1[0] = 4010.05; break;
    case Tek::tandberg: a1[0] = 4010.03; break;
    case Tek::elite:
      a1[0] = 4010.04;
      a1[6] = 131.0;
      break;
    case Tek::compis: {
      const double c[8] = {4010.02, 21.878, 16.681, 46.76, 46.76, 1, 130, 1};
      for (int k = 0; k < 8; ++k) a1[k] = c[k];
      break;
    }
    case Tek::facit: {
      const double c[8] = {4010.01, 26.904, 19.942, 30.915, 31.8, 1, 19, 1};
      for (int k = 0; k < 8; ++k) a1[k] = c[k];
      break;
    }
  }
}

// A cursor report: the key and the four address bytes of the cursor.
void decode_cursor(const char* c, double x_units, double y_units, double* a1) {
  const auto code = [&](int k) { return static_cast<i64>(static_cast<unsigned char>(c[k])); };
  a1[0] = static_cast<double>(code(0) & 127);
  // Each address byte carries five bits, the high one first, and x comes before y. Codes 36 and 40
  // give 4 and 8, so 32 * 4 + 8 = 136 units, or about 2.86 cm at 47.6 units per cm.
  a1[1] = static_cast<double>(32 * (code(1) & 31) + (code(2) & 31)) / x_units;
  a1[2] = static_cast<double>(32 * (code(3) & 31) + (code(4) & 31)) / y_units;
}

void run_4010(Tek e, i64 operation, double* a1, double* a2) {
  switch (operation) {
    case 1: tek_initialise(e, a1, a2); return;
    case 2: tek_new_page(e); return;
    case 3:
      // A move sends nothing; it only records where the next vector starts, so of several moves in
      // a row the last one counts.
      tek.last_x = truncated(tek.xgupcm * a1[0] + 0.5);
      tek.last_y = truncated(tek.ygupcm * a2[0] + 0.5);
      return;
    case 4: {
      const i64 x = truncated(tek.xgupcm * a1[0] + 0.5);
      const i64 y = truncated(tek.ygupcm * a2[0] + 0.5);
      gbtstf(4);
      // GS and two addresses of at most four bytes each make the nine bytes asked for here.
      gbtstf(9);
      gbinsr(kGs);
      // A dark move to the segment's start, then the visible vector.
      gd401c(tek.last_x, tek.last_y);
      gd401c(x, y);
      tek.last_x = x;
      tek.last_y = y;
      return;
    }
    case 5:
      gbempt();
      // Ends with a dark move to the top left corner, sent separately after the pending output.
      gbinsr(kGs);
      gd401c(0, 767);
      gbempt();
      return;
    case 6: tek_release(e); return;
    case 7: tek_characteristics(e, a1); return;
    case 9: {
      if (e == Tek::facit) return;
      gbempt();
      // A byte that is not filled in stays blank and decodes to zero in an address, or to key 32.
      char answer[5] = {' ', ' ', ' ', ' ', ' '};
      gbzgin("", 5, 0, answer);
      decode_cursor(answer, tek.xgupcm, tek.ygupcm, a1);
      return;
    }
    default: return;
  }
}

// ---------------------------------------------------------- 4105, 4107

enum class Tek41 { t4105, t4107, either };

// Shared by the 4105, 4107 and 410x entries. The device array supplies both the characteristics
// and the scale, and is all zero until a 4105 or 4107 initialise or characteristics call fills it.
struct Tek4100State {
  double device[8] = {};
  // Held as the terminal's index, after 5 and 7 are exchanged: a request for 7 is kept and sent as
  // 5, and the panel fill uses it as it stands.
  i64 icolor = 0;
};
Tek4100State t41;

const std::string kStrini =
    "\x1b%!0\x1bKA1\x1bLM0\x1bML1\x1bNU:\x1bSK1\x1bSO1\x1bNT1=";

void fill_device_array(Tek41 e) {
  const double t4105[8] = {4105.0, 24.564, 18.41, 19.5, 19.5, 7.0, 389.0, 1.0};
  const double t4107[8] = {4107.0, 24.577, 18.423, 26.0, 26.0, 7.0, 389.0, 1.0};
  if (e == Tek41::either) return;
  for (int k = 0; k < 8; ++k) t41.device[k] = e == Tek41::t4105 ? t4105[k] : t4107[k];
}

i64 to_x(double cm) { return truncated(t41.device[3] * cm + 0.5); }
i64 to_y(double cm) { return truncated(t41.device[4] * cm + 0.5); }

void t41_initialise(Tek41 e, double* a1, double* a2) {
  fill_device_array(e);
  gbzint('\0', std::string(1, kUs), a1, a2);
  // A nonzero a2[0] after opening the buffer ends the initialisation before any setup string is
  // sent.
  if (a2[0] != 0.0) return;
  append(kStrini);
  append("\x1bRW");
  gd401c(0, 0);
  // The window's far corner is the screen size in units: 479 by 359 for the 4105 and 639 by 479
  // for the 4107.
  gd401c(truncated(t41.device[1] * t41.device[3] + 0.5),
         truncated(t41.device[2] * t41.device[4] + 0.5));
  gbempt();
}

void t41_colour(double* a1, double* a2) {
  // A second argument of 1 asks for the current colour instead of setting one.
  if (std::round(a2[0]) == 1.0) {
    a1[0] = static_cast<double>(t41.icolor);
    return;
  }
  gbtstf(6);
  t41.icolor = static_cast<i64>(std::round(a1[0]));
  if (t41.icolor < 0 || t41.icolor > 7) return;
  // The terminal's colour indices 5 and 7 are the other way round.
  if (t41.icolor == 7) {
    t41.icolor = 5;
  } else if (t41.icolor == 5) {
    t41.icolor = 7;
  }
  append("\x1bML");
  gbinsr(static_cast<char>('0' + t41.icolor));
  gbempt();
}

void t41_graphic_input(double* a1) {
  gbtstf(10);
  append("\x1bSX0");
  gd401c(240, 180);
  gbempt();
  char answer[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  gbzgin("\x1b\x1a", 6, 0, answer);
  decode_cursor(answer, t41.device[3], t41.device[4], a1);
  gbinsr('\n');
  gbempt();
}

// A filled panel in the current colour; left in the buffer.
void t41_fill(i64 n, const double* a1, const double* a2) {
  const i64 x1 = to_x(a1[0]), y1 = to_y(a2[0]);
  gbtstf(26);
  append("\x1bMP");
  gbinsr(t41.icolor == 0 ? 'P' : static_cast<char>(t41.icolor + 32));
  append("\x1bLP");
  gd401c(x1, y1);
  for (i64 i = 1; i < n; ++i) {
    gbtstf(10);
    gbinsr(kGs);
    gd401c(to_x(a1[i]), to_y(a2[i]));
  }
  append("\x1f\x1bLE");
}

void run_4100(Tek41 e, i64 operation, double* a1, double* a2) {
  // This kind must not reach the switch: it has no device values of its own, and fill_device_array
  // leaves the array untouched for it.
  if (e == Tek41::either) {
    t41_initialise(e, a1, a2);
    return;
  }
  switch (operation) {
    case 1: t41_initialise(e, a1, a2); return;
    case 2:
      gbnwbf();
      append("\x1b\x0c");
      gbempt();
      return;
    case 3:
    case 4:
      append(operation == 3 ? "\x1bLF" : "\x1bLG");
      gd401c(to_x(a1[0]), to_y(a2[0]));
      gbempt();
      return;
    case 5: gbempt(); return;
    case 6:
      gbempt();
      // Widens the window again to the full 1024 by 768 address range before the end string goes
      // out.
      append("\x1bRW");
      gd401c(0, 0);
      gd401c(1023, 767);
      gbzfn("\x1bSC\x1b%!1");
      return;
    case 7:
      fill_device_array(e);
      for (int k = 0; k < 8; ++k) a1[k] = t41.device[k];
      return;
    case 8: t41_colour(a1, a2); return;
    case 9: t41_graphic_input(a1); return;
    default:
      // Panels are coded as 1024 plus the number of corners, so 1028 is a panel of four. Fewer
      // than three corners, like any other unlisted operation, are ignored.
      if (operation >= 1024 + 3) t41_fill(operation - 1024, a1, a2);
      return;
  }
}

}  // namespace

// Splits each coordinate into two five-bit halves and marks them by offset: 32 for a high byte, 96
// for low Y, 64 for low X. Point (0, 767) becomes 55, 127, 32, 64. Coordinates must lie in 0 to
// 1023 to keep the bytes in their ranges.
void gd401c(i64 x, i64 y) {
  const i64 high_y = y / 32 + 32, low_y = y % 32 + 96;
  const i64 high_x = x / 32 + 32, low_x = x % 32 + 64;
  if (high_y != last_high_y) gbinsr(static_cast<char>(high_y));
  // High X and high Y use the same codes, and the terminal takes such a byte for X only when it
  // follows a low Y. Low Y is therefore repeated whenever high X changes, even if it is the same
  // as before.
  if (low_y != last_low_y || high_x != last_high_x) gbinsr(static_cast<char>(low_y));
  if (high_x != last_high_x) gbinsr(static_cast<char>(high_x));
  // Low X is sent even when unchanged, because it is the byte that completes the address and makes
  // the terminal act.
  gbinsr(static_cast<char>(low_x));
  last_high_y = high_y;
  last_low_y = low_y;
  last_high_x = high_x;
}

void reset_tektronix_address_memory() { last_high_y = last_low_y = last_high_x = -1; }

void gd4010(i64 operation, double* a1, double* a2) { run_4010(Tek::t4010, operation, a1, a2); }
void gdvtxx(i64 operation, double* a1, double* a2) { run_4010(Tek::vt, operation, a1, a2); }
void gdcmps(i64 operation, double* a1, double* a2) { run_4010(Tek::compis, operation, a1, a2); }
void gdtand(i64 operation, double* a1, double* a2) { run_4010(Tek::tandberg, operation, a1, a2); }
void gdelit(i64 operation, double* a1, double* a2) { run_4010(Tek::elite, operation, a1, a2); }
void gdfaci(i64 operation, double* a1, double* a2) { run_4010(Tek::facit, operation, a1, a2); }

void gd4105(i64 operation, double* a1, double* a2) { run_4100(Tek41::t4105, operation, a1, a2); }
void gd4107(i64 operation, double* a1, double* a2) { run_4100(Tek41::t4107, operation, a1, a2); }
void gd410x(i64 operation, double* a1, double* a2) { run_4100(Tek41::either, operation, a1, a2); }

}  // namespace vn
