/*
 * Translates numbered plot operations into HP-GL text. Each public entry hands run a fixed family
 * and orientation, and run dispatches to one function per operation. They share hp, which holds
 * the page constants, the pen state and whether a "PA" coordinate list is still open. Text leaves
 * through the gb output buffer, so operation 1 must come first to set the output unit and scaling,
 * and operation 6 last, since it closes the channel.
 */
#include "plot/hpgl_driver.hpp"

#include <cmath>
#include <string>

#include "plot/device_switch.hpp"
#include "plot/laserjet_fonts.hpp"
#include "plot/output_buffer.hpp"
#include "plot/postscript_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

enum class Family { hp7475, laserjet, generic };

// What distinguishes one entry point from another; everything else lives in the shared hp.
struct Entry {
  Family family;
  bool portrait;
};

constexpr Entry kHp7475Landscape{Family::hp7475, false};
constexpr Entry kHp7475Portrait{Family::hp7475, true};
constexpr Entry kLaserJetPortrait{Family::laserjet, true};
constexpr Entry kLaserJetLandscape{Family::laserjet, false};
constexpr Entry kGenericLandscape{Family::generic, false};
constexpr Entry kGenericPortrait{Family::generic, true};

constexpr char kEsc = '\x1b';

// The page is always described in landscape: xwidcm is the long side. The
// generic entries keep whatever the last family call left here.
struct HpglState {
  double xwidcm = 0.0, yheicm = 0.0, xresl = 0.0, yresl = 0.0;
  double rnfgc = 0.0, pcapab = 0.0, pwipu = 0.0;
  // True when the device feeds its own paper, so new_page need not wait for the user.
  bool autopp = false;
  bool lpenup = false;
  // True while the last thing written is a "PA" list without its ";", so the next point can be
  // added after a comma.
  bool lvecgo = false;
  // Top of the y scale in plotter units, set by finish_scaling; portrait output is computed from
  // it.
  i64 iyflsc = 0;
  i64 icolor = 0;
  i64 ifont = 0;
  double fsize = 0.0;
  // True when the font definition must be sent before the next label starts.
  bool dmpfnt = true;
  // Label direction last sent, in radians; an equal one is not sent again.
  double radsav = 0.0;
};
HpglState hp;

// Plotter units of a value, truncated toward zero; held within the range of
// an 8-byte integer (which the plotter's number writer shows as asterisks).
i64 truncated(double v) {
  // The negated test also catches a NaN, for which each ordered comparison is false.
  if (!(std::fabs(v) < 4.0e18)) return std::isnan(v) ? 0 : (v > 0 ? 4000000000000000000 : -4000000000000000000);
  return static_cast<i64>(std::trunc(v));
}

void set_family_constants(Family f) {
  if (f == Family::hp7475) {
    hp.xwidcm = 25.0;
    hp.rnfgc = 6.0;
    hp.pcapab = 24.0;
    hp.autopp = false;
  } else if (f == Family::laserjet) {
    hp.xwidcm = 28.0;
    hp.rnfgc = 8.0;
    hp.pcapab = 2072.0;
    hp.autopp = true;
  } else {
    return;
  }
  hp.yheicm = 18.0;
  hp.xresl = 400.0;
  hp.yresl = 400.0;
  hp.pwipu = 15.0;
}

void put_escape(const char* text) {
  gbinsr(kEsc);
  gbistr(text);
}

// A room request that had to empty the buffer ends the open "PA".
void make_room(i64 n) {
  if (gbtstf(n)) hp.lvecgo = false;
}

void close_vector() {
  if (hp.lvecgo) {
    gbinsr(';');
    hp.lvecgo = false;
  }
}

void lift_pen() {
  if (!hp.lpenup) {
    gbistr("PU;");
    hp.lpenup = true;
  }
}

// "SC" is already written: its four numbers, one user unit per plotter unit.
void finish_scaling() {
  gdhpglc(0, truncated(hp.xresl * hp.xwidcm));
  gbinsr(',');
  hp.iyflsc = truncated(hp.yresl * hp.yheicm);
  gdhpglc(0, hp.iyflsc);
  gbinsr(';');
  gbempt();
  hp.lpenup = true;
}

void initialise(Entry e, double* a1, double* a2) {
  // Must come before finish_scaling, which computes the scale from these constants.
  set_family_constants(e.family);
  gbzint(';', "", a1, a2);
  if (a2[0] != 0.0) return;
  if (e.family == Family::laserjet) {
    put_escape("E");
    put_escape("&l1O");
    // "DT!" makes "!" the label terminator that hardware_text relies on, and "SC" is left open for
    // finish_scaling to complete.
    put_escape(e.portrait ? "%1BDT!;DI0,-1;SC" : "%1BDT!;DI1,0;SC");
  } else {
    put_escape(".(");
    put_escape(".@;0:");
    put_escape(".I81;;17:");
    put_escape(".N;19:DF;SC");
  }
  gbempt();
  finish_scaling();
}

void new_page() {
  gbnwbf();
  gbistr("PU;SP0;");
  // Hands over the command that puts the pen away before the wait below, not after it.
  gbempt();
  hp.lvecgo = false;
  // The pen plotter waits for a fresh sheet when its output is not the
  // terminal; the key pressed is not used.
  if (!hp.autopp && gbbufr.output_unit != gbbufr.terminal_output_unit) {
    unit_write_line(6, " Please place a fresh sheet of paper on the HP Plotter");
    std::string dum;
    unit_read_line(5, dum);
  }
  gbistr("SP1;");
  hp.lpenup = true;
}

// Coordinates are in cm. Pen commands go out only when the pen state changes, and successive
// points share one "PA". On a fresh landscape page, a move to (1, 2) and draws to (2, 2) and (2,
// 3) give "PA400,800;PD;PA800,800,800,1200".
void move_or_draw(Entry e, bool draw, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    st2err(kNumberOutOfRange, "GDHPGL", "NUMBER OUT OF RANGE");
    return;
  }
  // Comes before the tests of lvecgo because it may clear that flag.
  make_room(20);
  if (!draw && !hp.lpenup) {
    close_vector();
    gbistr("PU;");
    hp.lpenup = true;
  } else if (draw && hp.lpenup) {
    close_vector();
    gbistr("PD;");
    hp.lpenup = false;
  }
  if (hp.lvecgo) {
    gbinsr(',');
  } else {
    gbistr("PA");
    hp.lvecgo = true;
  }
  const i64 ix = truncated(hp.xresl * x + 0.5);
  const i64 iy = truncated(hp.yresl * y + 0.5);
  // A portrait page is the landscape one turned by a quarter turn.
  if (e.portrait) {
    // With iyflsc at 7200, the point (1, 2) goes out as 800,6800 instead of the landscape 400,800.
    gdhpglc(iy, hp.iyflsc - ix);
  } else {
    gdhpglc(ix, iy);
  }
  gbempt();
}

void end_plot() {
  make_room(20);
  close_vector();
  lift_pen();
  gbempt();
}

void release(Entry e) {
  if (e.family == Family::laserjet) {
    put_escape("E");
    // gbzfn with an empty closing text does not empty the buffer, so anything still in it has to
    // be sent first.
    gbempt();
    gbzfn("");
    return;
  }
  gbempt();
  gbistr("PU;SP0;");
  gbistr("PA");
  // The last move goes to the upper end of both scales, 10000,7200 for the HP7475.
  gdhpglc(truncated(hp.xresl * hp.xwidcm), truncated(hp.yresl * hp.yheicm));
  gbinsr(';');
  gbempt();
  put_escape(".)");
  gbempt();
  gbzfn("");
}

// Fills eight values in a1. Portrait swaps width with height and the two resolutions, so the
// HP7475 reports 18 by 25 cm. The call also sets the constants that the generic entries use
// afterwards.
void characteristics(Entry e, double* a1) {
  set_family_constants(e.family);
  a1[0] = e.family == Family::hp7475 ? 7475.0 : e.family == Family::laserjet ? 3333.0 : 0.0;
  a1[1] = e.portrait ? hp.yheicm : hp.xwidcm;
  a1[2] = e.portrait ? hp.xwidcm : hp.yheicm;
  a1[3] = e.portrait ? hp.yresl : hp.xresl;
  a1[4] = e.portrait ? hp.xresl : hp.yresl;
  a1[5] = hp.rnfgc;
  a1[6] = hp.pcapab;
  a1[7] = hp.pwipu;
}

// The LaserJet has one pen: colours become line widths and dash styles.
constexpr const char* kLaserJetStyles[8] = {
    "SP1;LT;PW;",           "SP1;LT;PW0.8;",         "SP1;LT;PW0.15;",
    "SP1;LT;PW0.5;",        "SP1;LT;PW0.075;",       "SP1;UL6,10,5;LT6,1;PW;",
    "SP1;UL7,1,5;LT7,1;PW;", "SP1;UL7,1,4;LT7,1;PW0.075;"};

void colour(Entry e, double* a1, const double* a2) {
  // With a2[0] equal to 1 this is a query: the current colour is returned and nothing is written.
  if (std::round(a2[0]) == 1.0) {
    a1[0] = static_cast<double>(hp.icolor);
    return;
  }
  make_room(50);
  hp.icolor = truncated(a1[0]);
  if (hp.icolor < 1 || hp.icolor > truncated(hp.rnfgc)) return;
  // A pen command must not land inside an open coordinate list, and the pen is raised before it
  // changes.
  close_vector();
  lift_pen();
  if (e.family == Family::laserjet) {
    postps.printer_colour = hp.icolor;
    // The table covers the LaserJet's eight pens.
    if (hp.icolor <= 8) gbistr(kLaserJetStyles[hp.icolor - 1]);
  } else {
    gbistr("SP");
    // One digit is enough, because the range test above limits the number to rnfgc, at most 8.
    gbinsr(static_cast<char>('0' + hp.icolor));
    gbinsr(';');
  }
}

// A label coordinate, snapped to 0 and +-1 near them.
double snapped(double v) {
  if (std::fabs(v) < 0.001) return 0.0;
  if (v > 0.999) return 1.0;
  if (v < -0.999) return -1.0;
  return v;
}

// "!" ends every label ("DT!;"): a "!" in a text would end the label early
// and send the rest to the printer as instructions, so it is left out.
void label_character(double code) {
  const char c = static_cast<char>(static_cast<i64>(std::round(code)));
  if (c != '!') gbinsr(c);
}

// a1[0] selects the action. A label is sent as 1 with its first character, 0 for each further one
// and -1 to end it; 10 to 14 set or query size, font and direction.
void hardware_text(Entry e, const double* a1, double* a2) {
  make_room(50);
  // Cannot put a ";" into a running label: the call that started the label has already closed the
  // list.
  close_vector();
  const i64 k = static_cast<i64>(std::round(a1[0]));
  switch (k) {
    case 1:
      if (hp.dmpfnt) {
        gbempt();
        std::string definition(128, ' ');
        hpl4fo(1, hp.ifont, hp.fsize, definition);
        // hpl4fo leaves the field blank when it has no definition to give, and then no "SD" is
        // sent.
        if (lenca(definition) > 0) gbistr(definition);
        hp.dmpfnt = false;
      }
      gbistr("LB");
      gbempt();
      label_character(a1[1]);
      gbempt();
      return;
    case 0:
      label_character(a1[1]);
      gbempt();
      return;
    case -1:
      gbistr("!;");
      gbempt();
      return;
    case 10:
      // Font 21 is the one whose widths are compiled in, so this default needs no width file.
      if (hp.ifont <= 0) hp.ifont = 21;
      if (a2[0] != hp.fsize) {
        hp.fsize = std::fabs(a2[0]);
        hp.dmpfnt = true;
      }
      return;
    case 11: {
      if (hp.fsize <= 0.0) hp.fsize = 15.0;
      const i64 font = static_cast<i64>(std::round(a2[0]));
      if (font != hp.ifont) {
        hp.ifont = std::abs(font);
        hp.dmpfnt = true;
      }
      return;
    }
    case 12: {
      // Portrait text at angle 0 becomes -90 degrees, whose cosine and sine snap to 0 and -1, the
      // same direction that initialise sends as "DI0,-1".
      const double a = a2[0] - (e.portrait ? 90.0 : 0.0);
      const double r = a * 3.14159265359 / 180.0;
      if (r == hp.radsav) return;
      std::string field(128, ' ');
      field[0] = 'D';
      field[1] = 'I';
      // p is the 1-based next free place in field; wrirel moves it on, hence the index p - 1
      // below.
      i64 p = 3;
      wrirel(field, p, 4, 0, snapped(std::cos(r)));
      field[static_cast<std::size_t>(p - 1)] = ',';
      ++p;
      wrirel(field, p, 4, 0, snapped(std::sin(r)));
      field[static_cast<std::size_t>(p - 1)] = ';';
      gbistr(field);
      hp.radsav = r;
      return;
    }
    case 13:
      if (hp.fsize <= 0.0) {
        hp.fsize = 15.0;
        hp.dmpfnt = true;
      }
      a2[0] = hp.fsize;
      return;
    case 14: {
      const i64 font = static_cast<i64>(std::round(a2[0]));
      if (font != hp.ifont) hp.dmpfnt = true;
      hp.ifont = font;
      return;
    }
    default:
      if (k < 10) gbempt();
      return;
  }
}

void run(Entry e, i64 operation, double* a1, double* a2) {
  switch (operation) {
    case 1: initialise(e, a1, a2); return;
    case 2: new_page(); return;
    case 3: move_or_draw(e, false, a1[0], a2[0]); return;
    case 4: move_or_draw(e, true, a1[0], a2[0]); return;
    case 5: end_plot(); return;
    case 6: release(e); return;
    case 7: characteristics(e, a1); return;
    case 8: colour(e, a1, a2); return;
    case 11:
      // Text is accepted only for the LaserJet entries, and only while text_mode is 2.
      if (e.family == Family::laserjet && postps.text_mode == 2) hardware_text(e, a1, a2);
      return;
    default: return;
  }
}

}  // namespace

void gdhpglc(i64 a, i64 b) {
  std::string text(16, ' ');
  numstr(a, text);
  gbistr(text);
  gbinsr(',');
  numstr(b, text);
  gbistr(text);
}

// Also clears iyflsc and the page constants, so operation 1 has to run again before anything is
// drawn.
void reset_hpgl_driver() { hp = HpglState{}; }

void gd475l(i64 operation, double* a1, double* a2) { run(kHp7475Landscape, operation, a1, a2); }
void gd475t(i64 operation, double* a1, double* a2) { run(kHp7475Portrait, operation, a1, a2); }
void gdlj3p(i64 operation, double* a1, double* a2) { run(kLaserJetPortrait, operation, a1, a2); }
void gdlj3l(i64 operation, double* a1, double* a2) { run(kLaserJetLandscape, operation, a1, a2); }
void gdhpgl(i64 operation, double* a1, double* a2) { run(kGenericLandscape, operation, a1, a2); }
void gdhpgt(i64 operation, double* a1, double* a2) { run(kGenericPortrait, operation, a1, a2); }

}  // namespace vn
