/*
 * Computes the widths of characters, strings and whole PostScript text lines from a table of glyph
 * widths. chrlen and strngl give widths for font size 1, both through thousandths. exalin walks
 * along a line made of parenthesised strings, each followed by a command, measures each string it
 * reaches with strngl in the font and size the command implies, and adds them up. Some commands
 * carry ready widths as numbers in the line; these are read and the strings they cover are
 * skipped.
 */
#include "plot/text_measure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "plot/font_metrics_table.hpp"

namespace vn {

namespace {

// Font numbers count from 1 in the PostScript name table, where 29 is /Symbol and 26 is
// /Times-Italic.
constexpr i64 kSymbolFont = 29;
constexpr i64 kItalicTimes = 26;
constexpr unsigned char kRadical = 214;
constexpr char kLeadingBlank = static_cast<char>(153);

// Thousandths of the font size of character code c (32-256) in the font.
i64 thousandths(i64 font, i64 c) {
  // The sign of the font number does not matter for widths. The table has no rows for the
  // fixed-pitch fonts 5 to 8, so fonts 1 to 4 use rows 0 to 3 and fonts from 9 on are shifted by
  // five: font 9 is row 4.
  const i64 f = std::abs(font);
  if ((f >= 5 && f <= 8) || f < 1 || f > 43) return 600;  // Courier, also the fallback
  const i64 row = f <= 4 ? f - 1 : f - 5;
  const i64 code = std::clamp<i64>(c, 32, 256);
  return kPostScriptWidths[row][code - 32];
}

double glyph(i64 font, unsigned char c) { return static_cast<double>(thousandths(font, c)) / 1000.0; }

// The order must match command_table entry by entry, since a table position is cast straight to
// this type; lb to vb must also stay in sequence, because they index the bracket characters in
// exalin.
enum class Command {
  ws, dg, dge, up, do_, di, ln, uls, ule, doe, upe, dim, die, ig, ige, id, iu, si, ide, iue,
  sim, sie, sg, sge, sep, error, ln2, wp, lb, eb, ls, es, lc, ec, vb, bi, bd, sq, seq, hx, qs,
  qe, sl
};

const std::array<std::string, 43>& command_table() {
  static const std::array<std::string, 43> table = {
      "WS    ", "DG    ", "DGE   ", "UP    ", "DO    ", "DI    ", "LN    ", "ULS   ", "ULE   ",
      "DOE   ", "UPE   ", "DIM   ", "DIE   ", "IG    ", "IGE   ", "ID    ", "IU    ", "SI    ",
      "IDE   ", "IUE   ", "SIM   ", "SIE   ", "SG    ", "SGE   ", "SEP   ", "ERROR ", "LN    ",
      "WP    ", "LB    ", "EB    ", "LS    ", "ES    ", "LC    ", "EC    ", "VB    ", "BI    ",
      "BD    ", "SQ    ", "SEQ   ", "HX    ", "QS    ", "QE    ", "SL    "};
  return table;
}

// Index of the next c at or after `from` that no backslash precedes; npos
// when none lies before `end`.
std::size_t unescaped(std::string_view line, char c, std::size_t from, std::size_t end) {
  // A backslash at `end` or beyond is not looked at, and the search may start on the wanted
  // character itself.
  for (std::size_t k = from; k < end; ++k)
    if (line[k] == c && (k == 0 || line[k - 1] != '\\')) return k;
  return std::string_view::npos;
}

// The number written right before position `at` (blanks between allowed).
bool number_before(std::string_view line, std::size_t at, double& value) {
  // Walks backwards over blanks and then over the word, which a blank or parenthesis bounds. In
  // "(12.5 roe(" with `at` on the blank before "roe", the word is "12.5". An empty word, or one
  // with anything behind the number, gives false.
  std::size_t e = at;
  while (e > 0 && line[e - 1] == ' ') --e;
  std::size_t b = e;
  while (b > 0 && line[b - 1] != ' ' && line[b - 1] != ')' && line[b - 1] != '(') --b;
  if (b == e) return false;
  const std::string digits(line.substr(b, e - b));
  char* rest = nullptr;
  value = std::strtod(digits.c_str(), &rest);
  return rest != nullptr && *rest == '\0';
}

}  // namespace

// Codes below 32 are measured as a blank. A code above 255 raises an error and leaves width as it
// was.
void chrlen(i64 font, i64 code, double& width) {
  if (code > 255) {
    st1err(1, "CHRLEN", "Ascii code out of range.");
    return;
  }
  width = static_cast<double>(thousandths(font, std::max<i64>(code, 32))) / 1000.0;
}

// On entry n is the number of bytes to look at, cut to the length of the text; on return it is the
// number of characters they print. The width is for size 1 and the size argument is not used. In
// Courier the four bytes a\(b are three characters, so n becomes 3 and the width 1.8.
void strngl(double& width, i64 font, double /*size*/, std::string_view text, i64& n) {
  const i64 count = std::min<i64>(n, static_cast<i64>(text.size()));
  i64 sum = 0;
  i64 characters = 0;
  for (i64 k = 0; k < count; ++k) {
    auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
    if (c == '\\' && k + 1 < count) {
      // An escaped parenthesis or backslash counts as the one character it prints. A backslash
      // that starts no known escape is measured as a character itself.
      const char next = text[static_cast<std::size_t>(k + 1)];
      if (next == '(' || next == ')' || next == '\\') {
        c = static_cast<unsigned char>(next);
        k += 1;
      } else if (next >= '0' && next <= '3' && k + 3 < count) {
        const std::string_view octal = text.substr(static_cast<std::size_t>(k + 1), 3);
        if (std::all_of(octal.begin(), octal.end(), [](char d) { return d >= '0' && d <= '7'; })) {
          // Three octal digits make one character: \326 is 3 * 64 + 2 * 8 + 6 = 214. The first
          // digit may be at most 3, which keeps the code within 255.
          c = static_cast<unsigned char>((octal[0] - '0') * 64 + (octal[1] - '0') * 8 + (octal[2] - '0'));
          k += 3;
        }
      }
    }
    ++characters;
    // Summed as whole thousandths, so rounding enters only in the final division.
    sum += thousandths(font, c);
  }
  n = characters;
  width = static_cast<double>(sum) / 1000.0;
}

// On a line that cannot be read, flag_read is set and width holds what was added up so far.
// flag_width reports a line read to its end whose width is not positive. Font changes found in the
// line are written to default_font and index_font and so reach the caller, while a size change
// stays local.
void exalin(std::string_view given, double size, i64& default_font, i64& index_font,
            i64& flag_width, i64& flag_read, double& width) {
  reserr();
  width = 0;
  flag_width = 0;
  flag_read = 0;
  // The line ends at its first ")ln"; nothing behind it is read.
  std::string line;
  {
    std::size_t end = std::string_view::npos;
    // An escaped ")ln" is printed text and does not end the line.
    for (std::size_t k = given.find(")ln"); k != std::string_view::npos; k = given.find(")ln", k + 1))
      if (k == 0 || given[k - 1] != '\\') {
        end = k;
        break;
      }
    if (end == std::string_view::npos) {
      flag_read = kTrue;
      return;
    }
    // Blanks at the end of the last string are dropped and do not count in the width.
    std::size_t e = end;
    while (e > 0 && given[e - 1] == ' ') --e;
    line = concat({given.substr(0, e), ")ln"});
  }
  const std::size_t finish = line.size() - 3;  // the ")" of ")ln"
  std::size_t open = line.find('(');
  if (open == std::string::npos || open >= finish) {
    flag_read = kTrue;
    return;
  }
  // Blanks that open the first string are replaced, so they are measured with the width of code
  // 153 instead of that of a blank.
  for (std::size_t k = open + 1; k < finish && line[k] == ' '; ++k) line[k] = kLeadingBlank;

  double s = size;
  // Widths not yet in the total: p1 and p2 run along the first and second index level, while n1
  // and n2 keep the first row of a stacked pair until its second row is known.
  double total = 0, p1 = 0, p2 = 0, n1 = 0, n2 = 0;
  const auto& table = command_table();
  const auto stop_reading = [&] { flag_read = kTrue; width = total; reserr(); };
  for (;;) {
    const std::size_t close = unescaped(line, ')', open + 1, line.size());
    if (close == std::string::npos) {
      stop_reading();
      return;
    }
    const std::string_view body = std::string_view(line).substr(open + 1, close - open - 1);
    // An empty string at the end of the line is the normal finish.
    if (body.empty() && close == finish) break;
    std::size_t next_open = unescaped(line, '(', close + 1, line.size());
    const std::size_t command_end = next_open == std::string::npos ? line.size() : next_open;
    const std::string_view command_text = std::string_view(line).substr(close + 1, command_end - close - 1);
    std::string item;
    {
      std::size_t k = 0;
      while (k < command_text.size() && command_text[k] == ' ') ++k;
      while (k < command_text.size() && command_text[k] != ' ') item += command_text[k++];
      if (item.empty()) item = "ERROR";
      // Table names are six characters wide, so longer words are cut to that.
      item = item.substr(0, 6);
    }
    i64 last = 0;
    const i64 found = ncomp2(item, table.data(), static_cast<i64>(table.size()), last);
    if (found < 1) {
      stop_reading();
      return;
    }
    auto command = static_cast<Command>(found - 1);
    const bool at_end = close == finish;
    // LN is in the table twice. At the end of the line it only closes it; anywhere earlier it
    // stands for the letters "ln", whose width is added below.
    if (command == Command::ln2 || (command == Command::ln && !at_end)) command = Command::ln2;
    // Font and factor of the string before the command.
    i64 font = default_font;
    double k = 1.0;
    // The command behind a string tells how that string was set, so font and factor are chosen
    // only now: 0.75 for the first index level, 0.6 for the second, and the symbol font for the
    // variants that need it. With size 10, two Courier characters in a first-level index take 1.2
    // * 10 * 0.75 = 9.
    switch (command) {
      case Command::dge: font = kSymbolFont; break;
      case Command::doe: case Command::upe: case Command::dim: case Command::die:
      case Command::ig: case Command::id: case Command::iu: case Command::si:
      case Command::error: font = index_font; k = 0.75; break;
      case Command::ige: font = kSymbolFont; k = 0.73; break;
      case Command::ide: case Command::iue: case Command::sim: case Command::sie:
      case Command::sg: font = index_font; k = 0.6; break;
      case Command::sge: font = kSymbolFont; k = 0.6; break;
      default: break;
    }
    i64 n = static_cast<i64>(body.size());
    double string_width = 0;
    strngl(string_width, font, s, body, n);
    const double w = string_width * s * k;
    double x = 0;
    // Jumps the scan behind `token` (to the "(" it ends with).
    const auto jump_behind = [&](std::string_view token) {
      // Moving next_open makes the main loop go on at the token's parenthesis, so the strings in
      // between are never measured; their width comes from a number in the line.
      const std::size_t at = line.find(token, close);
      if (at == std::string::npos || at + token.size() - 1 > finish) return false;
      next_open = at + token.size() - 1;
      return true;
    };
    const auto width_before = [&](std::string_view token, double& value) {
      const std::size_t at = line.find(token, close);
      return at != std::string::npos && at < finish && number_before(line, at, value);
    };
    // True for commands that bring the text back to the base line: their width goes into the total
    // and p1 is cleared. The others only collect index widths.
    bool total_class = true;
    double added = w;
    switch (command) {
      case Command::ws: {
        const std::string_view behind = command_text.substr(command_text.find("WS") + 2);
        std::string tail(behind);
        if (tail.empty() && next_open != std::string::npos) {
          // ")WS(" angle ")ro(": a rotated part.
          const std::size_t angle_close = unescaped(line, ')', next_open + 1, line.size());
          if (angle_close != std::string::npos && line.compare(angle_close, 4, ")ro(") == 0) {
            const double angle = std::atof(line.substr(next_open + 1, angle_close - next_open - 1).c_str());
            double part = 0;
            if (!width_before(" roe(", part) || !jump_behind(" roe(")) {
              stop_reading();
              return;
            }
            // Only the horizontal share of a rotated part counts: a width of 40 at 60 degrees adds
            // about 20.
            x = part * std::cos(angle * 3.14159 / 180.0);
          }
        } else if (tail.find(" ndFnt") != std::string::npos || tail.find(" niFnt") != std::string::npos ||
                   tail.find(" rsFnt") != std::string::npos) {
          char* rest = nullptr;
          // The number stands before its keyword. The width of the current string is already
          // computed, so a new font or size applies from the next string on.
          const double value = std::strtod(tail.c_str(), &rest);
          if (rest == tail.c_str()) {
            stop_reading();
            return;
          }
          if (tail.find(" ndFnt") != std::string::npos) default_font = std::lround(value);
          else if (tail.find(" niFnt") != std::string::npos) index_font = std::lround(value);
          else s = value;
        } else if (tail.find(" kv") != std::string::npos || tail.find(" sk") != std::string::npos) {
          const bool kv = tail.find(" kv") != std::string::npos;
          double a = 0, b = 0;
          if (!width_before(kv ? " kvm(" : " skm(", a) || !width_before(kv ? " kve(" : " ske(", b) ||
              !jump_behind(kv ? " kve(" : " ske(")) {
            stop_reading();
            return;
          }
          // Two parts set one above the other take the room of the wider one: 30 and 18 add 30.
          x = std::max(a, b);
        } else if (tail.find(" su") != std::string::npos || tail.find(" in") != std::string::npos) {
          const bool sum = tail.find(" su") != std::string::npos;
          if (!jump_behind(sum ? "sue(" : "ine(")) {
            stop_reading();
            return;
          }
          // Only the enlarged sign and a margin count; whatever lies before the closing token is
          // skipped.
          x = (glyph(kSymbolFont, sum ? 'S' : '!') + 0.3) * s * 1.4;
        } else if (tail.find(" BS") != std::string::npos) {
          const double units = std::atof(tail.c_str());
          // Moves back by a fifth of the size per unit, so 3 units at size 10 take 6 off the
          // total.
          x = -0.2 * s * units;
        } else if (trim_blanks(tail).size() != 0) {
          stop_reading();
          return;
        }
        break;
      }
      case Command::ln2:
        x = (glyph(kItalicTimes, 'l') + glyph(kItalicTimes, 'n')) * 1.2 * s + s / 5.0;
        break;
      case Command::doe: case Command::upe: added = p1 + w; break;
      // First row of a stacked index: its width is put aside in n1 and p1 restarts for the second
      // row. DIE then adds the wider of the two, so rows of 9 and 4.5 add 9.
      case Command::dim: n1 = p1 + w; p1 = 0; total_class = false; break;
      case Command::die: added = std::max(n1, p1 + w); break;
      case Command::ig: case Command::ige: p1 += w; total_class = false; break;
      case Command::id: case Command::iu: case Command::si: p1 += w; p2 = 0; total_class = false; break;
      case Command::ide: case Command::iue: p1 = p1 + p2 + w; p2 = 0; total_class = false; break;
      case Command::sim: n2 = p2 + w; p2 = 0; total_class = false; break;
      // The same choice one level down, but the result joins the first-level width in p1, as that
      // index is still open.
      case Command::sie: p1 += std::max(n2, p2 + w); p2 = 0; total_class = false; break;
      case Command::sg: case Command::sge: p2 += w; total_class = false; break;
      case Command::sep: {
        // The string that follows holds the accent and must be closed by "CC". It is stepped over
        // unmeasured, so only the string before the command adds width.
        const std::size_t accent_close =
            next_open == std::string::npos ? std::string::npos : unescaped(line, ')', next_open + 1, line.size());
        if (accent_close == std::string::npos || line.compare(accent_close + 1, 2, "CC") != 0) {
          stop_reading();
          return;
        }
        next_open = unescaped(line, '(', accent_close + 3, line.size());
        break;
      }
      case Command::wp: x = (glyph(kSymbolFont, '/') + 0.8) * s; break;
      case Command::lb: case Command::eb: case Command::ls: case Command::es: case Command::lc:
      case Command::ec: case Command::vb: case Command::sl: {
        static constexpr std::string_view kBrackets = "()[]{}|/";
        // The distance from lb picks the character: lc is four places on and gives "{". SL is not
        // next to the others in the enum and gets its index 7 directly.
        const auto index = static_cast<std::size_t>(command == Command::sl ? 7 : static_cast<int>(command) - static_cast<int>(Command::lb));
        x = glyph(kSymbolFont, static_cast<unsigned char>(kBrackets[index])) * 1.5 * s;
        break;
      }
      case Command::qs: x = glyph(kSymbolFont, kRadical) * 1.5 * s; break;
      case Command::hx: x = glyph(default_font, 'h') * s; break;
      case Command::bi: case Command::bd: {
        const std::string_view token = command == Command::bi ? " BIE(" : " BDE(";
        double part = 0;
        if (!width_before(token, part) || !jump_behind(token)) {
          stop_reading();
          return;
        }
        // Counts 0.8 of the width written before the end token, so 25 adds 20.
        x = 0.8 * part;
        break;
      }
      case Command::sq: {
        double part = 0;
        if (!width_before("sqe(", part) || !jump_behind("sqe(")) {
          stop_reading();
          return;
        }
        // The width under the root is read from the line, and the radical sign is added in front
        // of it.
        x = glyph(kSymbolFont, kRadical) * s + part;
        break;
      }
      case Command::seq: stop_reading(); return;
      default: break;
    }
    if (total_class) {
      // DOE, UPE and DIE have already put the collected index width into `added`, which must not
      // be overwritten here.
      if (command != Command::doe && command != Command::upe && command != Command::die) added = w + x;
      total += added;
      p1 = 0;
      if (at_end) break;
    }
    if (next_open == std::string::npos || next_open >= finish) break;
    open = next_open;
  }
  // An index that was not closed before the line ended still has its width in p1.
  if (p1 > 0) total += p1;
  // Backward moves can bring the total to zero or below, which is flagged while the value itself
  // is still returned.
  if (total <= 0) flag_width = kTrue;
  width = total;
}

}  // namespace vn
