/*
 * Turns numbered driver operations into the text of a PostScript file. The entry functions at the
 * end differ only in the Entry they hand to run, which dispatches on the operation; they share the
 * one state ps, so only one plot can be in progress. Operation 1 writes the prologue and resets
 * most of that state, so it comes before any drawing. A move is just remembered: the first line
 * after it strokes what is pending and starts a new path, which draw then extends.
 */
#include "plot/postscript_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/colour_tables.hpp"
#include "plot/device_switch.hpp"
#include "plot/output_buffer.hpp"
#include "plot/output_channel.hpp"
#include "plot/postscript_format.hpp"

namespace vn {

namespace {

enum class Entry { portrait, landscape, colour_portrait, colour_landscape, fast, latex };

struct EntrySettings {
  i64 capabilities;
  bool colours;
  bool landscape;
  const char* translate;
  const char* rotate;
};

EntrySettings settings_of(Entry e) {
  switch (e) {
    case Entry::portrait: return {2823, false, false, " 20 150 translate", " 0 rotate"};
    case Entry::landscape: return {2823, false, true, " 55 775 translate", " 270 rotate"};
    case Entry::colour_portrait: return {839, true, false, " 20 150 translate", " 0 rotate"};
    case Entry::colour_landscape: return {839, true, true, " 55 775 translate", " 270 rotate"};
    // 2055 is the one value here without the 256 bit that gsfill looks for in the capabilities
    // before it hands a polygon to the driver.
    case Entry::fast: return {2055, false, true, " 55 775 translate", " 270 rotate"};
    case Entry::latex: return {2823, false, false, " 0 0 translate", " 0 rotate"};
  }
  return {};
}

constexpr double kChfac = 199.99999999999997;
constexpr double kDefaultFontSize = 68.0;

// ix and iy hold the last point asked for, ixposn and iyposn the last one written into a path, in
// plot units; draw compares them to leave out lines of no length. lvecgo is true while a path can
// be extended, intext while a string is open, and ipsbuf counts the lines since the path began.
struct DriverState {
  Entry entry = Entry::portrait;
  bool fast = false;
  bool first = true;
  bool lvecgo = false;
  bool intext = false;
  bool rotate = false;
  double angle = 0.0;
  i64 ifont = 9;
  double fsize = kDefaultFontSize;
  double chfac = kChfac;
  i64 icolor = 0;
  i64 ix = 0, iy = 0, ixposn = 0, iyposn = 0, ipsbuf = 0;
  double xresl = 120.0, yresl = 120.0;
  std::string usrdef = std::string(64, ' ');
  std::string usenam = std::string(24, ' ');
  std::string datim = std::string(24, ' ');
};
DriverState ps;

// Each text begins with s because PostScript applies width, dashes and colour at the moment a path
// is stroked: without it, lines already in the path would take on the new settings. Entries
// without colours use the colour number to pick a width and dash pattern here.
const char* const kLineTypes[9] = {
    "s [] 0 sd 0.01 slw",   "s [] 0 sd 3.0 slw",     "s [] 0 sd 7.5 slw",
    "s [] 0 sd 2.0 slw",    "s [] 0 sd 4.5 slw",     "s [] 0 sd 1.0 slw",
    "s [20 10]0 sd 1.5 slw", "s [3 6] 0 sd 1.5 slw", "s [3 10] 0 sd 0.5 slw",
};

const char* const kColours[21] = {
    "s 1. 1. 1. setrgbcolor [] 0 sd 3.0 slw",
    "s 0. 0. 0. setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 0. 0. setrgbcolor [] 0 sd 3.0 slw",
    "s 0. 1. 0.  setrgbcolor [] 0 sd 3.0 slw",
    "s 0. 0. 1.  setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 1. 0.  setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 0. 1.  setrgbcolor [] 0 sd 3.0 slw",
    "s 0. 1. 1.  setrgbcolor [] 0 sd 3.0 slw",
    "s 0.63 0.13 0.94  setrgbcolor [] 0 sd 3.0 slw",
    "s 0.545 0.46 0.  setrgbcolor [] 0 sd 3.0 slw",
    "s 0. 0.525 0.545  setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 0.75 0.796  setrgbcolor [] 0 sd 3.0 slw",
    "s 0.745 0.745 0.745 setrgbcolor [] 0 sd 3.0 slw",
    "s 0.69 0.188 0.376 setrgbcolor [] 0 sd 3.0 slw",
    "s 0.545 0.145 0. setrgbcolor [] 0 sd 3.0 slw",
    "s 0.867 0.627 0.867 setrgbcolor [] 0 sd 3.0 slw",
    "s 0.18 0.545 0.34 setrgbcolor [] 0 sd 3.0 slw",
    "s 0.42 0.557 0.137 setrgbcolor [] 0 sd 3.0 slw",
    "s 0.627 0.322 0.165 setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 0.447 0.239 setrgbcolor [] 0 sd 3.0 slw",
    "s 1. 0.647 0. setrgbcolor [] 0 sd 3.0 slw",
};

// Whole numbers that travel as reals: rounded, halves away from zero.
i64 whole(double v) {
  // The negated test also catches a value that is not a number, which comes out as the negative
  // limit. The limits keep llround inside the range where its result is defined.
  if (!(std::fabs(v) < 4.0e18)) return v > 0 ? 4000000000000000000 : -4000000000000000000;
  return std::llround(v);
}

// Centimetres to plot units, truncated toward zero after adding 0.5.
i64 units(double resolution, double cm) {
  // At 120 units per cm, 2.54 cm gives 305.3 and so 305.
  const double u = std::trunc(resolution * cm + 0.5);
  if (!(std::fabs(u) < 4.0e18)) return u > 0 ? 4000000000000000000 : -4000000000000000000;
  return static_cast<i64>(u);
}

// A header text: its length in use, but at least its first character.
std::string header(std::string_view prefix, std::string_view text) {
  const auto n = std::max<i64>(lenca(text), text.empty() ? 0 : 1);
  return concat({prefix, text.substr(0, static_cast<std::size_t>(n))});
}

void select_entry(Entry e) {
  ps.entry = e;
  ps.fast = e == Entry::fast;
}

// a1 needs room for eight reals. The two 120s equal the xresl and yresl that initialise sets and
// units scales by, so they have to change together.
void characteristics(double* a1, double* a2) {
  const bool wide = settings_of(ps.entry).landscape;
  const double values[8] = {4242.0, wide ? 26.0 : 18.0, wide ? 17.0 : 22.0, 120.0, 120.0,
                            21.0, static_cast<double>(settings_of(ps.entry).capabilities), 1.0};
  std::copy(std::begin(values), std::end(values), a1);
  a2[0] = 0.0;
}

std::string date_and_time() {
  i64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  sysdat(year, month, day);
  systim(hour, minute, second);
  std::string text = concat({fmt_i(year, 4), ".", fmt_i(month, 2), ".", fmt_i(day, 2), ":",
                             fmt_i(hour, 2), ".", fmt_i(minute, 2)});
  // Blanks in front of one-digit numbers become zeros, a minute of 7 turning into 07. This has to
  // come before fixed_width, or the trailing padding would turn into zeros as well.
  std::replace(text.begin(), text.end(), ' ', '0');
  return fixed_width(text, 24);
}

void initialise(const double* a1, double* a2) {
  const bool latex = ps.entry == Entry::latex;
  const EntrySettings set = settings_of(ps.entry);
  a2[0] = 0.0;
  ps.xresl = ps.yresl = 120.0;
  ltexip();
  ps.usrdef.assign(64, ' ');
  gbzint('\0', std::string_view("\0", 1), a1, a2);
  strbuf("%!PS");
  ps.usenam = fixed_width(getusername(), 24);
  ps.datim = date_and_time();
  strbuf(latex ? "%%BoundingBox: 0 0 481 451" : "%%BoundingBox: 0 0 596 843");
  strbuf("%%Title: Diagram");
  strbuf("%%Pages: 1");
  strbuf(header("%%Creator: ", gdprog.program.view()));
  strbuf(header("%%For: ", ps.usenam));
  strbuf(header("%%CreationDate: ", ps.datim));
  strbuf(header("%%Orientation: ", gdori.view()));
  strbuf("%%EndComments");
  strbuf("%%BeginProlog");
  strbuf("/PlotDict 200 dict def PlotDict begin");
  if (!ps.fast) strbuf(" /rxy {transform itransform}def");
  strbuf(ps.fast ? " /m {/ym exch store/xm exch store xm ym moveto}def"
                 : " /m {rxy/ym exch store/xm exch store xm ym moveto}def");
  strbuf(ps.fast ? " /l {lineto}def" : " /l {rxy lineto}def");
  strbuf(" /s {stroke}def");
  strbuf(" /sd {setdash}def");
  strbuf(" /slw {setlinewidth}def");
  fntini();
  strbuf("%%EndProlog");
  const char* const corner[3] = {latex ? "0   450 lineto" : "0   842 lineto",
                                 latex ? "480 450 lineto" : "595 842 lineto",
                                 latex ? "480   0 lineto" : "595   0 lineto"};
  strbuf("%%BeginSetup");
  strbuf("gsave");
  strbuf("newpath");
  strbuf("0     0 moveto");
  for (const char* line : corner) strbuf(line);
  strbuf("closepath clip %limit output rectangle");
  // In PostScript clip leaves the path in place, hence the newpath before the same rectangle is
  // built again for the background.
  strbuf("newpath");
  strbuf("0     0 moveto");
  for (const char* line : corner) strbuf(line);
  strbuf("closepath");
  i64 background = 0, status = 0, red = 0, green = 0, blue = 0;
  gqbclr(background, status);
  decrgb(background, red, green, blue);
  strbuf(concat({fmt_f(red / 255.0, 6, 3), " ", fmt_f(green / 255.0, 6, 3), " ",
                 fmt_f(blue / 255.0, 6, 3), " ", "setrgbcolor fill %background color"}));
  strbuf(".0 .0 .0 setrgbcolor");
  // The footer comes before the translate and scale below, so its position and font size are in
  // page points.
  if (gdprog.footer == 1 && !latex) {
    strbuf(" /Courier findfont 12.0 scalefont setfont");
    strbuf(" 30 27 moveto");
    strbuf(concat({" (output by user ", ps.usenam.substr(0, 8), "on ", ps.datim, ")show"}));
  }
  // Each of these acts in the coordinates the one before has left, so the order counts: the origin
  // is shifted in page points, then the axes are turned, then four plot units are made one point.
  // With 270 rotate the x axis of the plot runs down the page.
  strbuf(set.translate);
  strbuf(set.rotate);
  strbuf(" 0.25 0.25 scale");
  strbuf(" 1 setlinejoin");
  strbuf(" newpath");
  strbuf("%%EndSetup");
  strbuf("%%Page: Diagram 1");
  strbuf("PlotDict begin");
  strbuf("/saveSETUP{/SETUP save D}bd");
  strbuf("saveSETUP");
  ps.first = true;
  gbempt();
  a2[0] = 0.0;
  ps.lvecgo = ps.intext = ps.rotate = false;
  ps.ifont = 9;
  ps.fsize = kDefaultFontSize;
  ps.chfac = kChfac;
}

// After a move the new path starts at the remembered ix and iy, so it has to be opened before they
// take the new point. A point that rounds to the same plot units as the last one written adds no
// line.
void draw(double x, double y) {
  if (!ps.lvecgo) {
    gbtstf(6);
    strbuf("s");
    gdpsms(ps.ix, ps.iy, 'm');
    ps.ipsbuf = 0;
  }
  ps.ix = units(ps.xresl, x);
  ps.iy = units(ps.yresl, y);
  if (ps.ix != ps.ixposn || ps.iy != ps.iyposn) {
    gdpsms(ps.ix, ps.iy, 'l');
    ps.ixposn = ps.ix;
    ps.iyposn = ps.iy;
    // The 201st line of a path has it stroked and taken up again at the same point, which keeps
    // paths short for interpreters that limit their length.
    if (++ps.ipsbuf > 200) {
      strbuf("s");
      gbempt();
      gdpsms(ps.ix, ps.iy, 'm');
      ps.ipsbuf = 0;
    }
  }
  ps.lvecgo = true;
}

// With a2[0] equal to 1 this only reports the colour in a1[0]. Otherwise a1[0] is the new colour
// and the old one is returned in a2[1].
void colour(bool colours, double* a1, double* a2) {
  if (whole(a2[0]) == 1) {
    a1[0] = static_cast<double>(ps.icolor);
    return;
  }
  a2[1] = static_cast<double>(ps.icolor);
  ps.icolor = whole(a1[0]);
  gbtstf(colours ? 42 : 30);
  postps.printer_colour = ps.icolor;
  if (!colours) {
    strbuf(ps.icolor >= 1 && ps.icolor <= 8 ? kLineTypes[ps.icolor] : kLineTypes[0]);
  } else if (ps.icolor == 21) {
    // Colour 21 falls back to the text of colour 1 while usrdef holds no more than one character.
    strbuf(lns(ps.usrdef) > 1 ? std::string_view(ps.usrdef) : kColours[1]);
  } else {
    strbuf(ps.icolor >= 1 && ps.icolor <= 20 ? kColours[ps.icolor] : kColours[0]);
  }
  // The s in the setting text ended the path and with it the current point, which the next line
  // needs, so the path is reopened where it stopped.
  if (ps.lvecgo) gdpsms(ps.ixposn, ps.iyposn, 'm');
}

// Nothing is written until colour selects number 21, which is returned in a1[0]. Components of
// 255, 128 and 0 become 1.000, 0.502 and 0.000. The text takes 50 characters, within the 64 that
// usrdef keeps.
void define_colour(double* a1, const double* a2) {
  gdcolr.colour(21) = makrgb(whole(a2[0]), whole(a2[1]), whole(a2[2]));
  std::string text = concat({"s ", fmt_f(a2[0] / 255.0, 6, 3), " ", fmt_f(a2[1] / 255.0, 6, 3),
                             " ", fmt_f(a2[2] / 255.0, 6, 3), " ", "setrgbcolor [] 0 sd 3.0 slw"});
  ps.usrdef = fixed_width(text, 64);
  a1[0] = 21.0;
}

void font_line() {
  // A size that cannot be written leaves the font as it was.
  if (!writable_real(ps.fsize)) {
    st2err(kNumberOutOfRange, "GDPSP", "NUMBER OUT OF RANGE");
    return;
  }
  std::string line(128, ' ');
  i64 p = 1;
  write_at(line, p, concat({" ", fmt_i(ps.ifont, 2), " ndFnt ", fmt_i(ps.ifont, 2), " niFnt "}));
  wrirel(line, p, 5, 0, ps.fsize);
  write_at(line, p, " rsFnt");
  strbuf(line);
  gbempt();
}

// A string arrives one character per call: k = 1 opens it with the first, 0 adds one, -1 shows it.
// From 10 on k is an option; a string still open is shown before it and reopened after, since
// operators inside the parentheses would be printed as text. a1[1] is read in every case, so a1
// needs two places.
void hardware_text(const double* a1, double* a2) {
  gbtstf(10);
  const i64 k = whole(a1[0]);
  const char code = static_cast<char>(whole(a1[1]) & 255);
  if (k == 1) {
    ps.intext = true;
    strbuf("s");
    gdpsms(ps.ix, ps.iy, 'm');
    ps.lvecgo = false;
    // Moving the origin to the start of the text makes it turn about that point. The grestore at
    // the end depends on rotate too, so option 12 must not switch between zero and another angle
    // while a string is open.
    if (ps.rotate) {
      strbuf("gsave currentpoint translate");
      std::string line(40, ' ');
      i64 p = 1;
      wrirel(line, p, 5, 0, ps.angle);
      write_at(line, p, " rotate");
      strbuf(line);
    }
    gbempt();
    gbinsr('(');
    gbinsr(code);
  } else if (k == 0) {
    gbinsr(code);
  } else if (k == -1) {
    strbuf(")show");
    ps.intext = false;
    if (ps.rotate) strbuf("grestore");
  } else if (k >= 10) {
    const bool open = ps.intext;
    if (open) strbuf(")show");
    if (k == 10) {
      const double size = ps.chfac * a2[0];
      if (std::fabs(size - ps.fsize) > 0.0001) {
        ps.fsize = std::fabs(size);
        font_line();
      }
    } else if (k == 11) {
      if (whole(a2[0]) != ps.ifont) {
        ps.ifont = std::abs(whole(a2[0]));
        if (ps.fsize <= 0.0) ps.fsize = kDefaultFontSize;
        font_line();
      }
    } else if (k == 12) {
      ps.angle = static_cast<double>(whole(a2[0]));
      ps.rotate = ps.angle != 0.0;
    } else if (k == 13) {
      a2[0] = ps.fsize;
    } else if (k == 14) {
      // Unlike option 11 this writes nothing; the next font line carries the number.
      ps.ifont = whole(a2[0]);
    } else {
      st1err(8888, "GDPSP", "Warning! Illegal option.");
    }
    if (open) gbinsr('(');
  }
}

void pass_through(const double* a1) {
  const i64 mode = whole(a1[0]);
  const char code = static_cast<char>(whole(a1[1]) & 255);
  if (mode == 1) {
    gbtstf(80);
    gbinsr(code);
  } else if (mode == 0) {
    gbtstf(1);
    gbinsr(code);
  } else {
    gbtstf(3);
    gbinsr(code);
    gbinsr('\n');
    gbempt();
  }
}

void fill(i64 n, const double* a1, const double* a2) {
  if (ps.lvecgo) {
    gbtstf(6);
    strbuf("s");
    ps.lvecgo = false;
  }
  const i64 x1 = units(ps.xresl, a1[0]);
  const i64 y1 = units(ps.yresl, a2[0]);
  gdpsms(x1, y1, 'm');
  // A column no vertex is expected to have, so the edge to the second vertex is written whatever
  // was drawn last. Later vertices that round to the point before them are left out.
  ps.ixposn = -99999;
  gbempt();
  for (i64 k = 1; k < n; ++k) {
    const i64 x = units(ps.xresl, a1[k]);
    const i64 y = units(ps.yresl, a2[k]);
    if (x != ps.ixposn || y != ps.iyposn) {
      gdpsms(x, y, 'l');
      ps.ixposn = x;
      ps.iyposn = y;
    }
  }
  gdpsms(x1, y1, 'l');
  strbuf("closepath fill");
}

void new_page() {
  // The first call writes nothing, as initialise has already begun that page. On later ones
  // restore uses up the saved state, so saveSETUP makes another for the next page; clear comes
  // first because restore fails while the operand stack holds newer objects.
  if (!ps.first) {
    if (ps.lvecgo) strbuf("s");
    strbuf("showpage clear");
    strbuf("SETUP restore");
    strbuf("saveSETUP");
    gbempt();
  }
  ps.first = false;
}

void end_plot() {
  if (ps.lvecgo) strbuf("s");
  for (const char* line : {"showpage", "%%Trailer", "end % of PlotDict", "grestore", "%%EOF"})
    strbuf(line);
  gbtstf(2);
  // Character 4, end of transmission, tells a PostScript printer that the job is over.
  gbinsr('\x04');
  gbinsr('\n');
  gbempt();
}

void run(Entry entry, i64 operation, double* a1, double* a2) {
  if (operation == 1 || operation == 7) select_entry(entry);
  const bool colours = settings_of(entry).colours;
  switch (operation) {
    case 1: initialise(a1, a2); return;
    case 2: new_page(); return;
    case 3:
      ps.lvecgo = false;
      ps.ix = units(ps.xresl, a1[0]);
      ps.iy = units(ps.yresl, a2[0]);
      // This column makes the next draw write its line even when it ends where the last one did.
      ps.ixposn = -9999;
      return;
    case 4: draw(a1[0], a2[0]); return;
    case 5: end_plot(); return;
    case 6: gbzfn(std::string_view("\0", 1)); return;
    case 7: characteristics(a1, a2); return;
    case 8: colour(colours, a1, a2); return;
    case 10:
      if (colours) define_colour(a1, a2);
      return;
    case 11: hardware_text(a1, a2); return;
    case 12: pass_through(a1); return;
    default:
      // gsfill sends a polygon of n points as operation 1024 + n with n at least 3, hence 1027.
      if (operation >= 1027) fill(operation - 1024, a1, a2);
      return;
  }
}

}  // namespace

void gdpsp(i64 operation, double* a1, double* a2) { run(Entry::portrait, operation, a1, a2); }
void gdpsl(i64 operation, double* a1, double* a2) { run(Entry::landscape, operation, a1, a2); }
void gdpspc(i64 operation, double* a1, double* a2) {
  run(Entry::colour_portrait, operation, a1, a2);
}
void gdpslc(i64 operation, double* a1, double* a2) {
  run(Entry::colour_landscape, operation, a1, a2);
}
void gdpslf(i64 operation, double* a1, double* a2) { run(Entry::fast, operation, a1, a2); }
void gdpstx(i64 operation, double* a1, double* a2) { run(Entry::latex, operation, a1, a2); }

}  // namespace vn
