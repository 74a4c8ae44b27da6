#include "diffusion/data/listing_files.hpp"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "support/console_units.hpp"
#include "support/diffusion_files.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameLength = 128;
constexpr std::size_t kPrologueWidth = 52;

// Courier 10 points, origin at the top left of an A4 page; 67 lines a page
// from 24 points below the top, 12 points apart; the page number "(n)" at
// x = 555, 25 points below the top. The text lines are read from the file
// itself up to the end-of-job line (code 4) or the end of the file, and the
// last page is then printed.
constexpr std::string_view kPrologue[] = {
    "%!",
    "/s 256 string def/l 67 def/p 0 def/n 12 string def",
    "/F/Courier findfont 10 scalefont def",
    "/fin{p 0 gt{showpage}if}def",
    "/np{fin/p p 1 add def 0 842 translate F setfont",
    "555 -25 moveto(\\()show p n cvs show(\\))show",
    "/l 0 def}def",
    "{currentfile s readline not{pop fin exit}if",
    "dup(\\004)eq{pop fin exit}if l 67 ge{np}if",
    "40 -24 l 12 mul sub moveto show/l l 1 add def}loop",
};

}  // namespace

void dopen(std::string& line, i64& pos, i64 unit, i64& lunit, i64& ps) {
  // The answer's size is the longest name the question takes.
  std::string answer(kNameLength, ' ');
  gparcd("FILE NAME:", line, pos, 1, answer, "SCREEN", nohelp);
  if (error_pending()) return;
  ps = 0;
  if (to_upper(answer.substr(0, 4)) == "SCRE") {
    lunit = output_unit();
    return;
  }
  ps = isansi(answer, static_cast<i64>(kNameLength)) ? kTrue : kFalse;
  dpopen(unit, trim_blanks(answer));
  if (error_pending()) return;
  lunit = unit;
}

bool isansi(std::string& name, i64 len) {
  if (len < 8) return false;
  const bool pending = error_pending();
  std::string item(static_cast<std::size_t>(len), ' ');
  i64 pos = 0;
  getext(name, pos, 1, item, "NONE");
  if (error_pending()) {
    // The failed cut is this routine's own business.
    if (!pending) reserr();
    return false;
  }
  if (to_upper(item).starts_with("ANSI")) {
    name = "laser.ps";
    return true;
  }
  return false;
}

void inipsp(i64 unit) {
  // The last line ends at "loop": the scanner takes one character after it
  // and the text lines are read from there, so its padding goes in front.
  const std::size_t last = std::size(kPrologue) - 1;
  for (std::size_t k = 0; k < last; ++k) {
    std::string text(kPrologue[k]);
    text.resize(kPrologueWidth, ' ');
    unit_write_line(unit, text);
  }
  const std::string_view tail = kPrologue[last];
  unit_write_line(unit, std::string(kPrologueWidth - tail.size(), ' ') + std::string(tail));
}

void endpsp(i64 unit) { unit_write_line(unit, std::string(1, '\x04')); }

void dclose(i64 unit) {
  if (unit == output_unit()) return;
  i64 status = 0;
  if (std::FILE* f = unit_stream(unit); f != nullptr && std::fflush(f) != 0)
    status = errno != 0 ? errno : 1;
  unit_close(unit);
  if (status != 0) st2err(status, "DCLOSE", "FILE SYSTEM ERROR");
}

}  // namespace vn
