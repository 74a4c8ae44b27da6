/*
 * Turns Z values computed on a square X-Y grid into level curves, written to a plot file or drawn
 * with the pen, and can also dump the grid as text. pstgcd runs the whole sequence: it asks for
 * the axes, lets compute_grid solve one equilibrium a point, takes the levels from choose_levels,
 * writes the header and hands the grid to dcontr. dcontr sends dlook from segment to segment, and
 * dlook follows each curve it finds. The gcd blocks and the file-local state keep grid and answers
 * between calls, so the flag gcd2.z_present decides whether the grid may be reused or dumped by
 * pstdcd.
 */
#include "diffusion/post/contour_data.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/post/output_file_question.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "plot/contours.hpp"
#include "plot/pen.hpp"
#include "plot/world_mapping.hpp"
#include "post/post_records.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

// These blocks outlive a command: axis texts in gcd1, counts and the z_present flag in gcd2, axis
// limits in gcd3, the Z grid in gcd4. The answers kept here are offered as defaults the next time.
Gcd1Block gcd1;
Gcd2Block gcd2;
Gcd3Block gcd3;
Gcd4Block gcd4;

namespace {

constexpr std::size_t kVariableChars = 48;
constexpr std::size_t kLineChars = 256;
constexpr i64 kDumpNameChars = 32;
// The file name goes into the dump-name record from its second word on.
constexpr i64 kContourDumpNameWord = 1;
// Fills the whole grid before computing, so a point that is skipped or whose equilibrium fails
// keeps it. dlook tests for it before comparing a value with the level.
constexpr double kNoValue = -1e-37;

// What GENERATE_CONTOUR_DATA keeps between its calls beside the blocks.
struct ContourState {
  std::array<double, kMostContourLevels> levels{};
  double zmin = 1e37, zmax = -1e37;
  i64 n = 0;
  // The tracer's marks of the grid, made (zero) on first use.
  i64* marks() {
    if (mark.empty()) mark.assign(kContourGridSide * kContourGridSide, 0);
    return mark.data();
  }

 private:
  std::vector<i64> mark;
};
// n here is the side of the grid last filled. It is kept apart from gcd2.points, which takes the
// new answer before the grid is recomputed.
ContourState state;

void logged(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// The dots cycle with k modulo 4, so k = 5 shows one dot; k must not be negative, as it indexes
// the table.
void progress(std::string_view head, i64 k) {
  static constexpr const char* kDots[4] = {"   ", ".  ", ".. ", "..."};
  txtell(concat({head, " ", kDots[k % 4], " "}));
}

std::string e12(double v) { return fmt_e(v, 12, 5, 1); }
std::string f10(double v) { return fmt_f(v, 10, 5); }

// The point's mark word of the current segment's key, and its kind.
i64& mark_at(i64* mark, i64 nx, i64& kind) {
  // segmnt takes no position: it works from the segment held in the shared contr block, so i1, j1,
  // i2 and j2 must be current before this call. The key is 1-based and packed with stride nx,
  // unlike the Z grid, which has its own leading dimension.
  i64 is = 0, js = 0;
  segmnt(is, js, kind);
  return mark[(is - 1) + (js - 1) * nx];
}

// 1-based, with i running fastest: with ld = 10, point (3, 2) is element 2 + 10 = 12.
double value(const double* z, i64 ld, i64 i, i64 j) { return z[(i - 1) + (j - 1) * ld]; }

// A positive unit gets a text line with the code; otherwise the point is scaled and sent to the
// pen. The code must be exactly " MWA " to move, since anything else draws.
void emit(i64 unit, double x, double y, std::string_view code) {
  if (unit > 0) {
    unit_write_line(unit, concat({" ", f10(x), " ", f10(y), code}));
    return;
  }
  double px = 0.0, py = 0.0;
  dscle(x, y, px, py);
  if (code == " MWA ")
    gsmove(px, py);
  else
    gsdraw(px, py);
}

std::string label_text(i64 k, double level) {
  return std::string(trim_blanks(concat({" ", fmt_i(k, 3), " = ", e12(level)})));
}

// A post-processor variable for an axis: asked, parsed and stored.
bool ask_variable(std::string_view prompt, std::string& line, i64& pos, std::string& text, Ws diri,
                  Ws rez, Ws rova3) {
  // The stored text is the default answer, so an empty reply keeps the earlier variable.
  std::string answer(kLineChars, ' ');
  gparcd(prompt, line, pos, 1, answer, text, nohelp);
  if (error_pending()) return false;
  const std::string given = to_upper(trim_blanks(answer));
  // The parse only checks the name; code and descriptor are dropped, and the text is what
  // compute_grid uses later. On an error the old text stays.
  std::array<i64, stvdesc::kWords + 1> desc{};
  i64 code = 0;
  pstprs(given, code, desc.data(), diri, rez, rova3);
  if (error_pending()) return false;
  text = given.substr(0, std::min(given.size(), kVariableChars));
  return true;
}

// The current limits serve as defaults and are overwritten in place, so a new minimum stays even
// if the question for the maximum fails.
bool ask_range(std::string& line, i64& pos, double& lo, double& hi) {
  gparrd("Min: ", line, pos, lo, lo, nohelp);
  if (error_pending()) return false;
  gparrd("Max: ", line, pos, hi, hi, nohelp);
  return !error_pending();
}

// An axis of a mole or mass fraction: its points are kept off the edges
// of the composition triangle. Any other axis (a temperature, a
// pressure) takes its values as they are.
bool fraction_axis(std::string_view text) {
  // Case and surrounding blanks do not matter: " x(cr)" counts as a fraction, "T" does not.
  const std::string t = to_upper(trim_blanks(text));
  return t.starts_with("X(") || t.starts_with("W(");
}

// The grid of Z values by one ROVA-3 equilibrium a point; false when the
// command ends.
bool compute_grid(Ws rez, Ws rova3) {
  const i64 n = gcd2.points;
  // n points span n - 1 intervals, so both limits lie on the grid. pstgcd's lower bound of 5 keeps
  // the divisor from being zero.
  const double dx = (gcd3.xmax - gcd3.xmin) / static_cast<double>(n - 1);
  const double dy = (gcd3.ymax - gcd3.ymin) / static_cast<double>(n - 1);
  state.zmin = 1e37;
  state.zmax = -1e37;
  state.n = n;
  std::vector<double>& z_values = gcd4.values();
  std::fill(z_values.begin(), z_values.end(), kNoValue);
  const bool x_fraction = fraction_axis(gcd1.x), y_fraction = fraction_axis(gcd1.y);
  for (i64 j = 1; j <= n; ++j) {
    progress(" Computing Z values", j - 1);
    for (i64 i = 1; i <= n; ++i) {
      double x = gcd3.xmin + static_cast<double>(i - 1) * dx;
      double y = gcd3.ymin + static_cast<double>(j - 1) * dy;
      // Away from the edges of the composition triangle.
      if (x_fraction && x <= 1e-36) x += 1e-10;
      if (y_fraction && y <= 1e-36) y += 1e-10;
      if (x_fraction && x >= 1.0) x -= 1e-10;
      if (y_fraction && y >= 1.0) y -= 1e-10;
      // With two fractions the third component needs a share as well. At x = 1, y = 0 the steps
      // above give 1 - 1e-10 and 1e-10, whose sum is about 1; x then loses another 1e-10, while y
      // is too small to be lowered. Points with a sum of 1.004 or more are left without a value.
      if (x_fraction && y_fraction) {
        if (x + y >= 1.0) {
          if (x > 2e-10) x -= 1e-10;
          if (y > 2e-10) y -= 1e-10;
        }
        if (x + y >= 1.004) continue;
      }
      // The position is passed by reference, so it is set back to 0 before each condition text.
      i64 at = 0;
      qbstcr(gcd1.x, at, 1, x, rova3, rez);
      if (error_pending()) return false;
      at = 0;
      qbstcr(gcd1.y, at, 1, y, rova3, rez);
      if (error_pending()) return false;
      // A failed equilibrium costs only its own point. The error must be cleared here, or the
      // error_pending test at the next point would end the whole grid.
      if (!run_rova3_line(concat({rova3_command::kComputeEquilibrium, ";!"}), rova3, Ws(), rez)) {
        i64 code = 0;
        sg1err(code);
        reserr();
        continue;
      }
      double z = 0.0;
      qgval(gcd1.z, z, rova3, rez);
      if (error_pending()) return false;
      gcd4.at(i, j) = z;
      state.zmin = std::min(state.zmin, z);
      state.zmax = std::max(state.zmax, z);
    }
  }
  txtell(" Computing Z values DONE!");
  // The limits start at 1e37 and -1e37, so they remain crossed only if no point updated them. The
  // flag is cleared because the earlier grid has already been overwritten.
  if (state.zmin > state.zmax) {
    // Not one equilibrium: there are no levels to trace.
    gcd2.z_present = 0;
    st2err(1000, "PSTGCD", "NO Z VALUE COULD BE COMPUTED");
    return false;
  }
  logged(" Computing Z values DONE!");
  gcd2.z_present = 1;
  return true;
}

// The levels, automatic or asked one by one; false when the command ends.
bool choose_levels(std::string& line, i64& pos, i64& count) {
  std::string answer(24, ' ');
  gparcd("Automatic levels on Contour curves", line, pos, 1, answer, "YES", nohelp);
  if (error_pending()) return false;
  if (yeschk(answer)) {
    // The levels divide the range into n + 1 equal parts, so neither extreme becomes a level: Zmin
    // = 0, Zmax = 10 and n = 4 give 2, 4, 6 and 8.
    i64 n = gcd2.levels;
    gparid("Number of Contours", line, pos, n, gcd2.levels, nohelp);
    if (error_pending()) return false;
    if (n < 1 || n > kMostContourLevels) {
      logged(concat({" ERROR: Value out of range 0 < N < ", fmt_i(kMostContourLevels + 1, 0)}));
      return false;
    }
    gcd2.levels = n;
    for (i64 k = 1; k <= n; ++k)
      state.levels[static_cast<std::size_t>(k - 1)] =
          state.zmin + static_cast<double>(k) * (state.zmax - state.zmin) / static_cast<double>(n + 1);
    count = n;
    return true;
  }
  unit_write_line(output_unit(), concat({"   Calculated Zmin= ", e12(state.zmin), " and  Zmax= ", e12(state.zmax)}));
  count = 0;
  // Asked until an empty answer, at most as many as are held.
  while (count < kMostContourLevels) {
    const i64 k = count + 1;
    static constexpr const char* kFirst[3] = {"   1:st", "   2:nd", "   3:rd"};
    const std::string prompt = k <= 3 ? concat({kFirst[k - 1], " contour level= "})
                                      : concat({" ", fmt_i(k, 3), ":th contour level= "});
    // The missing-value marker is the default, so an empty answer comes back as the marker and
    // ends the list. A rejected value does not raise count, so the same ordinal is asked again.
    double v = allbl3.missing_real;
    gparrd(prompt, line, pos, v, allbl3.missing_real, nohelp);
    // An input error ends the list but not the command: it is cleared and the levels entered so
    // far are used.
    if (error_pending()) {
      reserr();
      break;
    }
    if (v == allbl3.missing_real) break;
    if (v < state.zmin - 1e-37) {
      logged(" Illegal value < Zmin");
      continue;
    }
    if (v > state.zmax + 1e-37) {
      logged(" Illegal value > Zmax");
      continue;
    }
    state.levels[static_cast<std::size_t>(count)] = v;
    ++count;
  }
  // An empty list is accepted too; dcontr then traces no curve.
  return true;
}

// Local time; tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
std::string date_text() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return concat({" ", fmt_i(t.tm_year + 1900, 4), "-", fmt_i(t.tm_mon + 1, 2, 2), "-", fmt_i(t.tm_mday, 2, 2),
                 " at ", fmt_i(t.tm_hour, 2, 2), ".", fmt_i(t.tm_min, 2, 2), ".", fmt_i(t.tm_sec, 2, 2)});
}

void exp_header(i64 unit, Ws rez) {
  // The temperature is read from the workspace as it stands now, so the title shows the state left
  // by the latest equilibrium.
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  const auto g = [](double v) { return fmt_g(v, 18, 6); };
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" $ File generated by VOLKEN : ", date_text()}));
  unit_write_line(unit, "");
  unit_write_line(unit, " PROLOGUE 1");
  unit_write_line(unit, concat({" XSCALE ", g(gcd3.xmin), g(gcd3.xmax)}));
  unit_write_line(unit, concat({" YSCALE ", g(gcd3.ymin), g(gcd3.ymax)}));
  unit_write_line(unit, concat({" XTEXT ", gcd1.x}));
  unit_write_line(unit, concat({" YTEXT ", gcd1.y}));
  // With T on an axis the grid's equilibria are at many temperatures: the
  // title then names none (the workspace holds the last grid point's).
  const auto is_t = [](const std::string& axis) { return to_upper(trim_blanks(axis)) == "T"; };
  if (is_t(gcd1.x) || is_t(gcd1.y)) {
    unit_write_line(unit, concat({" TITLE ", gcd1.z}));
  } else {
    unit_write_line(unit, concat({" TITLE ", gcd1.z, " at ", fmt_f(tp[0], 10, 2), "K "}));
  }
  unit_write_line(unit, "");
  unit_write_line(unit, " DATASET 1 ");
  unit_write_line(unit, "");
}

}  // namespace

// Follows one curve from the segment that leaves (i, j) in direction dir. The contr block must
// already hold the level and grid size, as dcontr sets them. label is cleared once a number has
// been written, so later curves sharing the flag stay unnumbered.
void dlook(const double* z, i64 i, i64 j, i64 dir, i64* mark, i64 ld, i64 nx, i64 unit,
           i64 level_number, bool& label) {
  const double level = contr.level;
  contr.i1 = i;
  contr.j1 = j;
  i64 d = dir;
  newp(1, d);
  const double first = value(z, ld, contr.i1, contr.j1), second = value(z, ld, contr.i2, contr.j2);
  // A start beside a point without value would run the curve to the
  // no-value marker, which is no Z value: such a segment starts nothing.
  if (srnone(first) || srnone(second) || !(first > level && level >= second)) return;
  i64 kind = 0;
  // The starting segment is tested but not marked. A closed curve can therefore be drawn back onto
  // it and join up.
  if (mark_at(mark, nx, kind) == kind) return;
  double x = 0.0, y = 0.0;
  zpnt(x, y, z, ld);
  emit(unit, x, y, " MWA ");
  // The walk goes on from the low end of the starting segment. Each pass below tries up to three
  // further segments, and i1, j1 moves on only when a segment is not crossed.
  contr.i1 = contr.i2;
  contr.j1 = contr.j2;
  // The cap on crossings ends a walk that no other test stops: 1000 for ny = 100.
  for (i64 steps = 1; steps <= 10 * contr.ny; ++steps) {
    bool crossed = false;
    for (i64 o = 2; o <= 4; ++o) {
      newp(o, d);
      // Leaving the grid ends the curve; the test must precede value(), which does not check its
      // indices.
      if (contr.i2 < 1 || contr.i2 > contr.nx || contr.j2 < 1 || contr.j2 > contr.ny) return;
      const double a = value(z, ld, contr.i1, contr.j1), b = value(z, ld, contr.i2, contr.j2);
      // A point exactly on the level counts as not below it, so a segment is crossed only when one
      // end is below and the other is not.
      if (srnone(a) || srnone(b) || (a < level) == (b < level)) {
        contr.i1 = contr.i2;
        contr.j1 = contr.j2;
        continue;
      }
      i64& word = mark_at(mark, nx, kind);
      // Reaching a marked segment means this part of the curve has been drawn at this level.
      if (word == kind) return;
      word |= kind;
      zpnt(x, y, z, ld);
      if (label && unit > 0) {
        unit_write_line(unit, concat({" ", f10(x), " ", f10(y), " DWA'", fmt_i(level_number, 3)}));
        label = false;
      } else {
        emit(unit, x, y, " DWA ");
      }
      d = (d + o) % 4 + 1;  // d - 1, d or d + 1 for o = 2, 3, 4, within 1..4
      crossed = true;
      break;
    }
    if (!crossed) return;
  }
}

// z has leading dimension ld, while mark needs room for nx * ny words. The contr fields must be
// set before the first dlook, which takes its limits from them.
void dcontr(const double* z, i64 ld, i64* mark, i64 nx, i64 ny, double xmin, double xmax,
            double ymin, double ymax, i64 nlev, const double* levels, i64 unit, bool label) {
  contr.nx = nx;
  contr.ny = ny;
  contr.xmin = xmin;
  contr.x_range = xmax - xmin;
  contr.ymin = ymin;
  contr.y_range = ymax - ymin;
  if (nx < 2 || ny < 2) return;
  // Rings run from the border inwards, so curves that meet the border are picked up first and
  // closed ones inside later. For nx = ny = 6 there are 3 rings, the last around the four middle
  // points.
  const i64 rings = std::min(static_cast<i64>(static_cast<double>(nx) / 2.0 + 0.5),
                             static_cast<i64>(static_cast<double>(ny) / 2.0 + 0.5));
  // The list of levels stands at x = 1.1, one line every 0.05 downwards (the third at 0.90), with
  // clipping off while it is written.
  if (label && unit > 0) {
    unit_write_line(unit, " $ Contour labels");
    unit_write_line(unit, " CLIP OFF");
    for (i64 k = 1; k <= nlev; ++k)
      unit_write_line(unit, concat({" ", f10(1.1), " ", f10(1.0 - 0.05 * static_cast<double>(k - 1)), " NAM' ",
                                    label_text(k, levels[k - 1])}));
    unit_write_line(unit, " CLIP ON");
  }
  for (i64 k = 1; k <= nlev; ++k) {
    progress(" Creating contours", k - 1);
    // Marks belong to one level; left in place, they would stop curves of the next level at
    // segments already used.
    std::fill(mark, mark + nx * ny, 0);
    contr.level = levels[k - 1];
    if (unit > 0)
      unit_write_line(unit, concat({" $ Contour curve number ", fmt_i(k, 3), " has level =", e12(levels[k - 1])}));
    for (i64 r = 1; r <= rings; ++r) {
      // Rearmed for each side of each ring, so at most one curve started from a side carries the
      // level number. The four loops go round the ring in turn, each stopping one point short of
      // the corner where the next begins.
      bool armed = label;
      for (i64 j = r; j <= ny - r; ++j) dlook(z, r, j, 1, mark, ld, nx, unit, k, armed);
      armed = label;
      for (i64 i = r; i <= nx - r; ++i) dlook(z, i, ny - r + 1, 2, mark, ld, nx, unit, k, armed);
      armed = label;
      for (i64 j = ny - r + 1; j >= r + 1; --j) dlook(z, nx - r + 1, j, 3, mark, ld, nx, unit, k, armed);
      armed = label;
      for (i64 i = nx - r + 1; i >= r + 1; --i) dlook(z, i, r, 4, mark, ld, nx, unit, k, armed);
    }
  }
}

void pstgcd(std::string& line, i64& pos, Ws diri, Ws /*diffusion*/, Ws rez, Ws rova3) {
  i64 unit = 0;
  if (!open_post_output(line, pos, {"Output file", "contour.exp", "exp", " File exists, overwrite (Y or N) ", false},
                        unit))
    return;
  const std::string file_name = unit_path(unit);
  // Every exit after the file is opened must go through this, so that the unit is closed; the
  // ordinary output unit is left open.
  const auto finish = [&] {
    if (unit != output_unit()) unit_close(unit);
  };
  bool same = false;
  // Offered only when a complete grid exists. Answering yes skips the axis questions and the
  // computation but still asks for new levels.
  if (gcd2.z_present == 1) {
    std::string answer(24, ' ');
    gparcd("Use the same Z data", line, pos, 1, answer, "YES", nohelp);
    if (error_pending()) return finish();
    same = yeschk(answer);
  }
  if (!same) {
    i64 n = gcd2.points;
    gparid("Number of gridpoints: ", line, pos, n, gcd2.points, nohelp);
    if (error_pending()) return finish();
    // The upper bound protects the fixed side of the grid and mark arrays. The limits in the
    // message are plain text and must be changed along with kContourGridSide.
    if (n < 5 || n > kContourGridSide) {
      logged(" ERROR: Value out of range 4 < N < 202");
      return finish();
    }
    gcd2.points = n;
    if (!ask_variable("X-axis variable ", line, pos, gcd1.x, diri, rez, rova3) ||
        !ask_range(line, pos, gcd3.xmin, gcd3.xmax) ||
        !ask_variable("Y-axis variable ", line, pos, gcd1.y, diri, rez, rova3) ||
        !ask_range(line, pos, gcd3.ymin, gcd3.ymax) ||
        !ask_variable("Z-axis variable ", line, pos, gcd1.z, diri, rez, rova3))
      return finish();
    i64 e = gcd2.equilibrium;
    gparid("Enter ROVA-3 equilibrium number ", line, pos, e, gcd2.equilibrium, nohelp);
    if (error_pending()) return finish();
    gcd2.equilibrium = e;
    // The equilibrium must exist before the grid is computed, since its conditions are set at each
    // point. The selection error is replaced by a plain message and the command ends.
    qseleq(e, rova3);
    if (error_pending()) {
      reserr();
      logged(" ERROR: Creat that equilibrium in ROVA-3 first !");
      return finish();
    }
    if (!compute_grid(rez, rova3)) return finish();
  }
  i64 count = 0;
  if (!choose_levels(line, pos, count)) return finish();
  std::string answer(24, ' ');
  gparcd("Label Contour curves", line, pos, 1, answer, "NO", nohelp);
  if (error_pending()) return finish();
  const bool label = yeschk(answer);
  txtell(" Creating contours ... ");
  // The file name is recorded only when the header links to a record for it.
  const i64 dump = diri[psth::kExpFiles];
  if (dump > 0) {
    storc(kDumpNameChars, diri.at(dump + kContourDumpNameWord),
          fixed_width(file_name, kDumpNameChars));
  }
  exp_header(unit, rez);
  gparcd(" Include experimental file", line, pos, 1, answer, "NO", nohelp);
  if (error_pending()) return finish();
  if (yeschk(answer)) {
    std::string included(kLineChars, ' ');
    gparcd(" File name", line, pos, 1, included, "NONE", nohelp);
    if (error_pending()) return finish();
    // The included file is only named in the output; it is not opened or checked here.
    unit_write_line(unit, concat({"INCLUDE ", trim_blanks(included)}));
    unit_write_line(unit, "");
  }
  // The grid is stored with the full side kContourGridSide whatever its size, so that is the
  // leading dimension, while state.n gives the part in use.
  dcontr(gcd4.values().data(), kContourGridSide, state.marks(), state.n, state.n, gcd3.xmin,
         gcd3.xmax, gcd3.ymin, gcd3.ymax, count, state.levels.data(), unit, label);
  txtell(" Creating contours DONE! ");
  logged(" Creating contours DONE! ");
  unit_write_line(unit, "");
  finish();
}

void pstdcd(std::string& line, i64& pos) {
  // Only a grid completed by pstgcd can be dumped; without one the command raises error 100 before
  // asking for a file.
  if (gcd2.z_present != 1) {
    st2err(100, "PSTDCD", "NO DATA TO DUMP !");
    return;
  }
  std::string answer(kLineChars, ' ');
  gparsd("Output file", line, pos, 1, answer, "contour.dmp", "dmp", 0, nohelp);
  if (error_pending()) return;
  const std::string path = expand_file_name(trim_blanks(answer), "dmp");
  const i64 unit = next_file_unit();
  if (!unit_open(unit, path, UnitAccess::write)) {
    unit_write_line(output_unit(), concat({" CANNOT OPEN FILE ", path}));
    return;
  }
  const i64 n = state.n;
  for (i64 i = 1; i <= n; ++i) {
    std::string row;
    for (i64 j = 1; j <= n; ++j) {
      row += concat({" ", fmt_i(i, 3), " ", fmt_i(j, 3), " ", fmt_f(gcd4.at(i, j), 12, 5), " | "});
      // Three entries go on a line, and each i starts a new one: n = 5 gives lines of 3 and 2
      // entries.
      if (j % 3 == 0 || j == n) {
        unit_write_line(unit, row);
        row.clear();
      }
    }
  }
  // Closed, so that the dump is whole on the disc when the command ends.
  unit_close(unit);
}

}  // namespace vn
