// The plot page of a diffusion diagram.
#include "diffusion/post/diagram_page.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/diagram_dump.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "plot/axes.hpp"
#include "plot/character_state.hpp"
#include "plot/colour_selection.hpp"
#include "plot/device_model.hpp"
#include "plot/device_switch.hpp"
#include "plot/device_selection.hpp"
#include "plot/pen.hpp"
#include "plot/plot_frames.hpp"
#include "plot/plot_symbols.hpp"
#include "plot/stroke_fonts.hpp"
#include "plot/text_strings.hpp"
#include "post/plot_page.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "post/veridade.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kPageUnit = 41;
// Value of the plot record's kExpData word: 2 draws the EXP data without the calculated curves, 1
// draws it on top of them, and other values leave it out.
constexpr i64 kQuickPlot = 2;
constexpr i64 kTriangular = 3;
constexpr i64 kLogoSymbol = 20;
// Counts the closing NUL, so a text is cut to 79 characters before it is drawn.
constexpr std::size_t kPageTextChars = 80;
// A bound on the planes listed, so that a broken chain cannot loop.
constexpr i64 kMostListedPlanes = 1'000'000;
// Header word 37: 0 while axes and curves are drawn, 1 from the appendix.
constexpr i64 kDrawingAxesAndCurves = 0;
constexpr i64 kDrawingAppendix = 1;

std::string text_at(Ws post, i64 at, i64 chars = kPostTextChars) {
  return std::string(trim_blanks(loadc(chars, post.at(at))));
}

// A comment or procedure line for the PostScript file, in PostScript text
// mode only.
void pass_through(std::string_view line) {
  if (postps.text_mode == 1) pass_to_device(line);
}

// A page text of at most 80 characters drawn from (x, y).
void page_text(double x, double y, std::string_view text) {
  if (text.empty()) return;
  std::string t(text.substr(0, std::min(text.size(), kPageTextChars - 1)));
  t.push_back('\0');
  gsmove(x, y);
  gspstr(t);
}

// A line of text above the plot at character size cs: moved left where it
// would pass the page's right edge and, when it is wider than the page,
// drawn smaller so that all of it is on the page.
void page_line(double x, double y, std::string_view text, double cs) {
  if (text.empty()) return;
  const std::string t(text.substr(0, std::min(text.size(), kPageTextChars - 1)));
  // The page's width less a tenth of a centimetre at either side.
  constexpr double kMargin = 0.1;
  const double room = gsxlcm() - 2.0 * kMargin;
  // The width is measured at the character size in force, so the caller must have set cs before
  // the call; otherwise the scaling below starts from the wrong size.
  const double width = gslens(t);
  const bool smaller = width > room && width > 0.0 && room > 0.0;
  // A page 20.2 cm wide leaves room = 20; a text 25 cm wide at cs = 0.3 is drawn at 0.3 * 20 / 25
  // = 0.24, starting at the margin.
  if (smaller) gssetc(cs * room / width, 0.0);
  page_text(smaller ? kMargin : gsxfit(x, t), y, t);
  // Puts cs back, because the texts drawn after this one rely on it.
  if (smaller) gssetc(cs, 0.0);
}

// " VOLKEN (yyyy-mm-dd:hh.mm.ss) :" from the clock.
std::string header_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. The time is local time.
  return concat({" VOLKEN (", fmt_i(t.tm_year + 1900, 4), "-", fmt_i(t.tm_mon + 1, 2, 2), "-",
                 fmt_i(t.tm_mday, 2, 2), ":", fmt_i(t.tm_hour, 2, 2), ".", fmt_i(t.tm_min, 2, 2),
                 ".", fmt_i(t.tm_sec, 2, 2), ") :"});
}

bool z_in_use(Ws post) {
  const i64 z = post[psth::kZAxis];
  return z > 0 && post[z + paw::kInUse] == 1;
}

// The Z range: manual when scaled by hand, else the automatic one.
void z_range(Ws post, double& zmin, double& zmax) {
  // Reads the Z record without checking it, so call this after z_in_use has returned true.
  const i64 za = post[psth::kZAxis];
  const bool manual = post[za + paw::kScalingAuto] == 0;
  zmin = loadr(za + (manual ? paw::kMin : paw::kCalcMin), post);
  zmax = loadr(za + (manual ? paw::kMax : paw::kCalcMax), post);
}

// Gives the Z value as a line in the curve number: start value plus one tenth of the range a step.
// A range of 0 to 50 gives d = 5 and takes the form without a start value. The sign is written
// apart from the number, which is why the step is printed by its absolute value.
std::string z_text(Ws post) {
  double zmin = 0.0, zmax = 0.0;
  z_range(post, zmin, zmax);
  const double d = (zmax - zmin) / 10.0;
  const std::string s = d < 0.0 ? "-" : "+";
  const auto e = [](double v) { return fmt_e(v, 12, 4, 1); };
  if (zmin != 0.0 && d != 0.0) return concat({" Z-AXIS = ", e(zmin), " ", s, e(std::fabs(d)), "* Z"});
  if (zmin != 0.0) return concat({" Z-AXIS = ", e(zmin), " + 0.0 * Z"});
  if (d != 0.0) return concat({" Z-AXIS = 0.0 ", s, e(std::fabs(d)), "* Z"});
  return " Z-AXIS = 0.0";
}

// The axis texts filled from the automatic-axis-text record; blanked
// again by `clear_automatic_texts`.
struct AutomaticText {
  // axis_header is a header word holding the index of the axis record; text_word and flag_word are
  // offsets in that record, automatic_word an offset in the text record.
  i64 axis_header, text_word, flag_word, automatic_word;
};
constexpr AutomaticText kAutomaticTexts[] = {
    {psth::kXAxis, paw::kText, paw::kTextAuto, ptxw::kAutoX},
    {psth::kXAxis, paw::kText2, paw::kText2Auto, ptxw::kAuto2X},
    {psth::kYAxis, paw::kText, paw::kTextAuto, ptxw::kAutoY},
    {psth::kYAxis, paw::kText2, paw::kText2Auto, ptxw::kAuto2Y},
    {psth::kZAxis, paw::kText, paw::kTextAuto, ptxw::kAutoZ},
};

// Calls apply(text index, automatic text index) for the axis texts flagged automatic. vokppd walks
// this twice, first to fill and then to blank the texts, so the flags and the Z axis's in-use word
// must not change in between, or a filled text would stay behind.
template <class Apply>
void for_automatic_texts(Ws post, Apply&& apply) {
  const i64 t = post[psth::kTextRecord];
  for (const AutomaticText& a : kAutomaticTexts) {
    const i64 record = post[a.axis_header];
    if (record <= 0 || t <= 0 || post[record + a.flag_word] != 1) continue;
    if (a.axis_header == psth::kZAxis && !z_in_use(post)) continue;
    apply(record + a.text_word, t + a.automatic_word);
  }
}

// Empties the plane chain of the Kirkendall-plane list; its head with the
// zero plane stays.
void clear_kirkendall_planes(Ws post) {
  const i64 head = post[psth::kKirkendallList];
  if (head <= 0) return;
  // The chain's first index goes through a local and is stored back, so the list record holds what
  // pdlrec leaves there and not a stale index.
  i64 first = post[head + kirkhead::kFirstPlane];
  pdlrec(first, kirkplane::kWords, kirkplane::kNext, post);
  post[head + kirkhead::kFirstPlane] = first;
}

// One line a Kirkendall plane of the list, in list order.
void list_kirkendall_planes(Ws post) {
  const i64 at = post[psth::kKirkendallList];
  if (at <= 0) return;
  const RecordView<KirkendallListHead> head(post, at);
  for (const i64 r : chain_at_most<KirkendallPlaneRecord>(post, head[kirkhead::kFirstPlane], kMostListedPlanes)) {
    const RecordView<KirkendallPlaneRecord> plane(post, r);
    const i64 stability = plane[kirkplane::kStability];
    const char* text = stability > 0   ? " STABLE  "
                       : stability < 0 ? " UNSTABLE"
                                       : " NON-DETERMINED STABILITY";
    const double position = plane[kirkplane::kPosition];
    const double time = plane[kirkplane::kTime];
    unit_write_line(output_unit(),
                    list_directed({" Kirkendall plane at:", position, text, " at time ", time}));
  }
}

}  // namespace

void plot_diagram(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3,
                  Ws scratch, i64& valid) {
  // The state word is put back to its former value, not to a fixed one. vokppd reports errors by
  // returning normally, so the planes are listed and the state restored after a failed plot too.
  const i64 kept = cmninc.state;
  cmninc.state = -1;
  if (diagram_on_front_end(post))
    hand_diagram_to_front_end();
  else
    vokppd(line, pos, post, diffusion, rez, rova3, scratch, valid);
  list_kirkendall_planes(post);
  cmninc.state = kept;
}

void pstscl(double& xmin, double& xmax, double& ymin, double& ymax, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  // With both axes scaled the same way the limits come straight from lscale. A quick plot goes
  // there as well, since vokppd collects no curves for it.
  if (post[xa + paw::kScalingAuto] == post[ya + paw::kScalingAuto] ||
      post[p + plw::kExpData] == kQuickPlot) {
    lscale(xmin, xmax, ymin, ymax, post);
    return;
  }
  // One axis by hand: only points inside its range count.
  xmin = ymin = 1e14;
  // The limits start inverted, so the first point accepted replaces both; if none is accepted the
  // minimum stays above the maximum, which the test after the walk looks for.
  xmax = ymax = -1e14;
  const i64 za = post[psth::kZAxis];
  walk_collected_lines([&](const CollectedLine& line) {
    if (line.points <= 0) return true;
    // Pairs the line's x columns with its y columns. A column is a block of line.points values in
    // the shared arrays: with x_offset = 100 and 50 points, column 2 starts at 100 + 50 + 1 = 151.
    for (i64 xc = 1; xc <= line.x_columns; ++xc)
      for (i64 yc = 1; yc <= line.y_columns; ++yc) {
        // Fresh inverted limits for the pair, so a pair without an accepted point leaves the
        // running minimum and maximum as they are.
        double l[6] = {1e14, -1e14, 1e14, -1e14, 1e14, -1e14};
        xyzmnx(line.points, false, post, 1, xa, &pstv1.x[line.x_offset + (xc - 1) * line.points + 1],
               l[0], l[1], ya, &pstv1.y[line.y_offset + (yc - 1) * line.points + 1],
               l[2], l[3], za, nullptr, l[4], l[5]);
        xmin = std::min(xmin, l[0]);
        xmax = std::max(xmax, l[1]);
        ymin = std::min(ymin, l[2]);
        ymax = std::max(ymax, l[3]);
      }
    return true;
  });
  // Clears an error left by the scan, so that a range without points ends in the fallback below
  // and does not stop the page.
  reserr();
  // No point inside the range set by hand leaves the other axis without
  // a value: it is drawn from 0 to 1, and the user is told why the frame
  // is empty.
  if (xmin > xmax || ymin > ymax) {
    output_line(" No point lies in the range set by hand");
    // The axes are tested one by one, so limits that were found are kept while the other axis gets
    // 0 to 1.
    if (xmin > xmax) {
      xmin = 0.0;
      xmax = 1.0;
    }
    if (ymin > ymax) {
      ymin = 0.0;
      ymax = 1.0;
    }
  }
}

// Builds the option word as a sum of separate flags and hands it to mapit with the texts. A plot
// that is not triangular, without raster, with x type 1, y type 0 and axes drawn gives 1 + 192 =
// 193; a triangular one with raster and no third axis gives 2048 + 12 = 2060.
void pstadt(double xmin, double xmax, double ymin, double ymax, i64& option, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  std::string texts[5];
  texts[0] = text_at(post, xa + paw::kText);
  texts[1] = text_at(post, ya + paw::kText);
  if (z_in_use(post)) {
    // The Z text is made from the current range, not read from the Z record, and is also stored in
    // the automatic text record, padded to the fixed field width.
    texts[2] = z_text(post);
    const i64 t = post[psth::kTextRecord];
    if (t > 0) storc(kPostTextChars, post.at(t + ptxw::kAutoZ), fixed_width(texts[2], kPostTextChars));
  }
  texts[3] = text_at(post, xa + paw::kText2);
  texts[4] = text_at(post, ya + paw::kText2);
  const bool raster = post[p + plw::kRaster] == 1;
  option = 0;
  if (post[p + plw::kDiagramType] == kTriangular) {
    option = post[p + plw::kThirdAxisPlot] == 1 ? 6144 : 2048;
    if (raster) option += 12;
  } else {
    if (raster) option += 4;
    if (post[xa + paw::kType] == 1) option += 1;
    if (post[ya + paw::kType] == 1) option += 2;
    option += 192;
    if (post[xa + paw::kType] == 2) option += 8192;
    if (post[ya + paw::kType] == 2) option += 16384;
  }
  // Without axis plotting the five texts are emptied and 1536 is added, but mapit is still called
  // with the limits.
  if (post[p + plw::kAxisPlot] != 1) {
    for (std::string& t : texts) t.clear();
    option += 1536;
  }
  if (post[xa + paw::kTrueManual] == 1) option += 16;
  if (post[ya + paw::kTrueManual] == 1) option += 32;
  double exponents[2] = {0.0, 0.0};
  axis_prefix_exponents(post, exponents);
  const i64 xp = post[xa + paw::kPrefix], yp = post[ya + paw::kPrefix];
  if (xp == 1 || xp == 2) option += 32768;
  if (yp == 1 || yp == 2) option += 65536;
  if (post[p + plw::kRemoteExponents] == 1) option += 131072;
  mapit(xmin, xmax, ymin, ymax, texts[0], texts[1], texts[2], option, texts[3], texts[4], exponents);
}

// Draws in a fixed order: axes, calculated curves, EXP data, appendix. The plot file, device, font
// and size are read from the plot record, so vokppd must have stored the user's choices there
// first.
void pstplt(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch, i64& valid) {
  const i64 p = post[psth::kPlotRecord];
  gdprog.footer = post[p + plw::kFooter];
  PageFrame frame;
  if (!open_plot_page(post, kPageUnit, text_at(post, p + plw::kPlotFile), "PSTPLT", frame)) return;
  const double xo = frame.x_origin, yo = frame.y_origin, lx = frame.x_length, ly = frame.y_length;
  const double cs = frame.char_size, tic = frame.tic;
  // The order is origin then length for x, the same for y, then tic length and character size;
  // these are plain numbers, so a swapped pair would go unnoticed by the compiler.
  mapdat = {xo, lx, yo, ly, tic, cs};
  const i64 xa = post[psth::kXAxis];
  const bool triangular = post[p + plw::kDiagramType] == kTriangular;

  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  pstscl(xmin, xmax, ymin, ymax, post);
  pass_through("% * * *   START OF AXIS PLOTS   * * *");
  post[psth::kCurrentLayer] = kDrawingAxesAndCurves;
  i64 option = 0;
  pstadt(xmin, xmax, ymin, ymax, option, post);
  pass_through("% * * *   END OF AXIS PLOTS   * * *");

  const bool quick = post[p + plw::kExpData] == kQuickPlot;
  bool failed = false;
  if (!quick) {
    zsqclp(false);
    pass_through("% * * *   START OF CALCULATED DIAGRAM   * * *");
    if (triangular) zsqclp(true);
    i64 mode = kCurvePlotMode, curve_unit = output_unit();
    pstlcp(post, diffusion, rez, rova3, scratch, mode, curve_unit, valid);
    pass_through("% * * *   END OF CALCULATED DIAGRAM   * * *");
    // An error while drawing the curves skips the EXP data and the appendix, but control still
    // reaches close_plot_page, so the opened page is closed.
    failed = error_pending();
  }
  if (!failed) {
    const i64 exp_data = post[p + plw::kExpData];
    if (exp_data == 1 || exp_data == kQuickPlot) {
      const bool white = post[p + plw::kWhiteChars] == 1;
      begin_exp_file_on_page(white);
      // A blank line read from position 1, so nothing left on the user's command line reaches
      // pltexp.
      std::string exp_line(kPostTextChars, ' ');
      i64 exp_pos = 1;
      pltexp(3, exp_line, exp_pos, post);
      end_exp_file_on_page(white);
    }

    // The appendix.
    zsqclp(true);
    post[psth::kCurrentLayer] = kDrawingAppendix;
    pass_through("% * * *   APPENDIX   * * *");
    select_role_colour(zfarg.text_and_axes);
    gssetc(cs, 0.0);
    // Free height between the plot's top edge and the page's. With a page 25 high, yo = 4 and ly =
    // 18 this is 3; a Z axis scaled by hand takes 1.5 * cs of it, leaving 2.55 at cs = 0.3. The
    // header is dropped when less than 1.5 * cs remains.
    double above = gsylcm() - yo - ly;
    if (z_in_use(post) && post[post[psth::kZAxis] + paw::kScalingAuto] == 0) above -= 1.5 * cs;
    // Lifts the texts above the plot by two more character heights when the x axis is of type 2.
    const double b = post[xa + paw::kType] == 2 ? 2.0 * cs : 0.0;
    const bool tics = loadr(p + plw::kTicType, post) > 0.0;
    if (post[p + plw::kHeader] == 1 && above >= 1.5 * cs) {
      // With yo = 4, ly = 18, tic = 0.2, cs = 0.3 and b = 0 the header stands at 23.4 with tics
      // and at 23.35 without. The absolute value is taken so that a negative tic length still
      // moves the text upwards.
      const double y = tics ? yo + ly + std::fabs(tic) + 4.0 * cs + b : yo + ly + 4.5 * cs + b;
      const std::string title = text_at(post, p + plw::kTitle);
      const std::string header = concat({header_stamp(), title});
      page_line(3.0 * cs, y, header, cs);
    }
    if (post[p + plw::kLogo] == 1) {
      // In PostScript text mode the logo is a text command in the string; otherwise it is drawn as
      // a plot symbol at the same place, in the margin left of and below the plot.
      if (postps.text_mode == 1) {
        page_text(xo / 2.5, yo * 0.5, "^ps 1.5 Voklogo");
      } else {
        gsmove(xo / 2.5, yo * 0.5);
        symbol(kLogoSymbol, 1.4);
      }
    }
    if (!quick) {
      if (post[p + plw::kConditionStatus] == 1) {
        std::string text(kPageTextChars, ' ');
        plctxt(text, post);
        // plctxt may end its text with a NUL inside the 80-character buffer. If there is none,
        // find gives npos and substr takes the whole buffer.
        const std::size_t end = text.find('\0');
        // Exactly two character heights below the header line in both cases, so changing one of
        // the two offsets alone can make the lines overlap.
        const double y = tics ? yo + ly + std::fabs(tic) + 2.0 * cs + b : yo + ly + 2.5 * cs + b;
        page_line(xo, y, trim_blanks(std::string_view(text).substr(0, end)), cs);
      }
      if (post[p + plw::kCellNumber] == 1 && pstcel.cell > 0) {
        const std::string cell = concat({"CELL #", fmt_i(pstcel.cell, 0)});
        // Beside the top right corner of the plot; moved left so that it
        // ends inside the device's page when it would pass its edge. The
        // Z axis's text stands above the plot: the cell goes up to the
        // line of the plot condition, at its right end.
        const double x = tics ? xo + lx + std::fabs(tic) + 2.0 * cs : xo + lx + 2.5 * cs;
        const double y = !z_in_use(post) ? yo + ly + 0.5 * cs
                         : tics          ? yo + ly + std::fabs(tic) + 2.0 * cs + b
                                         : yo + ly + 2.5 * cs + b;
        page_text(gsxfit(x, cell), y, cell);
      }
    }
  }
  close_plot_page(frame);
}

void vokppd(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch,
            i64& valid) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  // These checks come before anything is changed, so their early returns need no restore. From the
  // filling of the automatic texts onwards, each way out has to call restore.
  if (p <= 0 || xa <= 0 || ya <= 0 || post[xa + paw::kInUse] != 1 || post[ya + paw::kInUse] != 1) {
    st2err(3010, "VOKPST", "BOTH X- AND Y-AXIS HAVE TO BE DEFINED");
    return;
  }
  const bool quick = post[p + plw::kExpData] == kQuickPlot;
  if (!quick) {
    const i64 c = post[psth::kCurveLabels];
    if (c <= 0 || post[c + pcond::kIndependent] == 0) {
      st2err(3009, "VOKPST", "INDEPENDENT VARIABLE NOT SET");
      return;
    }
    if (post[c + pcond::kKind] == 0) {
      st2err(3011, "VOKPST", "PLOT CONDITION NOT SET");
      return;
    }
  }
  for_automatic_texts(post, [&](i64 text, i64 automatic) {
    storc(kPostTextChars, post.at(text), loadc(kPostTextChars, post.at(automatic)));
  });
  // Kept at full field width, blanks included, so the record gets back exactly what it held.
  const std::string kept_file = loadc(kPostTextChars, post.at(p + plw::kPlotFile));
  const i64 kept_device = post[p + plw::kDevice];
  const i64 kept_font = post[p + plw::kFont];
  const double kept_size = loadr(p + plw::kCharSize, post);
  const i64 kept_mode = postps.text_mode;
  // Undoes the changes of one plot in the plot record and in the graphics state: font and device
  // are selected again as well as written back. The automatic axis texts are blanked rather than
  // put back, so they are empty between plots.
  const auto restore = [&] {
    postps.text_mode = kept_mode;
    i64 status = 0;
    gsfont(kept_font, status);
    post[p + plw::kFont] = kept_font;
    storr(p + plw::kCharSize, post, kept_size);
    devsel(kept_device, -1, status);
    storc(kPostTextChars, post.at(p + plw::kPlotFile), kept_file);
    post[p + plw::kDevice] = kept_device;
    for_automatic_texts(post, [&](i64 text, i64) {
      storc(kPostTextChars, post.at(text), std::string(kPostTextChars, ' '));
    });
  };

  std::string default_file = kept_file;
  std::string file(kPostTextChars, ' ');
  i64 device = 0, font = 0, mode = 0;
  double size = 0.0;
  // The kept values serve as defaults and the answers go to separate variables, so the plot record
  // stays as it was until the error check has passed.
  pstgpf(line, pos, default_file, kept_device, kept_font, kept_size, kept_mode, file, device, font,
         size, mode);
  if (error_pending()) {
    restore();
    return;
  }
  storc(kPostTextChars, post.at(p + plw::kPlotFile), file);
  post[p + plw::kDevice] = device;
  post[p + plw::kFont] = font;
  storr(p + plw::kCharSize, post, size);
  postps.text_mode = mode;

  // Draws at once, with no curves collected; `valid` is left as it was.
  if (quick) {
    pstplt(post, diffusion, rez, rova3, scratch, valid);
    restore();
    return;
  }
  if (valid == 0) {
    // Empties the list before a new collection, so that planes from an earlier one are not listed
    // again with the new ones.
    clear_kirkendall_planes(post);
    i64 collect_mode = kCurvePlotMode, unit = output_unit();
    // This first pass collects the curves and their ranges, and reports through `valid` whether
    // they can be used. pstplt calls pstlcp again to draw them, once the axes are on the page.
    pstlcp(post, diffusion, rez, rova3, scratch, collect_mode, unit, valid);
    if (error_pending()) {
      i64 code = 0;
      // The error is cleared before returning, so the caller finds none pending after a failed
      // collection.
      if (sg1err(code)) reserr();
      restore();
      return;
    }
  }
  // Reached with 1 either from an earlier collection or from the pass above; with another value no
  // page is opened and the user gets the hint instead.
  if (valid == 1) {
    pstplt(post, diffusion, rez, rova3, scratch, valid);
  } else {
    unit_write_line(output_unit(), " INFO: In order to get your diagram, make a QUICK_EXP_PLOT");
    unit_write_line(output_unit(), "       The automatic axis scalings may be incorrect");
  }
  restore();
}

}  // namespace vn
