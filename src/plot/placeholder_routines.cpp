#include "plot/placeholder_routines.hpp"

#include "plot/output_buffer.hpp"

namespace vn {

namespace {

void announce(std::string_view routine) {
  unit_write_line(output_unit(), concat({" Undefined DIGLIB routine ", routine}));
}

}  // namespace

char inch(i64& /*line*/) {
  announce("INCH");
  return ' ';
}

void cibuf(i64& /*line*/) { announce("CIBUF"); }
void brkm(i64& /*line*/, i64& /*mode*/) {}
void echom(i64& /*line*/, i64& /*mode*/) {}
void lgduis() {}
void sgduis() {}
void wsexst() {}
i64 decwst() { return kTrue; }
void ibmnam() {}
void rs() {}
void gdibm() {}
void dummy() {}

void gbzlck(std::string_view prompt, char* answer, i64 n) {
  i64 line = 0, off = 0, on = 1;
  echom(line, off);
  brkm(line, on);
  cibuf(line);
  unit_write(gbbufr.output_unit, prompt.substr(0, static_cast<std::size_t>(lenca(prompt))));
  for (i64 k = 0; k < n; ++k) answer[k] = inch(line);
  echom(line, on);
  brkm(line, off);
}

}  // namespace vn
