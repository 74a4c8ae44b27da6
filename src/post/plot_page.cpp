// The plot page of DIRI: PLOT_DIAGRAM, SET_PLOT_FORMAT, the page with its
// layers (axes, curves, experimental data and labels, logo, corner texts,
// header and conditions), the axes and the limits in use.
#include "post/plot_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <tuple>

#include "plot/plot.hpp"
#include "post/curve_extraction.hpp"
#include "post/labels_arrows.hpp"
#include "post/plot_settings.hpp"
#include "post/post_commands.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "post/veridade.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

i64 axis_kind_option(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  i64 option = 0;
  if (post[p + plw::kRaster] == 1) option += 12;
  if (post[p + plw::kDiagramType] == 3) {
    option += 2048;
    if (post[p + plw::kThirdAxisPlot] == 1) option += 4096;
  } else {
    option += 192;
    if (post[xa + paw::kType] == 1) option += 1;
    if (post[ya + paw::kType] == 1) option += 2;
    if (post[xa + paw::kType] == 2) option += 8192;
    if (post[ya + paw::kType] == 2) option += 16384;
  }
  if (post[xa + paw::kTrueManual] == 1) option += 16;
  if (post[ya + paw::kTrueManual] == 1) option += 32;
  return option;
}

PlayerBlock player;

namespace {

constexpr i64 kPageUnit = 30;
constexpr i64 kTriangularDiagram = 3;

std::string text_at(Ws post, i64 word, i64 chars = kPostTextChars) {
  return loadc(chars, post.at(word));
}

void set_layer(Ws post, i64 layer) { post[psth::kCurrentLayer] = layer; }

// Draws the text at the point (plot centimetres).
void text_from(double x, double y, std::string_view text) {
  if (text.empty()) return;
  std::string copy(text.size() + 1, ' ');
  dscopy(text, copy);
  gsmove(x, y);
  gspstr(nul_ended(copy));
}

// " VANTREL (yyyy.mm.dd:hh.mm) :" from the clock.
std::string header_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return concat({" VANTREL (", fmt_i(t.tm_year + 1900, 4), ".", fmt_i(t.tm_mon + 1, 2, 2), ".",
                 fmt_i(t.tm_mday, 2, 2), ":", fmt_i(t.tm_hour, 2, 2), ".", fmt_i(t.tm_min, 2, 2),
                 ") :"});
}

// Twelve characters of a Z-axis number with four significant digits.
std::string z_number(double v) {
  const double a = std::fabs(v);
  const double rounded = a == 0.0 ? 0.0 : std::stod(fmt_e(a, 12, 3));
  if (rounded >= 0.1 && rounded < 10000.0) {
    const int before = rounded >= 1.0 ? static_cast<int>(std::floor(std::log10(rounded))) + 1 : 0;
    const int decimals = std::max(0, 4 - before);
    return concat({fmt_f(v, 8, decimals), "    "});
  }
  return fmt_e(v, 12, 4, 1);
}

// The title copies of PLOT_DIAGRAM: copy (or blank) the automatic titles
// into the axis records whose automatic switches are on.
void automatic_titles(Ws post, bool copy) {
  const i64 tr = post[psth::kTextRecord];
  if (tr <= 0) return;
  const std::string blank(kPostTextChars, ' ');
  const auto put = [&](i64 target, i64 source) {
    storc(kPostTextChars, post.at(target), copy ? text_at(post, tr + source) : blank);
  };
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis], za = post[psth::kZAxis];
  for (const auto& [axis, auto1, auto2] : {std::tuple{xa, ptxw::kAutoX, ptxw::kAuto2X},
                                          std::tuple{ya, ptxw::kAutoY, ptxw::kAuto2Y}}) {
    if (axis <= 0) continue;
    if (post[axis + paw::kTextAuto] == 1) put(axis + paw::kText, auto1);
    if (post[axis + paw::kText2Auto] == 1) put(axis + paw::kText2, auto2);
  }
  if (za > 0 && post[za + paw::kInUse] == 1 && post[za + paw::kTextAuto] == 1)
    put(za + paw::kText, ptxw::kAutoZ);
}

// The labels of the label chain, each at its position in axis units.
void draw_labels(Ws post) {
  const bool frame_clip = is_true(clpon.frame);
  for (const i64 l : chain(post, post[psth::kLabels])) {
    zsqclp(post[l + lbw::kFromTitle] == 1);
    // A font name given with the label names the font.
    i64 font = post[l + lbw::kFont];
    if (!trim_blanks(loadc(kPostTextChars, post.at(l + lbw::kFontName))).empty())
      pstf2i(loadc(kPostTextChars, post.at(l + lbw::kFontName)), font);
    const i64 kept = post[post[psth::kPlotRecord] + plw::kFont];
    if (font != 0) {
      i64 status = 0;
      gsfont(font, status);
    }
    gssetc(loadr(l + lbw::kSizeCm, post), loadr(l + lbw::kAngle, post));
    double px = 0.0, py = 0.0;
    dscle(loadr(l + lbw::kX, post), loadr(l + lbw::kY, post), px, py);
    const bool inside = px >= pltsiz.left - 1e-9 && px <= pltsiz.left + pltsiz.width + 1e-9 &&
                        py >= pltsiz.bottom - 1e-9 && py <= pltsiz.bottom + pltsiz.height + 1e-9;
    if (inside || post[l + lbw::kFromTitle] == 1) {
      const i64 t = post[l + lbw::kText];
      text_from(px, py,
                t > 0 ? loadc(std::clamp<i64>(post[t + textw::kLength], 0, 2000),
                              post.at(t + textw::kChars))
                      : " ");
    }
    if (font != 0) {
      i64 status = 0;
      gsfont(kept, status);
    }
  }
  // Back to the frame, then to the whole device when the frame was the
  // clip window before the labels (the page texts lie outside it).
  zsqclp(false);
  if (frame_clip) zsqclp(true);
}

// Layer 1: logo, corner texts, header line, database and conditions.
void page_texts(Ws post, Ws rova3, Ws rez, double xo, double yo, double lx, double ly, double cs,
                double t, bool triangular) {
  const i64 p = post[psth::kPlotRecord];
  const i64 za = post[psth::kZAxis];
  const auto corner = [&](i64 k) {
    const i64 c = post[psth::kFirstCorner + k];
    return c > 0 ? std::string(trim_blanks(text_at(post, c))) : std::string();
  };
  const std::string lower_left = corner(0);
  double lx_logo = xo / 2.5, ly_logo = yo * 0.5;
  if (!lower_left.empty()) {
    lx_logo = 1.5 * cs;
    ly_logo = yo + ly + t + 2.25 * cs;
  }
  select_role_colour(1);
  if (post[p + plw::kLogo] == 1) {
    gsmove(lx_logo, ly_logo);
    symbol(18, 0.5);
  }
  const bool z_manual = za > 0 && post[za + paw::kInUse] == 1 && post[za + paw::kScalingAuto] == 0;
  const double h = gsylcm() - yo - ly - (z_manual ? 1.5 * cs : 0.0);
  select_role_colour(zfarg.text_and_axes);
  gssetc(cs, 0.0);
  for (i64 k = 0; k < 4; ++k) {
    const std::string text = corner(k);
    if (text.empty()) continue;
    const double n = static_cast<double>(text.size());
    double x = xo - t - (0.5 * n + 2.0) * cs, y = yo - t - 3.0 * cs;
    if (k == 1) {
      if (triangular) continue;
      y = yo + ly + cs;
    } else if (k == 2) {
      if (triangular) {
        x = (lx - n * cs) * 0.5 + xo;
        y = ly * 0.8660254037844386 + yo + t + cs;
      } else {
        x = xo + lx + t + (3.0 - n) * cs;
        y = yo + ly + cs;
      }
    } else if (k == 3) {
      x = xo + lx + (4.0 - n) * cs;
    }
    text_from(x, y, text);
  }
  if (post[p + plw::kHeader] != 1 || h < 1.5 * cs) return;
  const std::string conditions = ccond1.text.substr(0, ccond1.text.find('\0'));
  const double k = static_cast<double>(std::count(conditions.begin(), conditions.end(), '$'));
  const double e = 1.5 * cs * k;
  const double b = yo + ly + std::max(0.75 * cs, t);
  const i64 xa = post[psth::kXAxis];
  const bool inverse_x = xa > 0 && post[xa + paw::kType] == 2;
  const std::string title(trim_blanks(text_at(post, p + plw::kTitle)));
  text_from(3.0 * cs, b + e + (inverse_x ? 5.0 : 3.5) * cs, concat({header_stamp(), title}));
  gsmove(3.0 * cs, b + e + 2.0 * cs);
  if (post[p + plw::kWriteDatabase] == 1) {
    std::string name(64, ' ');
    gstdbg(name, rez);
    reserr();
    const std::string db(trim_blanks(name));
    if (!db.empty() && db != "UNKNOWN") text_from(3.0 * cs, b + e + 2.0 * cs, concat({" DATABASE:", db}));
  }
  const bool z_in_use = za > 0 && post[za + paw::kInUse] == 1;
  if (z_in_use || ccond1.flag != 1) return;
  std::string rest = conditions;
  const std::size_t semicolon = rest.find(';');
  if (semicolon != std::string::npos) rest.erase(semicolon);
  double i = 1.0;
  for (;;) {
    const std::size_t d = rest.find('$');
    const std::string piece(trim_blanks(rest.substr(0, d)));
    text_from(3.0 * cs, b + e - 1.5 * cs * (i - 1.0) + 0.5 * cs, concat({" ", piece}));
    if (d == std::string::npos) break;
    rest.erase(0, d + 1);
    i += 1.0;
  }
  (void)rova3;
}

i64 lpaxis_option(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  i64 option = axis_kind_option(post);
  if (post[p + plw::kAxisPlot] != 1) option += 1536;
  const i64 xp = post[xa + paw::kPrefix], yp = post[ya + paw::kPrefix];
  if (xp == 1 || xp == 2) option += 32768;
  if (yp == 1 || yp == 2) option += 65536;
  if (post[p + plw::kRemoteExponents] == 1) option += 131072;
  return option;
}

}  // namespace

void pass_to_device(std::string_view line) {
  std::string text(line);
  text.push_back('\0');
  gspatt(text);
}

void select_role_colour(i64 colour) {
  i64 status = 0;
  gscolr(colour, status);
  if (status != 0) gscolr(1, status);
}

bool islayerchecked(i64 n) {
  const auto u = static_cast<std::uint64_t>(n);
  if (u >= static_cast<std::uint64_t>(kDrawingLayers)) return true;
  return player.layer_on[static_cast<std::size_t>(n)] == 1;
}

bool open_plot_page(Ws post, i64 unit, std::string_view file, std::string_view caller,
                    PageFrame& frame) {
  const i64 p = post[psth::kPlotRecord];
  i64 status = 0;
  seldef(post[p + plw::kDevice], file, unit, status);
  if (status != 0 || error_pending()) {
    reserr();
    st2err(3009, caller, " ERROR IN OPENING PLOT FILE");
    return false;
  }
  bgnplt();
  const double size = loadr(p + plw::kGlobalSize, post);
  gsetdp(0.0, size, size, 0.0, 0.0);
  gsfont(post[p + plw::kFont], status);
  if (status != 0) gsfont(1, status);
  select_role_colour(zfarg.text_and_axes);

  double xo = loadr(p + plw::kOriginX, post), yo = loadr(p + plw::kOriginY, post);
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  double lx = loadr(xa + paw::kLength, post), ly = loadr(ya + paw::kLength, post);
  const double cs = loadr(p + plw::kCharSize, post);
  if (lx <= 0.0) lx = gsxlcm() - xo - 3.0 * cs;
  if (ly <= 0.0) ly = gsylcm() - yo - 6.0 * cs;
  if (lx <= 0.0 && ly <= 0.0) lx = ly = std::min(lx, ly);
  const double tic = loadr(p + plw::kTicType, post) * 0.75 * cs;
  if (post[p + plw::kDiagramType] != kTriangularDiagram) ly += std::max(0.0, tic);
  mapfix(xo, lx, yo, ly, cs, tic);
  frame = {unit, xo, lx, yo, ly, tic, cs};
  return true;
}

void close_plot_page(const PageFrame& frame) {
  endplt();
  rlsdev();
  const i64 unit = frame.unit;
  if (unit > 0 && unit != output_unit() && unit_is_open(unit)) unit_close(unit);
}

void axis_prefix_exponents(Ws post, double exponents[2]) {
  const i64 records[2] = {post[psth::kXAxis], post[psth::kYAxis]};
  for (int k = 0; k < 2; ++k) {
    const i64 prefix = post[records[k] + paw::kPrefix];
    exponents[k] = prefix == 1 ? -999.0
                   : prefix == 2 ? loadr(records[k] + paw::kPrefixExponent, post)
                                 : 0.0;
  }
}

void begin_exp_file_on_page(bool white_chars) {
  if (postps.text_mode != 1) return;
  pass_to_device("% * * *   START OF PLOTEXP FILE   * * *");
  // Every character stroked in white first, then shown.
  if (white_chars) {
    pass_to_device("/STATUSsave save def/show{/T$ ed GS 1 setgray ds 5.0");
    pass_to_device("div slw T$ true charpath s GR T$ show}bd/sh{show}bd");
  }
}

void end_exp_file_on_page(bool white_chars) {
  if (postps.text_mode != 1) return;
  if (white_chars) pass_to_device("STATUSsave restore");
  pass_to_device("% * * *   END OF PLOTEXP FILE   * * *");
}

void lscale(double& xmin, double& xmax, double& ymin, double& ymax, Ws post) {
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  const auto limits = [&](i64 a, double& lo, double& hi) {
    const bool automatic = post[a + paw::kScalingAuto] != 0;
    lo = loadr(a + (automatic ? paw::kCalcMin : paw::kMin), post);
    hi = loadr(a + (automatic ? paw::kCalcMax : paw::kMax), post);
  };
  limits(xa, xmin, xmax);
  limits(ya, ymin, ymax);
}

void lpaxis(double xmin, double xmax, double ymin, double ymax, i64& option, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis], za = post[psth::kZAxis];
  std::string texts[5];
  texts[0] = std::string(trim_blanks(text_at(post, xa + paw::kText)));
  texts[1] = std::string(trim_blanks(text_at(post, ya + paw::kText)));
  if (za > 0 && post[za + paw::kInUse] == 1) {
    const bool manual = post[za + paw::kScalingAuto] == 0;
    const double zmin = loadr(za + (manual ? paw::kMin : paw::kCalcMin), post);
    const double zmax = loadr(za + (manual ? paw::kMax : paw::kCalcMax), post);
    const double d = (zmax - zmin) / 10.0;
    const std::string s = d < 0.0 ? "-" : "+";
    if (zmin != 0.0 && d == 0.0) texts[2] = concat({" Z-AXIS = ", z_number(zmin), " + 0.0 * Z"});
    else if (zmin != 0.0) texts[2] = concat({" Z-AXIS = ", z_number(zmin), " ", s, z_number(std::fabs(d)), "* Z"});
    else if (d != 0.0) texts[2] = concat({" Z-AXIS = 0.0 ", s, z_number(std::fabs(d)), "* Z"});
    else texts[2] = " Z-AXIS = 0.0";
  }
  texts[3] = std::string(trim_blanks(text_at(post, xa + paw::kText2)));
  texts[4] = std::string(trim_blanks(text_at(post, ya + paw::kText2)));
  option = lpaxis_option(post);
  if (post[p + plw::kAxisPlot] != 1)
    for (std::string& t : texts) t.clear();
  double extra[2] = {0.0, 0.0};
  axis_prefix_exponents(post, extra);
  mapit(xmin, xmax, ymin, ymax, texts[0], texts[1], texts[2], option, texts[3], texts[4], extra);
}

void lplot(i64 kind, Ws post, i64 capacity, double* x, double* y, double* z, Ws rova3, Ws rez,
           Ws store, std::string* texts) {
  const i64 p = post[psth::kPlotRecord];
  gdprog.footer = post[p + plw::kFooter];
  copy_to_width(texts[1], trim_blanks(text_at(post, p + plw::kPlotFile)));
  PageFrame frame;
  if (!open_plot_page(post, kPageUnit, trim_blanks(texts[1]), "LPLOT", frame)) return;
  const double xo = frame.x_origin, yo = frame.y_origin, lx = frame.x_length, ly = frame.y_length;
  const double cs = frame.char_size, t = frame.tic;
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  const bool triangular = post[p + plw::kDiagramType] == kTriangularDiagram;

  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  lscale(xmin, xmax, ymin, ymax, post);
  if (triangular && post[xa + paw::kScalingAuto] != 0 && post[ya + paw::kScalingAuto] != 0) {
    xmin = ymin = std::min(xmin, ymin);
    xmax = ymax = std::max(xmax, ymax);
  }
  const bool postscript = postps.text_mode == 1;

  set_layer(post, 0);
  if (postscript) pass_to_device("% * * *   START OF AXIS PLOTS   * * *");
  if (islayerchecked(0)) {
    i64 option = 0;
    lpaxis(xmin, xmax, ymin, ymax, option, post);
  }
  if (postscript) pass_to_device("% * * *   END OF AXIS PLOTS   * * *");
  zsqclp(false);

  set_layer(post, 2);
  bool curves_failed = false;
  if (islayerchecked(2)) {
    select_role_colour(zfarg.other_lines);
    if (post[xa + paw::kVariableCode] != 0) {
      ExtractionCall call;
      call.mode = 1;
      call.unit = output_unit();
      for (int k = 0; k < 4; ++k) call.work_texts[k] = &texts[k];
      lp3tva(rova3, rez, store, post, capacity, x, y, z, call);
    }
    curves_failed = error_pending();
  }
  if (!curves_failed) {
    set_layer(post, 4);
    if (islayerchecked(4)) {
      // The user colour 21 of an RGB device, which the experimental data
      // may redefine, comes back afterwards.
      i64 user_colour = 0, rgb_status = 0;
      iquclr(user_colour, rgb_status);
      select_role_colour(zfarg.veridade_default);
      if (post[p + plw::kExpData] == 1) {
        const bool scheil = testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions)) ||
                            (cscheil.scheil_on & 1) != 0;
        const bool white_chars = post[p + plw::kWhiteChars] == 1;
        if (scheil) gsltyp(2);
        begin_exp_file_on_page(white_chars);
        post[p + plw::kColour] = zfarg.other_lines;
        std::fill(texts[0].begin(), texts[0].end(), ' ');
        i64 exp_pos = 1;
        pltexp(3, texts[0], exp_pos, post);
        select_role_colour(zfarg.text_and_axes);
        end_exp_file_on_page(white_chars);
        if (scheil) gsltyp(1);
      }
      if (rgb_status == 0) {
        i64 colour = 21, red = 0, green = 0, blue = 0, status = 0;
        decrgb(user_colour, red, green, blue);
        gsdrgb(colour, red, green, blue, status);
      }
    }
    set_layer(post, 5);
    (void)islayerchecked(5);
    set_layer(post, 4);
    if (islayerchecked(4)) {
      pstpar(0, post);
      draw_labels(post);
    }
    set_layer(post, 1);
    if (islayerchecked(1)) page_texts(post, rova3, rez, xo, yo, lx, ly, cs, t, triangular);
  }
  close_plot_page(frame);
  (void)kind;
}

void lp3pd(std::string& line, i64& pos, i64& curves_ready, i64 kind, Ws rova3, Ws rez, Ws store,
           Ws post, i64 capacity, double* x, double* y, double* z) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0 || post[psth::kXAxis] <= 0 || post[psth::kYAxis] <= 0) return;
  automatic_titles(post, true);
  std::string kept_file = text_at(post, p + plw::kPlotFile);
  const i64 kept_device = post[p + plw::kDevice];
  const i64 kept_font = post[p + plw::kFont];
  const double kept_size = loadr(p + plw::kCharSize, post);
  const i64 kept_class = postps.text_mode;
  std::string default_file = kept_file;
  std::string file(kPostTextChars, ' ');
  i64 device = 0, font = 0, text_class = 0;
  double size = 0.0;
  pstgpf(line, pos, default_file, kept_device, kept_font, kept_size, kept_class, file, device, font,
         size, text_class);
  if (error_pending()) return;
  storc(kPostTextChars, post.at(p + plw::kPlotFile), file);
  post[p + plw::kDevice] = device;
  post[p + plw::kFont] = font;
  storr(p + plw::kCharSize, post, size);
  postps.text_mode = text_class;
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  bool drawn = true;
  if (curves_ready == 0 && post[xa + paw::kVariableCode] != 0 && post[ya + paw::kVariableCode] != 0) {
    ExtractionCall call;
    call.mode = 0;
    call.unit = output_unit();
    lp3tva(rova3, rez, store, post, capacity, x, y, z, call);
    drawn = !error_pending();
    if (drawn) curves_ready = 1;
  }
  if (drawn) {
    std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                            std::string(256, ' ')};
    lplot(kind, post, capacity, x, y, z, rova3, rez, store, texts);
  }
  // The answers hold for this one plot: the settings of before come back.
  postps.text_mode = kept_class;
  i64 status = 0;
  gsfont(kept_font, status);
  post[p + plw::kFont] = kept_font;
  storr(p + plw::kCharSize, post, kept_size);
  devsel(kept_device, -1, status);
  storc(kPostTextChars, post.at(p + plw::kPlotFile), kept_file);
  post[p + plw::kDevice] = kept_device;
  automatic_titles(post, false);
}

void lp3spf(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  std::string file = loadc(kPostTextChars, post.at(p + plw::kPlotFile));
  double size = loadr(p + plw::kCharSize, post);
  pstspf(line, pos, post[p + plw::kDevice], file, post[p + plw::kFont], size);
  if (error_pending()) return;
  storc(kPostTextChars, post.at(p + plw::kPlotFile), file);
  storr(p + plw::kCharSize, post, size);
}

}  // namespace vn
