#include "plot/text_strings.hpp"

#include <algorithm>
#include <cctype>

#include "plot/character_state.hpp"
#include "plot/device_switch.hpp"
#include "plot/pen.hpp"
#include "plot/postscript_text.hpp"
#include "plot/stroke_font_store.hpp"
#include "plot/stroke_fonts.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

GccoffBlock gccoff;

namespace {

constexpr i64 kTextCapacity = 1023;
constexpr i64 kRunCapacity = 255;
constexpr i64 kArgumentCapacity = 128;
constexpr i64 kBuiltInAdvance = 9;

// Width byte of character code c in slot s (2 and above).
unsigned char width_byte(i64 s, i64 c) { return gcfonc.width(s, c); }

bool has_width(i64 s, i64 c) {
  const unsigned char w = width_byte(s, c);
  return w != 0 && w < 128;
}

// Advance of a character drawn as a blank: the width of "A".
i64 blank_advance(i64 s) { return s <= 1 ? kBuiltInAdvance : width_byte(s, 'A'); }

// The current stroke slot, 1 when word 1 names no slot in use.
i64 current_slot() {
  const i64 s = gcfont.current_font;
  return s >= 1 && s <= gcfont.slots_in_use ? s : 1;
}

// The number of the current font: the font the slot holds in stroke mode.
i64 current_font_number() {
  // In stroke mode current_font is a slot index and has to be translated; in the other modes it
  // already is the font number.
  if (postps.text_mode <= 0) return gcfont.slot_font(current_slot());
  return gcfont.current_font;
}

// One argument of "^I": from its first non-blank character to the next ";"
// (consumed) or the end; "$" when the text has ended or it begins with a
// comma (consumed).
std::string stack_argument(std::string_view text, i64& p, i64 n) {
  while (p <= n && (text[p - 1] == ' ' || text[p - 1] == '\t')) ++p;
  if (p > n) return "$";
  if (text[p - 1] == ',') {
    ++p;
    return "$";
  }
  std::string arg;
  while (p <= n && text[p - 1] != ';') arg += text[p++ - 1];
  if (p <= n) ++p;
  if (static_cast<i64>(arg.size()) > kArgumentCapacity) arg.resize(kArgumentCapacity);
  return arg;
}

bool is_number_code(char c) { return std::string_view("UDLRMSAF").find(c) != std::string_view::npos; }

}  // namespace

void gscclc(double dx, double dy, double& x, double& y) {
  // sin_minus_angle is the sine of the negated angle, hence the signs. At 90 degrees t is -1 and c
  // is 0, so dx = 10 adds 10 * s to y and the text runs upwards.
  const double s = gccpar.size_factor, c = gccpar.cos_angle, t = gccpar.sin_minus_angle;
  x = gccoff.x + c * s * dx + t * s * dy;
  y = gccoff.y - t * s * dx + c * s * dy;
}

void gsccmp(i64 dx, i64 dy, double x0, double y0, double& x, double& y) {
  const double s = gccpar.size_factor, c = gccpar.cos_angle, t = gccpar.sin_minus_angle;
  const auto fx = static_cast<double>(dx), fy = static_cast<double>(dy);
  x = x0 + c * s * fx + t * s * fy;
  y = y0 - t * s * fx + c * s * fy;
}

void gsstrk(i64 code) {
  const i64 s = current_slot();
  const bool drawable = code >= 33 && code <= 127 && (s == 1 || has_width(s, code));
  i64 advance = blank_advance(s);
  if (drawable) {
    if (s > 1) advance = width_byte(s, code);
    // Entry code - 32 is the character's first stroke and the entry after it is where the next
    // character begins, so A (65) uses entries 33 and 34.
    const i64 first = gcfont.stroke_entry(s, code - 32);
    const i64 end = std::min<i64>(gcfont.stroke_entry(s, code - 31), kStrokeAreaSize + 1);
    bool lifted = true;
    double x = 0, y = 0;
    for (i64 p = first; p >= 1 && p < end;) {
      const unsigned char b = gcfonc.stroke(p);
      // The data is a lone pen-up byte or a pair of signed offsets. The marker is tested before a
      // pair is taken, so no dx can have its value, while dy may.
      if (b == chrbk2.pen_up) {
        lifted = true;
        ++p;
        continue;
      }
      if (p + 1 > kStrokeAreaSize) break;
      const auto dx = static_cast<signed char>(b);
      const auto dy = static_cast<signed char>(gcfonc.stroke(p + 1));
      gscclc(dx, dy, x, y);
      if (lifted)
        gsmove(x, y);
      else
        gsdraw(x, y);
      lifted = false;
      p += 2;
    }
  }
  double x = 0, y = 0;
  gscclc(static_cast<double>(advance), 0.0, x, y);
  gsmove(x, y);
}

void gspstr(std::string_view text, i64 n) {
  n = std::min<i64>(n, static_cast<i64>(text.size()));
  if (postps.text_mode > 0) {
    gspsps(text, n);
    return;
  }
  gccoff.x = gcvpos.x;
  gccoff.y = gcvpos.y;
  // Strokes are drawn in line type 1 whatever type was in force; the loop ends with break, not
  // return, so that the old type is put back.
  const i64 kept_type = gcltyp.type;
  gcltyp.type = 1;
  for (i64 k = 1; k <= n; ++k) {
    const auto code = static_cast<unsigned char>(text[k - 1]);
    if (code == 0) break;
    gsstrk(code);
    gccoff.x = gcvpos.x;
    gccoff.y = gcvpos.y;
  }
  gcltyp.type = kept_type;
}

void gspstr(std::string_view text) { gspstr(text, static_cast<i64>(text.size())); }

double gslen2(std::string_view text, i64 n) {
  n = std::min<i64>(n, static_cast<i64>(text.size()));
  const std::string_view head = text.substr(0, static_cast<std::size_t>(std::max<i64>(n, 0)));
  const i64 used = lenca(head);
  const i64 s = current_slot();
  // Slot 1 gives every character the same advance, so ten characters measure 90 * size_factor. In
  // the other slots a blank counts as A, just as gsstrk advances over it.
  if (s == 1)
    return static_cast<double>(kBuiltInAdvance) * gccpar.size_factor * static_cast<double>(used);
  i64 sum = 0;
  for (i64 k = 1; k <= used; ++k) {
    const auto c = static_cast<unsigned char>(head[k - 1]);
    sum += c <= 32 || c >= 128 || width_byte(s, c) == 0 ? width_byte(s, 'A') : width_byte(s, c);
  }
  return gccpar.size_factor * static_cast<double>(sum);
}

double gslens(std::string_view text, i64 n) {
  if (postps.text_mode > 0) {
    double width = 0;
    gspsls(text, width, n);
    return width / gcdprm.x_scale;
  }
  return gslen2(text, n);
}

double gslens(std::string_view text) { return gslens(text, static_cast<i64>(text.size())); }

double gsxfit(double x, std::string_view text) { return gsxfit(x, gslens(text)); }

double gsxfit(double x, double width) {
  // A stroke of the last character may reach its advance: a tenth of a
  // centimetre is kept free.
  constexpr double kMargin = 0.1;
  // With a 20 cm page and a 5 cm text the latest start is 14.9, so x = 17 becomes 14.9 and x = 3
  // stays. A text wider than the page starts at 0.
  return std::max(0.0, std::min(x, gsxlcm() - kMargin - width));
}

void gsgrek(i64& font) {
  switch (postps.text_mode) {
    case 1: font = 29; return;
    case 2: font = 44; return;
    case 3:
    case 4: font = 18; return;
    default: font = 8; return;
  }
}

void dpextr(std::string_view text, i64& position, i64 length, std::string& piece) {
  piece.clear();
  // A run longer than 255 characters stops with position on the first character not taken, so the
  // next call continues it.
  while (position <= length && static_cast<i64>(piece.size()) < kRunCapacity) {
    const char c = text[position - 1];
    if (c == '^' || c == '!') break;
    piece += c;
    ++position;
  }
}

void strexp(std::string& text) {
  const std::size_t declared = text.size();
  i64 start = 1;
  for (;;) {
    const i64 n = lenca(text);
    i64 caret = 0;
    for (i64 k = start; k < n; ++k)
      if (text[k - 1] == '^' && std::toupper(static_cast<unsigned char>(text[k])) == 'I') {
        caret = k;
        break;
      }
    if (caret == 0) return;
    i64 p = caret + 2;
    const std::string upper = stack_argument(text, p, n);
    const std::string lower = stack_argument(text, p, n);
    const double up_length = gslens(upper);
    const double down_length = gslens(lower);
    std::string expanded = text.substr(0, static_cast<std::size_t>(caret - 1));
    // The shorter part is drawn first under ^N, which does not advance, so the text behind starts
    // after the longer one. For ^I2;1; with equal lengths this gives ^D5^S7^N1^U10,2^D5^S0, whose
    // shifts -5 + 10 - 5 cancel.
    if (down_length <= up_length)
      expanded += concat({"^D5^S7^N", lower, "^U10,", upper, "^D5^S0,"});
    else
      expanded += concat({"^U5^S7^N", upper, "^D10,", lower, "^U5^S0,"});
    if (p <= n) expanded += text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n - p + 1));
    // The NUL marks the new end before blanks pad the string to its declared size; an expansion
    // that is too long is cut there, NUL included.
    expanded += '\0';
    expanded.resize(declared, ' ');
    text = expanded;
    start = caret + 2;
  }
}

// Reads one element at a time: a ! character, a ^ code or a literal run, with p the 1-based
// position of the next. When drawing, the pen has to stand at (x, y) already, as nothing moves it
// there before the first run.
void gsexpr(i64 mode, std::string_view text, double x, double y, i64 font, double size,
            double& width) {
  const bool measuring = mode != 0;
  const std::string copy(text.substr(0, static_cast<std::size_t>(std::min(lenca(text), kTextCapacity))));
  const i64 n = static_cast<i64>(copy.size());
  i64 local_font = font;
  double size_in_force = size;
  bool angle_read = false;
  i64 status = 0;
  if (measuring) width = 0;
  const auto cosine = [] { return gccpar.cos_angle; };
  const auto sine = [] { return -gccpar.sin_minus_angle; };
  // The first font that could not be loaded: its error is set again at the
  // end, since the state is cleared before every element.
  i64 font_error = 0;
  std::string font_error_name, font_error_message;
  const auto select_font = [&](i64 wanted) {
    gsfont(wanted, status);
    if (status == -2 && font_error == 0 && error_pending()) {
      font_error = fel1.code;
      font_error_name = fel2.name;
      font_error_message = fel2.message;
    }
    return status == 0;
  };
  // A run drawn at the pen and (x, y) advanced over it, or its length added.
  // Its length counts every character, trailing blanks included (measured
  // up to the NUL that ends it), so that the next element starts behind them.
  const auto run = [&](std::string_view piece) {
    const double length = gslens(concat({piece, std::string_view("\0", 1)}));
    if (measuring) {
      width += length;
      return;
    }
    gspstr(piece);
    // x and y advance by the measured length along the baseline and the pen is then set on them,
    // so the next element starts there wherever gspstr left the pen.
    x += cosine() * length;
    y += sine() * length;
    gsmove(x, y);
  };
  const auto move_to = [&](double nx, double ny) {
    x = nx;
    y = ny;
    if (!measuring) gsmove(x, y);
  };
  i64 p = 1;
  while (p <= n) {
    reserr();
    const char c = copy[static_cast<std::size_t>(p - 1)];
    if (c == '!') {
      if (p == n) break;
      i64 greek = 0;
      gsgrek(greek);
      // Without its Greek font the character is not drawn in another.
      if (select_font(greek)) run(std::string_view(copy).substr(static_cast<std::size_t>(p), 1));
      gsfont(local_font, status);
      p += 2;
      continue;
    }
    if (c != '^') {
      std::string piece;
      dpextr(copy, p, n, piece);
      run(piece);
      continue;
    }
    if (p == n) break;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(copy[static_cast<std::size_t>(p)])));
    p += 2;
    if (letter == '^' || letter == ';' || letter == '!') {
      run(std::string_view(copy).substr(static_cast<std::size_t>(p - 2), 1));
      continue;
    }
    if (letter == 'G') {
      gsgrek(local_font);
      select_font(local_font);
      continue;
    }
    // ^N leaves x, y and width alone, so a shift code after it starts from where this run began.
    // strexp relies on that to set two texts above each other.
    if (letter == 'N') {
      std::string piece;
      dpextr(copy, p, n, piece);
      if (!measuring) gspstr(piece);
      continue;
    }
    if (!is_number_code(letter)) continue;
    i64 number = 0;
    const i64 before = p;
    getint(copy, p, number, n);
    if (error_pending()) {
      // A code without its number takes the default and leaves no error.
      reserr();
      number = 0;
      p = before;
    } else if (p <= n && copy[static_cast<std::size_t>(p - 1)] == ',') {
      // The comma only ends the number, so ^U10,2 shifts by 10 and then draws 2.
      ++p;
    }
    // Shifts count tenths of the size passed in, not of the size ^S has set, so shifts on both
    // sides of a ^S can cancel. With size 0.4, ^U5 moves 0.2; a missing, zero or negative number
    // counts as 3.
    const i64 shift = number <= 0 ? 3 : number;
    const double d = static_cast<double>(shift) * 0.1 * size;
    switch (letter) {
      case 'U': move_to(x - sine() * d, y + cosine() * d); break;
      case 'D': move_to(x + sine() * d, y - cosine() * d); break;
      case 'L':
        if (measuring) width -= d;
        move_to(x + cosine() * d, y + sine() * d);
        break;
      case 'R':
        if (measuring) width += d;
        move_to(x - cosine() * d, y - sine() * d);
        break;
      case 'M': {
        const auto back = static_cast<double>(number);
        if (measuring) width += back;
        move_to(x - cosine() * back, y - sine() * back);
        break;
      }
      case 'S':
        // ^S multiplies the size in force, so two ^S7 give 0.49 of the start size. ^S0 makes it 0,
        // which the test below turns back into size.
        size_in_force = static_cast<double>(number) * 0.1 * size_in_force;
        if (size_in_force <= 0) size_in_force = size;
        if (!measuring) gszetc(size_in_force);
        break;
      case 'A':
        angle_read = true;
        if (!measuring) gssetc(size_in_force, static_cast<double>(number));
        break;
      case 'F':
        local_font = number;
        if (!select_font(local_font)) {
          local_font = font;
          gsfont(font, status);
        }
        break;
      default: break;
    }
  }
  gsfont(font, status);
  if (angle_read)
    gssetc(size, 0.0);
  else
    gszetc(size);
  if (font_error != 0) st2err(font_error, font_error_name, trim_blanks(font_error_message));
}

void gswexp(std::string& text) {
  reserr();
  if (postps.text_mode == 1) {
    if (!text.empty() && text[0] != '\0') gspstr(text);
    return;
  }
  strexp(text);
  double width = 0;
  gsexpr(0, text, gcvpos.x, gcvpos.y, current_font_number(), cszmap(), width);
}

double gslexp(std::string& text) {
  reserr();
  if (postps.text_mode == 1) {
    if (text.empty() || text[0] == '\0') return 0.0;
    return gslens(text);
  }
  strexp(text);
  double width = 0;
  gsexpr(1, text, gcvpos.x, gcvpos.y, current_font_number(), cszmap(), width);
  return width;
}

}  // namespace vn
