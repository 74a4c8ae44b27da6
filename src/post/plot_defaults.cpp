#include "post/plot_defaults.hpp"

#include <cmath>

#include "plot/plot.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Device and font choices are retried after a fall-back to device or font
// 1; a plotting library that keeps refusing must not hold the engine.
constexpr int kMostDeviceTries = 50;
constexpr int kMostFontTries = 50;
constexpr double kAxisMinDefault = 1.0e14;
constexpr double kAxisMaxDefault = -1.0e14;

void blank_text(Ws w, i64 first, i64 chars) { storc(chars, w.at(first), ""); }

// True when the name (upper case) abbreviates or equals the pseudo name.
bool matches_pseudo_name(std::string_view name, std::string_view pseudo) {
  const std::string a(trim_blanks(name));
  const std::string b = to_upper(trim_blanks(pseudo));
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  bool exact = false;
  return labbr(a, b, exact);
}

}  // namespace

std::string library_name(const std::string& field) {
  const std::size_t nul = field.find('\0');
  return std::string(trim_blanks(std::string_view(field).substr(0, nul)));
}

void default_hardware_text(std::string_view name, i64& mode, i64& font) {
  const auto has = [&](std::string_view t) { return name.find(t) != std::string_view::npos; };
  if (has("POSTSCRIPT")) { font = 9; mode = 1; }
  if (has("HP-LASERJET III")) { font = 21; mode = 2; }
  if (has("MS-WINDOWS")) { font = 1; mode = 3; }
  if (has("KELDO")) { font = 1; mode = 3; }
  if (has("EMF")) { font = 1; mode = 4; }
}

double finecs(double wanted, double largest) { return finecz(wanted, largest); }

void updtri(bool triangular, bool clip_third_axis) {
  zdrclp.clipping = logical_word(triangular);
  zdrclp.right_side = logical_word(clip_third_axis);
}

void pstcdp(i64& device, std::string& plot_file, std::string& device_name, i64& font,
            double& char_size, std::string& font_name) {
  for (int attempt = 0; attempt < kMostDeviceTries; ++attempt) {
    copy_to_width(plot_file, "SCREEN");
    if (device != postck.default_device) {
      device = postck.default_device;
      std::string name(40, ' ');
      gsdnam(device, name);
      if (library_name(name).empty()) {
        device = 1;
        postck.default_device = 1;
      }
    }
    // The font wanted is selected ahead of the device; whether it can be
    // had is decided after the device's own font is known (below).
    i64 status = 0;
    {
      const bool before = error_pending();
      gsfont(font, status);
      if (!before) reserr();
    }
    std::string name(40, ' ');
    gsdnam(device, name);
    const std::string upper = to_upper(library_name(name));
    copy_to_width(device_name, upper);
    devsel(device, -1, status);
    if (status != 0) {
      if (device == 1) {
        st2err(1234, "PSTCDP", "NO GRAPHICS DEVICE AVAILABLE");
        return;
      }
      if (postck.default_device == device) postck.default_device = 1;
      device = postck.default_device;
      continue;
    }
    for (i64 k = 1; k <= std::min<i64>(postck.pseudo_name_count, kPlotPseudoNames); ++k) {
      if (matches_pseudo_name(upper, postcc.pseudo_name(k))) {
        copy_to_width(plot_file, trim_blanks(postcc.plot_file(k)));
        break;
      }
    }
    double ch[8] = {};
    double spare[8] = {};
    gsdrvr(7, ch, spare);
    if (ch[0] == 0.0) {
      if (device == 1) {
        st2err(1234, "PSTCDP", "NO GRAPHICS DEVICE AVAILABLE");
        return;
      }
      postck.default_device = 1;
      device = 1;
      continue;
    }
    i64 mode = postps.text_mode;
    default_hardware_text(upper, mode, font);
    postps.text_mode = mode;
    for (int tries = 0;; ++tries) {
      if (tries >= kMostFontTries) {
        st2err(1234, "PSTCDP", "NO FONTS AVAILABLE");
        return;
      }
      std::string fname(40, ' ');
      gsfnam(font, fname);
      copy_to_width(font_name, library_name(fname));
      const bool before = error_pending();
      gsfont(font, status);
      if (status >= 0) break;
      if (!before) reserr();
      if (font == 1) {
        st2err(1234, "PSTCDP", "NO FONTS AVAILABLE");
        return;
      }
      font = 1;
    }
    char_size = finecs(0.36, 0.44);
    return;
  }
  st2err(1234, "PSTCDP", "NO GRAPHICS DEVICE AVAILABLE");
}

void lpinit(Ws post) {
  cscheil.scheil_on = 0;
  qptie.interval = 0;
  qsusph.count = 0;
  postps.text_mode = 0;
  postps.hardware_fonts = 0;
  post[psth::kPromptActive] = 0;
  for (i64 file = post[psth::kExpFiles]; file > 0;) {
    // The link is read before the record is released.
    const i64 next = post[file];
    wrels(file, psth::kExpFileSize, post);
    file = next;
  }
  post[psth::kExpFiles] = 0;
  for (i64 h = psth::kFirstCorner; h < psth::kFirstCorner + 4; ++h) {
    if (post[h] != 0) {
      wrels(post[h], psth::kCornerSize, post);
      post[h] = 0;
    }
  }
  postps.printer_colour = 1;
  const bool diffusion = post[psth::kOwner] == 3 || post[psth::kOwner] == 5;
  if (diffusion) {
    zfarg.set_all(1);
  } else {
    zfarg = ZfargBlock{.text_and_axes = 1,
                       .invariants = 2,
                       .tie_lines = 3,
                       .other_lines = 1,
                       .veridade_default = 1,
                       .spare = 5};
  }

  i64 device = 1;
  i64 font = 1;
  double size = 0.0;
  std::string plot_file(40, ' '), device_name(40, ' '), font_name(40, ' ');
  pstcdp(device, plot_file, device_name, font, size, font_name);
  if (error_pending()) return;

  const i64 p = post[psth::kPlotRecord];
  if (p > 0) {
    post[p + plw::kDevice] = device;
    storc(kPostTextChars, post.at(p + plw::kPlotFile), plot_file);
    post[p + plw::kFont] = font;
    storr(p + plw::kCharSize, post, size);
    storr(p + plw::kGlobalSize, post, 1.0);
    post[p + plw::kWord67] = 1;
    post[p + plw::kAxisPlot] = 1;
    post[p + plw::kRaster] = 0;
    post[p + plw::kThirdAxisPlot] = 0;
    post[p + plw::kDiagramType] = 0;
    post[p + plw::kThirdAxisClip] = 0;
  }
  updtri(false, false);
  if (p > 0) {
    for (i64 k : {plw::kHeader, plw::kLogo, plw::kFooter, plw::kCellNumber,
                  plw::kConditionStatus, plw::kRemoteExponents, plw::kFindLine,
                  plw::kWriteConditions, plw::kWriteDatabase})
      post[p + k] = 1;
    post[p + plw::kWhiteChars] = 0;
    post[p + plw::kNodeSymbol] = 0;
    storr(p + plw::kNodeSymbolSize, post, 0.1);
    storr(p + plw::kOriginX, post, 3.0);
    storr(p + plw::kOriginY, post, 2.0);
    blank_text(post, p + plw::kTitle, kPostTextChars);
    post[p + plw::kExpData] = 0;
    post[p + plw::kQuickExp] = 0;
    post[p + plw::kTielineInterval] = 0;
    storr(p + plw::kTicType, post, 1.0);
  }
  const i64 t = post[psth::kTextRecord];
  if (t > 0) blank_text(post, t + ptxw::kAutoX, 3 * kPostTextChars);
  const i64 c = post[psth::kCurveLabels];
  if (c > 0) {
    post[c] = 0;
    post[c + 84] = 0;
    post[c + pclw::kOption] = 0;
  }
  for (i64 h : {psth::kXAxis, psth::kYAxis, psth::kZAxis}) {
    const i64 a = post[h];
    if (a <= 0) continue;
    storr(a + paw::kMin, post, kAxisMinDefault);
    storr(a + paw::kMax, post, kAxisMaxDefault);
    blank_text(post, a + paw::kText, kPostTextChars);
    blank_text(post, a + paw::kText2, kPostTextChars);
    blank_text(post, a + paw::kVariableText, kPostLongTextChars);
    storr(a + paw::kLength, post, 11.5);
    post[a + paw::kType] = 0;
    post[a + paw::kTextAuto] = 1;
    post[a + paw::kScalingAuto] = 1;
    post[a + paw::kTrueManual] = 0;
    post[a + paw::kInUse] = 0;
    post[a + paw::kText2Auto] = 1;
    post[a + paw::kPrefix] = 0;
    storr(a + paw::kPrefixExponent, post, -999.0);
  }
}

}  // namespace vn
