/*
 * Prints the current diagram settings as text, section by section, and writes nothing to the
 * workspace itself. Two records found through the workspace header supply most of it: the plot
 * record gives title, device, font and flags, and the plot-condition record gives the condition
 * and the independent variable. The three axis sections go through one helper, which finds the
 * axis records and passes their addresses to a formatting lambda. Codes that have no text are
 * mostly passed over without a line.
 */
#include "diffusion/post/plot_settings_listing.hpp"

#include <string>

#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "plot/device_model.hpp"
#include "plot/device_switch.hpp"
#include "plot/stroke_fonts.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kFlagColon = 21;  // the colon of a flag line in column 22
constexpr std::size_t kConditionValuesUpTo = 72;
constexpr i64 kTriangular = 3;
constexpr i64 kRegionShown = 16;

std::string text_at(Ws post, i64 at, i64 chars = kPostTextChars) {
  return std::string(trim_blanks(loadc(chars, post.at(at))));
}

// Pads but never cuts: a text longer than `width` comes back whole.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

void flag_line(std::string_view name, i64 flag) {
  // A flag word other than 0 or 1 prints no line at all.
  if (flag != 0 && flag != 1) return;
  output_line(concat({padded(name, kFlagColon), flag == 1 ? ": YES" : ": NO"}));
}

std::string e12(double v) { return fmt_e(v, 12, 5, 1); }

struct Axis {
  i64 header;
  const char* letter;
};
constexpr Axis kAxes[] = {{psth::kXAxis, "X"}, {psth::kYAxis, "Y"}, {psth::kZAxis, "Z"}};

// Calls `each` with the record address and the letter, in the order X, Y, Z. A header word of 0 or
// less means there is no record, and is tested before the in-use word is read.
template <class Each>
void for_axes_in_use(Ws post, Each&& each) {
  for (const Axis& a : kAxes) {
    const i64 r = post[a.header];
    if (r > 0 && post[r + paw::kInUse] == 1) each(r, a.letter);
  }
}

void condition_lines(Ws post, i64 c) {
  const std::string region = concat({"\"", text_at(post, c + pcond::kRegion, kRegionShown), "\""});
  // Loaded as a real for the two distance kinds. The interface kind keeps an integer in the same
  // word and reads it directly below.
  const double first = loadr(c + pcond::kFirstValue, post);
  switch (post[c + pcond::kKind]) {
    case 1: {
      std::string l = "        AT TIME = ";
      // The cap at 50 keeps the loop inside the record's value field whatever the count word
      // holds.
      const i64 n = std::min<i64>(post[c + pcond::kCount], pcond::kValueRoom);
      // The length is tested before a value is added: at 71 characters one more comma and value
      // still go on, at 72 the list stops. The line can thus end beyond column 72, and later times
      // are left out without a mark.
      for (i64 k = 1; k <= n && l.size() < kConditionValuesUpTo; ++k) {
        if (k > 1) l += ",";
        l += eight_digit_text(loadr(c + pcond::kFirstValue + k - 1, post));
      }
      output_line(l);
      break;
    }
    case 2:
      output_line(concat({"       AT GLOBAL DISTANCE = ", e12(first)}));
      break;
    case 3:
      output_line(concat({"       AT LOCAL DISTANCE = ", e12(first), " IN REGION ", region}));
      break;
    case 4:
      // The word holds the side: -1 lower, 1 upper, both with a quoted region name. With 0 the
      // region field holds a word such as FIRST, printed without quotes as an interface of the
      // system.
      switch (post[c + pcond::kFirstValue]) {
        case -1:
          output_line(concat({"       AT LOWER INTERFACE OF REGION ", region}));
          break;
        case 1:
          output_line(concat({"       AT UPPER INTERFACE OF REGION ", region}));
          break;
        case 0:
          output_line(concat({"       AT ", text_at(post, c + pcond::kRegion, kRegionShown),
                              " INTERFACE OF SYSTEM"}));
          break;
        default: break;
      }
      break;
    case 5:
      output_line("       INTEGRAL QUANTITY");
      break;
    default:
      break;
  }
}

}  // namespace

void list_diffusion_plot_settings(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 c = post[psth::kCurveLabels];
  // Both addresses are needed further down, so nothing is printed unless both records exist.
  if (p <= 0 || c <= 0) return;
  const std::string title = text_at(post, p + plw::kTitle);
  if (!title.empty()) output_line(concat({" TITLE: ", title}));
  std::string name(40, ' ');
  gsdnam(post[p + plw::kDevice], name);
  // The name comes back in a 40-character buffer; it is ended at its NUL and then trimmed, so no
  // filler reaches the line.
  output_line(concat({" GRAPHIC DEVICE: ", trim_blanks(nul_ended(name)), " ( #",
                      fmt_i(post[p + plw::kDevice], 2),
                      ")  PLOTFILE: ", text_at(post, p + plw::kPlotFile)}));
  std::string font(40, ' ');
  gsfnam(post[p + plw::kFont], font);
  output_line(
      concat({" FONT:  (#", fmt_i(post[p + plw::kFont], 2), ")  ", trim_blanks(nul_ended(font))}));
  flag_line(" AXIS PLOT", post[p + plw::kAxisPlot]);
  flag_line(" LABEL CURVES", post[c + pcond::kLabelCurves]);
  flag_line(" RASTER PLOT", post[p + plw::kRaster]);
  // Type 0 prints NO and type 3 YES; other types print no line.
  const i64 type = post[p + plw::kDiagramType];
  if (type == 0) output_line(" TRIANGULAR PLOT     : NO");
  if (type == kTriangular) {
    std::string l = " TRIANGULAR PLOT     : YES";
    // Clipping is mentioned just when the third axis is drawn, even if its own flag is set.
    if (post[p + plw::kThirdAxisPlot] == 1) {
      l += " ,DRAW 3:RD AXIS";
      if (post[p + plw::kThirdAxisClip] == 1) l += " CLIP ALONG 3:RD AXIS";
    }
    output_line(l);
  }

  output_line("");
  output_line(" AUTOMATIC SCALING");
  for_axes_in_use(post, [&](i64 r, const char* letter) {
    const i64 t = post[r + paw::kType];
    // Type 1 is logarithmic and 2 inverse; any other code is shown as LIN.
    const char* kind = t == 1 ? "LOG" : t == 2 ? "INV" : "LIN";
    output_line(concat({"       ", letter, "-AXIS (", kind,
                        post[r + paw::kScalingAuto] == 1 ? ") : YES" : ") : NO",
                        "   MIN = ", e12(loadr(r + paw::kMin, post)),
                        "     MAX = ", e12(loadr(r + paw::kMax, post))}));
  });
  output_line("");
  output_line(" AUTOMATIC AXIS TEXT");
  for_axes_in_use(post, [&](i64 r, const char* letter) {
    output_line(
        concat({"       ", letter, "-AXIS       ", post[r + paw::kTextAuto] == 1 ? ": YES" : ": NO",
                "   TEXT = ", text_at(post, r + paw::kText)}));
  });
  output_line("");
  output_line(" AXIS VARIABLES ");
  for_axes_in_use(post, [&](i64 r, const char* letter) {
    const std::string v = text_at(post, r + paw::kVariableText, kPostLongTextChars);
    if (!v.empty()) output_line(concat({"       ", letter, "-AXIS VARIABLE IS :", v}));
  });
  output_line("");
  output_line(" PLOT CONDITION ");
  condition_lines(post, c);
  output_line("");
  output_line(" INDEPENDENT VARIABLE ");
  // With 0, no independent variable, the heading stands without a line under it.
  switch (post[c + pcond::kIndependent]) {
    case 1:
      output_line("       TIME");
      break;
    case 2:
      output_line("       GLOBAL DISTANCE");
      break;
    case 3:
      // The region comes from the field that the plot condition also uses, cut to the 16
      // characters shown.
      output_line(
          concat({"       DISTANCE IN REGION ", text_at(post, c + pcond::kRegion, kRegionShown)}));
      break;
    default: break;
  }
  if (pstcel.cell != -1) {
    output_line("");
    output_line(concat({" CURRENT CELL = ", fmt_i(pstcel.cell, 3)}));
  }
}

}  // namespace vn
